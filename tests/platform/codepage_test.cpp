// The host conversions the tables rely on, the same on Windows and Linux.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

TEST(CodePage, HostPagesAreTheRussianOnes) {
  EXPECT_EQ(platform::AnsiCodePage(), 1251);
  EXPECT_EQ(platform::OemCodePage(), 866);
}

TEST(CodePage, AnsiAndOemConvertByteForByte) {
  struct Case {
    std::string ansi, oem;
  };
  const Case cases[] = {
      {"\xC0", "\x80"},                          // capital A
      {"\xE0\xFF", "\xA0\xEF"},                  // small a, small ya
      {"\xA8\xB8", "\xF0\xF1"},                  // Yo, yo
      {std::string("a\0Z 9", 5), std::string("a\0Z 9", 5)},  // ASCII and NUL unchanged
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::AnsiToOem(c.ansi), c.oem);
    EXPECT_EQ(platform::OemToAnsi(c.oem), c.ansi);
  }
}

TEST(CodePage, EveryCyrillicLetterSurvivesTheRoundTrip) {
  for (int c = 0xC0; c <= 0xFF; ++c) {
    std::string ansi(1, static_cast<char>(c));
    EXPECT_EQ(platform::OemToAnsi(platform::AnsiToOem(ansi)), ansi) << c;
  }
}

TEST(CodePage, Utf8Edges) {
  EXPECT_EQ(platform::AnsiToUtf8("\xC0\xE1"), "\xD0\x90\xD0\xB1");  // "Аб"
  EXPECT_EQ(platform::Utf8ToAnsi("\xD0\x90\xD0\xB1 x"), "\xC0\xE1 x");
  EXPECT_EQ(platform::Utf8ToAnsi("\xE2\x82\xAC"), "\x88");  // the euro sign
}

TEST(CodePage, UnknownPagesHaveNoMap) {
  EXPECT_EQ(platform::MapBetween(1251, 59999), nullptr);
  ASSERT_NE(platform::MapBetween(1251, 1251), nullptr);
  EXPECT_TRUE(platform::MapBetween(1251, 1251)->IsIdentity());
}

}  // namespace
