#pragma once
// A program started as a process, its message boxes read and answered
// from outside as a person would, and its full exit code.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  DWORD exitCode = 0;              // STILL_ACTIVE when it did not end in time
  std::vector<std::string> boxes;  // "caption: text", UTF-8 as the tests' sources
};

// Answers a restart question with No (no test restarts the prefix), every
// other question (a removal's "Are you sure ...?") with Yes and every other
// box with OK, until the program ends.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder);

}  // namespace testing_support
