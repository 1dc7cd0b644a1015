/*
 * Decides whether a name can serve as a single folder name, checking its characters, its ending
 * and then the device names.
 */
#include "server/agent_name.h"

#include <string>

#include "server/ascii_text.h"

namespace server {
namespace {

bool IsDeviceName(std::string_view name) {
  // Windows takes the part before the first dot, trailing blanks dropped.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = AsciiUpper(c);
  static constexpr std::string_view kFixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kFixed)
    if (stem == device) return true;
  // COM0 to COM9 and LPT0 to LPT9 match; "COM10" has five characters and passes.
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9')
    return true;
  return false;
}

}  // namespace

bool IsUsableFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, a byte such as 0xE9 would be negative and wrongly count as a control
    // byte.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return false;
    switch (c) {
      case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return false;
      default: break;
    }
  }
  // Windows drops these endings, so "ab." would land in folder "ab".
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

}  // namespace server
