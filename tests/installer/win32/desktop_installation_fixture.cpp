#include "tests/installer/win32/desktop_installation_fixture.h"

#include "installer/win32/palm_libraries.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/process.h"

namespace install_testing {

using namespace palm_desktop;

TBoxAnswer NoQuestionsUi::ShowMessage(const std::string& text, const std::string& caption, TBoxIcon, TBoxButtons) {
  ADD_FAILURE() << "a message box: " << caption << ": " << text;
  return TBoxAnswer::Ok;
}

void NoQuestionsUi::RestartComputer() { ADD_FAILURE() << "a restart"; }

void DesktopInstallation::SetUp() {
  static int counter = 0;
  platform::SetEnvironment(kStateKeyVariable, std::string(kDefaultStateKey) + "\\files-test-" +
                                                  std::to_string(platform::CurrentProcessId()) + "-" +
                                                  std::to_string(++counter));
}

void DesktopInstallation::TearDown() {
  // The libraries go first: the HotSync folder holding them is removed.
  in.palm = TPalmDesktopFunctions{};
  in.condMgrLibrary.reset();
  in.instAideLibrary.reset();
  in.userDataLibrary.reset();
  in.hsApiLibrary.reset();
  for (CreatorId creator : creators_) RemoveConduit(creator);
  RemoveDesktop();
  platform::UnsetEnvironment(kStateKeyVariable);
}

void DesktopInstallation::MakeDesktop(std::vector<User> users, Variant variant) {
  SetupOptions options;
  options.variant = variant;
  options.hotSyncFolder = hotSyncFolder_.Path();
  options.buildFolder = ProgramFolder();
  options.users = std::move(users);
  palm_desktop::SetUp(options);
  users_ = ReadDesktop().users;
  // Loaded from the test's HotSync folder rather than by bare name, which
  // would find the copy in the system folder every stand-in shares.
  in.condMgrPath = hotSyncFolder_.Path() + "\\CondMgr.dll";
  ASSERT_TRUE(installer::InitLibraries(in, ui_));
  platform::RemoveFile(in.logPath);  // the tests look at the lines of the installation
  in.installerUsers.clear();
  for (const THotSyncUser& user : in.hotSyncUsers) in.installerUsers.emplace_back(user, in.installationFiles);
}

std::string DesktopInstallation::UniqueCreator() {
  // 'F' then three letters from the process number and a count.
  unsigned n = static_cast<unsigned>(platform::CurrentProcessId()) * 11 + static_cast<unsigned>(creators_.size());
  std::string text = "F";
  for (int i = 0; i < 3; ++i, n /= 26) text += static_cast<char>('a' + n % 26);
  const CreatorId creator = CreatorFromText(text);
  RemoveConduit(creator);  // left behind by a run of this number that crashed
  creators_.push_back(creator);
  return text;
}

std::vector<std::string> DesktopInstallation::Calls(const std::string& prefix) {
  std::vector<std::string> calls;
  for (const std::string& line : ReadCallLog())
    if (line.rfind(prefix, 0) == 0) calls.push_back(line);
  return calls;
}

}  // namespace install_testing
