// The host's long time format on Windows, read from the user's locale: a
// time written by it in the programs' pattern language must read as the
// system itself writes that time.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/date_time_text.h"
#include "platform/host_time_format.h"

namespace {

std::string SystemTimeText(int hour, int minute, int second) {
  SYSTEMTIME time{};
  time.wYear = 2006;
  time.wMonth = 12;
  time.wDay = 21;
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  char text[80] = {};
  const int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, text, sizeof text);
  return n > 1 ? std::string(text, static_cast<std::size_t>(n - 1)) : std::string();
}

TEST(HostTimeFormat, WritesTimesAsTheSystemDoes) {
  const platform::HostTimeFormat host = platform::HostLongTimeFormat();
  const platform::DateTimeSymbols symbols{'/', host.timeSeparator, host.amString, host.pmString};
  struct Case {
    int hour, minute, second;
  };
  for (const Case c : {Case{16, 30, 5}, Case{9, 5, 3}, Case{0, 0, 0}, Case{12, 59, 59}, Case{23, 1, 0}}) {
    const std::string expected = SystemTimeText(c.hour, c.minute, c.second);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(platform::FormatDateTime(host.longTimeFormat, {2006, 12, 21, c.hour, c.minute, c.second}, symbols),
              expected)
        << host.longTimeFormat << " at " << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(HostTimeFormat, TheRussianLocaleHasATwentyFourHourClock) {
  // The Windows tests run under a Russian locale.
  const platform::HostTimeFormat host = platform::HostLongTimeFormat();
  EXPECT_EQ(host.longTimeFormat.find("ampm"), std::string::npos) << host.longTimeFormat;
  EXPECT_EQ(host.timeSeparator, ':');
}

}  // namespace
