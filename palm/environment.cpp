/*
 * Reads, sets and removes variables of the running process, through Win32 on Windows and the C
 * library elsewhere.
 */
#include "palm/environment.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace palm {

#ifdef _WIN32

std::optional<std::string> GetEnvironment(const char* name) {
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  // The size counts the closing zero, so a variable set to nothing gives 1, and 0 means that none
  // was found.
  if (size == 0) return std::nullopt;
  std::string value(size, '\0');
  DWORD n = GetEnvironmentVariableA(name, value.data(), size);
  // The second call returns the length without the zero: "abc" has size 4 and n 3.
  value.resize(n);
  return value;
}

void SetEnvironment(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }

void UnsetEnvironment(const char* name) { SetEnvironmentVariableA(name, nullptr); }

#else

std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

void SetEnvironment(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetEnvironment(const char* name) { unsetenv(name); }

#endif

}  // namespace palm
