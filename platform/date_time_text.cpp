/*
 * Writes a date and time by walking the pattern from left to right, each turn consuming a marker,
 * a quoted text, a separator, a plain character or a run of one letter. The whole pattern is
 * searched for a 12-hour marker beforehand, because the hour usually stands before it.
 */
#include "platform/date_time_text.h"

#include <cctype>
#include <cstdio>

namespace platform {
namespace {

// The prefix must be given in lower case, as only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The width is a minimum: 5 in two digits gives "05", and 12 in one digit still gives "12".
void AppendNumber(std::string& out, int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, value);
  out += text;
}

// How many times the letter at the start of `rest` repeats.
std::size_t RunLength(std::string_view rest) {
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
  std::size_t n = 1;
  while (n < rest.size() && std::tolower(static_cast<unsigned char>(rest[n])) == letter) ++n;
  return n;
}

bool HasMarker(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (StartsWithNoCase(pattern.substr(i), "ampm") || StartsWithNoCase(pattern.substr(i), "am/pm")) return true;
  return false;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, const DateTimeFields& when, const DateTimeSymbols& symbols) {
  const bool twelveHour = HasMarker(pattern);
  std::string out;
  bool afterHour = false;  // an m right after an hour means minutes
  std::size_t i = 0;
  while (i < pattern.size()) {
    std::string_view rest = pattern.substr(i);
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    // Markers are tested before single letters; otherwise the a would be copied and the m after it
    // read as a month or minute.
    if (StartsWithNoCase(rest, "ampm")) {
      out += when.hour < 12 ? symbols.amString : symbols.pmString;
      i += 4;
      continue;
    }
    if (StartsWithNoCase(rest, "am/pm")) {
      out += when.hour < 12 ? "am" : "pm";
      i += 5;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t end = pattern.find(rest[0], i + 1);
      // A quote that is never closed runs to the end of the pattern.
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '/' || c == ':') {
      out += c == '/' ? symbols.dateSeparator : symbols.timeSeparator;
      ++i;
      continue;
    }
    if (c != 'd' && c != 'm' && c != 'y' && c != 'h' && c != 'n' && c != 's') {
      out += rest[0];
      ++i;
      continue;
    }
    std::size_t run = RunLength(rest);
    int digits = run >= 2 ? 2 : 1;
    switch (c) {
      case 'd': AppendNumber(out, when.day, digits); break;
      // One or two letters give the last two digits, so 2007 becomes "07"; three or more give
      // "2007".
      case 'y': run >= 3 ? AppendNumber(out, when.year, 4) : AppendNumber(out, when.year % 100, 2); break;
      case 'm': AppendNumber(out, afterHour ? when.minute : when.month, digits); break;
      case 'n': AppendNumber(out, when.minute, digits); break;
      case 's': AppendNumber(out, when.second, digits); break;
      case 'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        int hour = twelveHour ? (when.hour % 12 == 0 ? 12 : when.hour % 12) : when.hour;
        AppendNumber(out, hour, digits);
        break;
      }
    }
    // Only letter runs get here, so in "h:mm" the colon keeps the flag and mm means minutes; in
    // "ss dd.mm" it is the month.
    afterHour = c == 'h';
    i += run;
  }
  return out;
}

}  // namespace platform
