#include "server/log/log_file.h"

#include "platform/file.h"

namespace server {

LogFile::LogFile(std::string path) : path_(std::move(path)) {}

void LogFile::OpenOrCheck() {
  int code = file_.Open(path_, false);
  if (code != 0) code = platform::ProbeAppendable(path_);
  if (code != 0)
    throw ESystemError("Cannot open the log file \"" + path_ + "\": " + platform::SystemErrorText(code), code);
}

std::string LogFile::Append(std::string_view line) {
  std::lock_guard lock(mutex_);
  unwritten_.append(line).append("\r\n");
  return WriteKept();
}

void LogFile::Reopen() {
  std::lock_guard lock(mutex_);
  file_.Close();
}

void LogFile::EndBlock() {
  std::lock_guard lock(mutex_);
  auto Fail = [this](const std::string& reason) {
    return ESystemError("Cannot write the log file \"" + path_ + "\": " + reason + " (" +
                            std::to_string(unwritten_.size()) + " bytes of the log are not in it)",
                        0);
  };
  std::string reason = WriteKept();
  if (!reason.empty()) throw Fail(reason);
  unwritten_ = "\r\n";
  reason = WriteKept();
  if (reason.empty()) return;
  ESystemError error = Fail(reason);
  // The lines are all in; the empty line comes again with the next end.
  unwritten_.clear();
  throw error;
}

std::string LogFile::WriteKept() {
  if (unwritten_.empty()) return {};
  if (!file_.IsOpen()) {
    if (int code = file_.Open(path_, true); code != 0) return platform::SystemErrorText(code);
  }
  std::size_t done = 0;
  int code = file_.Write(unwritten_.data(), unwritten_.size(), done);
  unwritten_.erase(0, done);
  if (code != 0) {
    // Opened anew at the next line: the file may have been replaced meanwhile.
    file_.Close();
    return platform::SystemErrorText(code);
  }
  // Kept small: a long run must not hold on to the room of one burst.
  if (unwritten_.capacity() > 64 * 1024) unwritten_.shrink_to_fit();
  return {};
}

}  // namespace server
