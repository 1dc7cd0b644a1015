#pragma once
// Which page of the installation wizard follows which: the route table for
// "Next >" and "< Back" as data, and the pure function that walks it over
// what the settings and the Palm Desktop say. A route either goes to a page
// or continues as the route of another page in the same direction; some
// routes ask the window to do something on the way (choose users, hide
// itself). The window carries out those actions in order and then shows the
// page. Also the page checks that need no window.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TPalmInstaller;

namespace installer {

enum class TWizardPage : int {
  Welcome = 0,
  PreInstallMessage = 1,
  InstallFolder = 2,
  Features = 3,
  UserSelection = 4,
  ShortcutFolder = 5,
  Progress = 6,
  PostInstallMessage = 7,
  Final = 8,
  Close = 9,  // the window closes
};

enum class TWizardDirection { Next, Back };

// What the routes ask about.
struct TWizardFacts {
  bool silentMode = false;
  bool silentShowUserSelection = false;
  bool hasPreInstallMessage = false;   // preInstallMessageFile set
  bool hasPostInstallMessage = false;  // postInstallMessageFile set
  bool folderPage = false;             // installationDirectory set and allowUserPathSelection
  bool shortcutPrompt = false;         // allowUserShortcutPathPrompt
  bool usesHandheld = false;           // some destination is "$PALM_DEVICE"
  bool usesPalmUserFolder = false;     // the installation folder or a destination names "$PALMUSERDIR"
  bool severalHotSyncUsers = false;    // the Palm Desktop has more than one user
  bool anyFileGroup = false;
  bool pastFirstUser = false;  // the feature page shows a user after the first of its list
};

TWizardFacts WizardFacts(const TPalmInstaller& in);

enum class TWizardCondition {
  Always,
  PreInstallMessage,
  PostInstallMessage,
  Silent,
  SilentWithUserSelection,
  FolderPage,
  ShortcutPrompt,
  AnyFileGroup,
  UsersNeeded,              // a handheld destination, or "$PALMUSERDIR" anywhere
  UsersNeededAndSeveral,    // ... and more than one HotSync user
  HandheldAndSeveralUsers,  // a handheld destination and more than one HotSync user
  PastFirstUser,
};

enum class TWizardAction {
  None,
  ChooseAllUsers,   // every HotSync user, default choices
  ChooseFirstUser,  // the first HotSync user alone (none without users); logs "one user"
  HideWindow,
  PreviousUser,  // the feature page goes back to the previous user of its list
};

struct TWizardRoute {
  TWizardPage from;
  TWizardDirection direction;
  TWizardCondition when;
  TWizardAction action1;
  TWizardAction action2;
  TWizardPage to;
  bool continues;  // true: go on as the route of `to` in the same direction
};

// The whole table; for each page and direction its routes are tried in
// order and the first whose condition holds is taken.
std::span<const TWizardRoute> WizardRoutes();

struct TNavigation {
  bool moves = false;  // false: no route (the button does nothing)
  TWizardPage page = TWizardPage::Welcome;
  std::vector<TWizardAction> actions;  // to carry out, in order, before showing `page`
};

bool ConditionHolds(TWizardCondition condition, const TWizardFacts& facts);
TNavigation Navigate(TWizardPage from, TWizardDirection direction, const TWizardFacts& facts);

// The page a silent wizard opens on.
TWizardPage SilentStartPage(const TPalmInstaller& in);

// Whether "Next >" on `page` starts the installation run, so that the
// button says so ("Install"). The feature page of a user whose choices are
// not shared, with a further user to come, stays for that user: the window
// asks that of the page itself.
bool StartsTheRun(TWizardPage page, const TWizardFacts& facts);

// Whether Cancel on `page` throws the person's choices away (every page
// before the run), and is therefore asked first.
bool CancelNeedsConfirmation(TWizardPage page);

// --- Page checks without a window ---

// The licence page passes while no licence strip is shown or its accept
// button is selected.
bool LicencePageAccepts(bool stripShown, bool acceptSelected);

// The drive part of a path: "C:" for "C:\x", "\\server\share" for a UNC
// path, empty when the path names no drive.
std::string PathDrive(std::string_view path);

enum class TUserSelectionVerdict { Pass, AskNoUsers, Fail };
TUserSelectionVerdict CheckUserSelection(std::size_t tickedUsers, bool usesPalmUserFolder);

// Texts of the page checks' boxes.
extern const char kNoUsersText[];
extern const char kNoUsersCaption[];
extern const char kShortcutPathText[];
extern const char kShortcutPathCaption[];
// The folder page's refusal of a folder Windows cannot make, in the same
// words.
extern const char kInstallPathText[];
extern const char kInstallPathCaption[];
extern const char kSettingsNotLoaded[];
// The question Cancel asks on a page before the run.
std::string CancelQuestionText(const std::string& productName);
extern const char kCancelQuestionCaption[];

}  // namespace installer
