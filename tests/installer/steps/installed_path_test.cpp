#include "installer/steps/installed_path.h"

#include <gtest/gtest.h>

#include "installer/corvane_types.h"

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

}  // namespace
}  // namespace installer
