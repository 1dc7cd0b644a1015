/*
 * Builds a log line by putting the formatted time stamp before the text.
 */
#include "server/log/run_log.h"

#include "server/log/log_time.h"

namespace server {

std::string LogLine(const platform::LocalDateTime& time, std::string_view text) {
  return LogTimeStamp(time, SystemLongTimeFormat()) + " : " + std::string(text);
}

}  // namespace server
