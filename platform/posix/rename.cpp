/*
 * Renames one file over another, turning a real or injected failure into an ESystemError; an
 * injected one skips the rename, leaving both files untouched.
 */
#include "platform/rename.h"

#include <cerrno>
#include <cstdio>

#include "platform/exception.h"
#include "platform/file.h"
#include "platform/file_fault_seam.h"

namespace platform {

void RenameOver(const std::string& from, const std::string& to) {
  std::optional<int> fault = FileFault("FileRename");
  if (fault || std::rename(from.c_str(), to.c_str()) != 0) {
    const int code = fault ? *fault : errno;
    throw ESystemError("Cannot replace file \"" + to + "\": " + SystemErrorText(code), code);
  }
}

}  // namespace platform
