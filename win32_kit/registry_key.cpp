#include "win32_kit/registry_key.h"

#include <cstring>

namespace win32_kit {

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    Close();
    key_ = std::exchange(other.key_, nullptr);
    error_ = other.error_;
  }
  return *this;
}

RegistryKey RegistryKey::Open(HKEY root, const std::string& path, REGSAM access) {
  RegistryKey key;
  key.error_ = RegOpenKeyExA(root, path.c_str(), 0, access, &key.key_);
  if (key.error_ != ERROR_SUCCESS) key.key_ = nullptr;
  return key;
}

RegistryKey RegistryKey::Create(HKEY root, const std::string& path, REGSAM access, bool* created) {
  RegistryKey key;
  DWORD disposition = 0;
  key.error_ = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key.key_,
                               &disposition);
  if (key.error_ != ERROR_SUCCESS) key.key_ = nullptr;
  if (created) *created = key.key_ && disposition == REG_CREATED_NEW_KEY;
  return key;
}

void RegistryKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

std::optional<std::string> ReadStringValue(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  std::string value(size, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.resize(strnlen(value.data(), size));
  return value;
}

}  // namespace win32_kit
