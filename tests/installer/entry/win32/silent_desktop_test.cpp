// The silent run against a Palm Desktop stand-in of the test's own: the
// library start-up lists its HotSync users and the silent run chooses every
// one of them, with no grouped file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/steps/win32/palm_libraries.h"
#include "palm/desktop/desktop_state.h"
#include "tests/installer/settings_fixture.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/palm/desktop/desktop_fixture.h"

namespace installer {
namespace {

using install_testing::RecordingUi;

class SilentRunWithDesktop : public desktop_testing::DesktopTest {};

TEST_F(SilentRunWithDesktop, EveryHotSyncUserIsChosenAndNoGroupedFileIsInstalled) {
  MakeDesktop({{"Anna", 0, "", {}}, {"Boris", 0, "", {}}, {"Vera", 0, "", {}}});
  installer_test::SettingsFolder folder;
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(folder.Write(
      "<installation><productName>Ventara</productName><silentMode>1</silentMode>"
      "<fileGroup><id>1</id><description>Handheld extras</description></fileGroup>"
      "<installationFile><fileName>extra.prc</fileName><destination>$PALM_DEVICE</destination>"
      "<fileGroup>1</fileGroup></installationFile></installation>",
      {"extra.prc"}));
  RecordingUi ui;
  ASSERT_TRUE(InitLibraries(in, ui)) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
  palm_desktop::ClearCallLog();
  EXPECT_EQ(ExecuteInstallation(in, ui), TInstallationOutcome::Installed);
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].caption << ": " << ui.boxes[0].text;

  std::vector<std::string> names;
  for (const TInstallerUser& user : in.installerUsers) {
    names.push_back(user.userName);
    EXPECT_EQ(user.userIndex, static_cast<std::int32_t>(names.size() - 1));
    EXPECT_EQ(user.fileChoices, std::vector<std::int16_t>{-1});
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Anna", "Boris", "Vera"}));
  for (const std::string& call : palm_desktop::ReadCallLog())
    EXPECT_EQ(call.find("InstallFile"), std::string::npos) << call;
  for (const palm_desktop::User& user : palm_desktop::ReadDesktop().users)
    EXPECT_TRUE(palm_desktop::QueuedFiles(user, std::nullopt).empty()) << user.name;
}

}  // namespace
}  // namespace installer
