#include "tests/palm/run_program.h"

#include <stdexcept>

#include "platform/shared_library.h"
#include "tools/program_driver/command_line.h"
#include "tests/support/file_bytes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
extern char** environ;
#endif

namespace palm_testing {

namespace {

// File names are appended directly, so the folder has to end with a separator.
std::string TestFolder() { return platform::ProgramFolder(); }

#ifdef _WIN32
// Creates or empties the file and returns a handle that a child process can inherit, as the TRUE
// in the attributes allows. The caller closes it.
HANDLE Inheritable(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  return h;
}
#endif

}  // namespace

std::string ProgramBesideTest(const std::string& name) {
#ifdef _WIN32
  return TestFolder() + name + ".exe";
#else
  return TestFolder() + name;
#endif
}

std::string LibraryBesideTest(const std::string& name) {
#ifdef _WIN32
  return TestFolder() + name + ".dll";
#else
  return TestFolder() + name + ".so";
#endif
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& captureFolder) {
#ifdef _WIN32
  const std::string outPath = captureFolder + "\\run.out", errPath = captureFolder + "\\run.err";
#else
  const std::string outPath = captureFolder + "/run.out", errPath = captureFolder + "/run.err";
#endif
  ProgramRun run{};
#ifdef _WIN32
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string commandLine = program_driver::CommandLine(all);
  HANDLE out = Inheritable(outPath), err = Inheritable(errPath);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                &process);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + program);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.exitCode = static_cast<int>(code);
#else
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  run.out = testing_support::ReadBytes(outPath);
  run.err = testing_support::ReadBytes(errPath);
  return run;
}

}  // namespace palm_testing
