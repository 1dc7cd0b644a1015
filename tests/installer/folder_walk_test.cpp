/*
 * Checks three path walks against real folders: the outermost folder still to be made, the list of
 * missing folders, and the nearest one that exists. Each test makes one folder inside a temporary
 * directory of its own and names others below it that are not created, so the expected results
 * follow from that single existing level.
 */
#include "installer/folder_walk.h"

#include <gtest/gtest.h>

#include "platform/directory.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using testing_support::TempDir;

std::string Join(const std::string& folder, const std::string& name) {
  return platform::WithTrailingSeparator(folder) + name;
}

TEST(FirstMissingFolder, TheOutermostFolderStillToBeMade) {
  TempDir temp;
  const std::string made = Join(temp.Path(), "made");
  platform::MakeDirectories(made);
  // Three levels are missing below made, so the answer is made/new: the one next to the existing
  // folder, not the deepest one.
  const std::string deep = Join(Join(Join(made, "new"), "deeper"), "deepest");
  EXPECT_EQ(FirstMissingFolder(deep), Join(made, "new"));
  EXPECT_EQ(FirstMissingFolder(platform::WithTrailingSeparator(deep)), Join(made, "new"));
  EXPECT_EQ(FirstMissingFolder(Join(made, "one")), Join(made, "one"));
  // What exists comes back as given, less a trailing separator.
  EXPECT_EQ(FirstMissingFolder(platform::WithTrailingSeparator(made)), made);
  EXPECT_EQ(FirstMissingFolder("ab"), "ab");
}

TEST(MissingFolders, EveryFolderStillToBeMadeTheInnermostFirst) {
  TempDir temp;
  const std::string made = Join(temp.Path(), "made");
  platform::MakeDirectories(made);
  const std::string fresh = Join(made, "new");
  const std::string deeper = Join(fresh, "deeper");
  EXPECT_EQ(MissingFolders(platform::WithTrailingSeparator(deeper)), (std::vector<std::string>{deeper, fresh}));
  EXPECT_EQ(MissingFolders(fresh), std::vector<std::string>{fresh});
  EXPECT_TRUE(MissingFolders(made).empty());
  // A bare name gives an empty list here, although FirstMissingFolder returns the same name
  // unchanged.
  EXPECT_TRUE(MissingFolders("ab").empty());
}

TEST(NearestExistingFolder, ThePathOrItsNearestExistingAncestor) {
  TempDir temp;
  const std::string made = Join(temp.Path(), "made");
  platform::MakeDirectories(made);
  EXPECT_EQ(NearestExistingFolder(made), made);
  EXPECT_EQ(NearestExistingFolder(Join(Join(made, "not"), "there")), made);
  // A relative name with no existing ancestor in its own text gives an empty result, not the
  // current directory.
  EXPECT_EQ(NearestExistingFolder("no-such-ventara-folder"), "");
  EXPECT_EQ(NearestExistingFolder(""), "");
}

}  // namespace
}  // namespace installer
