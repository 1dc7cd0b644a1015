/*
 * Supplies a constant time pattern, with no leading zero on hours.
 */
#include "server/log/log_time.h"

namespace server {

const std::string& SystemLongTimeFormat() {
  static const std::string format = "H:mm:ss";
  return format;
}

}  // namespace server
