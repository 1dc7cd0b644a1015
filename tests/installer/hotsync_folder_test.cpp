// The HotSync macro in the installation folder: the Conduit Manager is
// loaded and asked for the HotSync program's path, whose folder replaces the
// macro; a library that is missing, or a folder that is not there, ends the
// load with its message.
#include <gtest/gtest.h>

#include <string>

#include "installer/corvane_types.h"
#include "installer/settings_errors.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/shared_library.h"
#include "tests/installer/settings_fixture.h"

namespace {

using installer_test::Document;
using installer_test::SettingsFolder;

const char kPath[] = "<defaultPCInstallationPath>$HotSyncDir\\Add-on</defaultPCInstallationPath>";

// The library is looked for beside the test program, so both have to end up in the same folder.
std::string FakeConduitManager() {
  return platform::ProgramFolder() + platform::SharedLibraryFileName("hotsync_path_library");
}

TEST(HotSyncFolderAtLoad, ComesFromTheConduitManager) {
  SettingsFolder folder;
  const std::string hotSync = folder.File("Palm");
  ASSERT_TRUE(platform::MakeDirectory(hotSync));
  // Set before the load, because the library reads the variable at the moment it is asked for the
  // path. Only the Palm folder is created, not HotSync.exe, so the load may depend on the folder
  // alone.
  platform::SetEnvironment("VENTARA_TEST_HOTSYNC_PROGRAM", hotSync + platform::kPathSeparator + "HotSync.exe");
  const std::string path = folder.Write(Document(kPath), {"ventcond.dll"});
  TPalmInstaller in;
  folder.Prepare(in);
  in.condMgrPath = FakeConduitManager();
  in.LoadSettings(path);
  EXPECT_TRUE(in.condMgrLibrary.has_value());
  EXPECT_EQ(in.hotSyncDirectory, hotSync + platform::kPathSeparator);
  // hotSyncDirectory ends in a separator and the text after the macro starts with a backslash, yet
  // only the backslash stands between the folder and Add-on in the result.
  EXPECT_EQ(in.installationDirectory, hotSync + "\\Add-on");
}

TEST(HotSyncFolderAtLoad, FailuresEndTheLoad) {
  const std::string prefix = "Error in Installation Settings: ";
  // With library false, condMgrPath names a file that was not written, so the load fails before
  // the program path matters. A non-empty program is a folder name below the settings folder that
  // is not created; an empty one stands for HotSync.exe without a folder part.
  const struct {
    const char* what;
    bool library;
    const char* program;
    std::string message;
  } cases[] = {
      {"no Conduit Manager", false, "HotSync.exe", prefix + "Problem calling intial library"},
      {"no such HotSync folder", true, "Missing",
       prefix + "Unable to locate HotSync installation directory.  Check your Palm software installation."},
      {"a bare program name", true, "",
       prefix + "Unable to locate HotSync installation directory.  Check your Palm software installation."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsFolder folder;
    const std::string program = *c.program ? folder.File(c.program) + platform::kPathSeparator + "HotSync.exe"
                                           : std::string("HotSync.exe");
    // The variable belongs to the whole process and outlives a case, so each case sets it anew.
    platform::SetEnvironment("VENTARA_TEST_HOTSYNC_PROGRAM", program);
    const std::string path = folder.Write(Document(kPath), {"ventcond.dll"});
    TPalmInstaller in;
    folder.Prepare(in);
    in.condMgrPath = c.library ? FakeConduitManager() : folder.File("CondMgr.dll");
    try {
      in.LoadSettings(path);
      // ADD_FAILURE records the failure and goes on, where FAIL would return from the test and
      // skip the remaining cases.
      ADD_FAILURE() << "loaded";
    } catch (const ESettingsError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
