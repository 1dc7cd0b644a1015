#pragma once
// Facts about the running process.

namespace platform {

// The system's number for this process, unique among the running ones
// (programs make their scratch file names unique with it).
int CurrentProcessId();

}  // namespace platform
