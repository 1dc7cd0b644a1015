#pragma once
// A registry key below HKEY_CURRENT_USER, closed with its object, and the
// few value kinds the Palm Desktop stand-in keeps (8-bit texts, numbers).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win32_kit/registry_key.h"

namespace palm_desktop {

class RegistryKey {
public:
  RegistryKey() = default;

  // Nothing when the key is not there.
  static std::optional<RegistryKey> Open(const std::string& path);
  // Makes the key and the missing ones above it; `created` tells whether it is new.
  // Throws EDesktopState when the registry refuses.
  static RegistryKey Create(const std::string& path, bool* created = nullptr);
  // Removes the key with everything below it; true when it was there.
  static bool DeleteTree(const std::string& path);

  std::optional<std::string> Text(const char* name) const;
  std::optional<std::uint32_t> Number(const char* name) const;
  void SetText(const char* name, const std::string& value) const;
  void SetNumber(const char* name, std::uint32_t value) const;
  // True when the value was there.
  bool DeleteValue(const char* name) const;
  std::vector<std::string> SubkeyNames() const;
  std::vector<std::string> ValueNames() const;

private:
  explicit RegistryKey(win32_kit::RegistryKey key) : key_(std::move(key)) {}
  HKEY Get() const { return key_.Get(); }
  win32_kit::RegistryKey key_;
};

}  // namespace palm_desktop
