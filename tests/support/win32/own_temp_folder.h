#pragma once
// Points this process's temporary folder (TMP and TEMP) at a folder of its
// own for as long as the object lives: the installer's temporary files have
// fixed names, which installations running side by side in one prefix
// would otherwise share. The folder is made when missing.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class OwnTempFolder {
public:
  explicit OwnTempFolder(const std::string& folder);
  ~OwnTempFolder();
  OwnTempFolder(const OwnTempFolder&) = delete;
  OwnTempFolder& operator=(const OwnTempFolder&) = delete;

  // The temporary folder the process had before, without a trailing
  // backslash.
  const std::string& SharedFolder() const { return shared_; }

private:
  std::string shared_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace testing_support
