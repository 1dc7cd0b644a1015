#include "platform/time_zone.h"

#include <windows.h>

namespace platform {

int TimeZoneBias() {
  TIME_ZONE_INFORMATION zone{};
  switch (GetTimeZoneInformation(&zone)) {
    case TIME_ZONE_ID_DAYLIGHT:
      return static_cast<int>(zone.Bias + zone.DaylightBias);
    case TIME_ZONE_ID_STANDARD:
      return static_cast<int>(zone.Bias + zone.StandardBias);
    default:  // no daylight saving in this zone, or the system could not tell
      return static_cast<int>(zone.Bias);
  }
}

}  // namespace platform
