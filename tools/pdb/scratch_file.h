#pragma once
// A file name in the system's temporary folder that no other run uses; the
// file, if one was made there, is removed with the object.
#include <string>

namespace pdb_tool {

class ScratchFile {
public:
  explicit ScratchFile(const std::string& suffix);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

}  // namespace pdb_tool
