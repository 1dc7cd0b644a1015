#pragma once
// Kadrel.log as both servers write it: each line appended, ended with CR LF,
// the moment it is logged, and the empty line that ends the run's block at
// the end of the run. Nothing of the log is kept in memory but what the
// file has refused (a full disk, say): those bytes go out first with the
// next line, so that nothing is lost while the file cannot take them. A
// crash or a power cut costs no line that was logged.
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

private:
  std::string WriteKept();

  std::string path_;
  platform::AppendFile file_;
  std::string unwritten_;
};

}  // namespace server
