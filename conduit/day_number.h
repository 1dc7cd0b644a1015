#pragma once
// Day numbers: a double counting days since 30 December 1899, the time of day
// as its fraction (1 January 1904 is 1462, 1 January 1970 is 25569). A
// negative day number counts back, its fraction still being the time on that
// day: -1.25 is 29 December 1899 06:00.
#include "tables/field_codec.h"

namespace conduit {

constexpr double kPalmEpochDay = 1462;   // 1 January 1904
constexpr double kUnixEpochDay = 25569;  // 1 January 1970
constexpr double kSecondsPerDay = 86400;

double DayNumberOf(const tables::Date& date);

struct DateTimeParts {
  int year, month, day;  // 1..9999, 1..12, 1..31
  int hour, minute, second, millisecond;
};

// Calendar date and time of a day number, the time rounded to the
// millisecond. Raises ERangeError for a day number that is not finite or
// lies outside the years 1 to 9999.
DateTimeParts SplitDayNumber(double dayNumber);

// The calendar day alone: what a date field keeps of a day number.
tables::Date DateOfDayNumber(double dayNumber);

}  // namespace conduit
