#include "platform/path.h"

namespace platform {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace platform
