/*
 * Picks an unused temporary file name from process ID and counter, and deletes that file on
 * destruction.
 */
#include "tools/pdb/scratch_file.h"

#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"

namespace pdb_tool {

ScratchFile::ScratchFile(const std::string& suffix) {
  // Shared by all objects, so two never get the same name even before their files exist.
  static int counter = 0;
  const std::string stem =
      platform::TemporaryFolder() + "pdb-" + std::to_string(platform::CurrentProcessId()) + "-";
  do {
    path_ = stem + std::to_string(counter++) + suffix;
  } while (platform::FileExists(path_));
}

ScratchFile::~ScratchFile() { platform::RemoveFile(path_); }

}  // namespace pdb_tool
