#include "platform/path.h"

namespace platform {

bool EndsWithSeparator(std::string_view path) { return !path.empty() && IsPathSeparator(path.back()); }

std::string WithTrailingSeparator(std::string path) {
  if (!EndsWithSeparator(path)) path += kPathSeparator;
  return path;
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

std::string ParentFolder(const std::string& path) {
  std::size_t last = path.size();
  while (last > 0 && !IsPathSeparator(path[last - 1])) --last;
  // No separator at all means a bare name.
  if (last == 0) return "";
  std::string parent = WithoutTrailingSeparators(path.substr(0, last));
  // A root is its own parent here, so "/" gives an empty string, while "/usr/lib" is cut to
  // "/usr/" and gives "/usr".
  return parent == path ? "" : parent;
}

std::string FileNameOf(const std::string& path) {
  std::size_t last = path.size();
  while (last > 0 && !IsPathSeparator(path[last - 1])) --last;
  return path.substr(last);
}

}  // namespace platform
