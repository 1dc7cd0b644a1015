#include "conduit/folder_path.h"

#include <cerrno>

#include "platform/exception.h"
#include "platform/file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace conduit {
namespace {

// Makes one folder; 0 or the system's error code. Made here rather than
// through platform::MakeDirectory so that the code is the one of the
// failed creation itself.
int MakeOneFolder(const std::string& folder) {
#ifdef _WIN32
  if (CreateDirectoryA(folder.c_str(), nullptr)) return 0;
  const int code = static_cast<int>(GetLastError());
#else
  if (::mkdir(folder.c_str(), 0755) == 0) return 0;
  const int code = errno;
#endif
  return platform::DirectoryExists(folder) ? 0 : code;  // made meanwhile by someone else
}

std::string WithoutTrailingDelimiters(std::string path) {
  while (path.size() > 1 && IsPathDelimiter(path.back())) path.pop_back();
  return path;
}

// The folder above `path`, or empty when `path` is a root or a bare name.
std::string Parent(const std::string& path) {
  const std::size_t last = path.find_last_of(kPathDelimiter == '\\' ? "\\/" : "/");
  if (last == std::string::npos) return "";
  std::string parent = WithoutTrailingDelimiters(path.substr(0, last + 1));
  return parent == path ? "" : parent;
}

}  // namespace

bool IsPathDelimiter(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::string WithTrailingDelimiter(std::string path) {
  if (path.empty() || !IsPathDelimiter(path.back())) path += kPathDelimiter;
  return path;
}

void ForceDirectories(const std::string& path) {
  const std::string folder = WithoutTrailingDelimiters(path);
  if (folder.empty() || platform::DirectoryExists(folder)) return;
  const std::string parent = Parent(folder);
  if (!parent.empty()) ForceDirectories(parent);
  if (const int code = MakeOneFolder(folder)) {
    throw ESystemError("Cannot create folder \"" + folder + "\": " + platform::SystemErrorText(code), code);
  }
}

}  // namespace conduit
