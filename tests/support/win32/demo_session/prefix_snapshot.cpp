/*
 * Collects one listing of files and registry entries and writes it as UTF-8 lines. The file part
 * comes first, then each key's part is merged in. Names stay in the ANSI code page until they are
 * written out.
 */
#include "tests/support/win32/demo_session/prefix_snapshot.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/wide_text.h"
#include "tests/support/win32/demo_session/session_text.h"
#include "tests/support/win32/prefix_listing.h"

namespace demo_session {

namespace {

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Both temporary folders take one form without a trailing backslash; GetTempPathA returns its path
// with one.
std::string WithoutSlash(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string TempFolder() {
  char path[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, path);
  return WithoutSlash(path);
}

std::string WindowsTemp() {
  char path[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(path, MAX_PATH);
  return WithoutSlash(path) + "\\temp";
}

}  // namespace

int WriteSnapshot(const std::wstring& file, const std::wstring& root, const std::vector<std::wstring>& keys) {
  testing_support::Listing listing =
      testing_support::ListFiles(platform::Ansi(root), {Lower(TempFolder()), Lower(WindowsTemp())}, {});
  for (const std::wstring& key : keys) {
    const std::string text = platform::Ansi(key);
    // "HKLM\Software\X" splits into the hive "HKLM" and the path "Software\X". Without a backslash
    // the whole text is the hive and the path is empty.
    const std::size_t slash = text.find('\\');
    const std::string hive = text.substr(0, slash);
    const std::string path = slash == std::string::npos ? "" : text.substr(slash + 1);
    HKEY rootKey = hive == "HKLM" ? HKEY_LOCAL_MACHINE : hive == "HKCU" ? HKEY_CURRENT_USER : nullptr;
    if (!rootKey) throw std::runtime_error("\"" + Utf8(key) + "\" starts with neither HKLM\\ nor HKCU\\");
    const testing_support::Listing part = testing_support::ListRegistry(rootKey, hive, path);
    listing.insert(part.begin(), part.end());
  }
  // Opened only after everything is collected, so an unknown hive leaves an earlier listing
  // untouched. Binary mode keeps the line ends as single line feeds.
  std::ofstream out(file.c_str(), std::ios::binary);
  for (const std::string& line : listing) out << Utf8(platform::Wide(line)) << '\n';
  // Closing flushes the buffer, so the check below also sees a write that fails only at the end.
  out.close();
  if (!out) throw std::runtime_error("the listing cannot be written to \"" + Utf8(file) + "\"");
  return 0;
}

}  // namespace demo_session
