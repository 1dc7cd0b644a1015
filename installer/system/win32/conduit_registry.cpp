#include "installer/system/win32/conduit_registry.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "installer/conduit_registry_error.h"
#include "installer/path_text.h"
#include "platform/registry_subkeys.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

// The part after the last backslash, slash or drive colon, in lower case.
std::string LowerFileNamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (!name.empty()) CharLowerBuffA(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

std::optional<std::string> ReadText(HKEY key, const char* subkey, const char* name) {
  const win32_kit::RegistryKey sub = win32_kit::RegistryKey::Open(key, subkey, KEY_QUERY_VALUE);
  if (!sub) return std::nullopt;
  return win32_kit::ReadStringValue(sub.Get(), name);
}

std::vector<const char*> ValueNames(int kind) {
  switch (kind) {
    case kConduitClassName: return {"ClassName"};
    case kConduitComClient: return {"COMClient"};
    default: return {"conduit", "COMClient", "ClassName"};
  }
}

// The list key below HKEY_CURRENT_USER, opened for reading.
win32_kit::RegistryKey OpenConduitList(const std::string& normal) {
  // The registry refuses a path that begins with a backslash.
  std::string open = normal;
  while (!open.empty() && open.front() == '\\') open.erase(0, 1);
  return win32_kit::RegistryKey::Open(HKEY_CURRENT_USER, open, KEY_READ);
}

bool IsApplicationKey(const std::string& name) {
  return name.size() >= 11 &&
         CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), 11, "application", 11) == CSTR_EQUAL;
}

}  // namespace

std::string FindCreatorRegistryKey(const std::string& keyPath, std::uint32_t creator) {
  const std::string normal = NormalizeKeyPath(keyPath);
  const win32_kit::RegistryKey key = OpenConduitList(normal);
  if (!key) return {};
  for (const std::string& name : platform::SubkeyNames(key.Get())) {
    if (!IsApplicationKey(name)) continue;
    const win32_kit::RegistryKey sub = win32_kit::RegistryKey::Open(key.Get(), name, KEY_QUERY_VALUE);
    DWORD value = 0, size = sizeof value, type = 0;
    if (sub &&
        RegQueryValueExA(sub.Get(), "Creator", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && value == creator)
      return normal + name;
  }
  return {};
}

std::string FindConduitRegistryKey(const std::string& keyPath, const std::string& fileName, int kind) {
  const std::string normal = NormalizeKeyPath(keyPath);
  const win32_kit::RegistryKey key = OpenConduitList(normal);
  if (!key) throw EConduitRegistryError("Problem Finding Registry Key");
  const std::string wanted = LowerFileNamePart(fileName);
  std::string sameFile, sameName;
  // Other programs may register or remove conduits meanwhile.
  for (const std::string& name : platform::SubkeyNames(key.Get())) {
    if (!IsApplicationKey(name)) continue;
    for (const char* valueName : ValueNames(kind)) {
      const std::optional<std::string> value = ReadText(key.Get(), name.c_str(), valueName);
      if (!value || LowerFileNamePart(*value) != wanted) continue;
      if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, value->c_str(), -1, fileName.c_str(), -1) == CSTR_EQUAL) {
        sameFile = normal + name;
        break;
      }
      if (sameName.empty()) sameName = normal + name;
    }
    if (!sameFile.empty()) break;
  }
  return sameFile.empty() ? sameName : sameFile;
}

}  // namespace installer
