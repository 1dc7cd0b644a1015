/*
 * Gives local calendar fields for the current moment or for a given Unix time.
 */
#include "platform/local_time.h"

#include <windows.h>

namespace platform {

LocalDateTime NowLocal() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

LocalDateTime LocalTimeOf(std::int64_t unixSeconds) {
  // FILETIME counts 100 ns from 1601-01-01 UTC.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
  // Unix time 0 becomes 116444736000000000 ticks, which FILETIME holds as two 32-bit halves.
  const std::uint64_t ticks = static_cast<std::uint64_t>(unixSeconds + kSecondsFrom1601To1970) * 10000000ULL;
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal, t;
  FileTimeToSystemTime(&utc, &universal);
  // When the zone conversion fails, the fields are given in UTC.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &t)) t = universal;
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, 0};
}

}  // namespace platform
