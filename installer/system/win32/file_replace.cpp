#include "installer/system/win32/file_replace.h"

#include <windows.h>

#include <exception>

#include "installer/byte_size_text.h"
#include "installer/system/win32/pending_file_operations.h"
#include "platform/directory.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"

namespace installer {

namespace {

bool CanOpenAlone(const std::string& path, DWORD access) {
  HANDLE h = CreateFileA(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

void ClearReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

[[noreturn]] void FailCopy(const std::string& source, const std::string& target, DWORD code) {
  throw ESystemError("Cannot copy \"" + source + "\" to \"" + target + "\": " +
                         platform::SystemErrorText(static_cast<int>(code)),
                     static_cast<int>(code));
}

// The copy that replaces a file in use at the next restart: a fresh file in
// the target's own folder, so the delayed move stays on one drive.
int ScheduleReplacement(const std::string& source, const std::string& target) {
  const std::string parent = platform::ParentFolder(target);
  const std::string folder = parent.empty() ? std::string(".") : parent;
  char copy[MAX_PATH + 1] = {};
  if (!GetTempFileNameA(folder.c_str(), "cvn", 0, copy)) return kFileFailed;  // its reason stays the last error
  if (CopyFileA(source.c_str(), copy, FALSE)) {
    ClearReadOnly(copy);
    if (MoveFileExA(copy, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT))
      return kFileDeferred;
  }
  const DWORD reason = GetLastError();
  DeleteFileA(copy);
  SetLastError(reason);
  return kFileFailed;
}

}  // namespace

bool IsFileInUse(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (CanOpenAlone(path, GENERIC_READ | GENERIC_WRITE)) return false;
  if (attributes & FILE_ATTRIBUTE_READONLY) return !CanOpenAlone(path, GENERIC_READ);
  return true;
}

void CopyFileQuietly(const std::string& source, const std::string& target) {
  if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, source.c_str(), -1, target.c_str(), -1) == CSTR_EQUAL)
    return;
  if (!platform::FileExists(source)) FailCopy(source, target, ERROR_FILE_NOT_FOUND);
  const std::string folder = platform::ParentFolder(target);
  if (!folder.empty()) {
    try {
      platform::MakeDirectories(folder);
    } catch (const ESystemError& e) {
      FailCopy(source, target, static_cast<DWORD>(e.Code()));
    }
  }
  ClearReadOnly(target);
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) FailCopy(source, target, GetLastError());
}

int InstallFileOrSchedule(const std::string& source, const std::string& target) {
  try {
    if (platform::FileExists(target) && IsFileInUse(target)) return ScheduleReplacement(source, target);
    CopyFileQuietly(source, target);
    ClearReadOnly(target);
    return kFileDone;
  } catch (const ESystemError& e) {
    SetLastError(static_cast<DWORD>(e.Code()));
    return kFileFailed;
  } catch (const std::exception&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return kFileFailed;
  }
}

int DeleteFileOrSchedule(const std::string& path) {
  // A replacement still waiting for the restart would bring the file back.
  CancelPendingReplacements(path);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return kFileDone;
  if (DeleteFileA(path.c_str())) return kFileDone;
  return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? kFileDeferred : kFileFailed;
}

std::string FileSizeText(const std::string& path) {
  if (!platform::FileExists(path)) return "";
  return FormatByteSize(platform::FileSizeOf(path));
}

}  // namespace installer
