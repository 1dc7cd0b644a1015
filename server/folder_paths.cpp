#include "server/folder_paths.h"

#include <algorithm>

#include "platform/file.h"
#include "server/ascii_text.h"

#ifndef _WIN32
#include <filesystem>
#include <system_error>
#endif

namespace server {

bool EndsWithSeparator(std::string_view path) {
  if (path.empty()) return false;
#ifdef _WIN32
  return path.back() == '\\' || path.back() == '/';
#else
  return path.back() == '/';
#endif
}

std::string WithTrailingSeparator(std::string path) {
  if (!EndsWithSeparator(path)) path += kPathSeparator;
  return path;
}

std::vector<std::string> FilesNamedIgnoringCase(const std::string& folder, std::string_view name) {
  std::vector<std::string> found;
  std::string exact = folder + std::string(name);
  if (platform::FileExists(exact)) found.push_back(exact);
#ifndef _WIN32
  std::vector<std::string> others;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (entry != name && EqualsIgnoringAsciiCase(entry, name) && platform::FileExists(folder + entry))
      others.push_back(folder + entry);
  }
  std::sort(others.begin(), others.end());
  found.insert(found.end(), others.begin(), others.end());
#endif
  return found;
}

}  // namespace server
