#pragma once
// Dates and times as text in a settable form: the conduit's own formatting
// settings, the way the table's TIMESTAMP fields receive handheld dates.
#include <string>
#include <string_view>

#include "conduit/day_number.h"

namespace conduit {

// Patterns are in the programs' one pattern language
// (platform/date_time_text.h); '/' and ':' stand for the separators below.
// The defaults are the conduit's date settings (day.month.year) and the
// long time form of a Russian Windows.
struct UploadFormat {
  std::string shortDateFormat = "dd/mm/yyyy";
  char dateSeparator = '.';
  std::string longTimeFormat = "h:mm:ss";
  char timeSeparator = ':';
  std::string timeAmString = "AM";  // what ampm shows before noon
  std::string timePmString = "PM";
};

std::string FormatDateTime(std::string_view pattern, const DateTimeParts& when, const UploadFormat& format);

// The date in the short date form and, unless the time is 00:00:00, a blank
// and the time in the long time form ("21.12.2026 16:26:07").
std::string DateTimeText(double dayNumber, const UploadFormat& format);

}  // namespace conduit
