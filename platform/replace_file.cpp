/*
 * Replaces a file's content by completing and closing a sibling before renaming it into place.
 */
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/rename.h"

namespace platform {

void ReplaceFileContent(const std::string& path, std::string_view bytes) {
  const std::string fresh = path + ".new";
  RemoveFile(fresh);  // left over from a run that stopped half way
  {
    File file(fresh, File::Mode::CreateNew);
    try {
      file.WriteAt(0, bytes.data(), bytes.size());
      file.Close();
    } catch (...) {
      // Lets go of the file if still open; Windows would refuse to delete it otherwise.
      file = File();
      RemoveFile(fresh);
      throw;
    }
  }
  try {
    RenameOver(fresh, path);
  } catch (...) {
    RemoveFile(fresh);
    throw;
  }
}

}  // namespace platform
