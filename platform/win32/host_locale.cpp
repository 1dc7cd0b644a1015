/*
 * Reads the user's language code, in lower case, and decimal separator from the Windows locale; on
 * failure they are empty and "." respectively.
 */
#include "platform/host_locale.h"

#include <windows.h>

#include <cctype>

namespace platform {

std::string HostLanguage() {
  char name[16] = {};
  if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, sizeof name)) return "";
  std::string language = name;
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

std::string HostDecimalSeparator() {
  char separator[8] = {};
  if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator)) return ".";
  return separator;
}

}  // namespace platform
