#include "installer/path_text.h"

namespace installer {

bool HasInvalidPathChars(std::string_view text) { return text.find_first_of("/:*?<>|\"") != std::string_view::npos; }

bool HasInvalidFolderPathChars(std::string_view path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return HasInvalidPathChars(drive ? path.substr(2) : path);
}

std::string NormalizeKeyPath(std::string_view path) {
  if (path.empty()) return "";
  std::string key(path);
  if (key.front() != '\\') key.insert(key.begin(), '\\');
  if (key.back() != '\\') key += '\\';
  return key;
}

}  // namespace installer
