#pragma once
// The one owner of an opened registry key: closed with its object, whatever
// path the code takes. An empty owner stands for a key that could not be
// opened, with the registry's reason kept beside it.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace win32_kit {

class RegistryKey {
public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept
      : key_(std::exchange(other.key_, nullptr)), error_(other.error_) {}
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() { Close(); }

  // The key at `path` below `root` (an open key or a predefined one).
  static RegistryKey Open(HKEY root, const std::string& path, REGSAM access);
  // The same, making the key and the missing ones above it; `created` tells
  // whether it is new.
  static RegistryKey Create(HKEY root, const std::string& path, REGSAM access, bool* created = nullptr);

  HKEY Get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }
  // ERROR_SUCCESS when the key is open, else why it could not be.
  LONG Error() const { return error_; }
  // Closes the key before the owner goes (so that it can be deleted).
  void Close();

private:
  HKEY key_ = nullptr;
  LONG error_ = ERROR_INVALID_HANDLE;
};

// A string value of an open key (REG_SZ, or REG_EXPAND_SZ unexpanded) up
// to its first zero; nothing when it is missing or of another type.
std::optional<std::string> ReadStringValue(HKEY key, const char* name);

}  // namespace win32_kit
