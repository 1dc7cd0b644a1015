// What the wizard asks before it lets a choice go, and what its button
// says before the run: Cancel on a page before the run asks whether to
// cancel (also Esc and the close box, which reach the window as Cancel);
// No leaves the page as it was, Yes closes the window as cancelled. After
// the run Cancel asks nothing. The button whose press starts the run reads
// "Install".
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/shortcut_page_res.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_navigation.h"
#include "tests/installer/wizard/win32/wizard_driver.h"
#include "tests/support/file_bytes.h"

namespace installer {
namespace {

using P = TWizardPage;
using testing_support::WriteBytes;

enum class Way { Button, Escape, CloseBox };

const char* NameOf(Way way) {
  switch (way) {
    case Way::Button: return "the Cancel button";
    case Way::Escape: return "Esc";
    case Way::CloseBox: return "the close box";
  }
  return "";
}

// A product with every page before the run: the licence, the folder, the
// shortcut folder, two HotSync users and the features.
class WizardConfirmationTest : public WizardTest {
protected:
  void SetUp() override {
    WizardTest::SetUp();
    AddHandheldProduct(2);
    in.preInstallMessageFile = dir.File("licence.txt");
    WriteBytes(in.preInstallMessageFile, "Terms");
    in.showLicenseAgreement = true;
    in.installationDirectory = "C:\\Ventara";
    in.allowUserPathSelection = true;
    in.allowUserShortcutPathPrompt = true;
    in.shortcutFolder = "Ventara";
  }

  // Cancels the way a person does it, the question (if one comes)
  // answered `answer`. The number of questions it asked.
  int CancelBy(Way way, TBoxAnswer answer = TBoxAnswer::No) {
    const std::size_t before = ui.boxes.size();
    ui.answers.push_back(answer);
    switch (way) {
      case Way::Button:
        Cancel();
        break;
      case Way::Escape: {
        // As the dialog manager meets the key in the message loop.
        MSG key{Button(IDC_WIZARD_NEXT), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        IsDialogMessageW(wizard->Handle(), &key);
        break;
      }
      case Way::CloseBox: {
        SendMessageW(wizard->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        // The dialog manager posts the close box's Cancel.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
        break;
      }
    }
    const int asked = static_cast<int>(ui.boxes.size() - before);
    if (asked == 0) ui.answers.clear();
    for (std::size_t i = before; i < ui.boxes.size(); ++i) {
      EXPECT_EQ(ui.boxes[i].text, "Are you sure you want to cancel the installation of Ventara?");
      EXPECT_EQ(ui.boxes[i].caption, "Quillon Corvane Wizard");
      EXPECT_EQ(ui.boxes[i].icon, TBoxIcon::Question);
      // A stray Esc and Enter keep the choices.
      EXPECT_EQ(ui.boxes[i].buttons, TBoxButtons::YesNoDefaultNo);
    }
    return asked;
  }
};

// On each page before the run the person makes a choice, presses Cancel
// and answers No: the page stays, with the choice; on the last one Yes
// closes the window as cancelled, and nothing was run.
TEST_F(WizardConfirmationTest, EveryPageBeforeTheRunAsksAndNoKeepsTheChoices) {
  struct Step {
    P page;
    const wchar_t* next;  // the caption of "Next >" there
    std::function<void()> choose;
    std::function<void()> expectKept;
  };
  const std::vector<Step> steps = {
      {P::Welcome, L"Next >", [] {}, [] {}},
      {P::PreInstallMessage, L"Next >", [&] { ClickIn(P::PreInstallMessage, IDC_MESSAGE_ACCEPT); },
       [&] { EXPECT_TRUE(Checked(P::PreInstallMessage, IDC_MESSAGE_ACCEPT)); }},
      {P::InstallFolder, L"Next >",
       [&] {
         ClickIn(P::InstallFolder, IDC_FOLDER_CHANGE);
         SetPanelText(P::InstallFolder, IDC_FOLDER_EDIT, L"C:\\Chosen\\Ventara");
       },
       [&] {
         EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_EDIT), L"C:\\Chosen\\Ventara");
         EXPECT_EQ(PanelText(P::InstallFolder, IDC_FOLDER_LABEL), L"C:\\Chosen\\Ventara");
       }},
      {P::ShortcutFolder, L"Next >", [&] { SetPanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT, L"Tools\\Ventara"); },
       [&] { EXPECT_EQ(PanelText(P::ShortcutFolder, IDC_SHORTCUT_EDIT), L"Tools\\Ventara"); }},
      {P::UserSelection, L"Next >", [&] { TickUser(0, false); },
       [&] { EXPECT_EQ(UserTicks(), (std::vector<bool>{false, true})); }},
      {P::Features, L"Install",
       [&] {
         SelectNode({0, std::nullopt});
         Command(IDM_FILE_DO_NOT_INSTALL);
       },
       [&] { EXPECT_EQ(NodeImage({0, std::nullopt}), 3); }},
  };
  Open();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(static_cast<int>(step.page));
    ASSERT_EQ(Page(), step.page);
    EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), step.next);
    step.choose();
    EXPECT_EQ(CancelBy(Way::Button, TBoxAnswer::No), 1);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Page(), step.page);
    EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), step.next);
    step.expectKept();
    if (i + 1 < steps.size()) Next();
  }
  EXPECT_EQ(CancelBy(Way::Button, TBoxAnswer::Yes), 1);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
  EXPECT_EQ(recorded.runs, 0);
}

// Esc and the close box are Cancel too: they ask the same question.
TEST_F(WizardConfirmationTest, EscAndTheCloseBoxAskAsCancelDoes) {
  for (Way way : {Way::Button, Way::Escape, Way::CloseBox}) {
    SCOPED_TRACE(NameOf(way));
    Open();
    Next();
    ASSERT_EQ(Page(), P::PreInstallMessage);
    ClickIn(P::PreInstallMessage, IDC_MESSAGE_ACCEPT);
    EXPECT_EQ(CancelBy(way, TBoxAnswer::No), 1);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Page(), P::PreInstallMessage);
    EXPECT_TRUE(Checked(P::PreInstallMessage, IDC_MESSAGE_ACCEPT));
    EXPECT_EQ(CancelBy(way, TBoxAnswer::Yes), 1);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
  }
  EXPECT_EQ(recorded.runs, 0);
}

// After the run nothing is left to throw away: Cancel on the closing
// message closes at once, the product installed (no restart is offered).
TEST_F(WizardTest, AfterTheRunCancelAsksNothing) {
  in.productName = "Ventara";
  in.postInstallMessageFile = dir.File("after.txt");
  WriteBytes(in.postInstallMessageFile, "Thank you");
  Open();
  Next();
  ASSERT_EQ(Page(), P::PostInstallMessage);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  Cancel();
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(wizard->Outcome(), TWizardOutcome::ClosedAfterRun);
}

// With the choices not shared, the feature page stays for each further
// user: its button reads "Install" only where Next leaves it for the run,
// and follows the sharing box.
TEST_F(WizardTest, TheFeaturePageReadsInstallOnlyWhereItsNextStartsTheRun) {
  AddHandheldProduct(3);
  Open();
  Next();
  ASSERT_EQ(Page(), P::UserSelection);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  Next();
  ASSERT_EQ(Page(), P::Features);
  EXPECT_TRUE(Checked(P::Features, IDC_FEATURE_SHARE));
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Install");
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  Next();
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  Next();
  EXPECT_EQ(ComboSelection(), 2);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Install");
  Back();
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Install");
  Back();
  Back();
  ASSERT_EQ(Page(), P::UserSelection);
  EXPECT_EQ(ButtonText(IDC_WIZARD_NEXT), L"Next >");
  EXPECT_EQ(recorded.runs, 0);
}

}  // namespace
}  // namespace installer
