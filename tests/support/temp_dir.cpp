/*
 * Makes a folder under a name not yet taken and deletes it with the object; the default
 * constructor delegates to the one with a parent.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/process.h"

namespace testing_support {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
  // Shared by all objects of the process, and atomic so that two threads never draw the same
  // number.
  static std::atomic<int> counter{0};
  namespace fs = std::filesystem;
  const fs::path base = parent;
  for (;;) {
    fs::path candidate = base / ("ventara-test-" + std::to_string(platform::CurrentProcessId()) + "-" + std::to_string(counter++));
    std::error_code error;
    // An existing folder gives false without an error; the loop then tries the next number.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
    if (error) throw std::filesystem::filesystem_error("cannot make a test folder", candidate, error);
  }
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const {
  return (std::filesystem::path(path_) / name).string();
}

}  // namespace testing_support
