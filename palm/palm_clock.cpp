/*
 * Converts between calendar dates and seconds since 1904 by way of a day count from 1970.
 * DaysFromCivil and CivilFromDays are inverses, and kDays1904 shifts between the two starting
 * points. Every day counts 86400 seconds; time zones and clock changes play no part.
 */
#include "palm/palm_clock.h"

#include <cstdio>

namespace palm {

namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // January and February count with the year before, so a leap day comes last in its shifted year.
  year -= month <= 2;
  // Division truncates toward zero; taking off 399 first rounds negative years down, so year -1
  // falls in era -1.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const int shiftedMonth = month > 2 ? month - 3 : month + 9;
  // March is month 0. For 1 May the shifted month is 2, and (153 * 2 + 2) / 5 = 61, the days of
  // March and April.
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing. The era's last day, 146096, becomes 145999 and gives
  // year 399, where a plain division by 365 would give 400.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// This is -24107. It is set during static initialization, so initializers in other source files
// must not rely on it.
const std::int64_t kDays1904 = DaysFromCivil(1904, 1, 1);

}  // namespace

std::uint32_t PalmSecondsFrom(const platform::LocalDateTime& t) {
  const std::int64_t seconds =
      (DaysFromCivil(t.year, t.month, t.day) - kDays1904) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  if (seconds < 0) return 0;
  // The largest value stands for 2040-02-06 06:28:15.
  if (seconds > 0xFFFFFFFFll) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(seconds);
}

std::uint32_t PalmSecondsNow() { return PalmSecondsFrom(platform::NowLocal()); }

platform::LocalDateTime LocalDateTimeFromPalmSeconds(std::uint32_t seconds) {
  platform::LocalDateTime t{};
  CivilFromDays(kDays1904 + seconds / 86400, t.year, t.month, t.day);
  const std::uint32_t inDay = seconds % 86400;
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  t.second = static_cast<int>(inDay % 60);
  return t;
}

std::string FormatDateTime(const platform::LocalDateTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

}  // namespace palm
