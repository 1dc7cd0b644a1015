#pragma once
// The date and time in front of every log line: the date as dd.mm.yyyy and
// the time in the host's long time format, e.g. "21.12.2006 16:30:05".
#include <string>

#include "platform/host_time_format.h"
#include "platform/local_time.h"

namespace server {

// The host's long time format, read once for the run.
const platform::HostTimeFormat& SystemLongTimeFormat();

// The time is written by the format's pattern with its separator and markers.
std::string LogTimeStamp(const platform::LocalDateTime& time, const platform::HostTimeFormat& format);

}  // namespace server
