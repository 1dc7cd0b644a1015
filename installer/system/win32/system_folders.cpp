#include "installer/system/win32/system_folders.h"
#include "win32_kit/registry_key.h"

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
  const win32_kit::RegistryKey key =
      win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", KEY_READ);
  if (!key) return "";
  char value[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH, type = 0;
  const LONG result =
      RegQueryValueExA(key.Get(), "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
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
