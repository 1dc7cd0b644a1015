/*
 * Tests the replacement of folder macros in installer texts, where the context decides which
 * macros are expanded and which stay as written. One shared set of folders feeds a table of texts
 * for three contexts, each compared with its full expansion. Separate tests count the calls of the
 * HotSync folder lookup at load time, and cover the Palm user folder, the handheld destination and
 * the helpers for replacing text and ending a folder in one backslash.
 */
#include "installer/path_macros.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// The folders end in no backslash, one or two on purpose, so that each expected text in the table
// also proves the ending is brought to a single backslash.
MacroFolders Folders() {
  MacroFolders f;
  f.systemFolder = "C:\\windows\\system32";
  f.windowsFolder = "C:\\windows";
  f.programFilesFolder = "C:\\Program Files\\";  // as the registry may give it, with its backslash
  f.hotSyncFolder = "C:\\Palm\\\\";
  f.userInstallFolder = "D:\\Apps\\Ventara";
  return f;
}

// One row: the text as written and what it must become in the given context. A macro foreign to
// that context must come through unchanged, with its own spelling.
struct Case {
  MacroContext context;
  const char* text;
  const char* expanded;
};

// The contexts differ in what they leave alone: both installation folder contexts keep
// $USERINSTALLDIR, which would refer to the very folder being worked out, while the installed path
// context expands it but keeps $PROGFILESDIR.
constexpr MacroContext kLoad = MacroContext::InstallFolderAtLoad;
constexpr MacroContext kRun = MacroContext::InstallFolderAtRun;
constexpr MacroContext kPath = MacroContext::InstalledPath;

// A macro needs no separator after it: "$SysDirTools" becomes "C:\windows\system32\Tools", with
// the backslash supplied. When the text has its own, as in "$SYSDIR\x", that one is absorbed. A
// macro is replaced wherever it stands, so a second one can leave a drive letter in the middle of
// a path.
const Case kCases[] = {
    // While the settings are read.
    {kLoad, "$progfilesdir\\Ventara", "C:\\Program Files\\Ventara"},
    {kLoad, "$SYSDIR", "C:\\windows\\system32\\"},
    {kLoad, "$SysDirTools", "C:\\windows\\system32\\Tools"},
    {kLoad, "$WINDIR\\a;$windir\\b;$WinDir", "C:\\windows\\a;C:\\windows\\b;C:\\windows\\"},
    {kLoad, "$HOTSYNCDIR\\Add-on", "C:\\Palm\\Add-on"},
    {kLoad, "$hotsyncdir", "C:\\Palm\\"},
    {kLoad, "$USERINSTALLDIR\\x", "$USERINSTALLDIR\\x"},
    {kLoad, "$PALMUSERDIR", "$PALMUSERDIR"},
    {kLoad, "C:\\Fixed\\Place", "C:\\Fixed\\Place"},
    // As the installation run starts.
    {kRun, "$HOTSYNCDIR\\x\\$SYSDIR", "C:\\Palm\\x\\C:\\windows\\system32\\"},
    {kRun, "$PROGFILESDIR", "C:\\Program Files\\"},
    {kRun, "$windir\\Ventara", "C:\\windows\\Ventara"},
    {kRun, "$USERINSTALLDIR\\x", "$USERINSTALLDIR\\x"},
    // File destinations, shortcut folders, class paths, program folders.
    {kPath, "$sysdir\\Ventara", "C:\\windows\\system32\\Ventara"},
    {kPath, "$SYSDIRVentara", "C:\\windows\\system32\\Ventara"},
    {kPath, "$USERINSTALLDIR\\bin", "D:\\Apps\\Ventara\\bin"},
    {kPath, "$userinstalldir", "D:\\Apps\\Ventara\\"},
    {kPath, "$HOTSYNCDIR\\java\\jsync.jar;$HOTSYNCDIR", "C:\\Palm\\java\\jsync.jar;C:\\Palm\\"},
    {kPath, "$WINDIR", "C:\\windows\\"},
    {kPath, "$PROGFILESDIR\\Ventara", "$PROGFILESDIR\\Ventara"},
    {kPath, "$PALMUSERDIR\\Install", "$PALMUSERDIR\\Install"},
    {kPath, "$PALM_DEVICE", "$PALM_DEVICE"},
};

TEST(PathMacros, EachContextExpandsItsOwnMacrosWithOneBackslash) {
  const MacroFolders folders = Folders();
  for (const Case& c : kCases)
    EXPECT_EQ(ExpandMacros(c.text, c.context, folders), c.expanded)
        << "context " << static_cast<int>(c.context) << ", text " << c.text;
}

TEST(PathMacros, LoadTimeAsksForTheHotSyncFolderOnlyWhenTheTextNamesIt) {
  const MacroFolders folders = Folders();
  // The counter runs on through both calls below, so it must read 0 after the text without the
  // macro and 1 after the text with it.
  int lookups = 0;
  const auto lookup = [&lookups] {
    ++lookups;
    // Differs from the C:\Palm held in the folders, so the expected text shows that the lookup's
    // answer is used.
    return std::string("E:\\HotSync");
  };
  EXPECT_EQ(ExpandInstallFolderAtLoad("$PROGFILESDIR\\Ventara", folders, lookup), "C:\\Program Files\\Ventara");
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(ExpandInstallFolderAtLoad("$HotSyncDir\\Ventara", folders, lookup), "E:\\HotSync\\Ventara");
  EXPECT_EQ(lookups, 1);
}

TEST(PathMacros, LoadTimeLooksTheHotSyncFolderUpAtMostOnce) {
  MacroFolders folders;
  folders.systemFolder = "C:\\WINDOWS\\system32";
  folders.windowsFolder = "C:\\WINDOWS\\";
  folders.programFilesFolder = "C:\\Program Files";
  // No expected text contains this path, so a case fails if the load-time expansion takes the
  // stored folder instead of calling the lookup.
  folders.hotSyncFolder = "X:\\never used";
  const struct {
    const char* text;
    const char* expanded;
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
    const std::string out = ExpandInstallFolderAtLoad(c.text, folders, [&] {
      ++lookups;
      return std::string("C:\\Palm\\\\");
    });
    EXPECT_EQ(out, c.expanded) << c.text;
    EXPECT_EQ(lookups, c.hotSyncLookups) << c.text;
  }
}

TEST(PathMacros, PalmUserFolderAndHandheldDestination) {
  // Unlike the folder macros above, this one adds no backslash: the macro alone ends without one,
  // and the one before "Install" is the text's own.
  EXPECT_EQ(ExpandPalmUserFolder("$palmuserdir\\Install;$PALMUSERDIR", "C:\\Palm\\PetrovI"),
            "C:\\Palm\\PetrovI\\Install;C:\\Palm\\PetrovI");
  EXPECT_TRUE(IsPalmDeviceDestination("$PALM_DEVICE"));
  EXPECT_TRUE(IsPalmDeviceDestination("$palm_Device"));
  // The whole text has to equal the macro, apart from case, so even one trailing backslash makes
  // it an ordinary destination.
  EXPECT_FALSE(IsPalmDeviceDestination("$PALM_DEVICE\\"));
  EXPECT_FALSE(IsPalmDeviceDestination(""));
}

TEST(PathMacros, ReplacementIsNotSearchedAgain) {
  // Two matches each give "$A$A", which makes four. The search goes on behind the inserted text;
  // searching it again would never end, since the replacement contains what is looked for.
  EXPECT_EQ(ReplaceIgnoringCase("$A$a", "$a", "$A$A"), "$A$A$A$A");
  EXPECT_EQ(ReplaceIgnoringCase("", "$a", "x"), "");
  EXPECT_EQ(WithOneTrailingBackslash("C:\\x\\\\\\"), "C:\\x\\");
  // A folder that ends in a forward slash (a path the HotSync program
  // reports that way) gets no backslash after it.
  EXPECT_EQ(WithOneTrailingBackslash("C:/Palm/"), "C:/Palm\\");
  // A mixed run of slashes at the end gives way to one backslash as a whole, while separators
  // further inside, as in "C:/Palm/", keep their form.
  EXPECT_EQ(WithOneTrailingBackslash("C:\\Palm/\\"), "C:\\Palm\\");
}

}  // namespace
}  // namespace installer
