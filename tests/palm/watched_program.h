#pragma once
// A program run as its own process (Windows) whose output lines the test
// reads as they come: stdout and stderr go into one pipe that a thread of
// the test drains, so that a test waits for the line that says a thing has
// happened instead of for time.
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace palm_testing {

class WatchedProgram {
public:
  // Raises std::runtime_error when the program cannot be started.
  WatchedProgram(const std::string& program, const std::vector<std::string>& arguments);
  WatchedProgram(const WatchedProgram&) = delete;
  WatchedProgram& operator=(const WatchedProgram&) = delete;
  // A process still running (the test failed before it ended) is ended:
  // this object started it.
  ~WatchedProgram();

  // Waits until the `count`-th line (from 1) that begins with `prefix` has
  // come and gives it; empty when the program ended first or the generous
  // limit passed, which only a failing run meets.
  std::string WaitForLine(const std::string& prefix, int count = 1);
  // Waits for the end; the exit code, or STILL_ACTIVE past the limit.
  DWORD Wait(DWORD limitMs = 60000);
  // Everything written so far.
  std::string Output();

private:
  void Drain();

  HANDLE process_ = nullptr;
  HANDLE pipe_ = nullptr;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::string output_;
  bool ended_ = false;
};

}  // namespace palm_testing
