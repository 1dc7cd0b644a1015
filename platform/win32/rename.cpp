/*
 * Moves one file over another, raising an ESystemError with the system's or the injected code.
 */
#include "platform/rename.h"

#include <windows.h>

#include "platform/exception.h"
#include "platform/file.h"
#include "platform/file_fault_seam.h"

namespace platform {

void RenameOver(const std::string& from, const std::string& to) {
  std::optional<int> fault = FileFault("FileRename");
  // Write-through makes the call wait until the move has reached the disk.
  if (fault || !MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int code = fault ? *fault : static_cast<int>(GetLastError());
    throw ESystemError("Cannot replace file \"" + to + "\": " + SystemErrorText(code), code);
  }
}

}  // namespace platform
