#pragma once
// The host's long time format: how the programs write a time of day, in the
// programs' one pattern language (platform/date_time_text.h: h or hh for
// the hour, mm, ss, ampm for the 12-hour marker, ':' for the separator
// below). The conduit's dates and the server's log lines both use it.
#include <string>

namespace platform {

struct HostTimeFormat {
  std::string longTimeFormat;  // "h:mm:ss" on a Russian Windows
  char timeSeparator;
  std::string amString;  // the 12-hour clock's markers; empty where the locale has none
  std::string pmString;
};

// On Windows made from the user's locale settings (12- or 24-hour clock,
// leading zero of the hour, place of the marker), each read once per call
// with the 24-hour "h:mm:ss" of a Russian Windows where one is missing; on
// Linux those of a Russian Windows, which the programs are made for.
HostTimeFormat HostLongTimeFormat();

}  // namespace platform
