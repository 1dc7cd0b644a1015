// The host conversions the tables rely on, the same on Windows and Linux.
#include <gtest/gtest.h>

#include <array>

#include "platform/codepage.h"
#include "platform/posix/cp1251_cp866.h"

#ifdef _WIN32
#include <windows.h>
// The old Windows names of CharToOemA and OemToCharA, which would rename ours.
#undef AnsiToOem
#undef OemToAnsi
#endif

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

// The table Linux converts by is what Windows gives: under Wine the real
// calls are held against it, natively the Linux conversion.
TEST(CodePage, TheRussianPairConvertsExactlyAsWindowsDoes) {
  using platform::russian_windows::kAnsi1251ToOem866;
  using platform::russian_windows::kOem866ToAnsi1251;
  std::array<char, 256> bytes;
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  std::array<unsigned char, 256> toOem{}, toAnsi{};
#ifdef _WIN32
  CharToOemBuffA(bytes.data(), reinterpret_cast<char*>(toOem.data()), 256);
  OemToCharBuffA(bytes.data(), reinterpret_cast<char*>(toAnsi.data()), 256);
#else
  const platform::ByteMap* ansiToOem = platform::MapBetween(1251, 866);
  const platform::ByteMap* oemToAnsi = platform::MapBetween(866, 1251);
  ASSERT_NE(ansiToOem, nullptr);
  ASSERT_NE(oemToAnsi, nullptr);
  for (int i = 0; i < 256; ++i) {
    toOem[i] = (*ansiToOem)(static_cast<unsigned char>(i));
    toAnsi[i] = (*oemToAnsi)(static_cast<unsigned char>(i));
  }
#endif
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(toOem[i], kAnsi1251ToOem866[i]) << "ANSI byte " << i;
    EXPECT_EQ(toAnsi[i], kOem866ToAnsi1251[i]) << "OEM byte " << i;
  }
  // The host's own conversions, which the tables use, are the same pair.
  EXPECT_EQ(platform::AnsiToOem(std::string(bytes.data(), 256)),
            std::string(reinterpret_cast<const char*>(kAnsi1251ToOem866.data()), 256));
  EXPECT_EQ(platform::OemToAnsi(std::string(bytes.data(), 256)),
            std::string(reinterpret_cast<const char*>(kOem866ToAnsi1251.data()), 256));
}

TEST(CodePage, TypographicPunctuationTakesWindowsNearestCharacter) {
  struct Case {
    const char* what;
    std::string ansi, oem;
  };
  const Case cases[] = {
      {"guillemets", "\xAB\xBB", "<>"},
      {"en and em dash", "\x96\x97", "--"},
      {"low and high quotes", "\x84\x93\x94", "\"\"\""},
      {"single quotes", "\x91\x92", "''"},
      {"ellipsis", "\x85", ":"},
      {"no sign", "\xB9", "\xFC"},
      {"euro, which 866 lacks", "\x88", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::AnsiToOem(c.ansi), c.oem) << c.what;
  // Box drawing comes back as the nearest ANSI lines.
  EXPECT_EQ(platform::OemToAnsi("\xC4\xB3\xC5"), "-\xA6+");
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
