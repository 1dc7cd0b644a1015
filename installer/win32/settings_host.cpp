#include "installer/settings_host.h"

#include <windows.h>

namespace {

std::string ProgramFilesFolder() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  char value[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  return std::string(value, strnlen(value, size));
}

}  // namespace

TLoadFolders HostLoadFolders() {
  TLoadFolders folders;
  char buffer[MAX_PATH + 1];
  UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) folders.system.assign(buffer, n);
  n = GetWindowsDirectoryA(buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) folders.windows.assign(buffer, n);
  folders.programFiles = ProgramFilesFolder();
  return folders;
}

std::uint8_t HotKeyForCharacter(char c) {
  const SHORT key = VkKeyScanA(c);
  // -1 in both bytes: no key of this layout types the character.
  if (key == -1) return 0;
  return static_cast<std::uint8_t>(key & 0xFF);
}

char HostDecimalSeparator() {
  char separator[4] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 && separator[0])
    return separator[0];
  return '.';
}
