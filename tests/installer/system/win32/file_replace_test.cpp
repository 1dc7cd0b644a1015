/*
 * Checks how files are probed, copied, replaced and deleted on a real file system, including files
 * that another holder keeps open. Where a target is held, the work is put off to the next Windows
 * restart, and the tests read the system's list of pending renames to see what was asked for: an
 * entry with a destination is a move, one with an empty destination a deletion. That list belongs
 * to the whole machine and outlives the process, so the tests that reach it take
 * PendingRenamesLock first and remove their own entries at the end. CopyFileQuietly reports
 * failure by an ESystemError, InstallFileOrSchedule by its result.
 */
#include "installer/system/win32/file_replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "installer/system/win32/pending_file_operations.h"

#include "platform/exception.h"
#include "platform/file.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::FileHolder;
using install_testing::PendingRenames;
using install_testing::PendingRenamesLock;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Compares by the ANSI code page and ignores case, so letters beyond ASCII match too.
// CompareStringA gives 0 when it fails, which counts as different here.
bool SamePath(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would pass
  // for a read-only one.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void MakeReadOnly(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); }
void MakeWritable(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

TEST(IsFileInUse, OnlyAnotherHolderMakesAFileBusy) {
  TempDir temp;
  const std::string path = temp.File("conduit.dll");
  EXPECT_FALSE(IsFileInUse(path));  // not there
  EXPECT_FALSE(IsFileInUse(temp.Path()));  // a folder
  WriteBytes(path, "MZ");
  EXPECT_FALSE(IsFileInUse(path));
  MakeReadOnly(path);
  EXPECT_FALSE(IsFileInUse(path)) << "a read-only file is not in use";
  MakeWritable(path);
  {
    FileHolder holder(path);
    EXPECT_TRUE(IsFileInUse(path));
  }
  EXPECT_FALSE(IsFileInUse(path));
}

TEST(CopyFileQuietly, MakesTheFolderOverwritesReadOnlyAndSkipsItself) {
  TempDir temp;
  const std::string source = temp.File("Source.prc");
  WriteBytes(source, "new contents");
  const std::string target = temp.File("made\\deeper\\Target.prc");
  CopyFileQuietly(source, target);
  EXPECT_EQ(ReadBytes(target), "new contents");

  WriteBytes(source, "newer contents");
  // Windows refuses to overwrite a read-only file with a plain copy, so the new contents arrive
  // only if the mark is dealt with first.
  MakeReadOnly(target);
  CopyFileQuietly(source, target);
  EXPECT_EQ(ReadBytes(target), "newer contents");
  MakeWritable(target);

  // The names differ as text but lead to one file, so the source must come through with its
  // contents whole.
  CopyFileQuietly(source, temp.File("SOURCE.PRC"));  // the same file in other letters
  EXPECT_EQ(ReadBytes(source), "newer contents");
}

TEST(CopyFileQuietly, AMissingSourceRaisesNamingBothPaths) {
  TempDir temp;
  const std::string source = temp.File("absent.prc"), target = temp.File("target.prc");
  try {
    CopyFileQuietly(source, target);
    FAIL() << "no failure";
  } catch (const ESystemError& e) {
    EXPECT_EQ(e.Code(), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(std::string(e.what()).find(source), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
  }
  EXPECT_FALSE(platform::FileExists(target));
}

TEST(InstallFileOrSchedule, CopiesAFreeTargetAndClearsItsReadOnlyMark) {
  TempDir temp;
  const std::string source = temp.File("ventcond.dll"), target = temp.File("HotSync\\ventcond.dll");
  WriteBytes(source, "version 2");
  // A Windows file copy carries the attributes along, so this mark would reach the target unless
  // the installation clears it.
  MakeReadOnly(source);  // as from a CD
  EXPECT_EQ(InstallFileOrSchedule(source, target), kFileDone);
  EXPECT_EQ(ReadBytes(target), "version 2");
  EXPECT_FALSE(IsReadOnly(target));

  MakeWritable(source);
  WriteBytes(source, "version 3");
  MakeReadOnly(target);
  EXPECT_EQ(InstallFileOrSchedule(source, target), kFileDone);
  EXPECT_EQ(ReadBytes(target), "version 3");
  EXPECT_FALSE(IsReadOnly(target));
}

TEST(InstallFileOrSchedule, AMissingSourceFails) {
  TempDir temp;
  EXPECT_EQ(InstallFileOrSchedule(temp.File("absent.dll"), temp.File("target.dll")), kFileFailed);
  EXPECT_FALSE(platform::FileExists(temp.File("target.dll")));
}

TEST(InstallFileOrSchedule, ATargetHeldOpenIsReplacedByACopyAtTheNextRestart) {
  // Declared first and so destroyed last: the lock is still held while the holder and the folders
  // are cleaned up.
  PendingRenamesLock lock;
  TempDir distribution, installed;
  const std::string source = distribution.File("ventcond.dll"), target = installed.File("ventcond.dll");
  WriteBytes(source, "version 2");
  WriteBytes(target, "version 1");
  FileHolder holder(target);

  EXPECT_EQ(InstallFileOrSchedule(source, target), kFileDeferred);
  EXPECT_EQ(ReadBytes(target), "version 1") << "nothing replaced now";
  EXPECT_EQ(ReadBytes(source), "version 2") << "the distribution's file stays where it is";

  // Windows is asked to move a copy lying beside the target over it.
  std::string copy;
  // There is no early exit, so of several entries for the target the last one listed is taken.
  for (const auto& rename : PendingRenames())
    if (SamePath(rename.to, target)) copy = rename.from;
  ASSERT_FALSE(copy.empty()) << "no pending replacement of " << target;
  EXPECT_FALSE(SamePath(copy, source));
  // A move put off to the restart cannot cross volumes, so the copy has to lie on the target's
  // volume, and the target's own folder ensures that. Cutting at the last backslash leaves the
  // folder without a trailing one.
  EXPECT_TRUE(SamePath(copy.substr(0, copy.find_last_of('\\')), installed.Path())) << copy;
  EXPECT_EQ(ReadBytes(copy), "version 2");

  // An entry left behind would still be carried out at the next restart and would be seen by later
  // tests.
  install_testing::ForgetPendingRenames(copy);
  EXPECT_EQ(holder.Release(), 0u);
}

TEST(DeleteFileOrSchedule, DeletesNowOrAtTheNextRestart) {
  PendingRenamesLock lock;
  TempDir temp;
  const std::string path = temp.File("old.dll");
  // A missing file counts as done, not as failed.
  EXPECT_EQ(DeleteFileOrSchedule(path), kFileDone);  // nothing to delete
  WriteBytes(path, "old");
  EXPECT_EQ(DeleteFileOrSchedule(path), kFileDone);
  EXPECT_FALSE(platform::FileExists(path));

  WriteBytes(path, "old");
  FileHolder holder(path);
  EXPECT_EQ(DeleteFileOrSchedule(path), kFileDeferred);
  EXPECT_TRUE(platform::FileExists(path));
  bool scheduled = false;
  // An empty destination is how a deletion stands in the list. A later entry for the same path
  // overrides the result of an earlier one.
  for (const auto& rename : PendingRenames())
    if (SamePath(rename.from, path)) scheduled = rename.to.empty();
  EXPECT_TRUE(scheduled) << "no pending deletion of " << path;
  install_testing::ForgetPendingRenames(path);
  EXPECT_EQ(holder.Release(), 0u);
}

// A replacement waiting for the restart, as an installation leaves it for a
// file in use, is taken back by the file's deletion, whether the file can
// be deleted now or only at the restart: nothing would bring it back.
TEST(DeleteFileOrSchedule, TakesBackAReplacementWaitingForTheRestart) {
  const struct {
    const char* name;
    bool stillHeld;
    int result;
  } cases[] = {{"the holder has let go", false, kFileDone}, {"the file is still held", true, kFileDeferred}};
  PendingRenamesLock lock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir distribution, installed;
    const std::string source = distribution.File("ventcond.dll"), target = installed.File("ventcond.dll");
    WriteBytes(source, "version 2");
    WriteBytes(target, "version 1");
    // Declared after the folders, so at the end of each round the holder is destroyed before they
    // are. The pointer spans the round, while the file itself may be let go halfway through.
    auto holder = std::make_unique<FileHolder>(target);
    ASSERT_EQ(InstallFileOrSchedule(source, target), kFileDeferred);
    std::string copy;
    for (const auto& rename : PendingRenames())
      if (SamePath(rename.to, target)) copy = rename.from;
    ASSERT_TRUE(platform::FileExists(copy)) << "no staged copy";
    // Letting go here, after the replacement was scheduled, gives a file that can be deleted at
    // once although an entry for it is still waiting.
    if (!c.stillHeld) {
      EXPECT_EQ(holder->Release(), 0u);
    }

    EXPECT_EQ(DeleteFileOrSchedule(target), c.result);
    EXPECT_FALSE(platform::FileExists(copy)) << "the staged copy stays: " << copy;
    bool deletionPending = false;
    // Neither half of the replacement may remain: an entry moving the copy would bring the file
    // back after its deletion. The one entry allowed for the target is its own deletion, expected
    // only while the file is held.
    for (const auto& rename : PendingRenames()) {
      EXPECT_FALSE(SamePath(rename.to, target)) << "still moved onto the file: " << rename.from;
      EXPECT_FALSE(SamePath(rename.from, copy)) << "the staged copy is still in the list";
      deletionPending = deletionPending || (SamePath(rename.from, target) && rename.to.empty());
    }
    EXPECT_EQ(deletionPending, c.stillHeld);
    install_testing::ForgetPendingRenames(target);
    if (c.stillHeld) {
      EXPECT_EQ(holder->Release(), 0u);
    }
  }
}

TEST(CancelPendingDeletion, TakesOnlyThatFilesDeletionOffTheList) {
  PendingRenamesLock lock;
  TempDir temp;
  // A name in the ANSI code page beyond ASCII, in another letter case.
  const std::string path = temp.File("\xD1\xEE\xEF\xE8\xFF.exe"), other = temp.File("other.exe");
  WriteBytes(path, "copy");
  WriteBytes(other, "other");
  // The entries are made directly through Windows, a null destination meaning deletion, so the
  // test does not depend on DeleteFileOrSchedule.
  ASSERT_TRUE(MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExA(other.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  std::string upper = path;
  // Changes the string in place and by the code page, folder part included, so the lookup must
  // ignore case for the Cyrillic letters as well.
  CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));

  EXPECT_TRUE(CancelPendingDeletion(upper));
  // The original spelling finds nothing either, which shows that the entry is gone and not merely
  // hidden by its letter case.
  EXPECT_FALSE(CancelPendingDeletion(path)) << "taken off once";
  bool pathListed = false, otherListed = false;
  for (const auto& rename : PendingRenames()) {
    pathListed = pathListed || SamePath(rename.from, path);
    otherListed = otherListed || SamePath(rename.from, other);
  }
  EXPECT_FALSE(pathListed);
  EXPECT_TRUE(otherListed) << "another file's deletion is not ours to take back";
  EXPECT_TRUE(platform::FileExists(path));
  install_testing::ForgetPendingRenames(other);
}

TEST(FileSizeText, SizeOfAFileInTheUsersLocale) {
  TempDir temp;
  const std::string path = temp.File("sized.prc");
  // The size is 0 both for a missing file and for an empty one. The text tells them apart: nothing
  // for the missing file, "0 bytes" for the empty one below.
  EXPECT_EQ(platform::FileSizeOf(path), 0u);
  EXPECT_EQ(FileSizeText(path), "");
  // 1536 / 1024 = 1.5, so the fraction brings out the decimal comma of the locale.
  WriteBytes(path, std::string(1536, 'x'));
  EXPECT_EQ(platform::FileSizeOf(path), 1536u);
  EXPECT_EQ(FileSizeText(path), "1,5 KB");  // the tests run under a Russian locale
  WriteBytes(path, "");
  EXPECT_EQ(FileSizeText(path), "0 bytes");
}

}  // namespace
}  // namespace installer
