#include "tests/palm/watched_program.h"

#include <chrono>
#include <stdexcept>

#include "tools/program_driver/command_line.h"

namespace palm_testing {

WatchedProgram::WatchedProgram(const std::string& program, const std::vector<std::string>& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE write = nullptr;
  if (!CreatePipe(&pipe_, &write, &inherit, 0)) throw std::runtime_error("cannot make a pipe");
  SetHandleInformation(pipe_, HANDLE_FLAG_INHERIT, 0);
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::string commandLine = program_driver::CommandLine(all);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write;
  startup.hStdError = write;
  PROCESS_INFORMATION started{};
  const BOOL ok =
      CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
  CloseHandle(write);  // the pipe ends when the program's copies close
  if (!ok) {
    CloseHandle(pipe_);
    throw std::runtime_error("cannot start " + program);
  }
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  reader_ = std::thread([this] { Drain(); });
}

WatchedProgram::~WatchedProgram() {
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 255);
    WaitForSingleObject(process_, INFINITE);
  }
  reader_.join();
  CloseHandle(pipe_);
  CloseHandle(process_);
}

void WatchedProgram::Drain() {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    std::lock_guard<std::mutex> hold(lock_);
    for (DWORD i = 0; i < got; ++i)
      if (buffer[i] != '\r') output_ += buffer[i];
    changed_.notify_all();
  }
  std::lock_guard<std::mutex> hold(lock_);
  ended_ = true;
  changed_.notify_all();
}

std::string WatchedProgram::WaitForLine(const std::string& prefix, int count) {
  std::string found;
  // Counts afresh from the start of the output at each wake-up, so lines that came before the call
  // count too. A line still without its newline is not matched, so the caller gets whole lines.
  auto seen = [&] {
    int n = 0;
    std::string::size_type start = 0, end;
    while ((end = output_.find('\n', start)) != std::string::npos) {
      if (output_.compare(start, prefix.size(), prefix) == 0 && ++n == count) {
        found = output_.substr(start, end - start);
        return true;
      }
      start = end + 1;
    }
    // Once the output has ended no further line can come, so the wait stops with found still
    // empty.
    return ended_;
  };
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait_for(hold, std::chrono::seconds(90), seen);
  return found;
}

DWORD WatchedProgram::Wait(DWORD limitMs) {
  // A limit of 0 makes this a mere look at whether the program is still running.
  if (WaitForSingleObject(process_, limitMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

std::string WatchedProgram::Output() {
  std::lock_guard<std::mutex> hold(lock_);
  return output_;
}

}  // namespace palm_testing
