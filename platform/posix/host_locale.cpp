#include "platform/host_locale.h"

#include <cctype>
#include <cstdlib>

namespace platform {

std::string HostLanguage() {
  const char* value = std::getenv("VENTARA_LANGUAGE");
  std::string language = value && *value ? value : "ru";
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

}  // namespace platform
