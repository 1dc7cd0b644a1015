#include "installer/system/win32/shared_file_count.h"

#include <windows.h>

#include "installer/system/win32/file_replace.h"

namespace installer {

namespace {

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class Key {
public:
  Key(REGSAM access, bool create) {
    const LONG result = create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 access, nullptr, &key_, nullptr)
                               : RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, access, &key_);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

std::optional<std::uint32_t> Read(HKEY key, const std::string& path) {
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return std::nullopt;
  return value;
}

void Write(HKEY key, const std::string& path, DWORD value) {
  RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

}  // namespace

void IncrementSharedFileCount(const std::string& path) {
  Key key(KEY_QUERY_VALUE | KEY_SET_VALUE, true);
  if (!key.get()) return;
  Write(key.get(), path, Read(key.get(), path).value_or(0) + 1);
}

void DecrementSharedFileCount(const std::string& path) {
  Key key(KEY_QUERY_VALUE | KEY_SET_VALUE, false);
  const std::optional<std::uint32_t> count = key.get() ? Read(key.get(), path) : std::nullopt;
  if (count && *count > 1) {
    Write(key.get(), path, *count - 1);
    return;
  }
  DeleteFileOrSchedule(path);
  if (key.get()) RegDeleteValueA(key.get(), path.c_str());
}

std::optional<std::uint32_t> SharedFileCount(const std::string& path) {
  Key key(KEY_QUERY_VALUE, false);
  return key.get() ? Read(key.get(), path) : std::nullopt;
}

}  // namespace installer
