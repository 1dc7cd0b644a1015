#pragma once
// Kadrel.log as both servers write it: each line appended, ended with CR LF,
// the moment it is logged, and the empty line that ends the run's block at
// the end of the run. Nothing of the log is kept in memory but what the
// file has refused (a full disk, say): those bytes go out first with the
// next line, so that nothing is lost while the file cannot take them. A
// crash or a power cut costs no line that was logged. Reopen lets go of
// the file and makes a new one at the next line, so that logrotate can move
// the file away and signal (no copytruncate, which loses the lines written
// between its copy and its cut).
#include <mutex>
#include <string>
#include <string_view>

#include "platform/append_file.h"
#include "platform/exception.h"

namespace server {

class LogFile {
public:
  // Nothing is opened yet: a missing file is made with the first line.
  explicit LogFile(std::string path);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::string& Path() const { return path_; }

  // Opens the file when it is there, else makes sure that its folder would
  // take it (nothing is made, so that a server that never starts leaves no
  // file behind). Throws ESystemError naming the file.
  void OpenOrCheck();
  // Appends the line and CR LF. Returns the system's reason when the bytes
  // could not all be written (they are kept for the next attempt), else "".
  std::string Append(std::string_view line);
  // Appends the empty line that ends the block. Throws ESystemError when
  // bytes of the log are still unwritten; the empty line then waits for the
  // next call, so that a block is never ended before its last line.
  void EndBlock();
  // Closes the file; the next line opens (or makes) it again by its path.
  void Reopen();

private:
  std::string WriteKept();

  std::string path_;
  std::mutex mutex_;  // Reopen may come from another thread than the lines
  platform::AppendFile file_;
  std::string unwritten_;
};

}  // namespace server
