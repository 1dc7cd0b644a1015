#include "platform/time_zone.h"

#include <ctime>

namespace platform {

int TimeZoneBias() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is seconds east of UTC, the opposite sign of a bias.
  return static_cast<int>(-local.tm_gmtoff / 60);
}

}  // namespace platform
