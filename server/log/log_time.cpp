/*
 * Builds the stamp for log lines from a fixed date layout and the host's long time format.
 */
#include "server/log/log_time.h"

#include <cstdio>

#include "platform/date_time_text.h"

namespace server {

const platform::HostTimeFormat& SystemLongTimeFormat() {
  // Initialised on the first call, once even with several threads; a later change of the system's
  // format is not picked up during the run.
  static const platform::HostTimeFormat format = platform::HostLongTimeFormat();
  return format;
}

std::string LogTimeStamp(const platform::LocalDateTime& time, const platform::HostTimeFormat& format) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", time.day, time.month, time.year);
  const platform::DateTimeFields fields{time.year, time.month, time.day, time.hour, time.minute, time.second};
  return std::string(date) + " " +
         platform::FormatDateTime(format.longTimeFormat, fields,
                                  {'.', format.timeSeparator, format.amString, format.pmString});
}

}  // namespace server
