/*
 * Turns day numbers into text. DateTimeText splits the number into parts and passes them through
 * FormatDateTime, which hands the conduit's separators to the platform's formatter.
 */
#include "conduit/date_text.h"

#include "platform/date_time_text.h"

namespace conduit {

std::string FormatDateTime(std::string_view pattern, const DateTimeParts& when, const UploadFormat& format) {
  return platform::FormatDateTime(pattern, {when.year, when.month, when.day, when.hour, when.minute, when.second},
                                  {format.dateSeparator, format.timeSeparator, format.timeAmString, format.timePmString});
}

std::string DateTimeText(double dayNumber, const UploadFormat& format) {
  DateTimeParts when = SplitDayNumber(dayNumber);
  std::string text = FormatDateTime(format.shortDateFormat, when, format);
  // Milliseconds do not count: 0.4 seconds past midnight gives the date alone.
  if (when.hour != 0 || when.minute != 0 || when.second != 0) {
    text += ' ';
    text += FormatDateTime(format.longTimeFormat, when, format);
  }
  return text;
}

}  // namespace conduit
