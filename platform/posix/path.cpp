/*
 * Treats '/' as the sole separator and root mark.
 */
#include "platform/path.h"

namespace platform {

bool IsPathSeparator(char c) { return c == '/'; }

bool IsFullPath(std::string_view path) { return !path.empty() && path[0] == '/'; }

}  // namespace platform
