/*
 * Reads the local clock once, so all fields belong to one moment.
 */
#include "platform/local_time.h"

#include <windows.h>

namespace platform {

LocalDateTime NowLocal() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace platform
