#pragma once
// A program run as a child process, the way a user starts it: standard
// output into a file, standard error through a pipe that is read line by
// line. Every wait is bounded so that a fault fails instead of hanging; a
// child still running at the end is killed. Tests and the exchange
// benchmark drive kadreld and the handheld tool with it.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace program_driver {

class ChildProcess {
public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stdoutPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The next line written on standard error; nullopt once it is closed or
  // when the guard time passes first.
  std::optional<std::string> ReadErrorLine(std::chrono::seconds guard = std::chrono::seconds(20));
  // Everything still to come on standard error, up to its end.
  std::string ReadErrorToEnd(std::chrono::seconds guard = std::chrono::seconds(20));
  void Signal(int signal);
  // The exit code, 128 + the signal for a killed child, -1 when the guard
  // time passed (the child is then killed).
  int Wait(std::chrono::seconds guard = std::chrono::seconds(30));
  // What the child wrote on standard output so far.
  std::string Output() const;

private:
  std::string stdoutPath_;
  pid_t pid_ = -1;
  int errorPipe_ = -1;
  std::string buffered_;
  bool errorEnded_ = false;
  std::optional<int> status_;
};

struct Finished {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs a program to its end.
Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    const std::string& scratchFolder);

}  // namespace program_driver
