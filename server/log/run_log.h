#pragma once
// The lines of one run of the server's log: each is time-stamped as it is
// logged and goes at once to the log file (log_file.h), in the ANSI code
// page like the texts themselves.
#include <string>
#include <string_view>

#include "platform/local_time.h"

namespace server {

inline constexpr char kLogFileName[] = "Kadrel.log";

// "<date> <time> : <text>".
std::string LogLine(const platform::LocalDateTime& time, std::string_view text);

}  // namespace server
