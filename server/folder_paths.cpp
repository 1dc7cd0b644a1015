/*
 * Tests for and adds the separator at a folder path's end, so names can be appended directly.
 */
#include "server/folder_paths.h"

namespace server {

bool EndsWithSeparator(std::string_view path) {
  if (path.empty()) return false;
#ifdef _WIN32
  // Either slash counts, so "C:/work/" gets no second separator.
  return path.back() == '\\' || path.back() == '/';
#else
  return path.back() == '/';
#endif
}

std::string WithTrailingSeparator(std::string path) {
  if (!EndsWithSeparator(path)) path += kPathSeparator;
  return path;
}

}  // namespace server
