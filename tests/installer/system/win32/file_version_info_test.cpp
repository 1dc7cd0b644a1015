#include "installer/system/win32/file_version_info.h"

#include <gtest/gtest.h>

#include "platform/exception.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::HelperPath;
using install_testing::VersionSamplePath;

TEST(FileVersionInfo, TheFileVersionOfTheFixedInformation) {
  // The helper's product version is 9.9.9.9: the file version is the one read.
  EXPECT_EQ(GetFileVersionText(HelperPath()), "1.2.3.4");
  EXPECT_EQ(GetFileVersionNumbers(VersionSamplePath()), (FileVersion{1, 2, 3, 5}));
}

TEST(FileVersionInfo, AFileWithoutVersionInformationRaises) {
  testing_support::TempDir temp;
  const std::string text = temp.File("readme.txt");
  testing_support::WriteBytes(text, "no resources here");
  // A file without version resources and a file that does not exist must give the same message.
  for (const std::string& path : {text, temp.File("absent.dll")}) {
    try {
      GetFileVersionNumbers(path);
      ADD_FAILURE() << "no failure for " << path;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Can't get file version information for " + path);
    }
  }
}

TEST(FileVersionInfo, NewerWhenTheTargetIsMissingOrOlder) {
  testing_support::TempDir temp;
  // The versions differ in the last number alone, 5 against 4, so a comparison that stopped after
  // three would call them equal.
  EXPECT_TRUE(IsNewerVersion(VersionSamplePath(), HelperPath()));
  EXPECT_FALSE(IsNewerVersion(HelperPath(), VersionSamplePath()));
  EXPECT_FALSE(IsNewerVersion(HelperPath(), HelperPath()));
  EXPECT_TRUE(IsNewerVersion(HelperPath(), temp.File("absent.exe")));
}

}  // namespace
}  // namespace installer
