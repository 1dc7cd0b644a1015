/*
 * Reads registry values and shortcut files for checks on an installation, and clears away what a
 * removal leaves. The two readers answer a missing item with an empty optional, while the clean-up
 * ignores what is not there.
 */
#include "tests/support/win32/installed_items.h"

#include <objbase.h>
#include <shlobj.h>

#include "platform/wide_text.h"

namespace testing_support {

std::optional<std::string> RegistryText(HKEY root, const std::string& path, const char* name) {
  char data[2048] = {};
  // One byte less than the buffer, so the text ends in a zero even if the registry stored it
  // without one. A value of 2048 bytes or more does not fit and gives nothing.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  const LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return std::nullopt;
  // Types other than REG_DWORD are returned as text up to the first zero byte.
  if (type == REG_DWORD) return std::to_string(*reinterpret_cast<DWORD*>(data));
  return std::string(data);
}

std::optional<ShellLink> ReadShellLink(const std::string& file) {
  IShellLinkA* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shellLink))))
    return std::nullopt;
  std::optional<ShellLink> link;
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    if (SUCCEEDED(persist->Load(platform::Wide(file).c_str(), STGM_READ))) {
      // Set only once the file is loaded. A part that cannot be read afterwards stays empty
      // without losing the others.
      link.emplace();
      char text[MAX_PATH + 1] = {};
      // The raw path keeps environment variables as the link stores them, unexpanded.
      if (SUCCEEDED(shellLink->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) link->path = text;
      if (SUCCEEDED(shellLink->GetArguments(text, MAX_PATH))) link->arguments = text;
      if (SUCCEEDED(shellLink->GetWorkingDirectory(text, MAX_PATH))) link->workingFolder = text;
    }
    persist->Release();
  }
  shellLink->Release();
  return link;
}

void RemoveInstallerCopy(const std::string& fileName) {
  char folder[MAX_PATH + 1] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  const std::string copy = std::string(folder) + "\\" + fileName;
  DeleteFileA(copy.c_str());
  HKEY counts;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &counts) == ERROR_SUCCESS) {
    // The shared count is a value named after the file's full path, hence the same text as for the
    // deletion.
    RegDeleteValueA(counts, copy.c_str());
    RegCloseKey(counts);
  }
}

}  // namespace testing_support
