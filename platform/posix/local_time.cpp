/*
 * Breaks the current time, or a given Unix time, into calendar fields in the system's local zone.
 */
#include "platform/local_time.h"

#include <sys/time.h>

#include <ctime>

namespace platform {

LocalDateTime NowLocal() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,        local.tm_sec,      static_cast<int>(now.tv_usec / 1000)};
}

LocalDateTime LocalTimeOf(std::int64_t unixSeconds) {
  std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

}  // namespace platform
