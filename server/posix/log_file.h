#pragma once
// Kadrel.log as the daemon writes it: each line appended, ended with CR LF,
// the moment it is logged, and the empty line that ends the run's block at
// stop. Reopen lets go of the file and makes a new one at the next line, so
// that logrotate can move the file away and signal (no copytruncate, which
// loses the lines written between its copy and its cut). Nothing of the log is kept in memory but what the file has refused
// (a full disk, say): those bytes go out first with the next line, so that
// nothing is lost while the file cannot take them.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/exception.h"

namespace kadreld {

class LogFile {
public:
  // Opens the file for appending. A missing file is made with the first
  // line, so that a daemon that never starts leaves none behind; its folder
  // must be writable already. Throws ESystemError naming the file.
  explicit LogFile(std::string path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::string& Path() const { return path_; }

  // Appends the line and CR LF. Returns the system's reason when the bytes
  // could not all be written (they are kept for the next attempt), else "".
  std::string Append(std::string_view line);
  // Appends the empty line that ends the block. Throws ESystemError when
  // bytes of the log are still unwritten.
  void EndBlock();
  // Closes the file; the next line opens (or makes) it again by its path.
  void Reopen();

private:
  std::string WriteKept();
  // -1 when the file cannot be opened; errno says why.
  int OpenForAppending(bool create);

  std::string path_;
  std::mutex mutex_;  // Reopen comes from the signal's thread, lines from the workers'
  int fd_ = -1;
  std::string unwritten_;
};

}  // namespace kadreld
