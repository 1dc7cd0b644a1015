#include "platform/host_time_format.h"

#include <windows.h>

namespace platform {
namespace {

std::string LocaleText(LCTYPE item, const char* fallback) {
  char text[80] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text) == 0) return fallback;
  return text;
}

bool LocaleFlag(LCTYPE item, bool fallback) {
  std::string text = LocaleText(item, fallback ? "1" : "0");
  return !text.empty() && text[0] != '0';
}

}  // namespace

HostTimeFormat HostLongTimeFormat() {
  // The locale's time picture ("H:mm:ss", "h:mm:ss tt") is in another
  // pattern language; its parts are also given one by one, and those are
  // what the format is made of.
  const bool twentyFourHour = LocaleFlag(LOCALE_ITIME, true);
  const bool leadingZero = LocaleFlag(LOCALE_ITLZERO, false);
  const bool markerFirst = LocaleFlag(LOCALE_ITIMEMARKPOSN, false);

  HostTimeFormat format;
  format.longTimeFormat = std::string(leadingZero ? "hh" : "h") + ":mm:ss";
  if (!twentyFourHour)
    format.longTimeFormat = markerFirst ? "ampm " + format.longTimeFormat : format.longTimeFormat + " ampm";
  const std::string separator = LocaleText(LOCALE_STIME, ":");
  format.timeSeparator = separator.empty() ? ':' : separator[0];
  format.amString = LocaleText(LOCALE_S1159, "");
  format.pmString = LocaleText(LOCALE_S2359, "");
  return format;
}

}  // namespace platform
