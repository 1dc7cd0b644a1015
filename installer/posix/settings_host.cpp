#include "installer/settings_host.h"

installer::MacroFolders HostMacroFolders() { return {}; }

std::uint8_t HotKeyForCharacter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint8_t>(c);
  return 0;
}
