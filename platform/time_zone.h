#pragma once

namespace platform {

// The system's time-zone bias at this moment, in minutes: UTC = local time
// + bias, so a zone three hours east of Greenwich has -180. Daylight saving
// time counts when it is in effect now.
int TimeZoneBias();

}  // namespace platform
