#include "installer/system/win32/shared_file_count.h"

#include <windows.h>

#include "installer/system/win32/file_replace.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

win32_kit::RegistryKey SharedDllsKey(REGSAM access, bool create) {
  return create ? win32_kit::RegistryKey::Create(HKEY_LOCAL_MACHINE, kSharedDlls, access)
                : win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, kSharedDlls, access);
}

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
  const win32_kit::RegistryKey key = SharedDllsKey(KEY_QUERY_VALUE | KEY_SET_VALUE, true);
  if (!key.Get()) return;
  Write(key.Get(), path, Read(key.Get(), path).value_or(0) + 1);
}

int DecrementSharedFileCount(const std::string& path) {
  const win32_kit::RegistryKey key = SharedDllsKey(KEY_QUERY_VALUE | KEY_SET_VALUE, false);
  const std::optional<std::uint32_t> count = key.Get() ? Read(key.Get(), path) : std::nullopt;
  if (count && *count > 1) {
    Write(key.Get(), path, *count - 1);
    return kFileDone;
  }
  const int deleted = DeleteFileOrSchedule(path);
  if (key.Get()) RegDeleteValueA(key.Get(), path.c_str());
  return deleted;
}

void LowerSharedFileCount(const std::string& path) {
  const win32_kit::RegistryKey key = SharedDllsKey(KEY_QUERY_VALUE | KEY_SET_VALUE, false);
  const std::optional<std::uint32_t> count = key.Get() ? Read(key.Get(), path) : std::nullopt;
  if (count && *count > 1) Write(key.Get(), path, *count - 1);
}

std::optional<std::uint32_t> SharedFileCount(const std::string& path) {
  const win32_kit::RegistryKey key = SharedDllsKey(KEY_QUERY_VALUE, false);
  return key.Get() ? Read(key.Get(), path) : std::nullopt;
}

}  // namespace installer
