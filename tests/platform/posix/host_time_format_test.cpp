// The host's long time format on Linux: that of a Russian Windows, in the
// programs' pattern language.
#include <gtest/gtest.h>

#include "platform/date_time_text.h"
#include "platform/host_time_format.h"

namespace {

TEST(HostTimeFormat, IsTheTwentyFourHourClockOfARussianWindows) {
  const platform::HostTimeFormat host = platform::HostLongTimeFormat();
  EXPECT_EQ(host.longTimeFormat, "h:mm:ss");
  EXPECT_EQ(host.timeSeparator, ':');
  const platform::DateTimeSymbols symbols{'/', host.timeSeparator, host.amString, host.pmString};
  EXPECT_EQ(platform::FormatDateTime(host.longTimeFormat, {2006, 12, 21, 16, 30, 5}, symbols), "16:30:05");
  EXPECT_EQ(platform::FormatDateTime(host.longTimeFormat, {2007, 1, 5, 9, 5, 3}, symbols), "9:05:03");
}

}  // namespace
