#pragma once
// The process environment. On Windows these are the Win32 process
// variables, which every module of the process sees alike (a library linked
// with its own C run-time would otherwise keep a copy of its own); that is
// how a program tells the libraries it loads where to work.
#include <optional>
#include <string>

namespace platform {

// The variable's value; nothing when it is not set.
std::optional<std::string> GetEnvironment(const char* name);
void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

}  // namespace platform
