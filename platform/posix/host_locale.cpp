#include "platform/host_locale.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform {

std::string HostLanguage() {
  const char* value = std::getenv("VENTARA_LANGUAGE");
  std::string language = value && *value ? value : "ru";
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

std::string HostDecimalSeparator() {
  // The languages whose locales write a full stop; most others take a comma.
  static constexpr std::string_view kFullStop[] = {"en", "ga", "he", "hi", "ja", "ko", "ms", "th", "zh"};
  const std::string language = HostLanguage();
  for (std::string_view l : kFullStop)
    if (language == l) return ".";
  return ",";
}

}  // namespace platform
