/*
 * Appends bytes to a file through one owned handle, and can test beforehand whether a path could
 * be appended to. Outcomes are returned as Windows error codes, 0 meaning success.
 */
#include "platform/append_file.h"

#include <windows.h>

#include "platform/path.h"

namespace platform {
namespace {

// Append-only access: the system puts every write at the end of the file,
// also beside another writer; readers, and a rename for rotation, are let in.
HANDLE OpenForAppending(const std::string& path, DWORD disposition) {
  return CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

AppendFile::~AppendFile() { Close(); }

int AppendFile::Open(const std::string& path, bool create) {
  // The old file is closed first, so a failed Open leaves the object closed.
  Close();
  HANDLE h = OpenForAppending(path, create ? OPEN_ALWAYS : OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  handle_ = h;
  return 0;
}

bool AppendFile::IsOpen() const { return handle_ != nullptr; }

// On failure `written` still tells how many bytes went out before the error.
int AppendFile::Write(const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  while (written < size) {
    DWORD n = 0;
    if (!WriteFile(handle_, data + written, static_cast<DWORD>(size - written), &n, nullptr))
      return static_cast<int>(GetLastError());
    // Without this, a write that succeeds but takes nothing would loop forever.
    if (n == 0) return ERROR_DISK_FULL;
    written += n;
  }
  return 0;
}

void AppendFile::Close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
}

// Creates nothing: a missing file passes when its parent is an existing folder, with an empty
// parent taken as the current one.
int ProbeAppendable(const std::string& path) {
  HANDLE h = OpenForAppending(path, OPEN_EXISTING);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return 0;
  }
  DWORD code = GetLastError();
  if (code != ERROR_FILE_NOT_FOUND) return static_cast<int>(code);
  std::string folder = ParentFolder(path);
  DWORD attributes = GetFileAttributesA(folder.empty() ? "." : folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_PATH_NOT_FOUND;
}

}  // namespace platform
