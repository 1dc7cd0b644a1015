/*
 * Decides where Next and Back lead in the wizard, from a constant route table and a set of yes/no
 * facts, without touching a window. WizardFacts boils the settings down to those facts,
 * ConditionHolds answers a route's question from them, and Navigate follows routes until one ends
 * on a page, gathering the actions met on the way. StartsTheRun puts the same question to Navigate
 * ahead of the click. No state is kept between calls, so the caller passes in the current page and
 * up-to-date facts. The rest are message texts and small page checks on plain values.
 */
#include "installer/wizard/wizard_navigation.h"

#include <algorithm>
#include <array>

#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/path_macros.h"

namespace installer {

namespace {

using P = TWizardPage;
using C = TWizardCondition;
using A = TWizardAction;
constexpr TWizardDirection kNext = TWizardDirection::Next;
constexpr TWizardDirection kBack = TWizardDirection::Back;
// Values for a route's `continues` field: kGo ends the walk on the row's page, kAs makes Navigate
// look up that page's own routes next.
constexpr bool kGo = false;
constexpr bool kAs = true;  // "as Next (or Back) from"

// Row order matters within a page and direction, because the first row that holds wins. Narrow
// conditions therefore stand before wider ones (SilentWithUserSelection before Silent,
// UsersNeededAndSeveral before UsersNeeded), and an Always row closes the group. With no fact set,
// Next on Welcome continues through PreInstallMessage, InstallFolder, ShortcutFolder and
// UserSelection, then stops on Progress.
constexpr std::array kRoutes{
    // Next >
    TWizardRoute{P::Welcome, kNext, C::PreInstallMessage, A::None, A::None, P::PreInstallMessage, kGo},
    TWizardRoute{P::Welcome, kNext, C::Always, A::None, A::None, P::PreInstallMessage, kAs},
    TWizardRoute{P::PreInstallMessage, kNext, C::SilentWithUserSelection, A::None, A::None, P::UserSelection, kGo},
    TWizardRoute{P::PreInstallMessage, kNext, C::Silent, A::ChooseAllUsers, A::HideWindow, P::Progress, kGo},
    TWizardRoute{P::PreInstallMessage, kNext, C::FolderPage, A::None, A::None, P::InstallFolder, kGo},
    TWizardRoute{P::PreInstallMessage, kNext, C::Always, A::None, A::None, P::InstallFolder, kAs},
    TWizardRoute{P::InstallFolder, kNext, C::ShortcutPrompt, A::None, A::None, P::ShortcutFolder, kGo},
    TWizardRoute{P::InstallFolder, kNext, C::Always, A::None, A::None, P::ShortcutFolder, kAs},
    TWizardRoute{P::Features, kNext, C::Always, A::None, A::None, P::Progress, kGo},
    TWizardRoute{P::UserSelection, kNext, C::Silent, A::HideWindow, A::None, P::Progress, kGo},
    TWizardRoute{P::UserSelection, kNext, C::AnyFileGroup, A::None, A::None, P::Features, kGo},
    TWizardRoute{P::UserSelection, kNext, C::Always, A::None, A::None, P::Progress, kGo},
    TWizardRoute{P::ShortcutFolder, kNext, C::UsersNeededAndSeveral, A::None, A::None, P::UserSelection, kGo},
    TWizardRoute{P::ShortcutFolder, kNext, C::UsersNeeded, A::ChooseFirstUser, A::None, P::UserSelection, kAs},
    TWizardRoute{P::ShortcutFolder, kNext, C::Always, A::None, A::None, P::UserSelection, kAs},
    TWizardRoute{P::Progress, kNext, C::PostInstallMessage, A::None, A::None, P::PostInstallMessage, kGo},
    TWizardRoute{P::Progress, kNext, C::Always, A::None, A::None, P::PostInstallMessage, kAs},
    TWizardRoute{P::PostInstallMessage, kNext, C::Silent, A::None, A::None, P::Close, kGo},
    TWizardRoute{P::PostInstallMessage, kNext, C::Always, A::None, A::None, P::Final, kGo},
    // < Back
    TWizardRoute{P::PreInstallMessage, kBack, C::Always, A::None, A::None, P::Welcome, kGo},
    TWizardRoute{P::InstallFolder, kBack, C::PreInstallMessage, A::None, A::None, P::PreInstallMessage, kGo},
    TWizardRoute{P::InstallFolder, kBack, C::Always, A::None, A::None, P::Welcome, kGo},
    TWizardRoute{P::Features, kBack, C::PastFirstUser, A::PreviousUser, A::None, P::Features, kGo},
    TWizardRoute{P::Features, kBack, C::HandheldAndSeveralUsers, A::None, A::None, P::UserSelection, kGo},
    TWizardRoute{P::Features, kBack, C::Always, A::None, A::None, P::UserSelection, kAs},
    TWizardRoute{P::UserSelection, kBack, C::ShortcutPrompt, A::None, A::None, P::ShortcutFolder, kGo},
    TWizardRoute{P::UserSelection, kBack, C::Always, A::None, A::None, P::ShortcutFolder, kAs},
    TWizardRoute{P::ShortcutFolder, kBack, C::FolderPage, A::None, A::None, P::InstallFolder, kGo},
    TWizardRoute{P::ShortcutFolder, kBack, C::Always, A::None, A::None, P::InstallFolder, kAs},
};

bool NamesPalmUserFolder(const std::string& text) { return ContainsIgnoringCase(text, "$PALMUSERDIR"); }

}  // namespace

const char kNoUsersText[] =
    "You have not selected any users for installation.\n\rIf you proceed, the Palm software will not be "
    "installed on any devices.\n\rDo you wish to continue?";
const char kNoUsersCaption[] = "No Users Selected";
const char kShortcutPathText[] = "Your Shorcut Path cannot contain invalid characters (/ : * ? < > | \").";
const char kShortcutPathCaption[] = "Shortcut Path not valid";
const char kInstallPathText[] = "Your Installation Path cannot contain invalid characters (/ : * ? < > | \").";
const char kInstallPathCaption[] = "Installation Path not valid";
const char kSettingsNotLoaded[] = "Installation Settings have not been loaded";
const char kCancelQuestionCaption[] = "Quillon Corvane Wizard";

std::string CancelQuestionText(const std::string& productName) {
  return "Are you sure you want to cancel the installation of " + productName + "?";
}

// The table is a constant with static lifetime, so the returned view stays valid for the whole
// run.
std::span<const TWizardRoute> WizardRoutes() { return kRoutes; }

// pastFirstUser is not set here, since it depends on what the feature page shows and not on the
// settings. A caller on that page must fill it in itself, or Back never takes the PreviousUser
// route.
TWizardFacts WizardFacts(const TPalmInstaller& in) {
  TWizardFacts f;
  f.silentMode = in.silentMode;
  f.silentShowUserSelection = in.silentShowUserSelection;
  f.hasPreInstallMessage = !in.preInstallMessageFile.empty();
  f.hasPostInstallMessage = !in.postInstallMessageFile.empty();
  f.folderPage = !in.installationDirectory.empty() && in.allowUserPathSelection;
  f.shortcutPrompt = in.allowUserShortcutPathPrompt;
  f.usesPalmUserFolder = NamesPalmUserFolder(in.installationDirectory);
  // One file can set both flags, and a flag once set stays set, so a single matching destination
  // is enough.
  for (const TPalmInstallerFile& file : in.installationFiles) {
    if (IsHandheldDestination(file.destination)) f.usesHandheld = true;
    if (NamesPalmUserFolder(file.destination)) f.usesPalmUserFolder = true;
  }
  // No user and one user both count as "not several". When users are needed, both cases take the
  // ChooseFirstUser route and skip the selection page.
  f.severalHotSyncUsers = in.hotSyncUsers.size() > 1;
  f.anyFileGroup = !in.fileGroups.empty();
  return f;
}

bool ConditionHolds(TWizardCondition condition, const TWizardFacts& f) {
  bool usersNeeded = f.usesHandheld || f.usesPalmUserFolder;
  switch (condition) {
    case C::Always: return true;
    case C::PreInstallMessage: return f.hasPreInstallMessage;
    case C::PostInstallMessage: return f.hasPostInstallMessage;
    case C::Silent: return f.silentMode;
    case C::SilentWithUserSelection: return f.silentMode && f.silentShowUserSelection;
    case C::FolderPage: return f.folderPage;
    case C::ShortcutPrompt: return f.shortcutPrompt;
    case C::AnyFileGroup: return f.anyFileGroup;
    case C::UsersNeeded: return usersNeeded;
    case C::UsersNeededAndSeveral: return usersNeeded && f.severalHotSyncUsers;
    case C::HandheldAndSeveralUsers: return f.usesHandheld && f.severalHotSyncUsers;
    case C::PastFirstUser: return f.pastFirstUser;
  }
  // Reached only by a value outside the enumeration, which then matches no route.
  return false;
}

TNavigation Navigate(TWizardPage from, TWizardDirection direction, const TWizardFacts& facts) {
  TNavigation result;
  // Each step of a continuation moves to another page, and the table has no
  // cycles; the bound only guards against a table edited into one.
  for (int hops = 0; hops <= static_cast<int>(kRoutes.size()); ++hops) {
    // `from` is captured by reference, so every pass searches for the page the previous
    // continuation led to.
    auto route = std::find_if(kRoutes.begin(), kRoutes.end(), [&](const TWizardRoute& r) {
      return r.from == from && r.direction == direction && ConditionHolds(r.when, facts);
    });
    // Without a route on the first pass nothing moves. If a continuation led here, the page it
    // reached is shown instead, with the actions gathered so far.
    if (route == kRoutes.end()) return result.moves ? result : TNavigation{};
    // Actions add up over the whole walk, in the order met. In silent mode with a handheld
    // destination and one user, Next on ShortcutFolder gathers ChooseFirstUser, then HideWindow
    // from the UserSelection row, and ends on Progress.
    for (TWizardAction action : {route->action1, route->action2})
      if (action != A::None) result.actions.push_back(action);
    result.moves = true;
    result.page = route->to;
    if (!route->continues) return result;
    from = route->to;
  }
  // Running out of passes drops the collected page and actions, so a cyclic table makes the button
  // do nothing.
  return TNavigation{};
}

// The message page wins when both flags are set. In silent mode its Next still reaches
// UserSelection, through the SilentWithUserSelection row.
TWizardPage SilentStartPage(const TPalmInstaller& in) {
  if (in.silentShowPreInstallMessage) return P::PreInstallMessage;
  if (in.silentShowUserSelection) return P::UserSelection;
  return P::PostInstallMessage;
}

// Looks ahead with Navigate and ignores the actions it returns. UserSelection, for example, starts
// the run when there are no file groups, but not when the Features page comes next, unless the
// silent route applies.
bool StartsTheRun(TWizardPage page, const TWizardFacts& facts) {
  const TNavigation next = Navigate(page, TWizardDirection::Next, facts);
  return static_cast<int>(page) < static_cast<int>(P::Progress) && next.moves && next.page == P::Progress;
}

// Relies on the pages before the run having numbers below Progress. Those numbers do not follow
// the visiting order among themselves (ShortcutFolder is 5, UserSelection 4), so only the
// comparison with Progress means anything.
bool CancelNeedsConfirmation(TWizardPage page) { return static_cast<int>(page) < static_cast<int>(P::Progress); }

bool LicencePageAccepts(bool stripShown, bool acceptSelected) { return !stripShown || acceptSelected; }

std::string PathDrive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // \\server\share: up to the separator after the share's name.
    std::size_t server = path.find_first_of("\\/", 2);
    // Refuses a path with no separator after the server's name ("\\srv") or with an empty server
    // name ("\\\pub").
    if (server == std::string_view::npos || server == 2) return {};
    std::size_t share = path.find_first_of("\\/", server + 1);
    if (share == server + 1) return {};
    // For "\\srv\pub\x" the separators are found at 5 and 9, giving "\\srv\pub". Without a
    // separator after the share, `share` is npos and substr takes the whole path.
    return std::string(path.substr(0, share));
  }
  return {};
}

// With nobody ticked the person can be asked whether to go on, unless a path names "$PALMUSERDIR",
// in which case the check fails outright.
TUserSelectionVerdict CheckUserSelection(std::size_t tickedUsers, bool usesPalmUserFolder) {
  if (tickedUsers > 0) return TUserSelectionVerdict::Pass;
  return usesPalmUserFolder ? TUserSelectionVerdict::Fail : TUserSelectionVerdict::AskNoUsers;
}

}  // namespace installer
