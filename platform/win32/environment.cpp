/*
 * Reads, sets and removes variables of this process's environment.
 */
#include "platform/environment.h"

#include <windows.h>

namespace platform {

std::optional<std::string> GetEnvironment(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  // The size includes the terminating zero, the second result does not: "abc" gives 4, then 3.
  std::string value(size, '\0');
  const DWORD n = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(n);
  return value;
}

void SetEnvironment(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }

void UnsetEnvironment(const char* name) { SetEnvironmentVariableA(name, nullptr); }

}  // namespace platform
