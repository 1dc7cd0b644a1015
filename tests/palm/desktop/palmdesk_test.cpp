// palmdesk as a process: set up, show and remove, and its answers to bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/palm/desktop/desktop_fixture.h"

namespace desktop_testing {
namespace {

using namespace palm_desktop;
using ::testing::HasSubstr;

// If the process cannot be started, this comes back with exit code 0 and no output, so the failure
// is recorded separately in RunPalmdesk.
struct ToolRun {
  DWORD exitCode = 0;
  std::string output;  // standard output and standard error
};

// Runs palmdesk with the arguments (already quoted) and waits for its end;
// it inherits the test's state key.
ToolRun RunPalmdesk(const testing_support::TempDir& temp, const std::string& arguments) {
  // A number for each call keeps the outputs of several runs in one test apart: palmdesk-1.txt,
  // palmdesk-2.txt and so on.
  static int counter = 0;
  const std::string outputPath = temp.File("palmdesk-" + std::to_string(++counter) + ".txt");
  // The TRUE makes the file handle inheritable. Together with the TRUE passed to CreateProcessA it
  // lets the child write to the file; either one alone is not enough.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(output, INVALID_HANDLE_VALUE);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  // Both streams share one handle and so one file position, which means that neither overwrites
  // the other's text.
  startup.hStdError = output;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  // The program's path is quoted because it may contain spaces. The arguments are appended as they
  // are, so callers quote their own values.
  std::string command(1, '"');
  command += ProgramFolder();
  command += "\\palmdesk.exe\" ";
  command += arguments;
  ToolRun run;
  // The command goes in as a writable buffer, as the call's signature asks. The null environment
  // hands down this process's own, and with it the state key set by the fixture.
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start " << command;
    CloseHandle(output);
    return run;
  }
  // Waiting comes first, since the exit code is final only once the process has ended. There is no
  // time limit, so a palmdesk that hangs also hangs the test.
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(output);
  run.output = ReadWholeFile(outputPath);
  return run;
}

// The tool and the test are separate processes that meet in the state under the shared key: what
// setup writes is read back here, what the libraries change here must appear in show, and remove
// must leave nothing for either.
TEST_F(DesktopTest, PalmdeskSetsUpShowsAndRemoves) {
  // A --user value is the name followed by its cards, split at colons, each with an optional media
  // code after "=". Here "SD Card" has no code and gets kCardMedia, while "Internal=pnps" becomes
  // kHiddenSlotMedia; slots count from 0 in the order given.
  const ToolRun setup = RunPalmdesk(temp_, "setup --folder \"" + HotSyncFolder() +
                                           "\" --user \"Ann Smith:SD Card:Internal=pnps\" --user Bob"
                                           " --variant no-notifiers --fault-plan NmFind:3:-1");
  ASSERT_EQ(setup.exitCode, 0u) << setup.output;
  const DesktopState desk = ReadDesktop();
  EXPECT_EQ(desk.variant, Variant::NoNotifiers);
  EXPECT_EQ(desk.faultPlan, "NmFind:3:-1");
  ASSERT_EQ(desk.users.size(), 2u);
  EXPECT_EQ(desk.users[0].name, "Ann Smith");
  EXPECT_EQ(desk.users[0].cards,
            (std::vector<Card>{{0, "SD Card", kCardMedia}, {1, "Internal", kHiddenSlotMedia}}));
  EXPECT_EQ(desk.users[1].name, "Bob");
  EXPECT_TRUE(desk.users[1].cards.empty());
  EXPECT_NE(GetFileAttributesA((HotSyncFolder() + "\\hotsync.exe").c_str()), INVALID_FILE_ATTRIBUTES);

  const std::string file = MakeFile("Ventara.prc", "x");
  ASSERT_EQ(Bind<PltInstallFileCall>("InstAide.dll", "PltInstallFile")("Bob", file.c_str()), kOk);
  // This single call is what show later reports as "Restart requests: 1".
  Bind<HsSetAppStatusCall>("hsAPI.dll", "HsSetAppStatus")(2, 0);
  const CreatorId creator = UniqueCreator();
  ASSERT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(creator, 1), kOk);
  Bind<CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName")(creator, "palmdesk-shown.dll");

  const ToolRun show = RunPalmdesk(temp_, "show");
  EXPECT_EQ(show.exitCode, 0u) << show.output;
  // Pieces to be found anywhere in the output; their order is not checked. The creator's piece
  // starts at its four characters, which differ from run to run.
  const std::vector<std::string> lines = {
           "Variant: no-notifiers",
           "0 \"Ann Smith\" ID 1001, folder \"Ann Smith\"",
           "slot 0 \"SD Card\" 'sdig'",
           "slot 1 \"Internal\" 'pnps'",
           "1 \"Bob\" ID 1002",
           "Bob\\Install: Ventara.prc",
           "Notifiers: no list",
           "Restart requests: 1",
           "Fault plan: NmFind:3:-1",
           CreatorText(creator) + "' Application",
           "conduit=\"palmdesk-shown.dll\"",
       };
  for (const std::string& expected : lines)
    EXPECT_THAT(show.output, HasSubstr(expected));

  const ToolRun remove = RunPalmdesk(temp_, "remove");
  EXPECT_EQ(remove.exitCode, 0u) << remove.output;
  EXPECT_FALSE(DesktopExists());
  const ToolRun showAgain = RunPalmdesk(temp_, "show");
  EXPECT_EQ(showAgain.exitCode, 1u);
  EXPECT_THAT(showAgain.output, HasSubstr("no Palm Desktop stand-in is set up"));
}

// Exit code 2 stands for a command line that cannot be understood, and 1 for one that is
// understood but cannot be carried out, such as a relative HotSync folder or a fault plan that is
// turned down.
TEST_F(DesktopTest, PalmdeskRefusesBadInputClearly) {
  struct Case {
    const char* arguments;
    DWORD exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"", 2, "no command given"},
      {"frobnicate", 2, "unknown command \"frobnicate\""},
      {"setup --variant old", 2, "unknown variant \"old\""},
      {"setup --user", 2, "--user needs a value"},
      {"setup --folder", 2, "--folder needs a value"},
      {"setup --user \":Card\"", 2, "--user needs a name"},
      {"setup --user \"Ann:Card=sd\"", 2, "a media code has four characters"},
      {"setup --colour red", 2, "unknown option for setup"},
      {"show extra", 2, "show takes no arguments"},
      {"setup --folder relative\\path", 1, "the HotSync folder must be a full path"},
      {"setup --fault-plan NmFind:0:1", 1, "NmFind:0:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // A set-up that would pass goes into the test's own folder.
    std::string arguments = c.arguments;
    // Only commands that begin with "setup" and name no folder are changed. Position 5 is just
    // behind that word, so "setup --user" gets the folder before --user, which stays last and
    // still lacks its value.
    if (arguments.rfind("setup", 0) == 0 && arguments.find("--folder") == std::string::npos)
      arguments.insert(5, " --folder \"" + HotSyncFolder() + "\"");
    const ToolRun run = RunPalmdesk(temp_, arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.message));
  }
  const ToolRun help = RunPalmdesk(temp_, "--help");
  EXPECT_EQ(help.exitCode, 0u);
  EXPECT_THAT(help.output, HasSubstr("palmdesk setup [--folder FOLDER]"));
}

}  // namespace
}  // namespace desktop_testing
