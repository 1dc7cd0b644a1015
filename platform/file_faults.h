#pragma once
// Failures of the file operations on demand, for tests: the rules of
// platform/fault_plan.h over the calls below, with CODE the system's own
// error code (errno here, GetLastError() on Windows), so that the message
// raised is the one the system would give. At that use the call fails
// before it touches the file; a failed close still lets the file go.
//
// Only test programs have this: the target ventara_file_faults builds the
// file operations again with the seam compiled in, and a test program or
// test library that links it gets that build instead of the plain one.
// Shipped programs link the plain build, which holds no trace of the seam:
// nothing to switch on there, and nothing to pay.
#include <string_view>

namespace platform {

inline constexpr std::string_view kFileCallNames[] = {"FileCreate", "FileWrite", "FileTruncate", "FileRename",
                                                      "FileClose"};

// A program started by a test takes its rules from this variable at its
// first file operation.
inline constexpr char kFileFaultsVariable[] = "VENTARA_FILE_FAULTS";

// Replaces the rules and starts every count afresh; empty: no faults.
// Throws EFaultRule for a rule that cannot be read.
void ResetFileFaults(std::string_view rules);

}  // namespace platform
