// The one pattern language of dates and times.
#include <gtest/gtest.h>

#include "platform/date_time_text.h"

using namespace platform;

namespace {

constexpr DateTimeFields kAfternoon{2006, 12, 21, 16, 30, 5};
constexpr DateTimeFields kMorning{2007, 1, 5, 9, 5, 3};
constexpr DateTimeFields kMidnight{2007, 1, 5, 0, 0, 0};

TEST(DateTimeText, PatternsGiveTheirParts) {
  DateTimeSymbols dots;
  dots.dateSeparator = '.';
  dots.timeSeparator = '.';
  struct Case {
    DateTimeFields time;
    const char* pattern;
    DateTimeSymbols symbols;
    const char* text;
  };
  const Case cases[] = {
      {kAfternoon, "h:mm:ss", {}, "16:30:05"},  // h counts to 23 without a marker
      {kMorning, "h:mm:ss", {}, "9:05:03"},
      {kMorning, "hh:mm:ss", {}, "09:05:03"},
      {kMorning, "h:n:s", {}, "9:5:3"},
      {kAfternoon, "h:mm:ss ampm", {}, "4:30:05 PM"},  // and to 12 with one
      {kMorning, "hh:mm:ss ampm", {}, "09:05:03 AM"},
      {kMidnight, "h:mm ampm", {}, "12:00 AM"},
      {kAfternoon, "h:mm am/pm", {}, "4:30 pm"},
      {kAfternoon, "H:MM:SS AMPM", {'/', ':', "a.m.", "p.m."}, "4:30:05 p.m."},  // any case, the symbols' markers
      {kAfternoon, "hh 'h' mm", {}, "16 h 30"},
      {kAfternoon, "h.mm.ss", {}, "16.30.05"},  // m after an hour is the minute, not the month
      {kAfternoon, "h:mm", dots, "16.30"},
      {kAfternoon, "dd/mm/yyyy", dots, "21.12.2006"},
      {kMorning, "d/m/yy", {}, "5/1/07"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.time, c.symbols), c.text) << c.pattern;
}

}  // namespace
