#pragma once
#include <string>

namespace testing_support {

// A fresh folder, unique to this process and object, removed with its content
// when the object goes. Tests under Wine share one temp folder, hence the
// process id in the name.
class TempDir {
public:
  TempDir();
  // The same inside `parent` instead of the temporary folder.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path of an entry inside the folder (native separators).
  std::string File(const std::string& name) const;

private:
  std::string path_;
};

}  // namespace testing_support
