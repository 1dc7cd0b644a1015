// Calendar days of day numbers, and dates as text in settable forms.
#include <gtest/gtest.h>

#include "conduit/date_text.h"
#include "conduit/range_error.h"

using namespace conduit;

namespace {

// Day 0 is 30 December 1899. That 1 January 1900 is day 2 and 1 March day 61 shows a February of
// 28 days in 1900, unlike 1600 and 2000. Whole numbers are exact in a double, so plain equality
// will do.
TEST(DayNumbers, CalendarDaysBothWays) {
  struct Case {
    tables::Date date;
    double day;
  } const cases[] = {
      {{1899, 12, 30}, 0},     {{1899, 12, 31}, 1},     {{1899, 12, 29}, -1},      {{1900, 1, 1}, 2},
      {{1900, 3, 1}, 61},      {{1904, 1, 1}, 1462},    {{1970, 1, 1}, 25569},     {{2000, 2, 29}, 36585},
      {{2026, 12, 21}, 46377}, {{2040, 2, 6}, 51172},   {{1, 1, 1}, -693593},      {{9999, 12, 31}, 2958465},
      {{1600, 2, 29}, -109512},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumberOf(c.date), c.day) << c.day;
    EXPECT_EQ(DateOfDayNumber(c.day), c.date) << c.day;
  }
}

// The day is cut toward zero: -1.25 belongs to day -1, where rounding down would give 28 December.
TEST(DayNumbers, TheDayOfADateWithATime) {
  struct Case {
    double day;
    tables::Date date;
  } const cases[] = {
      {46377.999, {2026, 12, 21}},
      {46377.5, {2026, 12, 21}},
      {-1.25, {1899, 12, 29}},  // before day 0 the fraction is still the time of that day
      {-0.5, {1899, 12, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(DateOfDayNumber(c.day), c.date) << c.day;
  // One day past either end of the years 1 to 9999.
  EXPECT_THROW(DateOfDayNumber(2958466), ERangeError);
  EXPECT_THROW(DateOfDayNumber(-693594), ERangeError);
}

TEST(DateText, PatternsGiveTheirParts) {
  const DateTimeParts morning{2026, 3, 5, 9, 41, 7, 0};
  const DateTimeParts afternoon{2026, 12, 21, 16, 26, 7, 0};
  const DateTimeParts midnight{2026, 12, 21, 0, 30, 0, 0};
  UploadFormat colonsAsDots;
  // The colon in a pattern stands for this separator, just as the slash becomes the dot of the
  // default date format.
  colonsAsDots.timeSeparator = '.';
  struct Case {
    std::string_view pattern;
    const DateTimeParts& when;
    const UploadFormat& format;
    // The cases also fix that letter case in a pattern is ignored, that an am/pm mark switches to
    // twelve hours, with hour 0 shown as 12, and that quoted text is copied without its quotes.
    std::string_view text;
  } const cases[] = {
      {"dd/mm/yyyy", morning, {}, "05.03.2026"},
      {"d/m/yy", morning, {}, "5.3.26"},
      {"DD/MM/YYYY", afternoon, {}, "21.12.2026"},
      {"h:mm:ss", morning, {}, "9:41:07"},  // m after an hour is the minute, not the month
      {"hh:nn:ss", morning, {}, "09:41:07"},
      {"h:mm:ss ampm", afternoon, {}, "4:26:07 PM"},
      {"h:mm ampm", midnight, {}, "12:30 AM"},
      {"h:mm am/pm", afternoon, {}, "4:26 pm"},
      {"h:mm", afternoon, colonsAsDots, "16.26"},
      {"'at' h \"o'clock\"", afternoon, {}, "at 16 o'clock"},
      {"yyyy-mm-dd", morning, {}, "2026-03-05"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.when, c.format), c.text) << c.pattern;
}

// One second after midnight is enough to show the time. 59167 seconds are 16:26:07; the fraction
// is not exact in binary, so the conversion must round to the second rather than lose one.
TEST(DateText, TimeIsLeftOutOnlyAtMidnight) {
  struct Case {
    double day;
    std::string_view text;
  } const cases[] = {
      {46377, "21.12.2026"},
      {46377 + 1 / 86400.0, "21.12.2026 0:00:01"},
      {46377 + 59167 / 86400.0, "21.12.2026 16:26:07"},
      {1462, "01.01.1904"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeText(c.day, UploadFormat{}), c.text) << c.day;
}

}  // namespace
