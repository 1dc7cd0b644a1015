// The exported date conversions: their rules at the edges of each range,
// round trips that must not lose a second, and the time-zone bias.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "conduit/palm_dates.h"
#include "platform/local_time.h"
#include "platform/time_zone.h"

using namespace conduit;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::uint32_t kLast = 4294967295u;

double Seconds(int seconds) { return seconds / 86400.0; }

TEST(PalmDates, SecondsSince1904BecomeDayNumbers) {
  struct Case {
    std::uint32_t palm;
    double day;
  } const cases[] = {
      {0, 1462}, {43200, 1462.5}, {86400, 1463}, {3880656000u, 46377}, {kLast, 51172 + Seconds(23295)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PalmDTToDateTime(c.palm), c.day) << c.palm;
}

TEST(PalmDates, DayNumbersBecomeSecondsSince1904OrARangeError) {
  struct Case {
    double day;
    std::uint32_t palm;
    bool fails;
  } const cases[] = {
      {1462, 0, false},                           // 1 January 1904 00:00
      {1461.5, 0, false},                         // before it
      {-700000, 0, false},                        // long before it
      {-kInfinity, 0, false},
      {1462.5, 43200, false},
      {1462 + Seconds(1) / 2, 0, false},          // half a second is truncated
      {46377 + Seconds(59167), 3880715167u, false},
      {51172 + Seconds(23295), kLast, false},     // 6 February 2040 06:28:15
      {51172 + Seconds(23296), 0, true},          // one second later
      {51173, 0, true},
      {kInfinity, 0, true},
      {kNaN, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    if (c.fails)
      EXPECT_THROW(DateTimeToPalmDT(c.day), ERangeError);
    else
      EXPECT_EQ(DateTimeToPalmDT(c.day), c.palm);
  }
}

TEST(PalmDates, EverySecondSurvivesTheTripThroughADayNumber) {
  const std::uint32_t values[] = {0, 1, 59, 86399, 86401, 123456789, 3880715167u, kLast - 1, kLast};
  for (std::uint32_t v : values) {
    EXPECT_EQ(DateTimeToPalmDT(PalmDTToDateTime(v)), v);
    EXPECT_EQ(DateTimeToUnixTime(UnixTimeToDateTime(v)), v);
    EXPECT_EQ(DateTimeToUTCTime(UTCTimeToDateTime(v, -180), -180), v);
  }
  // And over a whole day, where the fraction takes every value.
  for (std::uint32_t v = 3880656000u; v < 3880656000u + 86400; ++v)
    ASSERT_EQ(DateTimeToPalmDT(PalmDTToDateTime(v)), v);
}

TEST(UnixDates, SecondsSince1970BothWays) {
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(0), 25569);
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(1797870367), 46377 + Seconds(59167));
  struct Case {
    double day;
    std::uint32_t unix;
    bool fails;
  } const cases[] = {
      {25569, 0, false},
      {25569 - Seconds(1) / 4, 0, false},  // truncated toward zero, not below it
      {25568.5, 0, true},
      {46377 + Seconds(59167), 1797870367, false},
      {25569 + kLast / 86400.0, kLast, false},
      {25569 + kLast / 86400.0 + Seconds(1), 0, true},
      {kNaN, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    if (c.fails)
      EXPECT_THROW(DateTimeToUnixTime(c.day), ERangeError);
    else
      EXPECT_EQ(DateTimeToUnixTime(c.day), c.unix);
  }
}

TEST(UtcDates, BiasIsAddedTowardUtcAndTakenOffTowardLocal) {
  struct Case {
    double local;
    int bias;
    std::uint32_t utc;
    bool fails;
  } const cases[] = {
      {25570, -180, 75600, false},  // three hours east: UTC is earlier
      {25570, 300, 104400, false},  // five hours west: UTC is later
      {25569, 0, 0, false},
      {25569, -180, 0, true},       // before 1970 in UTC
      {25569 + kLast / 86400.0, 60, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    if (c.fails)
      EXPECT_THROW(DateTimeToUTCTime(c.local, c.bias), ERangeError);
    else
      EXPECT_EQ(DateTimeToUTCTime(c.local, c.bias), c.utc);
  }
  EXPECT_DOUBLE_EQ(UTCTimeToDateTime(75600, -180), 25570);
  EXPECT_DOUBLE_EQ(UTCTimeToDateTime(104400, 300), 25570);
  // Midnight 1970 UTC is still 1969 an hour west of Greenwich: the difference is signed.
  EXPECT_DOUBLE_EQ(UTCTimeToDateTime(0, 60), 25569 - Seconds(3600));
}

TEST(UtcDates, PalmTimesGoThroughTheSystemsBias) {
  const int bias = platform::TimeZoneBias();
  const std::uint32_t palm = 3880715167u;  // 21.12.2026 16:26:07 local
  const std::uint32_t utc = static_cast<std::uint32_t>(1797870367 + 60 * bias);
  EXPECT_EQ(PalmTimeToUTCTime(palm), utc);
  EXPECT_EQ(UTCTimeToPalmDT(utc), palm);
  EXPECT_EQ(UTCTimeToPalmDT(0), DateTimeToPalmDT(UTCTimeToDateTime(0, bias)));
}

TEST(TimeZone, BiasIsUtcMinusLocalTimeNow) {
  // The local clock as the platform reads it, against UTC from the C library,
  // which needs no zone; rounding to the minute absorbs a second ticking over.
  platform::LocalDateTime local = platform::NowLocal();
  std::time_t now = std::time(nullptr);
  std::tm utc = *std::gmtime(&now);
  double localSeconds = DayNumberOf({local.year, local.month, local.day}) * 86400 + local.hour * 3600 +
                        local.minute * 60 + local.second;
  double utcSeconds = DayNumberOf({utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}) * 86400 + utc.tm_hour * 3600 +
                      utc.tm_min * 60 + utc.tm_sec;
  EXPECT_EQ(platform::TimeZoneBias(), static_cast<int>(std::lround((utcSeconds - localSeconds) / 60)));
}

#ifndef _WIN32
// The zone comes from TZ on Linux; these rules have no daylight saving, so
// the answer does not depend on the date.
TEST(TimeZone, FollowsTheLocalZone) {
  struct Case {
    const char* tz;
    int bias;
  } const cases[] = {{"UTC0", 0}, {"MSK-3", -180}, {"EST5", 300}, {"IST-5:30", -330}};
  const char* saved = std::getenv("TZ");
  std::string old = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    EXPECT_EQ(platform::TimeZoneBias(), c.bias) << c.tz;
  }
  if (saved)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
#endif

TEST(DateTimeAsStr, YearFirstWithColonsAndATrailingBlank) {
  struct Case {
    double day;
    std::string_view text;
  } const cases[] = {
      {46377 + Seconds(59167), "2026-12-21 16:26:07 "},
      {1462, "1904-01-01 00:00:00 "},
      {0, "1899-12-30 00:00:00 "},
      {-1.25, "1899-12-29 06:00:00 "},
      {36585.5, "2000-02-29 12:00:00 "},
      {46377 + Seconds(86399) + Seconds(1) * 0.9999, "2026-12-22 00:00:00 "},  // rounds to the next day
      {2958465 + Seconds(86399), "9999-12-31 23:59:59 "},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeAsStr(c.day), c.text) << c.day;
}

TEST(DateTimeAsStr, DayNumbersOutsideTheCalendarAreRangeErrors) {
  for (double day : {kNaN, kInfinity, -kInfinity, -693594.0, 2958466.0}) {
    try {
      DateTimeAsStr(day);
      ADD_FAILURE() << day << " gave a text";
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), "Range check error");
    }
  }
}

}  // namespace
