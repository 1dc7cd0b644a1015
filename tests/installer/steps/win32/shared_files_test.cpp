// Shared files under Wine, in this process: a payload file put in place
// over whatever version the machine has, counted where programs share
// files, and the record's player lowering those counts. Real libraries with
// version information (two builds of the tests' own library), the real
// system folder and the real shared-file counts.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/steps/win32/place_payload_file.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/file.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::OlderVersionSamplePath;
using install_testing::VersionSamplePath;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

enum class Content { None, Newer, Older, NoVersion };  // 1.2.3.5, 1.2.3.3, a plain file

std::string Bytes(Content content) {
  switch (content) {
    case Content::Newer: return ReadBytes(VersionSamplePath());
    case Content::Older: return ReadBytes(OlderVersionSamplePath());
    case Content::NoVersion: return "no version here";
    case Content::None: break;
  }
  return "";
}

enum class Where { SystemFolder, HotSyncFolder, ProductFolder };

// A file name of the system folder that no other test of the prefix uses;
// the file and its count go with the object.
class SystemFolderFile {
public:
  SystemFolderFile() {
    static std::atomic<int> n{0};
    path_ = install_testing::SystemFolder() + "\\VtShared" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++n) + ".dll";
  }
  SystemFolderFile(const SystemFolderFile&) = delete;
  SystemFolderFile& operator=(const SystemFolderFile&) = delete;
  ~SystemFolderFile() {
    DeleteFileA(path_.c_str());
    while (SharedFileCount(path_)) DecrementSharedFileCount(path_);
  }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

TEST(PlacePayloadFile, KeepsANewerVersionAndCountsWhatSharedFoldersHold) {
  struct Case {
    const char* name;
    Where where;
    Content offered, installed;
    std::optional<DWORD> countBefore;  // another product's
    bool kept;                         // the installed file stays as it was
    std::optional<std::uint32_t> countAfter;
  };
  // A file found there that nobody counts is some other installation's:
  // counted for it too, so that this product's removal leaves it.
  const Case cases[] = {
      {"a new file of the system folder", Where::SystemFolder, Content::Newer, Content::None, {}, false, 1u},
      {"a newer version over an older one", Where::SystemFolder, Content::Newer, Content::Older, {}, false, 2u},
      {"an older version under a newer one", Where::SystemFolder, Content::Older, Content::Newer, {}, true, 2u},
      {"the same version replaces", Where::HotSyncFolder, Content::Older, Content::Older, {}, false, 2u},
      {"another product's newer one, counted", Where::HotSyncFolder, Content::Older, Content::Newer, 1, true, 2u},
      {"another product's older one, counted", Where::SystemFolder, Content::Newer, Content::Older, 1, false, 2u},
      {"counted by two products", Where::SystemFolder, Content::Newer, Content::Older, 2, false, 3u},
      {"a file without a version replaces", Where::SystemFolder, Content::NoVersion, Content::Newer, {}, false, 2u},
      {"over a file without a version", Where::HotSyncFolder, Content::Older, Content::NoVersion, 1, false, 2u},
      {"a new file of the HotSync folder", Where::HotSyncFolder, Content::Older, Content::None, {}, false, 1u},
      {"an older version in the product's folder", Where::ProductFolder, Content::Older, Content::Newer, {}, true, {}},
      {"a newer version in the product's folder", Where::ProductFolder, Content::Newer, Content::Older, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir distribution, hotSync, product;
    SystemFolderFile systemFile;
    const std::string name = systemFile.Path().substr(systemFile.Path().rfind('\\') + 1);
    const std::string target = c.where == Where::SystemFolder    ? systemFile.Path()
                               : c.where == Where::HotSyncFolder ? hotSync.File(name)
                                                                 : product.File(name);
    const std::string source = distribution.File(name);
    WriteBytes(source, Bytes(c.offered));
    // The installed file's bytes differ from the offered ones even at the
    // same version, so that a replacement shows.
    if (c.installed != Content::None) WriteBytes(target, Bytes(c.installed) + "installed");
    if (c.countBefore) install_testing::SetSharedCount(target, *c.countBefore);
    const std::string before = platform::FileExists(target) ? ReadBytes(target) : "";

    TPalmInstaller in;
    in.hotSyncDirectory = hotSync.Path() + "\\";
    in.genDebugLog = true;
    in.logPath = distribution.File("install.log");
    const PlacedPayloadFile placed = PlacePayloadFile(in, source, target);

    EXPECT_EQ(placed.result, kFileDone);
    EXPECT_EQ(ReadBytes(target), c.kept ? before : Bytes(c.offered));
    EXPECT_EQ(placed.shared, c.where != Where::ProductFolder);
    EXPECT_EQ(SharedFileCount(target), c.countAfter);
    const std::vector<std::string> log =
        platform::FileExists(in.logPath) ? testing_support::ReadLines(in.logPath) : std::vector<std::string>{};
    if (c.kept) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], "Keeping " + target + ": its version 1.2.3.5 is newer than version 1.2.3.3 of this "
                                              "installation\r");
    } else {
      EXPECT_TRUE(log.empty()) << log.front();
    }
    while (SharedFileCount(target)) DecrementSharedFileCount(target);
  }
}

TEST(PlacePayloadFile, TakesBackTheDeletionAnEarlierRemovalLeftForTheRestart) {
  install_testing::PendingRenamesLock lock;
  for (const Content offered : {Content::Newer, Content::Older}) {  // replaced, kept
    TempDir distribution;
    SystemFolderFile systemFile;
    const std::string source = distribution.File("offered.dll");
    WriteBytes(source, Bytes(offered));
    WriteBytes(systemFile.Path(), Bytes(Content::Newer) + "installed");
    ASSERT_TRUE(MoveFileExA(systemFile.Path().c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    TPalmInstaller in;
    EXPECT_EQ(PlacePayloadFile(in, source, systemFile.Path()).result, kFileDone);
    for (const install_testing::PendingRename& rename : install_testing::PendingRenames())
      EXPECT_NE(lstrcmpiA(rename.from.c_str(), systemFile.Path().c_str()), 0) << "still deleted at the restart";
    // The file was on its way out, nobody's any more: this installation's
    // count is the only one.
    EXPECT_EQ(SharedFileCount(systemFile.Path()), 1u);
    install_testing::ForgetPendingRenames(systemFile.Path());
  }
}

// A run that found the file in use left an older copy to replace it at the
// restart; a later run that puts the file in place now takes that back, or
// the restart would bring the older copy in.
TEST(PlacePayloadFile, TakesBackAnOlderReplacementLeftForTheRestart) {
  install_testing::PendingRenamesLock lock;
  TempDir distribution, product;
  const std::string target = product.File("app.dll"), first = distribution.File("first.dll"),
                    second = distribution.File("second.dll");
  WriteBytes(target, "in use");
  WriteBytes(first, "first run");
  WriteBytes(second, "second run");
  std::string staged;
  {
    install_testing::FileHolder holder(target);
    ASSERT_EQ(InstallFileOrSchedule(first, target), kFileDeferred);
    for (const install_testing::PendingRename& rename : install_testing::PendingRenames())
      if (lstrcmpiA(rename.to.c_str(), target.c_str()) == 0) staged = rename.from;
    EXPECT_EQ(holder.Release(), 0u);
  }
  ASSERT_FALSE(staged.empty());
  TPalmInstaller in;
  EXPECT_EQ(PlacePayloadFile(in, second, target).result, kFileDone);
  EXPECT_EQ(ReadBytes(target), "second run");
  EXPECT_FALSE(platform::FileExists(staged));
  for (const install_testing::PendingRename& rename : install_testing::PendingRenames())
    EXPECT_NE(lstrcmpiA(rename.to.c_str(), target.c_str()), 0) << "still replaced at the restart by " << rename.from;
  install_testing::ForgetPendingRenames(staged);
}

// The record's player and the counts: a file marked shared goes only with
// the last installation counting it; a file another installation still
// counts stays without a note.
TEST(Uninstall, ASharedFileGoesOnlyWhenItsCountReachesNothing) {
  struct Case {
    const char* name;
    bool marked;
    std::optional<DWORD> countBefore;
    std::optional<std::uint32_t> countAfter;
    bool stays;
  };
  const Case cases[] = {
      {"another product counts it too", true, 2, 1u, true},
      {"the last installation counting it", true, 1, {}, false},
      {"counted by nobody", true, {}, {}, false},
      {"a file of this installation alone", false, 2, 2u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    SystemFolderFile systemFile;
    WriteBytes(systemFile.Path(), Bytes(Content::Newer));
    if (c.countBefore) install_testing::SetSharedCount(systemFile.Path(), *c.countBefore);
    const std::string record = temp.File("record.un0");
    SaveXmlDocumentUtf16(UninstallRecordStart("urn:ventara:test") +
                             (c.marked ? SharedFileDeletionElement(systemFile.Path())
                                       : FileDeletionElement(systemFile.Path())) +
                             UninstallRecordEnd(),
                         record);
    install_testing::TestProduct product;
    TPalmInstaller in;
    product.Prepare(in);
    install_testing::RecordingUi ui;
    EXPECT_FALSE(Uninstall(in, record, ui));
    EXPECT_EQ(platform::FileExists(systemFile.Path()), c.stays);
    EXPECT_EQ(SharedFileCount(systemFile.Path()), c.countAfter);
    EXPECT_EQ(in.uninstallMessages, "");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Uninstall Successful.");
  }
}

}  // namespace
}  // namespace installer
