/*
 * Gives exclusive access to a file through a Windows handle, with a null handle meaning closed.
 * Each read and write states its own offset, while truncation moves the file pointer. Failures
 * pass through the thread's last error, set by the system or from a FileFault code, and Fail turns
 * it into an ESystemError. The functions that take only a path report failure in their result
 * instead.
 */
#include "platform/file.h"

#include <windows.h>

#include <utility>

#include "platform/file_fault_seam.h"

namespace platform {

File::File(const std::string& path, Mode mode) : path_(path) {
  if (mode == Mode::CreateNew) {
    if (std::optional<int> code = FileFault("FileCreate")) {
      SetLastError(static_cast<DWORD>(*code));
      Fail("create");
    }
  }
  DWORD disposition = mode == Mode::CreateNew ? CREATE_NEW : OPEN_EXISTING;
  // Share mode 0 refuses every other open for reading, writing or deleting while this handle
  // lives.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE never reaches handle_, so testing against null is enough elsewhere.
  if (h == INVALID_HANDLE_VALUE) Fail(mode == Mode::CreateNew ? "create" : "open");
  handle_ = h;
}

File::File(File&& other) noexcept : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_) CloseHandle(handle_);
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

File::~File() {
  if (handle_) CloseHandle(handle_);
}

bool File::IsOpen() const { return handle_ != nullptr; }

void File::Fail(const char* what) {
  // Taken before the message is built, since other calls may replace the last error.
  DWORD code = GetLastError();
  throw ESystemError("Cannot " + std::string(what) + " file \"" + path_ + "\": " + SystemErrorText(code),
                     static_cast<int>(code));
}

namespace {
// Splits the offset into two 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}
}  // namespace

std::size_t File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD n = 0;
    if (!ReadFile(handle_, static_cast<char*>(buffer) + done, static_cast<DWORD>(size - done), &n, &at)) {
      // A read with an explicit offset at or past the end fails with this code instead of giving
      // zero bytes, so it ends the loop as a short read.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      Fail("read");
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

void File::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (std::optional<int> code = FileFault("FileWrite")) {
    SetLastError(static_cast<DWORD>(*code));
    Fail("write");
  }
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD n = 0;
    if (!WriteFile(handle_, static_cast<const char*>(data) + done, static_cast<DWORD>(size - done), &n, &at))
      Fail("write");
    done += n;
  }
}

std::uint64_t File::Size() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) Fail("read");
  return static_cast<std::uint64_t>(size.QuadPart);
}

void File::Truncate(std::uint64_t size) {
  if (std::optional<int> code = FileFault("FileTruncate")) {
    SetLastError(static_cast<DWORD>(*code));
    Fail("write");
  }
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer must be moved first.
  // Leaving it there does not disturb ReadAt or WriteAt.
  if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) Fail("write");
}

void File::Close() {
  if (!handle_) return;
  // Cleared before closing, so neither a second Close nor the destructor touches the handle again,
  // even when this call throws.
  HANDLE h = std::exchange(handle_, nullptr);
  bool closed = CloseHandle(h) != 0;
  // The handle is already closed here; an injected fault changes only what is reported.
  if (std::optional<int> code = FileFault("FileClose")) {
    closed = false;
    SetLastError(static_cast<DWORD>(*code));
  }
  if (!closed) Fail("close");
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint64_t FileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

// A folder that already exists counts as success, but a missing parent does not get created.
bool MakeDirectory(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != 0 || DirectoryExists(path);
}

std::string SystemErrorText(int code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A code the system has no text for, say 99999, gives "system error 99999".
  std::string message = n && text ? std::string(text, n) : "system error " + std::to_string(code);
  if (text) LocalFree(text);
  // System messages end in a line break, which would split the exception texts built around them.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

}  // namespace platform
