// The wizard's message page as the licence: Next blocked until it is
// accepted, and the button a default acceptance selects.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_navigation.h"
#include "tests/installer/wizard/win32/wizard_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using P = TWizardPage;
using testing_support::WriteBytes;

// Both tests put a message file on the page before installation and check how the two acceptance
// buttons start and whether Next gets past them. Without a default neither button is selected and
// the page holds until Accept is clicked. With a default, the matching button is selected as soon
// as the page shows.
TEST_F(WizardTest, ALicenceWithoutDefaultBlocksNextUntilAccepted) {
  in.preInstallMessageFile = dir.File("licence.rtf");
  // The viewer must give back only "Terms of use", so the RTF markup has to be interpreted, not
  // shown as text.
  WriteBytes(in.preInstallMessageFile, "{\\rtf1\\ansi\\ansicpg1251 Terms of use\\par}");
  in.showLicenseAgreement = true;
  in.preInstallTitle = "Licence";
  in.preInstallCaption = "Please read";
  in.installationDirectory = "C:\\Program Files\\Ventara";
  // Gives the wizard a page to stop at after the licence, so that the accepted Next can be seen
  // landing there.
  in.allowUserPathSelection = true;
  Open();
  Next();
  ASSERT_EQ(Page(), P::PreInstallMessage);
  EXPECT_EQ(PanelText(P::PreInstallMessage, IDC_MESSAGE_VIEWER), L"Terms of use");
  EXPECT_TRUE(Visible(P::PreInstallMessage, IDC_MESSAGE_ACCEPT));
  EXPECT_FALSE(Checked(P::PreInstallMessage, IDC_MESSAGE_ACCEPT));
  EXPECT_FALSE(Checked(P::PreInstallMessage, IDC_MESSAGE_DECLINE));
  EXPECT_TRUE(Enabled(IDC_WIZARD_BACK));

  // Neither button is selected here, and that must block Next just as Decline does below.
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

TEST_F(WizardTest, DefaultAcceptanceSelectsAButton) {
  // Both passes use the same fixture and model, so each one has to close its wizard before the
  // next Open.
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    in.preInstallMessageFile = dir.File("readme.txt");
    WriteBytes(in.preInstallMessageFile, "Plain words");
    in.showLicenseAgreement = true;
    in.hasDefaultAcceptance = true;
    in.defaultAccept = accept;
    Open();
    Next();
    EXPECT_EQ(PanelText(P::PreInstallMessage, IDC_MESSAGE_VIEWER), L"Plain words");
    EXPECT_EQ(Checked(P::PreInstallMessage, IDC_MESSAGE_ACCEPT), accept);
    EXPECT_EQ(Checked(P::PreInstallMessage, IDC_MESSAGE_DECLINE), !accept);
    // Queued before Cancel, because the question is asked and answered while Cancel runs.
    ui.answers.push_back(TBoxAnswer::Yes);  // to "Are you sure you want to cancel ...?"
    Cancel();
    EXPECT_EQ(wizard->Outcome(), TWizardOutcome::Cancelled);
  }
}

}  // namespace
}  // namespace installer
