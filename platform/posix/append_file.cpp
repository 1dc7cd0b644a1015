#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/path.h"

namespace platform {

AppendFile::~AppendFile() { Close(); }

int AppendFile::Open(const std::string& path, bool create) {
  Close();
  // O_APPEND: another program appending to the same file never interleaves
  // inside a write of ours.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  return fd_ < 0 ? errno : 0;
}

bool AppendFile::IsOpen() const { return fd_ >= 0; }

int AppendFile::Write(const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  while (written < size) {
    ssize_t n = ::write(fd_, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

void AppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int ProbeAppendable(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return 0;
  }
  if (errno != ENOENT) return errno;
  std::string folder = ParentFolder(path);
  if (folder.empty()) folder = path.compare(0, 1, "/") == 0 ? "/" : ".";
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace platform
