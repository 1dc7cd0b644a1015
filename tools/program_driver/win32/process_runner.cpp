/*
 * Starts a program as its own process, with its output in a file if wanted, and holds the process
 * handle for the object's life. The constructor either leaves a started process behind or throws.
 * Wait can be called again after its limit passed, and the destructor ends whatever still runs.
 */
#include "tools/program_driver/win32/process_runner.h"

#include <stdexcept>

#include "tools/program_driver/command_line.h"

namespace program_driver {

std::string BuiltProgramPath(const std::string& fileName) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + fileName;
}

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder, const std::string& outputFile) {
  // The C run-time takes argv[0] from the command line, so the program's path goes in front of the
  // arguments.
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string line = CommandLine(all);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  HANDLE output = INVALID_HANDLE_VALUE;
  if (!outputFile.empty()) {
    // TRUE makes the file handle inheritable; CreateProcessA is told to pass handles on only when
    // there is such a file.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    output = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
      throw std::runtime_error("cannot make " + outputFile + ": error " + std::to_string(GetLastError()));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  PROCESS_INFORMATION info{};
  const bool started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE,
                                      0, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info);
  // Read before CloseHandle, which could replace the error.
  const DWORD error = GetLastError();
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (!started) throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

ProgramProcess::~ProgramProcess() {
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    // TerminateProcess returns before the process is gone, so its end is waited for.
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

}  // namespace program_driver
