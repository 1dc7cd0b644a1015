#pragma once
// The date and time in front of every log line: the date as dd.mm.yyyy and
// the time in the system's long time format, e.g. "21.12.2006 16:30:05".
#include <string>
#include <string_view>

#include "platform/local_time.h"

namespace server {

// A time in a Windows time picture: H and HH (hours 0-23), h and hh (1-12),
// m and mm, s and ss, t and tt (AM/PM marker), text in single quotes and any
// other character as it stands. A doubled letter keeps a leading zero.
std::string FormatTime(const platform::LocalDateTime& time, std::string_view picture);

// The user's long time format on Windows; elsewhere the one a Russian
// Windows has, "H:mm:ss", as the programs are made for it.
const std::string& SystemLongTimeFormat();

std::string LogTimeStamp(const platform::LocalDateTime& time, std::string_view timePicture);

}  // namespace server
