/*
 * Replaces a file through the system's rename call.
 */
#include "platform/rename.h"

#include <cerrno>
#include <cstdio>

#include "platform/exception.h"
#include "platform/file.h"

namespace platform {

void RenameOver(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    // Saved at once, because building the message may change errno.
    const int code = errno;
    throw ESystemError("Cannot replace file \"" + to + "\": " + SystemErrorText(code), code);
  }
}

}  // namespace platform
