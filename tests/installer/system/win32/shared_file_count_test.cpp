/*
 * Follows the use count of a shared file up and down and checks what becomes of the file. The
 * count goes up by one per user; when the last one leaves, the count entry disappears and the file
 * is deleted, or scheduled for deletion if it is held open. A missing count reads as nullopt and
 * not as 0.
 */
#include "installer/system/win32/shared_file_count.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(SharedFileCount, CountsUpAndDeletesTheFileWhenTheLastUserGoes) {
  TempDir temp;
  const std::string path = temp.File("shared.dll");
  WriteBytes(path, "MZ");
  EXPECT_EQ(SharedFileCount(path), std::nullopt);
  IncrementSharedFileCount(path);
  EXPECT_EQ(SharedFileCount(path), 1u);
  IncrementSharedFileCount(path);
  EXPECT_EQ(SharedFileCount(path), 2u);

  DecrementSharedFileCount(path);
  EXPECT_EQ(SharedFileCount(path), 1u);
  EXPECT_TRUE(platform::FileExists(path));
  DecrementSharedFileCount(path);
  EXPECT_EQ(SharedFileCount(path), std::nullopt);
  EXPECT_FALSE(platform::FileExists(path));
}

TEST(SharedFileCount, AFileNobodyCountedIsDeleted) {
  TempDir temp;
  const std::string path = temp.File("uncounted.dll");
  WriteBytes(path, "MZ");
  // Without a count there is no other user on record, so the first decrement already deletes the
  // file.
  DecrementSharedFileCount(path);
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(SharedFileCount(path), std::nullopt);
}

TEST(SharedFileCount, ACountForAFileAlreadyGoneIsRemoved) {
  TempDir temp;
  const std::string path = temp.File("gone.dll");
  // Counting does not require the file to exist, and the decrement must clear the entry although
  // there is nothing to delete.
  IncrementSharedFileCount(path);
  DecrementSharedFileCount(path);
  EXPECT_EQ(SharedFileCount(path), std::nullopt);
}

TEST(SharedFileCount, AFileInUseIsDeletedAtTheNextRestart) {
  install_testing::PendingRenamesLock lock;
  TempDir temp;
  const std::string path = temp.File("busy.dll");
  WriteBytes(path, "MZ");
  IncrementSharedFileCount(path);
  install_testing::FileHolder holder(path);
  DecrementSharedFileCount(path);
  // The count is dropped at once, even though the file itself stays until the restart.
  EXPECT_EQ(SharedFileCount(path), std::nullopt);
  EXPECT_TRUE(platform::FileExists(path));
  bool scheduled = false;
  for (const auto& rename : install_testing::PendingRenames())
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, rename.from.c_str(), -1, path.c_str(), -1) == CSTR_EQUAL)
      scheduled = rename.to.empty();
  EXPECT_TRUE(scheduled);
  install_testing::ForgetPendingRenames(path);
  EXPECT_EQ(holder.Release(), 0u);
}

}  // namespace
}  // namespace installer
