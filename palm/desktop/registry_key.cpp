#include "palm/desktop/registry_key.h"

#include <cstring>

#include "palm/desktop/desktop_state.h"
#include "platform/registry_subkeys.h"

namespace palm_desktop {

namespace {

// The registry refuses a path that begins with a backslash.
std::string Relative(const std::string& path) {
  // "\\Software\X" becomes "Software\X"; a path of backslashes alone becomes empty.
  std::size_t start = 0;
  while (start < path.size() && path[start] == '\\') ++start;
  return path.substr(start);
}

}  // namespace

std::optional<RegistryKey> RegistryKey::Open(const std::string& path) {
  win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_CURRENT_USER, Relative(path), KEY_READ | KEY_WRITE);
  if (!key) return std::nullopt;
  return RegistryKey(std::move(key));
}

RegistryKey RegistryKey::Create(const std::string& path, bool* created) {
  win32_kit::RegistryKey key =
      win32_kit::RegistryKey::Create(HKEY_CURRENT_USER, Relative(path), KEY_READ | KEY_WRITE, created);
  if (!key)
    throw EDesktopState("cannot make the registry key HKEY_CURRENT_USER\\" + path + " (error " +
                        std::to_string(key.Error()) + ")");
  return RegistryKey(std::move(key));
}

bool RegistryKey::DeleteTree(const std::string& path) {
  // Given a subkey, RegDeleteTree removes that key itself as well.
  return RegDeleteTreeA(HKEY_CURRENT_USER, Relative(path).c_str()) == ERROR_SUCCESS;
}

std::optional<std::string> RegistryKey::Text(const char* name) const {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  std::string value(size, '\0');
  if (RegQueryValueExA(Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.resize(strnlen(value.data(), size));
  return value;
}

std::optional<std::uint32_t> RegistryKey::Number(const char* name) const {
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExA(Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return std::nullopt;
  return value;
}

void RegistryKey::SetText(const char* name, const std::string& value) const {
  const LONG result = RegSetValueExA(Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  if (result != ERROR_SUCCESS)
    throw EDesktopState(std::string("cannot write the registry value ") + name + " (error " +
                        std::to_string(result) + ")");
}

void RegistryKey::SetNumber(const char* name, std::uint32_t value) const {
  const DWORD data = value;
  const LONG result =
      RegSetValueExA(Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  if (result != ERROR_SUCCESS)
    throw EDesktopState(std::string("cannot write the registry value ") + name + " (error " +
                        std::to_string(result) + ")");
}

bool RegistryKey::DeleteValue(const char* name) const {
  return RegDeleteValueA(Get(), name) == ERROR_SUCCESS;
}

std::vector<std::string> RegistryKey::SubkeyNames() const {
  // Other processes register and remove conduits in the same list meanwhile.
  return platform::SubkeyNames(Get());
}

std::vector<std::string> RegistryKey::ValueNames() const {
  std::vector<std::string> names;
  std::vector<char> name(32768);
  for (DWORD i = 0;; ++i) {
    DWORD length = static_cast<DWORD>(name.size());
    const LONG result = RegEnumValueA(Get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name.data(), length);
  }
  return names;
}

}  // namespace palm_desktop
