#pragma once
// A program of the build started as its own process with a command line
// built from its arguments, whose full 32-bit exit code is read through
// GetExitCodeProcess (the Linux side of Wine sees only its low 8 bits).
#include <windows.h>

#include <string>
#include <vector>

namespace program_driver {

// A program beside the running test.
std::string BuiltProgramPath(const std::string& fileName);

class ProgramProcess {
public:
  // Raises std::runtime_error when the program cannot be started. With
  // `outputFile` the program's standard output and error go to that file
  // (made anew).
  ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder = {}, const std::string& outputFile = {});
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;
  // A process still running (the test failed before it ended) is ended.
  ~ProgramProcess();

  HANDLE Handle() const { return process_; }
  DWORD Id() const { return id_; }
  // Waits for the end; the exit code, or STILL_ACTIVE when it has not
  // ended within the limit.
  DWORD Wait(DWORD limitMs = 60000);

private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace program_driver
