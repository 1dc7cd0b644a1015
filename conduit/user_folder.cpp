#include "conduit/user_folder.h"

#include <cstdio>
#include <optional>

#include "platform/ascii_case.h"

namespace conduit {
namespace {

using platform::AsciiUpper;

bool IsForbiddenAnywhere(unsigned char byte) {
  if (byte < 0x20) return true;
  switch (byte) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    default: return false;
  }
}

bool IsDeviceName(std::string_view name) {
  // Windows looks at the part before the first dot, trailing blanks dropped.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = AsciiUpper(c);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == device) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' &&
         stem[3] <= '9';
}

// Where the dots and blanks at the end of the name begin.
std::size_t EndOfKept(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return end;
}

bool IsUsable(std::string_view name) {
  if (name.empty() || EndOfKept(name) != name.size() || IsDeviceName(name)) return false;
  for (char c : name)
    if (IsForbiddenAnywhere(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Escaped(std::string_view name) {
  const std::size_t keptEnd = EndOfKept(name);
  const bool device = IsDeviceName(name);
  std::string folder;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (IsForbiddenAnywhere(byte) || byte == '%' || i >= keptEnd || (device && i == 0)) {
      char text[4];
      std::snprintf(text, sizeof text, "%%%02X", byte);
      folder += text;
    } else {
      folder += name[i];
    }
  }
  return folder;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiUpper(c);
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The name an escape reads back to; nothing when some '%' starts no escape.
std::optional<std::string> ReadBack(std::string_view folder) {
  std::string name;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (folder[i] != '%') {
      name += folder[i];
      continue;
    }
    if (i + 2 >= folder.size()) return std::nullopt;
    const int high = HexValue(folder[i + 1]), low = HexValue(folder[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return name;
}

// A name that is exactly what escaping writes for a name that is itself
// escaped: keeping it would give two users one folder. Each step reads
// back a shorter name, so the chain ends.
bool LooksLikeAnEscape(std::string_view name) {
  if (name.find('%') == std::string_view::npos) return false;
  const std::optional<std::string> original = ReadBack(name);
  if (!original || !platform::EqualsIgnoringAsciiCase(Escaped(*original), name)) return false;
  return !IsUsable(*original) || LooksLikeAnEscape(*original);
}

}  // namespace

std::string FolderNameForUser(std::string_view userName) {
  if (IsUsable(userName) && !LooksLikeAnEscape(userName)) return std::string(userName);
  return Escaped(userName);
}

}  // namespace conduit
