// The installation wizard's real window, in-process: its pages driven by
// button clicks, edits and menu commands, with a user interface that
// answers the wizard's boxes from a script and keeps what they said.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/wizard_navigation.h"
#include "installer/win32/feature_page.h"
#include "installer/win32/system_folders.h"
#include "installer/win32/installation_wizard.h"
#include "installer/win32/feature_page_res.h"
#include "installer/win32/folder_page_res.h"
#include "installer/win32/message_page_res.h"
#include "installer/win32/shortcut_page_res.h"
#include "installer/win32/users_page_res.h"
#include "installer/win32/wizard_text.h"
#include "installer/win32/wizard_window.h"
#include "installer/win32/wizard_window_res.h"
#include "tests/installer/win32/wizard_driver.h"
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using P = TWizardPage;
using testing_support::WriteBytes;

// A product with just a name set gives none of the optional pages anything to show, so a single
// Next from the welcome page has to perform the whole run. The counters are read straight after
// the click with no waiting, so the run must have finished by the time the click returns.
TEST_F(WizardTest, NoOptionalPageGoesFromWelcomeToTheRunAndTheFinalPage) {
  // The ampersand is deliberate: Win32 controls can take it for a mnemonic mark, and the title and
  // texts expected below must still carry it exactly as it stands in the settings.
  in.productName = "Ventara & Co";
  Open();
  EXPECT_EQ(Page(), P::Welcome);
  EXPECT_EQ(WindowText(wizard->Handle()), L"Quillon Corvane Wizard");
  EXPECT_EQ(PanelText(P::Welcome, IDC_WELCOME_TITLE), L"Welcome to the Quillon Corvane Wizard for Ventara & Co");
  EXPECT_EQ(PanelText(P::Welcome, IDC_WELCOME_TEXT),
            L"This wizard will walk you through the steps necessary to install Ventara & Co");
  EXPECT_EQ(ButtonText(IDC_WIZARD_BACK), L"< Back");
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  EXPECT_EQ(ButtonText(IDCANCEL), L"Cancel");
  EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
  // A client rectangle starts at 0,0, so its right and bottom are the width and height: the pages
  // are laid out for an area of 493 by 351 pixels.
  RECT client;
  GetClientRect(wizard->Handle(), &client);
  EXPECT_EQ(client.right, 493);
  EXPECT_EQ(client.bottom, 351);

  Next();
  EXPECT_EQ(recorded.runs, 1);
  EXPECT_TRUE(recorded.windowVisible);
  ASSERT_EQ(Page(), P::Final);
  EXPECT_EQ(PanelText(P::Final, IDC_WELCOME_TITLE), L"Installation Complete.");
  EXPECT_EQ(PanelText(P::Final, IDC_WELCOME_TEXT), L"Ventara & Co is now installed.");
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Finish");
  EXPECT_TRUE(Enabled(IDC_WIZARD_NEXT));
  EXPECT_FALSE(Enabled(IDCANCEL));
  // Once the installation is complete there is nothing left to cancel. The button is disabled, the
  // attempt must leave the window open, and Finish is what closes it with the outcome Finished.
  Cancel();
  EXPECT_TRUE(IsOpen());
  Next();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Finished);
}

// The run's texts reach the question and status labels and its steps the
// bar; the closing message follows the run by itself.
TEST_F(WizardTest, ProgressPageShowsTheRun) {
  in.productName = "Ventara";
  // Naming this file is what puts the closing message between the progress page and the final
  // page. The first test leaves it unset and goes straight to the final page.
  in.postInstallMessageFile = dir.File("after.txt");
  WriteBytes(in.postInstallMessageFile, "Thank you");
  in.postInstallTitle = "Done";
  in.postInstallCaption = "Read this";
  // These checks run inside the installation, while Next below is still being handled, so they see
  // the window as it stands in mid-run. The function has to be set before that click, and it
  // captures by reference because it reads the fixture's own wizard.
  duringRun = [&](TProgressView& progress) {
    EXPECT_EQ(Page(), P::Progress);
    EXPECT_FALSE(Enabled(IDC_WIZARD_NEXT));
    EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
    EXPECT_TRUE(Enabled(IDCANCEL));
    // The bar counts in the run's own steps: with a range of 4, two calls of StepProgress must
    // leave it at position 2. A bar scaled to percent would read 50 here and fail the check below.
    progress.SetProgressRange(4);
    progress.ShowAction("Now installing Ventara.");
    progress.ShowStatus("Installing ventara.prc... ");
    progress.StepProgress();
    progress.StepProgress();
    EXPECT_EQ(WindowText(GetDlgItem(wizard->PanelOf(P::Progress), IDC_PROGRESS_STATUS)), L"Installing ventara.prc... ");
    EXPECT_EQ(SendMessageW(GetDlgItem(wizard->PanelOf(P::Progress), IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0), 2);
    EXPECT_FALSE(progress.CancelRequested());
  };
  Open();
  Next();
  EXPECT_EQ(recorded.runs, 1);
  ASSERT_EQ(Page(), P::PostInstallMessage);
  EXPECT_EQ(PanelText(P::PostInstallMessage, IDC_MESSAGE_VIEWER), L"Thank you");
  // No licence was asked for, so the message page serves as plain text without its accept button.
  // Back stays disabled as well, since the run behind this page has already happened.
  EXPECT_FALSE(Visible(P::PostInstallMessage, IDC_MESSAGE_ACCEPT));
  EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
  Next();
  EXPECT_EQ(Page(), P::Final);
}

// Cancel during the run asks the run to stop; the window closes, cancelled,
// once the run has returned.
TEST_F(WizardTest, CancelDuringTheRunStopsIt) {
  // Cancel is pressed from within the run. At that moment it may do no more than raise the
  // request: the run is still using the progress view, so the window has to outlive the call and
  // closes after the run returns.
  duringRun = [&](TProgressView& progress) {
    progress.ShowStatus("Installing a.prc... ");
    Cancel();
    EXPECT_TRUE(progress.CancelRequested());
    EXPECT_TRUE(IsOpen());
  };
  Open();
  Next();
  EXPECT_EQ(recorded.runs, 1);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
}

// A failure of the run is shown with its message; the wizard stays on the
// progress page, and only "Cancel" is left.
TEST_F(WizardTest, AFailedRunLeavesOnlyCancel) {
  // The text given here must reach the error box unchanged. The box's caption is "Corvane", which
  // differs from the title of the wizard's window.
  runFailure = "Unable to copy ventara.prc";
  Open();
  Next();
  EXPECT_EQ(Page(), P::Progress);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Unable to copy ventara.prc");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
  EXPECT_EQ(ui.boxes[0].caption, "Corvane");
  EXPECT_FALSE(Enabled(IDC_WIZARD_NEXT));
  EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
  EXPECT_TRUE(Enabled(IDCANCEL));
  // A further Next on the disabled button must not start the installation a second time, so the
  // count of runs stays at 1.
  Next();
  EXPECT_EQ(recorded.runs, 1);
  Cancel();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
}

// A silent run that fails shows the hidden window again, with its Cancel.
TEST_F(WizardTest, AFailedSilentRunShowsTheWindowAgain) {
  // With one user the users page is normally passed over, as SingleFileGroupDoNotInstall shows.
  // Here silentShowUserSelection brings it up all the same, which gives the test a page to start
  // the silent run from.
  AddHandheldProduct(1);
  in.silentMode = true;
  in.silentShowUserSelection = true;
  runFailure = "Unable to copy ventara.prc";
  Open();
  ASSERT_EQ(Page(), P::UserSelection);
  Next();
  // This value was taken while the run was going on, when the window was hidden. The later
  // IsWindowVisible looks at the window after the failure, when the person needs it back to be
  // able to press Cancel.
  EXPECT_FALSE(recorded.windowVisible);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(Page(), P::Progress);
  EXPECT_TRUE(IsWindowVisible(wizard->Handle()));
  EXPECT_TRUE(Enabled(IDCANCEL));
  Cancel();
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
}

TEST_F(WizardTest, ALicenceWithoutDefaultBlocksNextUntilAccepted) {
  // The licence is an RTF file, and the viewer is expected to show its words without the control
  // codes: "Terms of use", with no trace of the header or of \par.
  in.preInstallMessageFile = dir.File("licence.rtf");
  WriteBytes(in.preInstallMessageFile, "{\\rtf1\\ansi\\ansicpg1251 Terms of use\\par}");
  // hasDefaultAcceptance is left unset, so both buttons start clear. Next must be refused in two
  // different states, with nothing chosen and with "decline" chosen, and both times without a
  // message box.
  in.showLicenseAgreement = true;
  in.preInstallTitle = "Licence";
  in.preInstallCaption = "Please read";
  // The folder page is switched on so that an accepted licence leads to a page the test can
  // recognise, instead of going straight into the run.
  in.installationDirectory = "C:\\Program Files\\Ventara";
  in.allowUserPathSelection = true;
  Open();
  Next();
  ASSERT_EQ(Page(), P::PreInstallMessage);
  EXPECT_EQ(PanelText(P::PreInstallMessage, IDC_MESSAGE_VIEWER), L"Terms of use");
  EXPECT_TRUE(Visible(P::PreInstallMessage, IDC_MESSAGE_ACCEPT));
  EXPECT_FALSE(Checked(P::PreInstallMessage, IDC_MESSAGE_ACCEPT));
  EXPECT_FALSE(Checked(P::PreInstallMessage, IDC_MESSAGE_DECLINE));
  EXPECT_TRUE(Enabled(IDC_WIZARD_BACK));

  Next();
  EXPECT_EQ(Page(), P::PreInstallMessage);
  ClickIn(P::PreInstallMessage, IDC_MESSAGE_DECLINE);
  Next();
  EXPECT_EQ(Page(), P::PreInstallMessage);
  ClickIn(P::PreInstallMessage, IDC_MESSAGE_ACCEPT);
  Next();
  EXPECT_EQ(Page(), P::InstallFolder);
  EXPECT_TRUE(ui.boxes.empty());
}

// Each page writes its line to the install log as it is shown, and each
// check as it is made.
TEST_F(WizardTest, PagesAndChecksWriteTheInstallLog) {
  // The log's switch and path are set before StartLog, and the log is started before Open, because
  // the line of the welcome page is the first one expected after the heading.
  in.genDebugLog = true;
  in.logPath = dir.File("qlinstall.log");
  in.StartLog();
  in.preInstallMessageFile = dir.File("licence.txt");
  WriteBytes(in.preInstallMessageFile, "Terms");
  in.showLicenseAgreement = true;
  in.installationDirectory = "C:\\Program Files\\Ventara";
  in.allowUserPathSelection = true;
  Open();
  Next();
  Next();  // refused: the licence is not accepted
  ClickIn(P::PreInstallMessage, IDC_MESSAGE_ACCEPT);
  Next();
  Next();
  ASSERT_EQ(Page(), P::Final);
  Next();
  std::vector<std::string> lines = testing_support::ReadLines(in.logPath);
  ASSERT_GE(lines.size(), 3u);
  // The size check above must stop the test when there are fewer than three lines, since erasing
  // past the end of a vector is undefined.
  lines.erase(lines.begin(), lines.begin() + 3);  // the log's own heading
  // A carriage return left at the end of a line is dropped, so that the comparison does not depend
  // on the file's line endings. The test for an empty line comes first because back() may not be
  // called on an empty string.
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  // Each of the four Next clicks before the final page writes "Validating Current Page", followed
  // by the page's own check if it has one; the welcome page has none. The refused click shows as a
  // pair of validation lines with no "initializing" after it. The last Next, on the final page,
  // writes just the closing line.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "initializing introduction",
                       "Validating Current Page",
                       "initializing pre installation message",
                       "Validating Current Page",
                       "Validating preInstall Message",
                       "Validating Current Page",
                       "Validating preInstall Message",
                       "initializing directory selection",
                       "initially set to C:\\Program Files\\Ventara",
                       "Validating Current Page",
                       "Validating Directory Selection",
                       "initializing progress form",
                       "initializing final form",
                       "final form initialized",
                       "Installation Complete.  Exiting Installer",
                   }));
}

TEST_F(WizardTest, DefaultAcceptanceSelectsAButton) {
  // Both values are tried on the same fixture, so each pass must end its wizard with Cancel before
  // the next Open. The trace tells which pass a failure belongs to.
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    in.preInstallMessageFile = dir.File("readme.txt");
    WriteBytes(in.preInstallMessageFile, "Plain words");
    in.showLicenseAgreement = true;
    // A separate flag says that a default exists at all. Without it, defaultAccept being false
    // could mean either "decline is preselected" or "nothing is preselected", and the latter is
    // what the licence test above relies on.
    in.hasDefaultAcceptance = true;
    in.defaultAccept = accept;
    Open();
    Next();
    EXPECT_EQ(PanelText(P::PreInstallMessage, IDC_MESSAGE_VIEWER), L"Plain words");
    EXPECT_EQ(Checked(P::PreInstallMessage, IDC_MESSAGE_ACCEPT), accept);
    EXPECT_EQ(Checked(P::PreInstallMessage, IDC_MESSAGE_DECLINE), !accept);
    Cancel();
    EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
  }
}

// The check concerns the drive, not the folder: the test counts on a machine that has a drive C:
// and no drive Q:. The shortcut page is switched on so that an accepted folder ends on a page of
// its own and does not start the run.
TEST_F(WizardTest, FolderOnADriveThatDoesNotExistIsRefused) {
  in.productName = "Ventara";
  in.installationDirectory = "C:\\Program Files\\Ventara";
  in.allowUserPathSelection = true;
  in.allowUserShortcutPathPrompt = true;
  Open();
  Next();
  ASSERT_EQ(Page(), P::InstallFolder);
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_INSTALL_TO), L"Install Ventara to:");
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), L"C:\\Program Files\\Ventara");
  EXPECT_FALSE(Visible(P::InstallFolder, IDC_FOLDER_EDIT));

  // The page opens with the folder as a plain label. The edit box and the browse button appear
  // after this click, with the current folder already filled in.
  ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
  EXPECT_TRUE(Visible(P::InstallFolder, IDC_FOLDER_EDIT));
  EXPECT_TRUE(Visible(P::InstallFolder, IDC_FOLDER_BROWSE));
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_EDIT), L"C:\\Program Files\\Ventara");
  // The label follows the edit box as it is typed.
  SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, L"Q:\\Nowhere\\Ventara");
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), L"Q:\\Nowhere\\Ventara");
  Next();
  EXPECT_EQ(Page(), P::InstallFolder);
  EXPECT_TRUE(ui.boxes.empty());  // refused without a message

  // Nothing here creates this folder, and it is accepted because its drive exists. The Cyrillic
  // letters must survive the way from the edit box into the setting and back through Wide, so the
  // test needs a code page that can hold them.
  SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, L"C:\\Программы\\Ventara");
  Next();
  EXPECT_EQ(Page(), P::ShortcutFolder);
  EXPECT_EQ(Wide(in.installationDirectory), L"C:\\Программы\\Ventara");
}

// The folder browser starts at the nearest folder that exists and gives the
// chosen folder with the product's name.
TEST_F(WizardTest, FolderBrowserStartsAtTheNearestExistingFolder) {
  in.productName = "Ventara";
  // Neither "not" nor "yet" is created, so the search for an existing folder has to climb two
  // levels, to the temporary folder itself.
  in.installationDirectory = dir.File("not\\yet");
  in.allowUserPathSelection = true;
  Open();
  Next();
  ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
  std::wstring start = Wide(dir.Path());
  // The answer is arranged before the click, because the browser opens during the click and
  // something else has to deal with it. AwaitBrowser then tells whether that went as expected.
  auto browser = AnswerFolderBrowser(start);
  ClickIn(P::InstallFolder, IDC_FOLDER_BROWSE);
  EXPECT_TRUE(AwaitBrowser(browser));
  std::wstring chosen = PanelText(P::InstallFolder, IDC_FOLDER_EDIT);
  // Windows treats paths as equal whatever their case, and the browser may spell the folder
  // differently from the temporary path, so both sides are lowered first. The product's name is
  // added to the chosen folder, and "not\yet" is gone from the result.
  EXPECT_EQ(Lower(chosen), Lower(Wide(dir.Path()) + L"\\Ventara")) << chosen;
  EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), chosen);
}

TEST_F(WizardTest, InvalidShortcutFolderIsRefusedWithABox) {
  in.productName = "Ventara";
  in.allowUserShortcutPathPrompt = true;
  in.shortcutFolder = "Ventara";
  Open();
  Next();
  ASSERT_EQ(Page(), P::ShortcutFolder);
  EXPECT_EQ(PanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT), L"Ventara");
  std::wstring label = PanelText(P::ShortcutFolder, IDC_SHORTCUT_LABEL);
  // The middle of the label is the Start menu's own path, which differs from machine to machine,
  // so just its two ends are checked. The ending \Programs\: is 11 characters long, which is the
  // number cut off in the next check.
  EXPECT_EQ(label.rfind(L"Create Shortcuts in "), 0u) << label;
  EXPECT_EQ(label.substr(label.size() - 11), L"\\Programs\\:") << label;

  // One name has a star, the other a colon. The boxes are emptied at the end of each round, so
  // that the check for exactly one box counts that round's refusal alone.
  for (const wchar_t* bad : {L"Tools*", L"C:Tools"}) {
    SetPanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT, bad);
    Next();
    EXPECT_EQ(Page(), P::ShortcutFolder);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Your Shorcut Path cannot contain invalid characters (/ : * ? < > | \").");
    EXPECT_EQ(ui.boxes[0].caption, "Shortcut Path not valid");
    EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Error);
    ui.boxes.clear();
  }
  // A refused text must not reach the settings, which still hold the folder from before both
  // attempts. A backslash is allowed, as it separates nested folders: "Sales\Ventara" passes and
  // reaches the run.
  EXPECT_EQ(in.shortcutFolder, "Ventara");
  SetPanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT, L"Sales\\Ventara");
  Next();
  EXPECT_EQ(recorded.shortcutFolder, "Sales\\Ventara");
}

// The list shows the Start menu's program folders; a click on one puts it
// in front of the product's folder.
TEST_F(WizardTest, ShortcutFolderListOffersTheProgramsFolders) {
  std::string programs = GetProgramsMenuFolder();
  // The folder is made in the real Start menu of the machine. The process number keeps test
  // programs that run side by side apart, and a folder already there under that name will do as
  // well. It must exist before the page is opened for the list to offer it.
  std::string mine = "Wizard test " + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA((programs + "\\" + mine).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  in.allowUserShortcutPathPrompt = true;
  in.shortcutFolder = "Ventara";
  Open();
  Next();
  ASSERT_EQ(Page(), P::ShortcutFolder);
  HWND list = Control(P::ShortcutFolder, IDC_SHORTCUT_LIST);
  // A start index of -1 makes the list box search all its items from the top. The match is of the
  // whole text, so a folder whose name merely begins the same way is not taken.
  LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(Wide(mine).c_str()));
  // The folder is removed before the index is checked, because a failing assertion leaves the test
  // at once and would leave the folder behind in the Start menu.
  RemoveDirectoryA((programs + "\\" + mine).c_str());
  ASSERT_NE(index, LB_ERR);
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // The point lies 4 pixels in from the item's left edge and halfway down it. Real mouse messages
  // are sent because a list box does not notify its parent when LB_SETCURSEL changes the
  // selection, and the page would then not fill the edit box.
  LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(PanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT), Wide(mine) + L"\\Ventara");
  Next();
  EXPECT_EQ(recorded.shortcutFolder, mine + "\\Ventara");
}

TEST_F(WizardTest, NoUserTickedAsksOrRefuses) {
  AddHandheldProduct(3);
  Open();
  Next();
  ASSERT_EQ(Page(), P::UserSelection);
  EXPECT_EQ(UserTicks(), (std::vector<bool>{true, true, true}));  // nobody chosen yet: all ticked
  for (int i = 0; i < 3; ++i) TickUser(i, false);

  // The scripted answers are set before each click that may ask. No keeps the person on the page;
  // Yes goes on with an empty list of users, which the feature page must accept.
  ui.answers = {TBoxAnswer::No};
  Next();
  EXPECT_EQ(Page(), P::UserSelection);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "You have not selected any users for installation.\n\rIf you proceed, the Palm software will not be "
            "installed on any devices.\n\rDo you wish to continue?");
  EXPECT_EQ(ui.boxes[0].caption, "No Users Selected");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Question);
  EXPECT_EQ(ui.boxes[0].buttons, TBoxButtons::YesNo);

  ui.answers = {TBoxAnswer::Yes};
  Next();
  EXPECT_EQ(Page(), P::Features);
  EXPECT_TRUE(in.installerUsers.empty());

  // With a destination in the user's own folder, nobody chosen is refused
  // without a question.
  Back();
  ASSERT_EQ(Page(), P::UserSelection);
  // The destination is changed while the wizard is open, so the refusal shows that the users page
  // looks at the files when Next is pressed and not just when it was opened.
  in.installationFiles[0].destination = "$PALMUSERDIR\\Add-on";
  // Both earlier questions are still in the list; they are cleared so that the emptiness check
  // below speaks of this Next alone.
  ui.boxes.clear();
  Next();
  EXPECT_EQ(Page(), P::UserSelection);
  EXPECT_TRUE(ui.boxes.empty());
}

// Three users with the check box cleared: each Next takes the next user,
// the third starts the run; Back walks the users back, then to the users
// page, which keeps the ticks of the chosen users.
TEST_F(WizardTest, FeaturePagePerUserWithTheCheckBoxCleared) {
  AddHandheldProduct(3);
  Open();
  Next();
  // Taking the tick away and putting it back must leave Olga chosen, so the combo box further down
  // still lists all three users.
  TickUser(1, false);
  TickUser(1, true);
  Next();
  ASSERT_EQ(Page(), P::Features);
  EXPECT_TRUE(Visible(P::Features, IDC_FEATURE_USERS));
  EXPECT_TRUE(Checked(P::Features, IDC_FEATURE_SHARE));
  EXPECT_EQ(ComboItems(), (std::vector<std::wstring>{L"Ivan", L"Olga", L"Petr"}));
  EXPECT_EQ(ComboSelection(), 0);
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  EXPECT_FALSE(Checked(P::Features, IDC_FEATURE_SHARE));

  // Ivan keeps the defaults; Olga leaves the program out.
  Next();
  EXPECT_EQ(Page(), P::Features);
  EXPECT_EQ(ComboSelection(), 1);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  // The images tell the state of a file: 3 is left out and 1 goes to the handheld, which is the
  // default here. In the later menu test, 0 is a file installed on the computer.
  EXPECT_EQ(NodeImage({0, std::nullopt}), 3);

  // Back to Ivan, and forward again: Olga's page starts from the defaults.
  Back();
  EXPECT_EQ(ComboSelection(), 0);
  Next();
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(NodeImage({0, std::nullopt}), 1);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  EXPECT_EQ(ComboSelection(), 2);
  Back();
  Back();
  EXPECT_EQ(ComboSelection(), 0);
  Back();
  EXPECT_EQ(Page(), P::UserSelection);
  EXPECT_EQ(UserTicks(), (std::vector<bool>{true, true, true}));
  Next();
  // Entering from the users page ticks the check box afresh, so one click clears it again. Had it
  // stayed clear, this click would tick it, the next Next would start the run, and Olga could not
  // be given a choice of her own.
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  Next();
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  Next();
  EXPECT_EQ(recorded.runs, 1);

  // Each user's choices hold one entry per installation file, in the order of the files: the
  // program first, then the two databases. 1 installs the file and -1 leaves it out, so Olga's
  // list differs in its first entry alone.
  ASSERT_EQ(recorded.users.size(), 3u);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
  EXPECT_EQ(recorded.users[1].fileChoices, (std::vector<std::int16_t>{-1, 1, 1}));
  EXPECT_EQ(recorded.users[2].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
}

TEST_F(WizardTest, SharedSettingsReachEveryFollowingUser) {
  AddHandheldProduct(3);
  Open();
  Next();
  Next();
  ASSERT_EQ(Page(), P::Features);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  // The check box is still ticked, so this one Next takes the first user's choices for all three
  // and starts the run, without stopping at Olga or Petr.
  Next();
  EXPECT_EQ(recorded.runs, 1);
  ASSERT_EQ(recorded.users.size(), 3u);
  for (const TInstallerUser& user : recorded.users)
    EXPECT_EQ(user.fileChoices, (std::vector<std::int16_t>{-1, 1, 1})) << user.userName;
}

// A group with one file is one node without children; "Do Not Install" on
// it leaves the file out for the user.
TEST_F(WizardTest, SingleFileGroupDoNotInstall) {
  AddHandheldProduct(1);
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);  // one user: chosen without the users page
  EXPECT_FALSE(Visible(P::Features, IDC_FEATURE_USERS));
  EXPECT_FALSE(Visible(P::Features, IDC_FEATURE_SHARE));
  // The group's node stands for its file, which is why the file menu's command is sent to it
  // below, and not the group menu's.
  EXPECT_EQ(TreeView_GetChild(Tree(), wizard->Features()->ItemOf({0, std::nullopt})), nullptr);
  EXPECT_EQ(NodeText({0, std::nullopt}), L"Program (5 bytes)");
  EXPECT_EQ(NodeImage({0, std::nullopt}), 1);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  ASSERT_EQ(in.installerUsers.size(), 1u);
  EXPECT_EQ(in.installerUsers[0].userName, "Ivan");
  EXPECT_EQ(in.installerUsers[0].fileChoices, (std::vector<std::int16_t>{-1, 1, 1}));
}

// Groups without handheld files and without user folders: the feature page
// still collects the choices, kept for the computer itself.
TEST_F(WizardTest, GroupsWithoutHandheldFilesStillChoose) {
  in.productName = "Desk tools";
  // The group's id is 1, and the files name that id in fileGroup. The tree paths used below count
  // positions from 0 instead, so the same group is node 0 and b.exe is its file 1.
  TFileGroup group;
  group.id = 1;
  group.description = "Tools";
  in.fileGroups.push_back(group);
  for (const char* name : {"a.exe", "b.exe"}) {
    TPalmInstallerFile& file = in.installationFiles.emplace_back();
    file.fileName = name;
    file.fileDescription = name;
    file.sourcePath = dir.File(name);
    file.destination = "$PROGFILESDIR\\Desk tools";
    file.fileGroup = 1;
    file.ungrouped = false;
    // Each file is two bytes long, which gives the "(4 bytes)" in the group's label.
    WriteBytes(file.sourcePath, "MZ");
  }
  // HotSync users exist, yet none of them may appear: the page hides the user list, and the
  // choices are recorded under a single entry with the user index -1.
  in.hotSyncUsers = {THotSyncUser{0, "Ivan"}, THotSyncUser{1, "Olga"}};
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);
  EXPECT_FALSE(Visible(P::Features, IDC_FEATURE_USERS));
  EXPECT_EQ(NodeText({0, std::nullopt}), L"Tools (4 bytes)");
  SelectNode({0, 1});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  ASSERT_EQ(recorded.users.size(), 1u);
  EXPECT_EQ(recorded.users[0].userIndex, -1);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, -1}));
}

TEST_F(WizardTest, GroupMenuReachesEveryFileOfTheGroup) {
  AddHandheldProduct(1);
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);
  TNodePath group{1, std::nullopt};
  EXPECT_EQ(NodeImage(group), 9);  // every file of it goes to the handheld
  SelectNode(group);
  Command(IDM_GROUP_DO_NOT_INSTALL);
  EXPECT_EQ(NodeImage(group), 3);
  EXPECT_EQ(NodeImage({1, 0}), 3);
  EXPECT_EQ(NodeImage({1, 1}), 3);
  // The group is still selected, so the second command undoes the first for every file in it, and
  // both the group's and the files' images must follow.
  Command(IDM_GROUP_TO_PALM);
  EXPECT_EQ(NodeImage(group), 9);
  EXPECT_EQ(NodeImage({1, 0}), 1);
  Next();
  ASSERT_EQ(recorded.users.size(), 1u);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
}

// A click on a node's image opens its menu, with what the node's files
// allow enabled; a click on its text opens none; the right button then
// opens the menu the last image click chose.
TEST_F(WizardTest, ClickOnANodesImageOpensItsMenu) {
  AddHandheldProduct(1);
  // The manual joins group 2 as its third file, hence the path {1, 2} below. Its destination is on
  // the computer, so its menu enables "Install" and greys "Install To Palm", the reverse of a
  // handheld file's menu.
  TPalmInstallerFile& manual = in.installationFiles.emplace_back();
  manual.fileName = "manual.txt";
  manual.fileDescription = "Manual";
  manual.sourcePath = dir.File("manual.txt");
  manual.destination = "$PROGFILESDIR\\Ventara";
  manual.fileGroup = 2;
  manual.ungrouped = false;
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);
  using L = MenuLine;
  const L kRule{L"-", false};
  EXPECT_EQ(ClickNode({0, std::nullopt}, true),
            (std::vector<L>{{L"Install", false}, kRule, {L"Install To Palm", true}, kRule, {L"Do Not Install", true}}));
  EXPECT_TRUE(ClickNode({0, std::nullopt}, false).empty());
  // Databases now holds a PC file beside its handheld files.
  const std::vector<L> kMixedGroup{
      {L"Install all files", true}, kRule, {L"Install all files To Palm", false}, kRule, {L"Do Not Install", true}};
  EXPECT_EQ(ClickNode({1, std::nullopt}, true), kMixedGroup);
  // This right click lands on the manual, yet the group's menu opens, since the group's image was
  // the last one clicked. The next click on the manual's own image switches to the file menu.
  EXPECT_EQ(ClickNode({1, 2}, false, /*rightButton=*/true), kMixedGroup);
  EXPECT_EQ(ClickNode({1, 2}, true),
            (std::vector<L>{{L"Install", true}, kRule, {L"Install To Palm", false}, kRule, {L"Do Not Install", true}}));
  Command(IDM_FILE_DO_NOT_INSTALL);
  EXPECT_EQ(NodeImage({1, 2}), 3);
  Command(IDM_FILE_INSTALL);
  EXPECT_EQ(NodeImage({1, 2}), 0);
  Command(IDM_GROUP_DO_NOT_INSTALL);  // a group's item on a file node changes nothing
  EXPECT_EQ(NodeImage({1, 2}), 0);
}

// The three flags say which pages a silent installation still shows. The start says where the
// wizard is opened, and firstPage is the page the person must then find.
struct SilentCase {
  const char* what;
  bool pre, users, post;
  TWizardStart start;
  P firstPage;
};

// Without this function the test library would print a failing case as raw bytes; with it, the
// case appears under its description.
void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.what; }

class WizardSilentTest : public WizardTest, public testing::WithParamInterface<SilentCase> {};

TEST_P(WizardSilentTest, OpensOnTheOverriddenPage) {
  const SilentCase& c = GetParam();
  AddHandheldProduct(2);
  in.preInstallMessageFile = dir.File("before.txt");
  WriteBytes(in.preInstallMessageFile, "Before");
  in.postInstallMessageFile = dir.File("after.txt");
  WriteBytes(in.postInstallMessageFile, "After");
  in.silentMode = true;
  in.silentShowPreInstallMessage = c.pre;
  in.silentShowUserSelection = c.users;
  in.silentShowPostInstallMessage = c.post;
  Open(c.start);
  EXPECT_EQ(Page(), c.firstPage);
  EXPECT_FALSE(Visible(IDC_WIZARD_BACK));
  // Opened for the closing message alone, the wizard performs no run, so this branch ends the test
  // before the checks on what was recorded. Its one visible button is the cancel button,
  // relabelled OK.
  if (c.firstPage == P::PostInstallMessage) {
    EXPECT_EQ(PanelText(P::PostInstallMessage, IDC_MESSAGE_VIEWER), L"After");
    EXPECT_FALSE(Visible(IDC_WIZARD_NEXT));
    EXPECT_EQ(ButtonText(IDCANCEL), L"OK");
    // Closing the page ends a finished installation, not a cancelled one.
    Cancel();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Finished);
    return;
  }
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"OK");
  if (c.firstPage == P::PreInstallMessage) {
    EXPECT_EQ(PanelText(P::PreInstallMessage, IDC_MESSAGE_VIEWER), L"Before");
    Next();
  }
  if (c.users) {
    ASSERT_EQ(Page(), P::UserSelection);
    // Ivan is unticked, so the one user recorded must be Olga. That shows the ticks themselves
    // reach the run, and not merely their number.
    TickUser(0, false);
    Next();
    ASSERT_EQ(recorded.users.size(), 1u);
    EXPECT_EQ(recorded.users[0].userName, "Olga");
  } else {
    EXPECT_EQ(recorded.users.size(), 2u);  // everyone, with default choices
  }
  EXPECT_EQ(recorded.runs, 1);
  EXPECT_FALSE(recorded.windowVisible);  // hidden for the run
  // With a closing message the hidden window has to come back after the run and wait for its OK.
  // Without one it must close by itself, so the checks below expect it closed though nothing was
  // clicked.
  if (c.post) {
    EXPECT_EQ(Page(), P::PostInstallMessage);
    EXPECT_TRUE(IsWindowVisible(wizard->Handle()));
    EXPECT_EQ(ButtonText(IDCANCEL), L"OK");
    Cancel();
  }
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Finished);
}

const SilentCase kSilentCases[] = {
    {"pre-installation message", true, false, true, TWizardStart::Welcome, P::PreInstallMessage},
    {"message, then users", true, true, false, TWizardStart::Welcome, P::PreInstallMessage},
    {"users", false, true, false, TWizardStart::Welcome, P::UserSelection},
    {"post-installation message", false, false, true, TWizardStart::PostInstallationMessage, P::PostInstallMessage},
};
INSTANTIATE_TEST_SUITE_P(Overrides, WizardSilentTest, testing::ValuesIn(kSilentCases),
                         [](const testing::TestParamInfo<SilentCase>& info) {
                           std::string name;
                           // Names of parameterised tests may not hold spaces or punctuation, so
                           // these are dropped: "message, then users" becomes "messagethenusers".
                           // The cast is needed because isalnum is undefined for negative char
                           // values.
                           for (const char* c = info.param.what; *c; ++c)
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(WizardTest, WithoutSettingsTheButtonsSaySo) {
  // The wizard is built by hand here in order to pass no settings at all. Next must then report
  // this in a box and stay on the welcome page.
  wizard = std::make_unique<TfrmInstallationWizard>(nullptr, ui, TWizardStart::Welcome);
  ASSERT_TRUE(wizard->OpenModeless(nullptr));
  Next();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Installation Settings have not been loaded");
  EXPECT_EQ(Page(), P::Welcome);
}

// The wizard as the program shows it: modal, answered from another thread.
TEST_F(WizardTest, ShownModallyItEndsAsThePersonEndsIt) {
  struct Case {
    bool silentPost;
    TWizardStart start;
    const wchar_t* button;
    TWizardOutcome outcome;
  };
  for (Case c : {Case{false, TWizardStart::Welcome, L"Cancel", TWizardOutcome::Cancelled},
                 Case{true, TWizardStart::PostInstallationMessage, L"OK", TWizardOutcome::Finished}}) {
    in.silentMode = c.silentPost;
    in.silentShowPostInstallMessage = c.silentPost;
    in.postInstallMessageFile = dir.File("after.txt");
    WriteBytes(in.postInstallMessageFile, "After");
    // The helper is set waiting before the wizard is shown, because ShowInstallationWizard does
    // not return until the window is closed. The caption is read before the click, as the click
    // ends the window, and pressed.get() hands it back for comparison.
    auto pressed = testing_support::WhenWindowAppears(L"Quillon Corvane Wizard", [](HWND window) {
      HWND cancel = GetDlgItem(window, IDCANCEL);
      std::wstring caption = WindowText(cancel);
      SendMessageW(cancel, BM_CLICK, 0, 0);
      return caption;
    });
    EXPECT_EQ(ShowInstallationWizard(in, ui, c.start), c.outcome);
    EXPECT_EQ(pressed.get(), c.button);
  }
}

}  // namespace
}  // namespace installer
