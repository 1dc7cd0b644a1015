// The small text rules of the installer: switches, names, key paths and
// version numbers.
#include <gtest/gtest.h>

#include <optional>

#include "installer/command_switch.h"
#include "installer/file_version.h"
#include "installer/path_text.h"

namespace installer {
namespace {

// Only the first character is looked at: "//u" keeps its second slash, and a backslash or a
// leading space is not a prefix and stays.
TEST(StripSwitchPrefix, DropsOneLeadingSlashOrHyphen) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  const Case cases[] = {
      {"/u", "u"}, {"-u", "u"}, {"u", "u"},   {"-U", "U"}, {"//u", "/u"},
      {"/", ""},   {"", ""},    {"\\u", "\\u"}, {" /u", " /u"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripSwitchPrefix(c.text), c.stripped) << c.text;
}

// The backslash is allowed, so a relative path passes, while "C:\\x" is refused for its colon.
TEST(HasInvalidPathChars, RefusesTheEightCharactersWindowsRefuses) {
  EXPECT_FALSE(HasInvalidPathChars(""));
  EXPECT_FALSE(HasInvalidPathChars("Palm\\Ventara\\Add-on (1).prc"));
  for (const char* text : {"a/b", "C:\\x", "*.prc", "what?", "<x", "x>", "a|b", "\"x\""})
    EXPECT_TRUE(HasInvalidPathChars(text)) << text;
}

TEST(HasInvalidFolderPathChars, TheDrivesColonIsTheOnlyOneAllowed) {
  struct Case {
    const char* path;
    bool invalid;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Ventara", false}, {"d:\\", false},      {"\\\\office\\share\\V", false},
      {"C:\\Bad|Name", true},                 {"C:\\a:b", true},    {"C:\\what?", true},
      {"C:\\\"quoted\"", true},              {"1:\\x", true},      {"C:/Ventara", true},
  };
  for (const Case& c : cases) EXPECT_EQ(HasInvalidFolderPathChars(c.path), c.invalid) << c.path;
}

// A backslash is added only where one is missing. Empty text stays empty, and a lone backslash
// serves as both ends and is not doubled.
TEST(NormalizeKeyPath, OneBackslashAtEachEnd) {
  struct Case {
    const char* path;
    const char* normal;
  };
  const Case cases[] = {
      {"", ""},
      {"Software\\U.S. Robotics\\Pilot Desktop", "\\Software\\U.S. Robotics\\Pilot Desktop\\"},
      {"\\Software\\X\\", "\\Software\\X\\"},
      {"\\Software", "\\Software\\"},
      {"Software\\", "\\Software\\"},
      {"\\", "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeKeyPath(c.path), c.normal) << c.path;
}

TEST(FileVersion, NumbersFromTheFixedInformationWords) {
  // Each word packs two 16-bit numbers, the high half first: 0x00020005 gives 2 and 5, 0x0007000B
  // gives 7 and 11.
  const FileVersion v = VersionFromWords(0x00020005u, 0x0007000Bu);
  EXPECT_EQ(VersionText(v), "2.5.7.11");
  // Halves with all bits set must print as 65535, neither as a negative number nor spilling into
  // the zero beside them.
  EXPECT_EQ(VersionText(VersionFromWords(0xFFFF0000u, 0x0000FFFFu)), "65535.0.0.65535");
}

TEST(IsNewerVersion, ComparesMajorThenMinorReleaseAndBuild) {
  struct Case {
    FileVersion source;
    std::optional<FileVersion> target;
    bool newer;
  };
  const Case cases[] = {
      {{1, 0, 0, 0}, std::nullopt, true},  // no target file
      {{1, 2, 3, 4}, FileVersion{1, 2, 3, 4}, false},
      {{1, 2, 3, 5}, FileVersion{1, 2, 3, 4}, true},
      {{1, 2, 3, 4}, FileVersion{1, 2, 4, 0}, false},
      {{2, 0, 0, 0}, FileVersion{1, 9, 9, 9}, true},
      {{1, 9, 9, 9}, FileVersion{2, 0, 0, 0}, false},
      {{1, 10, 0, 0}, FileVersion{1, 9, 0, 0}, true},  // numbers, not texts
      {{0, 0, 0, 0}, FileVersion{0, 0, 0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNewerVersion(c.source, c.target), c.newer)
        << VersionText(c.source) << " over " << (c.target ? VersionText(*c.target) : "nothing");
}

TEST(KeepsInstalledVersion, OnlyAHigherInstalledVersionStays) {
  struct Case {
    const char* name;
    std::optional<FileVersion> offered, installed;
    bool kept;
  };
  const Case cases[] = {
      {"nothing installed", FileVersion{1, 2, 3, 4}, std::nullopt, false},
      {"an older one installed", FileVersion{1, 2, 3, 5}, FileVersion{1, 2, 3, 4}, false},
      {"the same version installed", FileVersion{1, 2, 3, 4}, FileVersion{1, 2, 3, 4}, false},
      {"a newer build installed", FileVersion{1, 2, 3, 4}, FileVersion{1, 2, 3, 5}, true},
      {"a newer major installed", FileVersion{1, 9, 9, 9}, FileVersion{2, 0, 0, 0}, true},
      {"a newer minor, by number not text", FileVersion{1, 9, 0, 0}, FileVersion{1, 10, 0, 0}, true},
      {"the installed one has no version", FileVersion{1, 2, 3, 4}, std::nullopt, false},
      {"the offered one has no version", std::nullopt, FileVersion{9, 0, 0, 0}, false},
      {"neither has a version", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepsInstalledVersion(c.offered, c.installed), c.kept) << c.name;
}

}  // namespace
}  // namespace installer
