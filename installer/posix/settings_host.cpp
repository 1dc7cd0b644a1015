#include "installer/settings_host.h"

#include "platform/exception.h"

namespace installer {

installer::MacroFolders HostMacroFolders() { return {}; }

std::uint8_t HotKeyForCharacter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint8_t>(c);
  return 0;
}

std::string ProgramFileVersion(const std::string& path) {
  throw Exception("Can't get file version information for " + path);
}

}  // namespace installer
