/*
 * Gives the process number from getpid.
 */
#include "platform/process.h"

#include <unistd.h>

namespace platform {

int CurrentProcessId() { return static_cast<int>(::getpid()); }

}  // namespace platform
