#pragma once
// Dates and times as text by a pattern: the one pattern language of the
// programs, in which the host's long time format is also given
// (platform/host_time_format.h).
//
// d dd m mm yy yyyy for the date; h hh for the hour, n nn (or m mm right
// after an hour) for the minute, s ss for the second; ampm for the marker
// of the 12-hour clock (the symbols' texts) and am/pm for "am" or "pm".
// The hour counts from 0 to 23 unless the pattern has a marker, then from 1
// to 12. Letters may be upper or lower case; a doubled letter gives two
// digits. '/' and ':' stand for the symbols' separators; text in single or
// double quotes is copied; anything else is copied as it stands.
#include <string>
#include <string_view>

namespace platform {

struct DateTimeFields {
  int year, month, day;  // 1..9999, 1..12, 1..31
  int hour, minute, second;
};

struct DateTimeSymbols {
  char dateSeparator = '/';
  char timeSeparator = ':';
  std::string amString = "AM";  // what ampm shows before noon
  std::string pmString = "PM";
};

std::string FormatDateTime(std::string_view pattern, const DateTimeFields& when, const DateTimeSymbols& symbols);

}  // namespace platform
