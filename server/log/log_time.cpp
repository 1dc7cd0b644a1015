#include "server/log/log_time.h"

#include <cstdio>

namespace server {
namespace {

void AppendNumber(std::string& out, int value, bool twoDigits) {
  char digits[16];
  std::snprintf(digits, sizeof digits, twoDigits ? "%02d" : "%d", value);
  out += digits;
}

}  // namespace

std::string FormatTime(const platform::LocalDateTime& time, std::string_view picture) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      std::size_t close = picture.find('\'', i + 1);
      if (close == std::string_view::npos) close = picture.size();
      out.append(picture.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const bool twoDigits = run >= 2;
    switch (c) {
      case 'H': AppendNumber(out, time.hour, twoDigits); break;
      case 'h': AppendNumber(out, time.hour % 12 == 0 ? 12 : time.hour % 12, twoDigits); break;
      case 'm': AppendNumber(out, time.minute, twoDigits); break;
      case 's': AppendNumber(out, time.second, twoDigits); break;
      case 't': out += twoDigits ? (time.hour < 12 ? "AM" : "PM") : (time.hour < 12 ? "A" : "P"); break;
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

std::string LogTimeStamp(const platform::LocalDateTime& time, std::string_view timePicture) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", time.day, time.month, time.year);
  return std::string(date) + " " + FormatTime(time, timePicture);
}

}  // namespace server
