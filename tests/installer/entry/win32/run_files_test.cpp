// The installation run over real files: a second file of the same name is
// not installed, a file in use makes the run ask for a restart, and a run
// that fails or is cancelled part-way takes back what it installed and
// leaves no record, no programs-list entry and no installer copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/steps/win32/installation_run.h"
#include "installer/steps/win32/uninstaller.h"
#include "platform/file.h"
#include "tests/installer/settings_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_progress.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::RecordingProgress;
using installer_test::SettingsFolder;

std::string PcFile(const std::string& name, const std::string& destination) {
  return "<installationFile><fileName>" + name + "</fileName><destination>" + destination +
         "</destination></installationFile>";
}

std::string Product(const std::string& files) {
  return "<installation><productName>x</productName><silentMode>1</silentMode>" + files + "</installation>";
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RunOverFiles, ASecondFileOfTheSameNameIsNotInstalled) {
  install_testing::TestProduct product;
  testing_support::TempDir target;
  SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(
      Product(PcFile("readme.txt", target.File("first")) + PcFile("README.TXT", target.File("second"))),
      {"readme.txt"}));
  product.Prepare(in);
  RecordingProgress progress;
  EXPECT_EQ(RunInstallation(in, progress), TRunOutcome::Completed);
  EXPECT_TRUE(platform::FileExists(target.File("first\\readme.txt")));
  EXPECT_FALSE(platform::DirectoryExists(target.File("second"))) << "the second file of that name was installed";
  EXPECT_TRUE(Contains(progress.shown, "status Installing readme.txt... "));
  EXPECT_TRUE(Contains(progress.shown, "status Installing README.TXT... ")) << "its status line is still shown";
  EXPECT_EQ(std::count(progress.shown.begin(), progress.shown.end(), "step"), 2);
}

TEST(RunOverFiles, AFileInUseAsksForARestart) {
  const std::string question =
      "Install successful.  Your computer needs to be rebooted to complete the installation.  Do you want to restart "
      "now?";
  struct Case {
    TBoxAnswer answer;
    int restarts;
    TInstallationOutcome outcome;
  } cases[] = {
      {TBoxAnswer::No, 0, TInstallationOutcome::RestartNeeded},
      {TBoxAnswer::Yes, 1, TInstallationOutcome::Installed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restarts);
    install_testing::PendingRenamesLock lock;
    install_testing::TestProduct product;
    testing_support::TempDir target;
    testing_support::WriteBytes(target.File("app.dll"), "version 1");
    SettingsFolder folder;
    TPalmInstaller in;
    folder.Prepare(in);
    in.LoadSettings(folder.Write(Product(PcFile("app.dll", target.Path())), {"app.dll"}));
    product.Prepare(in);
    RecordingUi ui;
    ui.answers = {c.answer};
    TInstallationOutcome outcome;
    {
      install_testing::FileHolder holder(target.File("app.dll"));
      outcome = ExecuteInstallation(in, ui);
      EXPECT_EQ(holder.Release(), 0u);
    }
    for (const auto& rename : install_testing::PendingRenames())
      if (lstrcmpiA(rename.to.c_str(), target.File("app.dll").c_str()) == 0)
        install_testing::ForgetPendingRenames(rename.from);
    EXPECT_TRUE(in.rebootNeeded);
    EXPECT_EQ(outcome, c.outcome);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, question);
    EXPECT_EQ(ui.boxes[0].buttons, TBoxButtons::YesNo);
    EXPECT_EQ(ui.restarts, c.restarts);
  }
}

// What a run that ended early leaves of the product: nothing.
void ExpectNothingOfTheProduct(const install_testing::TestProduct& product) {
  EXPECT_FALSE(platform::FileExists(product.RecordPath(0))) << "a record of a run that ended early";
  EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey())) << "a programs-list entry";
  EXPECT_FALSE(platform::FileExists(product.SystemCopy())) << "the installer's copy";
}

TEST(RunOverFiles, ARunThatFailsPartWayTakesBackWhatItInstalled) {
  install_testing::TestProduct product;
  testing_support::TempDir target;
  // A file where the second file's folder should be: that folder cannot be made.
  testing_support::WriteBytes(target.File("blocked"), "");
  SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(
      Product(PcFile("a.txt", target.File("done")) + PcFile("b.txt", target.File("blocked\\inside"))),
      {"a.txt", "b.txt"}));
  product.Prepare(in);
  RecordingUi ui;
  EXPECT_EQ(ExecuteInstallation(in, ui), TInstallationOutcome::Failed);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Unable to install b.txt", 0), 0u) << ui.boxes[0].text;
  EXPECT_FALSE(platform::FileExists(target.File("done\\a.txt")));
  EXPECT_FALSE(platform::DirectoryExists(target.File("done")));
  EXPECT_TRUE(platform::FileExists(target.File("blocked"))) << "what was there before goes too";
  ExpectNothingOfTheProduct(product);
}

TEST(RunOverFiles, CancelStopsAfterTheCurrentFileAndTakesBackWhatItInstalled) {
  install_testing::TestProduct product;
  testing_support::TempDir target;
  SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(Product(PcFile("a.txt", target.File("one")) + PcFile("b.txt", target.File("two"))),
                               {"a.txt", "b.txt"}));
  product.Prepare(in);
  RecordingProgress progress;
  progress.cancelAtQuestion = 1;  // Cancel pressed while the first file was installed
  EXPECT_EQ(RunInstallation(in, progress), TRunOutcome::Cancelled);
  EXPECT_TRUE(Contains(progress.shown, "status Installing a.txt... ")) << "the first file was not installed";
  EXPECT_FALSE(platform::DirectoryExists(target.File("one")));
  EXPECT_FALSE(platform::DirectoryExists(target.File("two")));
  EXPECT_FALSE(Contains(progress.shown, "status Applying registry settings... "));
  EXPECT_TRUE(Contains(progress.shown, "status Rolling back..."));
  ExpectNothingOfTheProduct(product);
}

}  // namespace
}  // namespace installer
