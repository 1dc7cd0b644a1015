#pragma once

namespace platform {

struct LocalDateTime {
  int year, month, day;        // 1..12, 1..31
  int hour, minute, second;
  int millisecond;
};

// The current wall-clock time in the host's time zone.
LocalDateTime NowLocal();

}  // namespace platform
