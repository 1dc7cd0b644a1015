/*
 * Finds the folder for temporary files and creates single folders, returning 0 or the Windows
 * error code.
 */
#include "platform/directory.h"

#include <windows.h>

namespace platform {

std::string TemporaryFolder() {
  char folder[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  // A too small buffer yields the size needed, not a path.
  return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string(".\\");
}

namespace detail {
int CreateOneDirectory(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) ? 0 : static_cast<int>(GetLastError());
}
}  // namespace detail

}  // namespace platform
