/*
 * Reads, sets and removes environment variables of this process.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> GetEnvironment(const char* name) {
  // A variable set to nothing gives an empty string, not nullopt.
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// The last argument makes setenv replace an existing value.
void SetEnvironment(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void UnsetEnvironment(const char* name) { ::unsetenv(name); }

}  // namespace platform
