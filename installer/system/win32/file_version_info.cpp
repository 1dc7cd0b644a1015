#include "installer/system/win32/file_version_info.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/exception.h"
#include "platform/file.h"

namespace installer {

FileVersion GetFileVersionNumbers(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<unsigned char> info(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, info.data()) ||
      !VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
      fixedSize < sizeof(VS_FIXEDFILEINFO))
    throw Exception("Can't get file version information for " + path);
  return VersionFromWords(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

namespace {

// Only a program image ("MZ" first) carries a version resource: two bytes
// tell, where the version calls would map the whole file.
bool IsProgramImage(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // let the version calls say why
  char start[2] = {};
  DWORD read = 0;
  const bool image = ReadFile(file, start, sizeof start, &read, nullptr) && read == sizeof start && start[0] == 'M' &&
                     start[1] == 'Z';
  CloseHandle(file);
  return image;
}

}  // namespace

std::optional<FileVersion> FindFileVersionNumbers(const std::string& path) {
  if (!IsProgramImage(path)) return std::nullopt;
  try {
    return GetFileVersionNumbers(path);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::string GetFileVersionText(const std::string& path) { return VersionText(GetFileVersionNumbers(path)); }

bool IsNewerVersion(const std::string& sourcePath, const std::string& targetPath) {
  if (!platform::FileExists(targetPath)) return true;
  return IsNewerVersion(GetFileVersionNumbers(sourcePath), std::optional{GetFileVersionNumbers(targetPath)});
}

}  // namespace installer
