/*
 * Starts a child process and holds its handle for the object's lifetime; Wait reads the exit code,
 * and the destructor ends a child that still runs.
 */
#include "tests/support/win32/process_runner.h"

#include <stdexcept>

#include "tests/support/command_line.h"

namespace testing_support {

std::string BuiltProgramPath(const std::string& fileName) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // Keeps the last separator: "C:\t\a.exe" becomes "C:\t\", ready for the file name.
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + fileName;
}

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder) {
  // The program comes first because a child expects its own name as argument 0.
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string line = CommandLine(all);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info))
    throw std::runtime_error("cannot start " + program + ": error " + std::to_string(GetLastError()));
  // Closing the thread handle does not stop the child; only the process handle is needed later.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

ProgramProcess::~ProgramProcess() {
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    // TerminateProcess only starts the ending, so its completion is awaited for up to ten seconds.
    WaitForSingleObject(process_, 10000);
  }
  CloseHandle(process_);
}

DWORD ProgramProcess::Wait(DWORD limitMs) {
  if (WaitForSingleObject(process_, limitMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

}  // namespace testing_support
