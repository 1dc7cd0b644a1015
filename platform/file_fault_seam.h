#pragma once
// Where the file operations ask whether a test wants them to fail
// (platform/file_faults.h). Outside the test build of ventara_file_faults
// the answer is a constant "no" that the compiler folds away.
#include <optional>
#include <string_view>

namespace platform {

#ifdef VENTARA_FILE_FAULTS
// Counts one use of `call`; the error code it must fail with, if a rule says so.
std::optional<int> FileFault(std::string_view call);
#else
constexpr std::optional<int> FileFault(std::string_view) { return std::nullopt; }
#endif

}  // namespace platform
