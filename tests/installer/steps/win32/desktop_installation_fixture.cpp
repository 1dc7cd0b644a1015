#include "tests/installer/steps/win32/desktop_installation_fixture.h"

#include "installer/steps/win32/palm_libraries.h"
#include "platform/file.h"

namespace install_testing {

using namespace palm_desktop;

void DesktopInstallation::TearDown() {
  // The libraries go first: the HotSync folder holding them is removed.
  in.palm = TPalmDesktopFunctions{};
  in.condMgrLibrary.reset();
  in.instAideLibrary.reset();
  in.userDataLibrary.reset();
  in.hsApiLibrary.reset();
  DesktopTest::TearDown();
}

void DesktopInstallation::StartDesktop(std::vector<User> users, Variant variant) {
  MakeDesktop(std::move(users), variant);
  users_ = ReadDesktop().users;
  // Loaded from the test's HotSync folder rather than by bare name, which
  // would find the copy in the system folder every stand-in shares.
  in.condMgrPath = HotSyncFolder() + "\\CondMgr.dll";
  ASSERT_TRUE(installer::InitLibraries(in, ui));
  ASSERT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
  platform::RemoveFile(in.logPath);  // the tests look at the lines of the installation
  in.installerUsers.clear();
  for (const THotSyncUser& user : in.hotSyncUsers) in.installerUsers.emplace_back(user, in.installationFiles);
}

std::vector<std::string> DesktopInstallation::Calls(const std::string& prefix) {
  std::vector<std::string> calls;
  for (const std::string& line : ReadCallLog())
    if (line.rfind(prefix, 0) == 0) calls.push_back(line);
  return calls;
}

}  // namespace install_testing
