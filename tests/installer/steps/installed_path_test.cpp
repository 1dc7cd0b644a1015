/*
 * Checks how the folder macros in an installed path are expanded, and that a run is refused when a
 * chosen PC file would not land on a full path. Both functions take the folders from the installer
 * object, so each test fills in those its cases use before calling. The second check judges the
 * expanded text, not the destination as written.
 */
#include "installer/steps/installed_path.h"

#include <gtest/gtest.h>

#include "installer/corvane_types.h"
#include "platform/exception.h"

namespace installer {
namespace {

TEST(ExpandInstalledPath, TakesTheRunsFoldersFromTheInstaller) {
  TPalmInstaller in;
  in.loadFolders = {};
  in.loadFolders.systemFolder = "C:\\windows\\system32";
  in.loadFolders.windowsFolder = "C:\\windows\\";
  in.loadFolders.programFilesFolder = "C:\\Program Files";
  in.hotSyncDirectory = "C:\\Palm\\";
  in.installationDirectory = "D:\\Apps\\Ventara";
  struct Case {
    const char* text;
    const char* expanded;
  };
  // The macro is matched in any letter case and wherever it stands in the text. A folder used
  // alone ends in one backslash, added for $SYSDIR, and a backslash following the macro is not
  // doubled: "C:\windows\" with "\fonts" gives "C:\windows\fonts".
  const Case cases[] = {
      {"$USERINSTALLDIR\\bin", "D:\\Apps\\Ventara\\bin"},
      {"$HotSyncDir\\java\\ventara.jar;$HOTSYNCDIR", "C:\\Palm\\java\\ventara.jar;C:\\Palm\\"},
      {"$SYSDIR", "C:\\windows\\system32\\"},
      {"$WINDIR\\fonts", "C:\\windows\\fonts"},
      {"$PROGFILESDIR\\x", "$PROGFILESDIR\\x"},  // not a macro of installed paths
      {"$PALMUSERDIR\\x", "$PALMUSERDIR\\x"},    // expanded per user afterwards
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandInstalledPath(in, c.text), c.expanded) << c.text;
}

TEST(CheckRunDestinations, RefusesAPcFileTheRunWouldPutBelowTheCurrentFolder) {
  struct Case {
    const char* what;
    const char* installationDirectory;
    const char* destination;
    bool chosen;
    const char* message;  // empty: passes
  };
  // An empty installation folder turns "$USERINSTALLDIR\bin" into "\bin", which has no drive and
  // is refused. The same destination passes when the file is not chosen.
  const Case cases[] = {
      {"the installation folder as chosen", "D:\\Apps\\Ventara", "$USERINSTALLDIR\\bin", true, ""},
      {"each user's Palm folder", "", "$PALMUSERDIR\\Ventara", true, ""},
      {"the HotSync folder", "", "$HOTSYNCDIR", true, ""},
      {"a relative installation folder", "Ventara", "$USERINSTALLDIR",  true,
       "The destination of installation file \"a.exe\", \"$USERINSTALLDIR\", is not a full path (it expands to "
       "\"Ventara\\\")"},
      {"an empty installation folder", "", "$USERINSTALLDIR\\bin", true,
       "The destination of installation file \"a.exe\", \"$USERINSTALLDIR\\bin\", is not a full path (it expands "
       "to \"\\bin\")"},
      {"a file the person did not choose", "", "$USERINSTALLDIR\\bin", false, ""},
      {"a file for the handheld", "", "$palm_device", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPalmInstaller in;
    in.loadFolders = {};
    in.loadFolders.systemFolder = "C:\\windows\\system32";
    in.hotSyncDirectory = "C:\\Palm\\";
    in.installationDirectory = c.installationDirectory;
    TPalmInstallerFile file;
    file.fileName = "a.exe";
    file.destination = c.destination;
    // An unchosen file is put in group 1, and no user is added who could have chosen it.
    file.ungrouped = c.chosen;
    file.fileGroup = c.chosen ? 0 : 1;
    in.installationFiles.push_back(std::move(file));
    if (*c.message == '\0') {
      EXPECT_NO_THROW(CheckRunDestinations(in));
    } else {
      try {
        CheckRunDestinations(in);
        ADD_FAILURE() << "passed";
      } catch (const Exception& e) {
        // The message must quote both the destination as written and its expansion, so the whole
        // text is compared.
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
  }
}

}  // namespace
}  // namespace installer
