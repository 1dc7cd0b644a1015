/*
 * Lists the folders directly inside a folder and supplies the temporary folder, using the ANSI
 * file calls.
 */
#include "platform/directory.h"

#include <windows.h>

#include "platform/path.h"

namespace platform {

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((WithTrailingSeparator(folder) + "*").c_str(), &found);
  // A folder that cannot be searched gives an empty list, not an error.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string TemporaryFolder() {
  char folder[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  // GetTempPathA returns 0 on failure and the size needed when the buffer is too small; both fall
  // back to the current folder.
  return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string(".\\");
}

namespace detail {
int CreateOneDirectory(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) ? 0 : static_cast<int>(GetLastError());
}
}  // namespace detail

}  // namespace platform
