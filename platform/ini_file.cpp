/*
 * Loads a settings file into a list of raw lines, answers lookups by scanning that list, and edits
 * the list in place until it is saved. Reads go through Value, which finds the section's line
 * range and then the key inside it; the typed readers convert that text or give the fallback.
 * Writes use the same two searches to decide whether to replace, insert or append a line. Nothing
 * reaches the disk before Save, and since lines are kept whole, comments and unknown lines survive
 * the round trip.
 */
#include "platform/ini_file.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/file.h"

namespace platform {
namespace {

// Text made only of blanks becomes empty. The result is a view into the argument, so it lives only
// as long as that text.
std::string_view Trim(std::string_view text) {
  const char* blanks = " \t";
  std::size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(blanks);
  return text.substr(begin, end - begin + 1);
}

// Folds only a to z, so bytes above 127 must match exactly whatever the code page.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The name of a "[name]" line; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // Text after the first closing bracket is ignored: "[ Main ] x" gives "Main".
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

std::string Unquoted(std::string_view value) {
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string::npos ? text.size() : lf;
    // The end > start test keeps an empty first line from reading before the text. "A=1\r\nB=2"
    // gives "A=1" and "B=2", and a final line break adds no empty line.
    std::size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines_.emplace_back(text, start, cut - start);
    start = end + 1;
  }
}

std::optional<std::pair<std::size_t, std::size_t>> IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string_view> name = SectionName(lines_[i]);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end])) ++end;
    // The header line itself is left out, so an empty section gives a range whose two ends are
    // equal.
    return std::make_pair(i + 1, end);
  }
  return std::nullopt;
}

std::optional<IniFile::KeyLine> IniFile::FindKey(std::size_t first, std::size_t end, std::string_view key) const {
  for (std::size_t i = first; i < end; ++i) {
    std::string_view line = lines_[i];
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, equals));
    // A commented-out ";KEY=1" has a name starting with ';' and is passed over, as is a line with
    // nothing before '='.
    if (name.empty() || name.front() == ';' || !SameName(name, key)) continue;
    return KeyLine{i, Unquoted(Trim(line.substr(equals + 1)))};
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  auto found = FindKey(range->first, range->second, key);
  if (!found) return std::nullopt;
  return found->value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& fallback) const {
  return Value(section, key).value_or(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  std::optional<std::string> text = Value(section, key);
  if (!text) return fallback;
  std::string_view digits = *text;
  // from_chars takes a minus sign but no plus sign, so the plus is removed first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up: "12abc" stops at 'a' and gives the fallback, as does a number
  // too large for int.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return fallback;
  return value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // The fallback travels as 1 or 0, so text that is no integer, such as "yes", gives it back
  // unchanged.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  auto range = FindSection(section);
  if (!range) {
    // A blank line sets the new section apart, unless the file is empty or already ends with one.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    std::string header(1, '[');
    header.append(section).push_back(']');
    lines_.push_back(std::move(header));
    lines_.push_back(line);
    return;
  }
  if (auto found = FindKey(range->first, range->second, key)) {
    // The whole line is replaced, so the key takes the caller's spelling and blanks around '=' go.
    lines_[found->index] = line;
    return;
  }
  // After the section's last line that is not blank.
  std::size_t at = range->second;
  while (at > range->first && Trim(lines_[at - 1]).empty()) --at;
  // Blank lines before the next header stay below the new key: with lines "[A]", "X=1", "", "[B]"
  // the range is 1 to 3, and the key goes in at 2.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::Save() const {
  std::string text;
  for (const std::string& line : lines_) text.append(line).append("\r\n");
  platform::File file(path_, platform::FileExists(path_) ? platform::File::Mode::OpenExisting
                                                         : platform::File::Mode::CreateNew);
  // Emptied first, so that a shorter text leaves no tail of the old one.
  file.Truncate(0);
  file.WriteAt(0, text.data(), text.size());
  file.Close();
}

}  // namespace platform
