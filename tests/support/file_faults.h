#pragma once
// Tests that make the platform's file operations fail (platform/file_faults.h):
// the test program links ventara_file_faults. A full disk is the failure
// used, with the system's own code and message for it.
#include <cerrno>
#include <string>

#include "platform/file.h"
#include "platform/file_faults.h"

namespace testing_support {

#ifdef _WIN32
inline constexpr int kDiskFull = 112;  // ERROR_DISK_FULL
#else
inline constexpr int kDiskFull = ENOSPC;
#endif

// "FileWrite:3:<disk full>": the use-th call of `call` finds the disk full.
inline std::string DiskFullAt(const std::string& call, int use) {
  return call + ":" + std::to_string(use) + ":" + std::to_string(kDiskFull);
}

// What the platform's File says when `what` ("write", "create", "close")
// fails on `path` with the disk full.
inline std::string DiskFullMessage(const std::string& what, const std::string& path) {
  return "Cannot " + what + " file \"" + path + "\": " + platform::SystemErrorText(kDiskFull);
}

// The rules hold from here to the end of the scope, counted from here.
class FileFaults {
public:
  explicit FileFaults(const std::string& rules) { platform::ResetFileFaults(rules); }
  ~FileFaults() { platform::ResetFileFaults(""); }
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;
};

}  // namespace testing_support
