// Paths joined with the platform's separator, and folders made with every
// missing folder above them.
#include <gtest/gtest.h>

#include "platform/directory.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

// Picks the expected results for the system the test is built for, so one table serves both.
constexpr bool kBackslashSeparates = kPathSeparator == '\\';

// Lets the cases be written with '/' and turns them into the system's own spelling: "a/b" becomes
// "a\b" on Windows and stays as it is on Linux.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = kPathSeparator;
  return path;
}

// An empty path also gets a separator, which turns it into the root.
TEST(Path, AddsASeparatorOnlyWhereThereIsNone) {
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"", Native("/")},
      {".", Native("./")},
      {Native("a/b"), Native("a/b/")},
      {Native("a/b/"), Native("a/b/")},
      {"C:/x/", "C:/x/"},  // either slash ends a Windows path, and '/' a Linux one
      {"a\\", kBackslashSeparates ? "a\\" : "a\\/"},  // a backslash is a name's letter on Linux
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithTrailingSeparator(c.path), c.expected) << c.path;
    // The expected text is checked as well, so that both functions agree on what ends a path;
    // otherwise adding a separator twice could double it.
    EXPECT_TRUE(EndsWithSeparator(c.expected)) << c.expected;
  }
  EXPECT_FALSE(EndsWithSeparator(""));
}

// On Windows a leading slash is enough without a drive, so "/usr/lib" is full on both systems. On
// Linux only a leading '/' counts, which makes drive and share names relative there.
TEST(Path, FullPathsDoNotDependOnTheCurrentFolder) {
  struct Case {
    std::string path;
    bool onWindows, onLinux;
  };
  const Case cases[] = {
      {"", false, false},
      {"name.dll", false, false},
      {"sub\\name.dll", false, false},
      {"/usr/lib", true, true},
      {"\\\\server\\share", true, false},
      {"C:\\Palm", true, false},
      {"C:name", true, false},  // a drive's own current folder: not the program's
  };
  for (const Case& c : cases) EXPECT_EQ(IsFullPath(c.path), kBackslashSeparates ? c.onWindows : c.onLinux) << c.path;
}

TEST(Path, ParentsAndTrailingSeparators) {
  struct Case {
    std::string path, withoutTrailing, parent;
  };
  // All the trailing separators go, so "a/b//" becomes "a/b" with the parent "a". The root keeps
  // its only separator, since without it the path would be empty. An empty parent means there is
  // nothing further up, as for the root or a bare name.
  const Case cases[] = {
      {Native("a/b/c"), Native("a/b/c"), Native("a/b")},
      {Native("a/b//"), Native("a/b"), "a"},
      {Native("/a"), Native("/a"), Native("/")},
      {Native("/"), Native("/"), ""},
      {"name", "name", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutTrailingSeparators(c.path), c.withoutTrailing) << c.path;
    EXPECT_EQ(ParentFolder(WithoutTrailingSeparators(c.path)), c.parent) << c.path;
  }
}

TEST(Directory, CreatesEveryMissingFolderOnTheWay) {
  testing_support::TempDir dir;
  const std::string deep = dir.File(Native("a/b/c"));
  // The trailing separator must not count as one more folder with an empty name.
  MakeDirectories(deep + kPathSeparator);
  EXPECT_TRUE(DirectoryExists(deep));
  // Making a folder that exists already must succeed quietly; an exception here would fail the
  // test.
  MakeDirectories(deep);  // there already
  EXPECT_TRUE(DirectoryExists(deep));
}

// A plain file takes the name of the first folder on the way, so the error must name that step,
// "file", and not the whole path asked for.
TEST(Directory, NamesTheFolderItCannotCreate) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir.File("file"), "in the way");
  try {
    MakeDirectories(dir.File(Native("file/sub")));
    FAIL() << "no error";
  } catch (const ESystemError& e) {
    // The file stands where a folder on the way should be.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create folder \"" + dir.File("file") + "\": ", 0), 0u) << e.what();
    EXPECT_NE(e.Code(), 0);
  }
}

TEST(Directory, TheTemporaryFolderExistsAndEndsWithASeparator) {
  const std::string folder = TemporaryFolder();
  EXPECT_TRUE(EndsWithSeparator(folder)) << folder;
  // The separator is taken off first, so the check is made on the folder's bare name.
  EXPECT_TRUE(DirectoryExists(WithoutTrailingSeparators(folder))) << folder;
}

}  // namespace
