#include "installer/byte_size_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/host_locale.h"

namespace installer {
namespace {

struct Case {
  std::uint64_t bytes;
  const char* russian;  // decimal comma
  const char* english;  // decimal full stop
};

const Case kCases[] = {
    {0, "0 bytes", "0 bytes"},
    {1023, "1023 bytes", "1023 bytes"},
    {1024, "1 KB", "1 KB"},
    {1075, "1 KB", "1 KB"},  // 1.0498: the zero tenth is not written
    {1076, "1,1 KB", "1.1 KB"},  // 1.0508
    {1126, "1,1 KB", "1.1 KB"},
    {1536, "1,5 KB", "1.5 KB"},
    {1280, "1,2 KB", "1.2 KB"},  // 1.25 exactly: the tie goes to the even tenth
    {1792, "1,8 KB", "1.8 KB"},  // 1.75 exactly
    {2304, "2,2 KB", "2.2 KB"},  // 2.25 exactly
    {2816, "2,8 KB", "2.8 KB"},  // 2.75 exactly
    {10496, "10,2 KB", "10.2 KB"},  // 10.25 exactly: to the even 10.2
    {11008, "10,8 KB", "10.8 KB"},  // 10.75 exactly: to the even 10.8
    {1000000, "976,6 KB", "976.6 KB"},
    {1048535, "1024 KB", "1024 KB"},  // 1023.96 rounds up into the next whole
    {1048575, "1024 KB", "1024 KB"},
    {1048576, "1024 KB", "1024 KB"},  // 1 MB itself is still written in KB
    {1048577, "1 MB", "1 MB"},
    {1310720, "1,2 MB", "1.2 MB"},  // 1.25 MB, a tie
    {2097152, "2 MB", "2 MB"},
    {1073741824, "1024 MB", "1024 MB"},
    {1073741825, "1 GB", "1 GB"},
    {1610612736, "1,5 GB", "1.5 GB"},
    {10737418240ull, "10 GB", "10 GB"},
    {1099511627776ull, "1024 GB", "1024 GB"},
};

TEST(FormatByteSize, BytesKilobytesMegabytesAndGigabytesInEitherLocale) {
  for (const Case& c : kCases) {
    EXPECT_EQ(FormatByteSize(c.bytes, ","), c.russian) << c.bytes;
    EXPECT_EQ(FormatByteSize(c.bytes, "."), c.english) << c.bytes;
  }
}

TEST(FormatByteSize, TakesTheDecimalSeparatorOfTheUsersLocale) {
  // The tests run under a Russian locale, on Windows and on Linux alike.
  EXPECT_EQ(platform::HostDecimalSeparator(), ",");
  EXPECT_EQ(FormatByteSize(1536), "1,5 KB");
}

#ifndef _WIN32
TEST(FormatByteSize, LinuxTakesTheSeparatorOfTheLanguageNamed) {
  const std::optional<std::string> before = platform::GetEnvironment("VENTARA_LANGUAGE");
  platform::SetEnvironment("VENTARA_LANGUAGE", "en");
  const std::string english = FormatByteSize(1536);
  platform::SetEnvironment("VENTARA_LANGUAGE", "ru");
  const std::string russian = FormatByteSize(1536);
  if (before)
    platform::SetEnvironment("VENTARA_LANGUAGE", *before);
  else
    platform::UnsetEnvironment("VENTARA_LANGUAGE");
  EXPECT_EQ(english, "1.5 KB");
  EXPECT_EQ(russian, "1,5 KB");
}
#endif

}  // namespace
}  // namespace installer
