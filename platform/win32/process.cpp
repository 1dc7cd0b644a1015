/*
 * Gives the running process's id as an int.
 */
#include "platform/process.h"

#include <windows.h>

namespace platform {

int CurrentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace platform
