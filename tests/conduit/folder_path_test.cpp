// The user's folders as the data module builds and creates them.
#include <gtest/gtest.h>

#include "conduit/folder_path.h"
#include "platform/file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace conduit;

namespace {

std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = kPathDelimiter;
  return path;
}

TEST(FolderPath, AddsADelimiterOnlyWhereThereIsNone) {
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"", Native("/")},
      {".", Native("./")},
      {Native("a/b"), Native("a/b/")},
      {Native("a/b/"), Native("a/b/")},
#ifdef _WIN32
      {"C:/x/", "C:/x/"},  // either slash ends a Windows path
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(WithTrailingDelimiter(c.path), c.expected) << c.path;
}

TEST(FolderPath, CreatesEveryMissingFolderOnTheWay) {
  testing_support::TempDir dir;
  const std::string deep = dir.File(Native("a/b/c"));
  ForceDirectories(deep + kPathDelimiter);
  EXPECT_TRUE(platform::DirectoryExists(deep));
  ForceDirectories(deep);  // there already
  EXPECT_TRUE(platform::DirectoryExists(deep));
}

TEST(FolderPath, NamesTheFolderItCannotCreate) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir.File("file"), "in the way");
  try {
    ForceDirectories(dir.File(Native("file/sub")));
    FAIL() << "no error";
  } catch (const ESystemError& e) {
    // The file stands where a folder on the way should be.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create folder \"" + dir.File("file") + "\": ", 0), 0u) << e.what();
  }
}

}  // namespace
