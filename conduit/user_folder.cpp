#include "conduit/user_folder.h"

#include <cstdio>

namespace conduit {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsForbiddenAnywhere(unsigned char byte) {
  if (byte < 0x20) return true;
  switch (byte) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': case '%': return true;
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

void AppendEscaped(std::string& out, unsigned char byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%%%02X", byte);
  out += text;
}

}  // namespace

std::string FolderNameForUser(std::string_view userName) {
  std::size_t keptEnd = userName.size();  // dots and blanks from here on are escaped
  while (keptEnd > 0 && (userName[keptEnd - 1] == '.' || userName[keptEnd - 1] == ' ')) --keptEnd;
  const bool device = IsDeviceName(userName);

  std::string folder;
  for (std::size_t i = 0; i < userName.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(userName[i]);
    if (IsForbiddenAnywhere(byte) || i >= keptEnd || (device && i == 0))
      AppendEscaped(folder, byte);
    else
      folder += userName[i];
  }
  return folder;
}

}  // namespace conduit
