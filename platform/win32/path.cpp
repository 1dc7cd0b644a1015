/*
 * Recognises both slashes; "C:data" counts as full because of its colon.
 */
#include "platform/path.h"

namespace platform {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool IsFullPath(std::string_view path) {
  return !path.empty() && (IsPathSeparator(path[0]) || (path.size() >= 2 && path[1] == ':'));
}

}  // namespace platform
