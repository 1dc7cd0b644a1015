/*
 * Appends log lines to a file and keeps in memory what the file would not take. Each new line is
 * added to the kept text first and the whole is then written, so lines reach the file in order
 * after a failure. The file is opened at the first write that finds it closed, which is also how
 * reopening works. One mutex guards the descriptor and the kept text.
 */
#include "server/posix/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"

namespace kadreld {

namespace {

std::string FolderOf(const std::string& file) {
  // "/var/log/k.log" gives "/var/log", "/k.log" gives "/" and "k.log" gives ".".
  std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

LogFile::LogFile(std::string path) : path_(std::move(path)) {
  int code = 0;
  if (OpenForAppending(false) < 0) {
    code = errno;
    // A missing file is no failure if its folder allows making one; it is not created until the
    // first write.
    if (code == ENOENT) code = ::access(FolderOf(path_).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
  }
  if (code != 0)
    throw ESystemError("Cannot open the log file \"" + path_ + "\": " + platform::SystemErrorText(code), code);
}

int LogFile::OpenForAppending(bool create) {
  // O_APPEND: another program appending to the same file never interleaves
  // inside a line of ours.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  return fd_;
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LogFile::Append(std::string_view line) {
  std::lock_guard lock(mutex_);
  unwritten_.append(line).append("\r\n");
  return WriteKept();
}

void LogFile::Reopen() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  // Only closes: the next write finds -1 and opens the path again, creating the file if it has
  // been moved away.
  fd_ = -1;
}

void LogFile::EndBlock() {
  std::lock_guard lock(mutex_);
  unwritten_.append("\r\n");
  std::string reason = WriteKept();
  if (!reason.empty())
    throw ESystemError("Cannot write the log file \"" + path_ + "\": " + reason + " (" +
                           std::to_string(unwritten_.size()) + " bytes of the log are not in it)",
                       0);
}

// The caller must hold mutex_. Returns an empty text on success, else the reason.
std::string LogFile::WriteKept() {
  if (fd_ < 0 && OpenForAppending(true) < 0) return platform::SystemErrorText(errno);
  std::size_t done = 0;
  while (done < unwritten_.size()) {
    ssize_t n = ::write(fd_, unwritten_.data() + done, unwritten_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string reason = platform::SystemErrorText(n < 0 ? errno : ENOSPC);
      // Drops just the bytes already written, so the next attempt carries on in mid-line without
      // repeating any.
      unwritten_.erase(0, done);
      return reason;
    }
    done += static_cast<std::size_t>(n);
  }
  unwritten_.clear();
  // Kept small: a long run must not hold on to the room of one burst.
  if (unwritten_.capacity() > 64 * 1024) unwritten_.shrink_to_fit();
  return {};
}

}  // namespace kadreld
