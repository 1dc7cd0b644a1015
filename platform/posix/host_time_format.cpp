/*
 * Gives the fixed 24-hour format, with both markers empty.
 */
#include "platform/host_time_format.h"

namespace platform {

HostTimeFormat HostLongTimeFormat() { return HostTimeFormat{"h:mm:ss", ':', "", ""}; }

}  // namespace platform
