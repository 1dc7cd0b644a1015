// The installation folder's macros as loading replaces them, and the size
// text beside a file's description.
#include <gtest/gtest.h>

#include <string>

#include "installer/description_size.h"
#include "installer/load_time_expansion.h"

namespace {

TEST(InstallationFolderAtLoad, MacrosInTheirOrder) {
  // The Windows folder already ends in a backslash and the other two do not, so the table shows
  // that both spellings lead to exactly one separator after the replaced macro.
  const TLoadFolders folders{"C:\\WINDOWS\\system32", "C:\\WINDOWS\\", "C:\\Program Files"};
  const struct {
    const char* text;
    const char* expanded;
    // Counts calls of the lookup, not macros: a text that names the HotSync folder twice still
    // expects 1, and one without it expects 0.
    int hotSyncLookups;
  } cases[] = {
      {"", "", 0},
      {"C:\\Ventara", "C:\\Ventara", 0},
      {"$progfilesdir\\Ventara", "C:\\Program Files\\Ventara", 0},
      {"$PROGFILESDIRVentara", "C:\\Program Files\\Ventara", 0},
      {"$SYSDIR", "C:\\WINDOWS\\system32\\", 0},
      {"$WinDir\\$windir\\", "C:\\WINDOWS\\C:\\WINDOWS\\", 0},
      {"$HOTSYNCDIR\\Add-on", "C:\\Palm\\Add-on", 1},
      {"$hotsyncdir", "C:\\Palm\\", 1},
      {"$HotSyncDir\\a;$HOTSYNCDIR", "C:\\Palm\\a;C:\\Palm\\", 1},
      {"$USERINSTALLDIR\\x $PALMUSERDIR", "$USERINSTALLDIR\\x $PALMUSERDIR", 0},
  };
  for (const auto& c : cases) {
    int lookups = 0;
    const std::string out = ExpandInstallationFolderAtLoad(c.text, folders, [&] {
      ++lookups;
      // The folder comes back with two trailing backslashes, yet "$HOTSYNCDIR\Add-on" must give
      // "C:\Palm\Add-on": the surplus is dropped and the text's own separator is not doubled.
      return std::string("C:\\Palm\\\\");
    });
    EXPECT_EQ(out, c.expanded) << c.text;
    EXPECT_EQ(lookups, c.hotSyncLookups) << c.text;
  }
}

TEST(DescriptionSize, OneDecimalTiesToEven) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {1536, "1.5 KB"},
      {1024 + 51, "1 KB"},     // 1.0498 KB
      {1024 + 52, "1.1 KB"},   // 1.0508 KB
      {10496, "10.2 KB"},      // exactly 10.25 KB: the tie goes to the even 10.2
      {11008, "10.8 KB"},      // exactly 10.75 KB: to the even 10.8
      {1024 * 1024 - 1, "1024 KB"},
      {1048576, "1024 KB"},
      {1048577, "1 MB"},
      {2097152, "2 MB"},
      {1073741824, "1024 MB"},
      {1073741824ull * 3 / 2, "1.5 GB"},
  };
  // The larger unit starts at 1024 bytes for KB but only above 1024 KB for MB, hence "1024 KB" for
  // 1048576 and "1 MB" for 1048577.
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes, '.'), c.text) << c.bytes;
  // The decimal sign is the caller's argument.
  EXPECT_EQ(SizeText(1536, ','), "1,5 KB");
}

}  // namespace
