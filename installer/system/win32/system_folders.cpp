#include "installer/system/win32/system_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

namespace installer {

namespace {

std::string Reported(UINT(WINAPI* get)(LPSTR, UINT)) {
  char folder[MAX_PATH + 1] = {};
  const UINT n = get(folder, MAX_PATH);
  return n > 0 && n <= MAX_PATH ? std::string(folder, n) : std::string();
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string GetSystemFolder() { return Reported(GetSystemDirectoryA); }
std::string GetWindowsFolder() { return Reported(GetWindowsDirectoryA); }

std::string GetTempFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, folder);
  return n > 0 && n <= MAX_PATH ? std::string(folder, n) : std::string();
}

std::string GetProgramFilesFolder() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return "";
  char value[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH, type = 0;
  const LONG result = RegQueryValueExA(key, "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return "";
  return std::string(value, strnlen(value, size));
}

std::string GetProgramsMenuFolder() {
  char folder[MAX_PATH + 1] = {};
  if (SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_PROGRAMS, FALSE) ||
      SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PROGRAMS, FALSE))
    return Trimmed(folder);
  return "";
}

MacroFolders SystemMacroFolders() {
  MacroFolders folders;
  folders.systemFolder = GetSystemFolder();
  folders.windowsFolder = GetWindowsFolder();
  folders.programFilesFolder = GetProgramFilesFolder();
  return folders;
}

}  // namespace installer
