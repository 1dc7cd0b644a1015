#pragma once
// The process environment, through which the HotSync Manager stand-in tells
// the Sync Manager and the HotSync log which simulated handheld to work on.
// On Windows these are the Win32 process variables, which every module of
// the process sees alike.
#include <optional>
#include <string>

namespace palm {

std::optional<std::string> GetEnvironment(const char* name);
void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

}  // namespace palm
