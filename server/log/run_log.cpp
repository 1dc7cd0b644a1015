/*
 * Collects stamped lines in memory during the run, then writes them to the log file as one block.
 */
#include "server/log/run_log.h"

#include "platform/file.h"
#include "server/log/log_time.h"

namespace server {

std::string LogLine(const platform::LocalDateTime& time, std::string_view text) {
  return LogTimeStamp(time, SystemLongTimeFormat()) + " : " + std::string(text);
}

// The returned reference holds only until the next Add, which may move the stored lines.
const std::string& RunLog::Add(std::string_view text) {
  lines_.push_back(LogLine(platform::NowLocal(), text));
  return lines_.back();
}

void RunLog::AppendTo(const std::string& path) const {
  std::string block;
  for (const std::string& line : lines_) block.append(line).append("\r\n");
  block.append("\r\n");
  platform::File file(path, platform::FileExists(path) ? platform::File::Mode::OpenExisting
                                                       : platform::File::Mode::CreateNew);
  // Writing at the current size keeps the logs of earlier runs.
  file.WriteAt(file.Size(), block.data(), block.size());
  file.Close();
}

}  // namespace server
