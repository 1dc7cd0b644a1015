#include "conduit/palm_dates.h"

#include <cmath>
#include <cstdio>

#include "platform/time_zone.h"

namespace conduit {
namespace {

constexpr double kMaxSeconds = 4294967295.0;

// Seconds of a span of days, truncated toward zero. The day number holds a
// whole second only to within its rounding (a few microseconds in this
// century), so a value that close to a whole second counts as that second:
// without it a time read from the handheld could come back a second early.
double WholeSeconds(double days) {
  double seconds = days * kSecondsPerDay;
  double nearest = std::round(seconds);
  if (std::fabs(seconds - nearest) < 1e-4) return nearest;
  return std::trunc(seconds);
}

std::uint32_t InSecondsRange(double seconds) {
  if (!(seconds >= 0 && seconds <= kMaxSeconds)) throw ERangeError();  // NaN fails too
  return static_cast<std::uint32_t>(seconds);
}

}  // namespace

double PalmDTToDateTime(std::uint32_t palmSeconds) { return palmSeconds / kSecondsPerDay + kPalmEpochDay; }

std::uint32_t DateTimeToPalmDT(double dayNumber) {
  if (dayNumber <= kPalmEpochDay) return 0;
  return InSecondsRange(WholeSeconds(dayNumber - kPalmEpochDay));
}

double UnixTimeToDateTime(std::uint32_t unixSeconds) { return unixSeconds / kSecondsPerDay + kUnixEpochDay; }

std::uint32_t DateTimeToUnixTime(double dayNumber) {
  return InSecondsRange(WholeSeconds(dayNumber - kUnixEpochDay));
}

std::uint32_t DateTimeToUTCTime(double localDayNumber, int biasMinutes) {
  return InSecondsRange(WholeSeconds(localDayNumber - kUnixEpochDay) + 60.0 * biasMinutes);
}

std::uint32_t DateTimeToUTCTime(double localDayNumber) {
  return DateTimeToUTCTime(localDayNumber, platform::TimeZoneBias());
}

double UTCTimeToDateTime(std::uint32_t utcSeconds, int biasMinutes) {
  std::int64_t localSeconds = static_cast<std::int64_t>(utcSeconds) - 60 * static_cast<std::int64_t>(biasMinutes);
  return static_cast<double>(localSeconds) / kSecondsPerDay + kUnixEpochDay;
}

double UTCTimeToDateTime(std::uint32_t utcSeconds) { return UTCTimeToDateTime(utcSeconds, platform::TimeZoneBias()); }

std::uint32_t PalmTimeToUTCTime(std::uint32_t palmSeconds) { return DateTimeToUTCTime(PalmDTToDateTime(palmSeconds)); }

std::uint32_t UTCTimeToPalmDT(std::uint32_t utcSeconds) { return DateTimeToPalmDT(UTCTimeToDateTime(utcSeconds)); }

std::string DateTimeAsStr(double dayNumber) {
  DateTimeParts t = SplitDayNumber(dayNumber);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

}  // namespace conduit
