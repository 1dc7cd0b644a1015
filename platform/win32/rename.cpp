/*
 * Moves a file over another, replacing it, and returns only once the move has reached the disk.
 */
#include "platform/rename.h"

#include <windows.h>

#include "platform/exception.h"
#include "platform/file.h"

namespace platform {

void RenameOver(const std::string& from, const std::string& to) {
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Saved before SystemErrorText makes further Windows calls.
    const int code = static_cast<int>(GetLastError());
    throw ESystemError("Cannot replace file \"" + to + "\": " + SystemErrorText(code), code);
  }
}

}  // namespace platform
