#include "installer/settings_host.h"

#include <windows.h>

#include "installer/system/win32/file_version_info.h"
#include "installer/system/win32/system_folders.h"

namespace installer {

installer::MacroFolders HostMacroFolders() { return installer::SystemMacroFolders(); }

std::uint8_t HotKeyForCharacter(char c) {
  const SHORT key = VkKeyScanA(c);
  // -1 in both bytes: no key of this layout types the character.
  if (key == -1) return 0;
  return static_cast<std::uint8_t>(key & 0xFF);
}

std::string ProgramFileVersion(const std::string& path) { return installer::GetFileVersionText(path); }

}  // namespace installer
