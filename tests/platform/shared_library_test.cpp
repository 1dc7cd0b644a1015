// Loading shared libraries and finding the program's own folder.
#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/shared_library.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Two different failures must end in the same exception type: "absent" has no file at all, while
// "broken" exists but holds plain text. Each must carry a message.
TEST(SharedLibrary, ALibraryThatCannotBeLoadedGivesTheSystemsReason) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir.File(platform::SharedLibraryFileName("broken")), "not a library");
  for (const std::string& path : {dir.File(platform::SharedLibraryFileName("absent")),
                                  dir.File(platform::SharedLibraryFileName("broken"))}) {
    try {
      platform::SharedLibrary library(path);
      // Unlike FAIL, this does not leave the test, so the second path is still tried if the first
      // one loads.
      ADD_FAILURE() << "loaded " << path;
    } catch (const ESystemError& e) {
      EXPECT_FALSE(std::string(e.what()).empty()) << path;
    }
  }
}

// File names are appended to the folder directly, which works only because it ends with a
// separator.
TEST(SharedLibrary, TheProgramFolderHoldsTheRunningTest) {
  const std::string folder = platform::ProgramFolder();
  EXPECT_TRUE(platform::EndsWithSeparator(folder)) << folder;
  // The test programs are built beside one another.
  EXPECT_TRUE(platform::FileExists(folder + "platform_test") || platform::FileExists(folder + "platform_test.exe"))
      << folder;
}

}  // namespace
