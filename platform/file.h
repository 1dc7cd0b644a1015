#pragma once
// A file opened for reading and writing by one owner at a time, with
// positioned reads and writes (the callers keep their own buffers).
// Failures raise ESystemError with the system's message and the path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/exception.h"

namespace platform {

class File {
public:
  enum class Mode {
    CreateNew,     // fails when the file exists
    OpenExisting,  // fails when it is missing or opened by someone else
  };

  File() = default;
  File(const std::string& path, Mode mode);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool IsOpen() const;
  const std::string& Path() const { return path_; }

  // Reads up to `size` bytes at `offset`; returns how many were read, fewer
  // only at the end of the file.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size);
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  std::uint64_t Size();
  void Truncate(std::uint64_t size);
  void Close();

private:
  [[noreturn]] void Fail(const char* what);

  std::string path_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

bool FileExists(const std::string& path);
// Size in bytes of a file; 0 when it is missing or cannot be read.
std::uint64_t FileSizeOf(const std::string& path);
bool DirectoryExists(const std::string& path);
// Deletes a file; false when it is missing or cannot be deleted.
bool RemoveFile(const std::string& path);
// Creates one folder (its parent must exist); true when it exists afterwards.
bool MakeDirectory(const std::string& path);

// The system's message for an error code, without a trailing line break.
std::string SystemErrorText(int code);

}  // namespace platform
