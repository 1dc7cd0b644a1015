/*
 * Looks up one value in a single pass over the text, without building a parsed copy. IniValue
 * takes the text line by line and keeps a flag for being inside the wanted section. The helpers
 * return views into the caller's text, and only the value found is copied.
 */
#include "conduit/ini_lookup.h"

namespace conduit {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::string_view blanks = " \t\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view Unquoted(std::string_view value) {
  // The length check keeps a lone quote character from counting as its own closing quote.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::optional<std::string> IniValue(std::string_view fileText, std::string_view section, std::string_view key) {
  bool inSection = false;
  std::size_t start = 0;
  while (start < fileText.size()) {
    std::size_t end = fileText.find('\n', start);
    if (end == std::string_view::npos) end = fileText.size();
    const std::string_view line = Trimmed(fileText.substr(start, end - start));
    start = end + 1;

    if (line.starts_with('[')) {
      // Any further section header ends the search, so a key in a later section of the same name
      // is not found.
      if (inSection) return std::nullopt;  // only the first section of that name counts
      const std::size_t close = line.find(']');
      // Without a closing bracket the name runs to the end of the line, so "[Main" still opens
      // Main.
      const std::string_view name = Trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      inSection = SameNoCase(name, section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (SameNoCase(Trimmed(line.substr(0, equals)), key))
      return std::string(Unquoted(Trimmed(line.substr(equals + 1))));
  }
  return std::nullopt;
}

}  // namespace conduit
