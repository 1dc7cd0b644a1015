#pragma once
#include <cstdint>

namespace platform {

struct LocalDateTime {
  int year, month, day;        // 1..12, 1..31
  int hour, minute, second;
  int millisecond;
};

// The current wall-clock time in the host's time zone.
LocalDateTime NowLocal();

// A moment given in seconds since 1970-01-01 UTC, in the host's time zone
// as it was then (daylight saving time included); millisecond 0.
LocalDateTime LocalTimeOf(std::int64_t unixSeconds);

}  // namespace platform
