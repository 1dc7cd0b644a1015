#pragma once
// Runs a program as a separate process and collects what it wrote.
#include <string>
#include <vector>

namespace palm_testing {

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

// `captureFolder` receives the two output files. `program` without a folder
// is looked up on the search path.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& captureFolder);

// A program or shared library built beside the running test executable
// ("hotsync" -> ".../bin/hotsync.exe" on Windows).
std::string ProgramBesideTest(const std::string& name);
std::string LibraryBesideTest(const std::string& name);

}  // namespace palm_testing
