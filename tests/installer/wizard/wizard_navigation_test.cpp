/*
 * Drives the wizard's page routing as plain functions, with no window open. A bit mask names a
 * combination of settings, Facts unpacks it into the structure the routing reads, and Navigate
 * answers with whether to move, the page to show and the actions to take on the way. Single routes
 * are checked against a table, and a sweep over the masks then checks rules that hold for whatever
 * combination is set. The remaining tests cover which page starts the run, how the facts are
 * derived from the installer's settings, where silent mode begins, and the small checks some pages
 * make on their input.
 */
#include "installer/wizard/wizard_navigation.h"

#include <gtest/gtest.h>

#include "installer/corvane_types.h"

namespace installer {
namespace {

using P = TWizardPage;
using A = TWizardAction;
constexpr TWizardDirection kNext = TWizardDirection::Next;
constexpr TWizardDirection kBack = TWizardDirection::Back;

// Settings combinations, named by what they switch on.
enum Fact : unsigned {
  // One bit for each fact, without gaps, so that the numbers 0 to 2047 name the combinations one
  // by one. The sweep below counts through them with the bound 1 << 11; a new fact needs the next
  // bit and a larger bound there.
  kSilent = 1 << 0,
  kSilentUsers = 1 << 1,
  kPreMessage = 1 << 2,
  kPostMessage = 1 << 3,
  kFolderPage = 1 << 4,
  kShortcuts = 1 << 5,
  kHandheld = 1 << 6,
  kPalmUserDir = 1 << 7,
  kSeveralUsers = 1 << 8,
  kGroups = 1 << 9,
  kPastFirstUser = 1 << 10,
};

// Each fact is set from its own masked bit, where a nonzero remainder counts as true. For
// kHandheld | kGroups, which is 64 + 512 = 576, the mask with 64 leaves 64 and the mask with 512
// leaves 512, so those two facts are on and the others off.
TWizardFacts Facts(unsigned bits) {
  TWizardFacts f;
  f.silentMode = bits & kSilent;
  f.silentShowUserSelection = bits & kSilentUsers;
  f.hasPreInstallMessage = bits & kPreMessage;
  f.hasPostInstallMessage = bits & kPostMessage;
  f.folderPage = bits & kFolderPage;
  f.shortcutPrompt = bits & kShortcuts;
  f.usesHandheld = bits & kHandheld;
  f.usesPalmUserFolder = bits & kPalmUserDir;
  f.severalHotSyncUsers = bits & kSeveralUsers;
  f.anyFileGroup = bits & kGroups;
  f.pastFirstUser = bits & kPastFirstUser;
  return f;
}

// One expected step: standing on one page with these facts and going in this direction leads to
// the other page.
struct Case {
  const char* what;
  unsigned facts;
  P from;
  TWizardDirection direction;
  P to;
  // Compared as a whole list, so the order counts and an empty list asserts that nothing is done
  // on the way.
  std::vector<A> actions;
};

// The Next routes come first, then the Back routes. Pages the settings leave out are passed over,
// and passing one may leave work behind: with handheld files and a single user the users page is
// skipped, so the route itself carries ChooseFirstUser. Back from the features has a special case
// too: past the first user it stays on the same page and asks for PreviousUser, and only at the
// first user does it leave the page.
const Case kCases[] = {
    {"no optional page: welcome straight to progress", 0, P::Welcome, kNext, P::Progress, {}},
    {"welcome to the message", kPreMessage | kFolderPage, P::Welcome, kNext, P::PreInstallMessage, {}},
    {"welcome skips to the folder", kFolderPage, P::Welcome, kNext, P::InstallFolder, {}},
    {"welcome skips to the shortcuts", kShortcuts, P::Welcome, kNext, P::ShortcutFolder, {}},
    {"welcome to the features", kGroups, P::Welcome, kNext, P::Features, {}},
    {"handheld, several users: welcome to the users", kHandheld | kSeveralUsers | kGroups, P::Welcome, kNext,
     P::UserSelection, {}},
    {"handheld, one user: chosen, then features", kHandheld | kGroups, P::Welcome, kNext, P::Features,
     {A::ChooseFirstUser}},
    {"handheld, one user, no groups: chosen, then progress", kHandheld, P::Welcome, kNext, P::Progress,
     {A::ChooseFirstUser}},
    {"user folder, several users: users page", kPalmUserDir | kSeveralUsers, P::InstallFolder, kNext,
     P::UserSelection, {}},
    {"several users but no handheld file: no users page", kSeveralUsers | kGroups, P::ShortcutFolder, kNext,
     P::Features, {}},
    {"message to the folder", kPreMessage | kFolderPage, P::PreInstallMessage, kNext, P::InstallFolder, {}},
    {"silent message to the users", kSilent | kSilentUsers | kFolderPage, P::PreInstallMessage, kNext,
     P::UserSelection, {}},
    {"silent message runs for everyone", kSilent | kFolderPage | kHandheld | kSeveralUsers, P::PreInstallMessage,
     kNext, P::Progress, {A::ChooseAllUsers, A::HideWindow}},
    {"silent users page runs", kSilent | kSilentUsers | kGroups, P::UserSelection, kNext, P::Progress,
     {A::HideWindow}},
    {"users to the features", kGroups, P::UserSelection, kNext, P::Features, {}},
    {"users to progress without groups", 0, P::UserSelection, kNext, P::Progress, {}},
    {"features to progress", kGroups | kPostMessage, P::Features, kNext, P::Progress, {}},
    {"progress to the closing message", kPostMessage, P::Progress, kNext, P::PostInstallMessage, {}},
    {"progress to the final page", 0, P::Progress, kNext, P::Final, {}},
    {"closing message to the final page", kPostMessage, P::PostInstallMessage, kNext, P::Final, {}},
    {"silent closing message closes", kSilent | kPostMessage, P::PostInstallMessage, kNext, P::Close, {}},

    {"message back to welcome", kPreMessage, P::PreInstallMessage, kBack, P::Welcome, {}},
    {"folder back to the message", kPreMessage | kFolderPage, P::InstallFolder, kBack, P::PreInstallMessage, {}},
    {"folder back to welcome", kFolderPage, P::InstallFolder, kBack, P::Welcome, {}},
    {"shortcuts back to the folder", kFolderPage | kShortcuts, P::ShortcutFolder, kBack, P::InstallFolder, {}},
    {"shortcuts back to welcome", kShortcuts, P::ShortcutFolder, kBack, P::Welcome, {}},
    {"users back to the shortcuts", kShortcuts | kHandheld | kSeveralUsers, P::UserSelection, kBack,
     P::ShortcutFolder, {}},
    {"users back to the message", kPreMessage | kHandheld | kSeveralUsers, P::UserSelection, kBack,
     P::PreInstallMessage, {}},
    {"features back through the users list", kPastFirstUser | kHandheld | kSeveralUsers | kGroups, P::Features,
     kBack, P::Features, {A::PreviousUser}},
    {"features back to the users page", kHandheld | kSeveralUsers | kGroups | kFolderPage, P::Features, kBack,
     P::UserSelection, {}},
    {"user folder only: features back past the users page", kPalmUserDir | kSeveralUsers | kGroups | kFolderPage,
     P::Features, kBack, P::InstallFolder, {}},
    {"one user: features back to welcome", kHandheld | kGroups, P::Features, kBack, P::Welcome, {}},
};

TEST(WizardNavigation, RoutesOverSettingsCombinations) {
  for (const Case& c : kCases) {
    // The rows share the assertions below, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    TNavigation n = Navigate(c.from, c.direction, Facts(c.facts));
    EXPECT_TRUE(n.moves);
    // Compared as integers so that a failure prints the two page numbers.
    EXPECT_EQ(static_cast<int>(n.page), static_cast<int>(c.to));
    EXPECT_EQ(n.actions, c.actions);
  }
}

// The optional pages are switched on here, so a refusal to move comes from the page and direction
// themselves and not from a lack of pages to go to. Only the moves flag is checked, since a page
// that stays has no target to compare.
TEST(WizardNavigation, PagesWithoutARouteStay) {
  const std::pair<P, TWizardDirection> kStay[] = {
      {P::Welcome, kBack}, {P::Progress, kBack}, {P::PostInstallMessage, kBack}, {P::Final, kBack},
      {P::Final, kNext},   {P::Close, kNext},
  };
  for (auto [page, direction] : kStay)
    EXPECT_FALSE(Navigate(page, direction, Facts(kPreMessage | kFolderPage | kShortcuts)).moves)
        << static_cast<int>(page);
}

// Every page and direction, in every combination of the facts: a route
// never loops, and never leads to a page the settings leave out.
TEST(WizardNavigation, NoRouteLoopsOrReachesAnAbsentPage) {
  // 1 << 11 is 2048 combinations. With the nine start values and two directions below, that makes
  // 2048 * 9 * 2 = 36864 calls. No assertion mentions loops: a route that went round for ever
  // would keep Navigate from returning, and the test would hang.
  for (unsigned bits = 0; bits < (1u << 11); ++bits) {
    TWizardFacts f = Facts(bits);
    for (int from = 0; from <= 8; ++from)
      for (TWizardDirection d : {kNext, kBack}) {
        TNavigation n = Navigate(static_cast<P>(from), d, f);
        // Without a move the page is no destination, so the rules below do not apply to it.
        if (!n.moves) continue;
        // The mask is printed as a number; passing it to Facts again rebuilds the failing
        // combination.
        SCOPED_TRACE(testing::Message() << "facts " << bits << " from " << from);
        // These checks go one way: reaching the page requires its fact, but having the fact does
        // not require that this step reaches the page. The users page gets no such check because
        // no single fact governs it: the table above reaches it by silentShowUserSelection as well
        // as by several users with handheld files.
        if (n.page == P::PreInstallMessage) {
          EXPECT_TRUE(f.hasPreInstallMessage);
        }
        if (n.page == P::InstallFolder) {
          EXPECT_TRUE(f.folderPage);
        }
        if (n.page == P::ShortcutFolder) {
          EXPECT_TRUE(f.shortcutPrompt);
        }
        if (n.page == P::PostInstallMessage) {
          EXPECT_TRUE(f.hasPostInstallMessage);
        }
        // Only a silent run may close without showing the final page.
        if (n.page == P::Close) {
          EXPECT_TRUE(f.silentMode);
        }
      }
  }
}

// Walking Next from the first page, only the last page before the run
// starts it, whichever pages the settings leave out.
TEST(WizardNavigation, ThePageThatStartsTheRun) {
  // The walk begins at the given first page, which is the message in the silent cases, and exactly
  // one page on it is expected to start the run.
  struct RunCase {
    const char* what;
    unsigned facts;
    P first, startsIt;
  } cases[] = {
      {"no optional page", 0, P::Welcome, P::Welcome},
      {"the licence last", kPreMessage, P::Welcome, P::PreInstallMessage},
      {"the folder last", kPreMessage | kFolderPage, P::Welcome, P::InstallFolder},
      {"the shortcut folder last", kFolderPage | kShortcuts, P::Welcome, P::ShortcutFolder},
      {"the users last", kHandheld | kSeveralUsers | kShortcuts, P::Welcome, P::UserSelection},
      {"the features last", kHandheld | kSeveralUsers | kGroups | kFolderPage, P::Welcome, P::Features},
      {"silent: the message hides the window for the run", kSilent | kPreMessage, P::PreInstallMessage,
       P::PreInstallMessage},
      {"silent: the message, then the users", kSilent | kSilentUsers | kPreMessage, P::PreInstallMessage,
       P::UserSelection},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TWizardFacts facts = Facts(c.facts);
    std::vector<P> walked;
    // The limit of ten pages ends the walk if a route stays put or circles, because the moves flag
    // is not looked at here. With kPreMessage | kFolderPage the walk is Welcome,
    // PreInstallMessage, InstallFolder, and then Progress ends it.
    for (P page = c.first; page != P::Progress && walked.size() < 10;
         page = Navigate(page, kNext, facts).page) {
      walked.push_back(page);
      // Checks both directions at once: the expected page must say yes and each page before it
      // must say no.
      EXPECT_EQ(StartsTheRun(page, facts), page == c.startsIt) << static_cast<int>(page);
    }
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // walked.
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(walked.back(), c.startsIt);
    // Once the run has begun, no later page may start it a second time.
    for (P after : {P::Progress, P::PostInstallMessage, P::Final}) EXPECT_FALSE(StartsTheRun(after, facts));
  }
}

// The settings are changed step by step on one object, and the facts are computed afresh after
// each change.
TEST(WizardNavigation, FactsComeFromTheSettings) {
  TPalmInstaller in;
  EXPECT_FALSE(WizardFacts(in).folderPage);
  in.installationDirectory = "C:\\Program Files\\Ventara";
  EXPECT_FALSE(WizardFacts(in).folderPage);  // not without the permission
  in.allowUserPathSelection = true;
  EXPECT_TRUE(WizardFacts(in).folderPage);

  // One handheld destination among the files is enough to set the fact; the other entry need not
  // match.
  in.installationFiles.resize(2);
  in.installationFiles[0].destination = "$ProgFilesDir\\x";
  in.installationFiles[1].destination = "$palm_device";
  TWizardFacts f = WizardFacts(in);
  EXPECT_TRUE(f.usesHandheld);
  EXPECT_FALSE(f.usesPalmUserFolder);
  in.installationFiles[0].destination = "$PalmUserDir\\Add-on";
  EXPECT_TRUE(WizardFacts(in).usesPalmUserFolder);

  // A single user does not count as several; the fact turns on at two.
  in.hotSyncUsers.resize(1);
  EXPECT_FALSE(WizardFacts(in).severalHotSyncUsers);
  in.hotSyncUsers.resize(2);
  EXPECT_TRUE(WizardFacts(in).severalHotSyncUsers);
}

// The message takes precedence: when both overrides are on, it comes first and the users page has
// to wait for its turn. With neither, the silent start is the closing message page.
TEST(WizardNavigation, SilentStartFollowsTheOverrides) {
  struct Start {
    bool pre, users;
    P page;
  };
  for (Start s : {Start{true, true, P::PreInstallMessage}, Start{true, false, P::PreInstallMessage},
                  Start{false, true, P::UserSelection}, Start{false, false, P::PostInstallMessage}}) {
    TPalmInstaller in;
    in.silentMode = true;
    in.silentShowPreInstallMessage = s.pre;
    in.silentShowUserSelection = s.users;
    EXPECT_EQ(SilentStartPage(in), s.page) << s.pre << s.users;
  }
}

TEST(WizardPageChecks, LicenceUserSelectionAndDrive) {
  // A refusal needs the first argument true and the second false; when the first is false, nothing
  // has to be accepted.
  EXPECT_TRUE(LicencePageAccepts(false, false));
  EXPECT_FALSE(LicencePageAccepts(true, false));
  EXPECT_TRUE(LicencePageAccepts(true, true));

  // The flag matters when no user is chosen: false leads to a question, true to a failure.
  EXPECT_EQ(CheckUserSelection(2, true), TUserSelectionVerdict::Pass);
  EXPECT_EQ(CheckUserSelection(0, false), TUserSelectionVerdict::AskNoUsers);
  EXPECT_EQ(CheckUserSelection(0, true), TUserSelectionVerdict::Fail);

  // A drive path yields its letter and colon with the case kept, and a network path yields server
  // and share together. A server without a share, or a relative path, has no drive.
  const std::pair<const char*, const char*> kDrives[] = {
      {"C:\\Program Files\\Ventara", "C:"}, {"q:", "q:"},          {"\\\\server\\share\\x", "\\\\server\\share"},
      {"\\\\server", ""},                   {"Program Files", ""}, {"", ""},
  };
  for (auto [path, drive] : kDrives) EXPECT_EQ(PathDrive(path), drive) << path;
}

}  // namespace
}  // namespace installer
