/*
 * Screens names for refused characters and brings registry key paths into one form; a lone
 * backslash already has that form.
 */
#include "installer/path_text.h"

namespace installer {

bool HasInvalidPathChars(std::string_view text) { return text.find_first_of("/:*?<>|\"") != std::string_view::npos; }

std::string NormalizeKeyPath(std::string_view path) {
  if (path.empty()) return "";
  std::string key(path);
  if (key.front() != '\\') key.insert(key.begin(), '\\');
  if (key.back() != '\\') key += '\\';
  return key;
}

}  // namespace installer
