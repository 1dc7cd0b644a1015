/*
 * Gives one owner at a time access to a file through a descriptor, guarded by an advisory lock
 * taken on opening. Reads and writes carry their own offset, so no call depends on a position left
 * by another. A failed system call, or a code supplied by FileFault, leaves its reason in errno,
 * which Fail turns into an ESystemError. The functions that take only a path report failure in
 * their result instead.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_fault_seam.h"

namespace platform {
namespace {

// The lock is let go before the descriptor: the kernel drops a lock only
// with the last reference to the open file, and another thread that forks,
// or a program that looks into /proc, can hold one a moment past close(),
// so that opening the file again at once would find it "in use".
int UnlockAndClose(int fd) {
  ::flock(fd, LOCK_UN);
  return ::close(fd);
}

}  // namespace

File::File(const std::string& path, Mode mode) : path_(path) {
  if (mode == Mode::CreateNew) {
    // An injected fault comes before open, so no file is made.
    if (std::optional<int> code = FileFault("FileCreate")) {
      errno = *code;
      Fail("create");
    }
  }
  int flags = O_RDWR | O_CLOEXEC | (mode == Mode::CreateNew ? O_CREAT | O_EXCL : 0);
  fd_ = ::open(path.c_str(), flags, 0644);
  const char* what = mode == Mode::CreateNew ? "create" : "open";
  if (fd_ < 0) Fail(what);
  // Windows opens these files unshared; an advisory lock gives the same
  // one-owner rule between our own programs.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno. The descriptor is closed by hand because the
    // destructor does not run for a constructor that throws.
    int code = errno;
    ::close(fd_);
    fd_ = -1;
    throw ESystemError("Cannot " + std::string(what) + " file \"" + path_ +
                           "\": the file is in use by another program (" + SystemErrorText(code) + ")",
                       code);
  }
}

// The source is left with -1, so only one object closes the descriptor.
File::File(File&& other) noexcept : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) UnlockAndClose(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) UnlockAndClose(fd_);
}

bool File::IsOpen() const { return fd_ >= 0; }

void File::Fail(const char* what) {
  // Read before the message is built, since that work may change errno.
  int code = errno;
  throw ESystemError("Cannot " + std::string(what) + " file \"" + path_ + "\": " + SystemErrorText(code), code);
}

// Stops short only at the end of the file: with 100 bytes, offset 90 and size 20, one pread gives
// 10, the next 0, and the result is 10.
std::size_t File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void File::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (std::optional<int> code = FileFault("FileWrite")) {
    errno = *code;
    Fail("write");
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd_, static_cast<const char*>(data) + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t File::Size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("read");
  return static_cast<std::uint64_t>(st.st_size);
}

void File::Truncate(std::uint64_t size) {
  if (std::optional<int> code = FileFault("FileTruncate")) {
    errno = *code;
    Fail("write");
  }
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("write");
}

// The descriptor is given up before closing, so a second call does nothing and the destructor
// cannot close a reused number, even after a throw.
void File::Close() {
  if (fd_ < 0) return;
  int fd = std::exchange(fd_, -1);
  int result = UnlockAndClose(fd);
  // Applied after the real close, so an injected failure still releases the file and its lock.
  if (std::optional<int> code = FileFault("FileClose")) {
    result = -1;
    errno = *code;
  }
  if (result != 0) Fail("close");
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A missing file, an empty one and a folder all give 0.
std::uint64_t FileSizeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || DirectoryExists(path); }

std::string SystemErrorText(int code) { return std::strerror(code); }

}  // namespace platform
