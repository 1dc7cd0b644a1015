// The installation wizard's real window, in-process: the way from the
// welcome page through the run to the final page, the progress page, the
// install log the pages write, silent mode and the wizard shown modally.
// The pages' own tests are beside it, one file a page.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/installation_wizard.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/users_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_navigation.h"
#include "tests/installer/wizard/win32/wizard_driver.h"
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using P = TWizardPage;
using testing_support::WriteBytes;

TEST_F(WizardTest, NoOptionalPageGoesFromWelcomeToTheRunAndTheFinalPage) {
  in.productName = "Ventara & Co";
  Open();
  EXPECT_EQ(Page(), P::Welcome);
  EXPECT_EQ(win32_kit::WindowText(wizard->Handle()), L"Quillon Corvane Wizard");
  EXPECT_EQ(PanelText(P::Welcome, IDC_WELCOME_TITLE), L"Welcome to the Quillon Corvane Wizard for Ventara & Co");
  EXPECT_EQ(PanelText(P::Welcome, IDC_WELCOME_TEXT),
            L"This wizard will walk you through the steps necessary to install Ventara & Co");
  EXPECT_EQ(ButtonText(IDC_WIZARD_BACK), L"< Back");
  // No page follows the welcome page before the run: its Next starts it.
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Install");
  EXPECT_EQ(ButtonText(IDCANCEL), L"Cancel");
  EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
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
  Cancel();
  EXPECT_TRUE(IsOpen());
  Next();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Finished);
}

// A product name long enough to wrap the welcome title onto four lines:
// the title grows to hold them and the text moves below it; the final
// page's short title has the panel's own layout again.
TEST_F(WizardTest, ALongProductNameKeepsTheWholeWelcomeTitleInSight) {
  in.productName = "Ventara: the exchange server Kadrel and the HotSync conduit for travelling sales agents";
  const auto area = [this](int id) {
    RECT area;
    GetWindowRect(Control(P::Welcome, id), &area);
    return area;
  };
  Open();
  ASSERT_EQ(Page(), P::Welcome);
  const RECT longTitle = area(IDC_WELCOME_TITLE);
  const RECT longText = area(IDC_WELCOME_TEXT);
  Next();
  ASSERT_EQ(Page(), P::Final);
  const RECT shortTitle = area(IDC_WELCOME_TITLE);
  const RECT shortText = area(IDC_WELCOME_TEXT);

  const HDC dc = GetDC(Control(P::Welcome, IDC_WELCOME_TITLE));
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Control(P::Welcome, IDC_WELCOME_TITLE), WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(Control(P::Welcome, IDC_WELCOME_TITLE), dc);
  EXPECT_GE(longTitle.bottom - longTitle.top, 4 * metrics.tmHeight) << "the title is cut off";
  EXPECT_GE(longText.top, longTitle.bottom) << "the text covers the title";
  EXPECT_LT(shortTitle.bottom - shortTitle.top, 4 * metrics.tmHeight);
  EXPECT_GE(shortText.top, shortTitle.bottom);
  EXPECT_LT(shortText.top, longText.top);
}

// The welcome labels keep a strip free of ink at their right edge, as wide
// as the font's average letter, for a font that draws wider than it
// measures; their texts stay as the person reads them.
TEST_F(WizardTest, TheWelcomeLabelsKeepRoomAtTheirRightEdge) {
  in.productName = "Ventara: the exchange server Kadrel, the HotSync conduit ventcond and the office tables";
  Open();
  ASSERT_EQ(Page(), P::Welcome);
  EXPECT_EQ(Ansi(PanelText(P::Welcome, IDC_WELCOME_TEXT)),
            "This wizard will walk you through the steps necessary to install " + in.productName);
  for (int id : {IDC_WELCOME_TITLE, IDC_WELCOME_TEXT}) {
    SCOPED_TRACE(id);
    const HWND label = Control(P::Welcome, id);
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT area;
    GetClientRect(label, &area);
    HDC dc = GetDC(label);
    HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, font);
    int inked = 0, inkedInRoom = 0;
    for (int y = 0; y < area.bottom; ++y)
      for (int x = 0; x < area.right; ++x)
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
          ++inked;
          if (x >= area.right - metrics.tmAveCharWidth) ++inkedInRoom;
        }
    ReleaseDC(label, dc);
    EXPECT_GT(inked, 0) << "the label shows its text";
    EXPECT_EQ(inkedInRoom, 0);
  }
}

// The run's texts reach the question and status labels and its steps the
// bar; the closing message follows the run by itself.
TEST_F(WizardTest, ProgressPageShowsTheRun) {
  in.productName = "Ventara";
  in.postInstallMessageFile = dir.File("after.txt");
  WriteBytes(in.postInstallMessageFile, "Thank you");
  in.postInstallTitle = "Done";
  in.postInstallCaption = "Read this";
  duringRun = [&](TProgressView& progress) {
    EXPECT_EQ(Page(), P::Progress);
    EXPECT_FALSE(Enabled(IDC_WIZARD_NEXT));
    EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
    EXPECT_TRUE(Enabled(IDCANCEL));
    progress.SetProgressRange(4);
    progress.ShowAction("Now installing Ventara.");
    progress.ShowStatus("Installing ventara.prc... ");
    progress.StepProgress();
    progress.StepProgress();
    EXPECT_EQ(win32_kit::WindowText(GetDlgItem(wizard->PanelOf(P::Progress), IDC_PROGRESS_STATUS)), L"Installing ventara.prc... ");
    EXPECT_EQ(SendMessageW(GetDlgItem(wizard->PanelOf(P::Progress), IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0), 2);
    EXPECT_FALSE(progress.CancelRequested());
  };
  Open();
  Next();
  EXPECT_EQ(recorded.runs, 1);
  ASSERT_EQ(Page(), P::PostInstallMessage);
  EXPECT_EQ(PanelText(P::PostInstallMessage, IDC_MESSAGE_VIEWER), L"Thank you");
  EXPECT_FALSE(Visible(P::PostInstallMessage, IDC_MESSAGE_ACCEPT));
  EXPECT_FALSE(Enabled(IDC_WIZARD_BACK));
  Next();
  EXPECT_EQ(Page(), P::Final);
}

// Cancel during the run asks the run to stop; the window closes, cancelled,
// once the run has returned.
TEST_F(WizardTest, CancelDuringTheRunStopsIt) {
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
  Next();
  EXPECT_EQ(recorded.runs, 1);
  Cancel();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
}

// A silent run that fails shows the hidden window again, with its Cancel.
TEST_F(WizardTest, AFailedSilentRunShowsTheWindowAgain) {
  AddHandheldProduct(1);
  in.silentMode = true;
  in.silentShowUserSelection = true;
  runFailure = "Unable to copy ventara.prc";
  Open();
  ASSERT_EQ(Page(), P::UserSelection);
  Next();
  EXPECT_FALSE(recorded.windowVisible);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(Page(), P::Progress);
  EXPECT_TRUE(IsWindowVisible(wizard->Handle()));
  EXPECT_TRUE(Enabled(IDCANCEL));
  Cancel();
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
}


// Each page writes its line to the install log as it is shown, and each
// check as it is made.
TEST_F(WizardTest, PagesAndChecksWriteTheInstallLog) {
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
  lines.erase(lines.begin(), lines.begin() + 3);  // the log's own heading
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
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


struct SilentCase {
  const char* what;
  bool pre, users, post;
  TWizardStart start;
  P firstPage;
};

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
  // "OK" on each page, but "Install" on the one whose OK starts the run.
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), c.users && c.firstPage == P::PreInstallMessage ? L"OK" : L"Install");
  if (c.firstPage == P::PreInstallMessage) {
    EXPECT_EQ(PanelText(P::PreInstallMessage, IDC_MESSAGE_VIEWER), L"Before");
    Next();
  }
  if (c.users) {
    ASSERT_EQ(Page(), P::UserSelection);
    EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Install");
    TickUser(0, false);
    Next();
    ASSERT_EQ(recorded.users.size(), 1u);
    EXPECT_EQ(recorded.users[0].userName, "Olga");
  } else {
    EXPECT_EQ(recorded.users.size(), 2u);  // everyone, with default choices
  }
  EXPECT_EQ(recorded.runs, 1);
  EXPECT_FALSE(recorded.windowVisible);  // hidden for the run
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
                           for (const char* c = info.param.what; *c; ++c)
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// For a wizard that must end before its progress page.
TRunOutcome NoRun(TPalmInstaller&, TProgressView&) {
  ADD_FAILURE() << "the wizard ran the installation";
  return TRunOutcome::Completed;
}

TEST_F(WizardTest, WithoutSettingsTheButtonsSaySo) {
  wizard = std::make_unique<TfrmInstallationWizard>(nullptr, ui, TWizardStart::Welcome, NoRun);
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
    // The welcome page's Cancel asks first; Yes.
    if (!c.silentPost) ui.answers.push_back(TBoxAnswer::Yes);
    auto pressed = testing_support::WhenWindowAppears(L"Quillon Corvane Wizard", [](HWND window) {
      HWND cancel = GetDlgItem(window, IDCANCEL);
      std::wstring caption = win32_kit::WindowText(cancel);
      SendMessageW(cancel, BM_CLICK, 0, 0);
      return caption;
    });
    EXPECT_EQ(ShowInstallationWizard(in, ui, c.start, NoRun), c.outcome);
    EXPECT_EQ(pressed.get(), c.button);
  }
}

}  // namespace
}  // namespace installer
