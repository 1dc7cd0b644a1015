/*
 * Converts between calendar dates and day numbers, in which day 0 is 30 December 1899 and the
 * fraction is the time of day. DayOfDate and DateOfDay do the whole-day arithmetic; the functions
 * that take a day number check its range first.
 */
#include "conduit/day_number.h"

#include <cmath>
#include <cstdint>

#include "conduit/range_error.h"

namespace conduit {
namespace {

// 1 January 0001 and 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// The Gregorian calendar repeats every 400 years (146097 days). Counting
// years from March puts the leap day at the end of a year, which keeps the
// month arithmetic free of exceptions for February.
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::int64_t kDayOfMarch1Year0 = -693899;  // in day numbers

// Plain division rounds towards zero; here -1 / 400 must give cycle -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t DayOfDate(std::int64_t year, int month, int day) {
  std::int64_t marchYear = month <= 2 ? year - 1 : year;
  std::int64_t cycle = FloorDiv(marchYear, 400);
  std::int64_t yearOfCycle = marchYear - cycle * 400;
  int monthFromMarch = (month + 9) % 12;
  // The fraction gives the days before a month counted from March: 0, 31, 61, 92.
  std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  std::int64_t dayOfCycle = yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
  return cycle * kDaysPer400Years + dayOfCycle + kDayOfMarch1Year0;
}

tables::Date DateOfDay(std::int64_t dayNumber) {
  std::int64_t fromMarch1Year0 = dayNumber - kDayOfMarch1Year0;
  std::int64_t cycle = FloorDiv(fromMarch1Year0, kDaysPer400Years);
  std::int64_t dayOfCycle = fromMarch1Year0 - cycle * kDaysPer400Years;
  // Takes out the leap days before dividing by 365. Day 1460 is a 29 February: (1460 - 1) / 365 =
  // 3, so it still belongs to year 3.
  std::int64_t yearOfCycle = (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
  std::int64_t dayOfYear = dayOfCycle - (yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100);
  int monthFromMarch = static_cast<int>((5 * dayOfYear + 2) / 153);
  int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  int month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  std::int64_t year = yearOfCycle + cycle * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

void RequireCalendarRange(double dayNumber) {
  // NaN would pass both comparisons, hence the isfinite test.
  if (!std::isfinite(dayNumber) || dayNumber < kFirstDay || dayNumber >= kLastDay + 1) throw ERangeError();
}

}  // namespace

double DayNumberOf(const tables::Date& date) {
  return static_cast<double>(DayOfDate(date.year, date.month, date.day));
}

tables::Date DateOfDayNumber(double dayNumber) {
  RequireCalendarRange(dayNumber);
  return DateOfDay(static_cast<std::int64_t>(std::trunc(dayNumber)));
}

DateTimeParts SplitDayNumber(double dayNumber) {
  RequireCalendarRange(dayNumber);
  double whole = std::trunc(dayNumber);
  std::int64_t day = static_cast<std::int64_t>(whole);
  // The fraction counts forward even for negative numbers: -1.25 is 29 December 1899, 06:00.
  std::int64_t milliseconds = std::llround(std::fabs(dayNumber - whole) * kSecondsPerDay * 1000);
  if (milliseconds >= 86'400'000) {  // rounded up to midnight: the next calendar day
    milliseconds -= 86'400'000;
    ++day;
  }
  tables::Date date = DateOfDay(day);
  int ms = static_cast<int>(milliseconds);
  // For example, 59167000 ms become 16:26:07.
  return {date.year, date.month, date.day, ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000};
}

}  // namespace conduit
