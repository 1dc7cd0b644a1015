// The progress page over the real run when a file cannot be installed:
// the failure is told, the run is taken back while the page shows it
// ("Rolling back..."), the bar goes back to its start, and only Cancel is
// left, which ends the wizard as failed.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "installer/steps/win32/installation_run.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "platform/file.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/installer/wizard/win32/wizard_driver.h"
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"

namespace installer {
namespace {

using P = TWizardPage;

TEST_F(WizardTest, AFailedRunIsTakenBackOnTheProgressPage) {
  install_testing::TestProduct product;
  product.Prepare(in);
  in.installationDirectory = dir.File("Ventara");
  // A file where the third file's folder should be.
  testing_support::WriteBytes(dir.File("blocked"), "");
  const char* destinations[] = {"$USERINSTALLDIR", "$USERINSTALLDIR\\data", ""};
  for (int n = 0; n < 3; ++n) {
    TPalmInstallerFile& file = in.installationFiles.emplace_back();
    file.fileName = "file" + std::to_string(n) + ".txt";
    file.sourcePath = dir.File(file.fileName);
    file.destination = n < 2 ? destinations[n] : dir.File("blocked\\inside");
    testing_support::WriteBytes(file.sourcePath, "bytes");
  }
  run = RunInstallation;
  Open();
  Next();
  ASSERT_EQ(Page(), P::Progress);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Unable to install file2.txt", 0), 0u) << ui.boxes[0].text;
  EXPECT_EQ(win32_kit::WindowText(GetDlgItem(wizard->PanelOf(P::Progress), IDC_PROGRESS_STATUS)), L"Rolling back...");
  EXPECT_EQ(SendMessageW(GetDlgItem(wizard->PanelOf(P::Progress), IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0), 0);
  EXPECT_FALSE(platform::DirectoryExists(in.installationDirectory)) << "the files and folders of the run stay";
  EXPECT_FALSE(platform::FileExists(product.RecordPath(0))) << "a record of a failed run";
  EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey())) << "a programs-list entry";
  EXPECT_FALSE(Enabled(IDC_WIZARD_NEXT));
  EXPECT_TRUE(Enabled(IDCANCEL));
  Cancel();
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(in.runFailed);
}

}  // namespace
}  // namespace installer
