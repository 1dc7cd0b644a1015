// Installing a product that is already installed, as an administrator
// does it: the real Corvane.exe run again from the product's folder with
// /silent, over the earlier installation, with the same payload, a newer
// or an older build of a library it puts in the system folder, or after a
// removal whose own deletion waits for the restart. Each run is judged from
// outside: listings of the folders and registry keys an installation
// touches, taken before and after, the restart's list, and the log.
//
// Tests run side by side in one prefix: the product, its installer's file
// name and the library's name carry this process's number, and the
// listings are compared only where they name one of these or this test's
// own folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/prefix_listing.h"
#include "tests/support/win32/program_run.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

using install_testing::PendingRename;
using install_testing::PendingRenames;
using testing_support::Differences;
using testing_support::ListFiles;
using testing_support::Listing;
using testing_support::ListRegistry;
using testing_support::ReadBytes;
using testing_support::RegistryText;
using testing_support::WriteBytes;

bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

enum class Library { None, Newer, Older };  // none, 1.2.3.5, 1.2.3.3

std::string LibraryBytes(Library library) {
  return ReadBytes(library == Library::Newer ? install_testing::VersionSamplePath()
                                             : install_testing::OlderVersionSamplePath());
}

class Reinstall : public ::testing::Test {
protected:
  Reinstall() {
    static std::atomic<int> n{0};
    installerName = product.Program().substr(product.Program().rfind('\\') + 1);
    program = dir.File(installerName);
    libraryName = "VtUpgrade" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n) + ".dll";
    library = install_testing::SystemFolder() + "\\" + libraryName;
    if (!CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), program.c_str(), FALSE))
      throw std::runtime_error("cannot copy Corvane.exe");
  }
  ~Reinstall() override {
    // What a failed run may have left outside the test's own folders.
    for (const std::string& path : {product.SystemCopy(), library}) install_testing::ForgetPendingRenames(path);
    for (const PendingRename& rename : PendingRenames())
      if (SamePath(rename.to, library) || SamePath(rename.to, AppFile()))
        install_testing::ForgetPendingRenames(rename.from);
    DeleteFileA(library.c_str());
    testing_support::RemoveInstallerCopy(libraryName);
  }

  // The product: a text file in a folder of its own, which the first
  // installation makes, and, unless `library` is None, the library in the
  // system folder.
  void PutTogether(Library offered, const std::string& appText = "app") {
    std::string files = "<installationFile><fileName>app.txt</fileName><destination>" + target.File("Product") +
                        "</destination></installationFile>";
    if (offered != Library::None) {
      WriteBytes(dir.File(libraryName), LibraryBytes(offered));
      files += "<installationFile><fileName>" + libraryName +
               "</fileName><destination>$SYSDIR</destination></installationFile>";
    } else {
      DeleteFileA(dir.File(libraryName).c_str());
    }
    WriteBytes(dir.File("app.txt"), appText);
    WriteBytes(dir.File("settings.xml"), "<?xml version=\"1.0\"?><installation><productName>" + product.Name() +
                                             "</productName>" + files + "</installation>");
  }

  // A silent run from the product's folder; no box, and its exit code.
  DWORD Install() {
    DeleteFileA(log().c_str());
    const testing_support::ProgramRun run =
        testing_support::RunProgram(program, {"/silent", "/log=" + log()}, dir.Path());
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
    return run.exitCode;
  }

  // The silent removal the programs-list entry names, run from the
  // installer's copy in the system folder as Windows runs it.
  DWORD Remove() {
    const std::optional<std::string> record = Record();
    EXPECT_TRUE(record) << "no programs-list entry";
    if (!record) return 0;
    DeleteFileA(log().c_str());
    const testing_support::ProgramRun run =
        testing_support::RunProgram(product.SystemCopy(), {"/u", *record, "/silent", "/log=" + log()}, dir.Path());
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
    return run.exitCode;
  }

  // The record the entry's command names.
  std::optional<std::string> Record() const {
    const std::optional<std::string> command =
        RegistryText(HKEY_LOCAL_MACHINE, product.UninstallKey(), "UninstallString");
    if (!command) return std::nullopt;
    const std::size_t open = command->find(" /u \"");
    if (open == std::string::npos) return std::nullopt;
    return command->substr(open + 5, command->size() - open - 6);
  }

  std::optional<std::string> LibraryCount() const {
    return RegistryText(HKEY_LOCAL_MACHINE, testing_support::kSharedDlls, library.c_str());
  }
  std::optional<std::string> InstallerCount() const {
    return RegistryText(HKEY_LOCAL_MACHINE, testing_support::kSharedDlls, product.SystemCopy().c_str());
  }

  // The folders and keys an installation of this product touches.
  Listing TakeListing() const {
    Listing listing = ListFiles(install_testing::SystemFolder(), {}, {});
    for (const Listing& part : {ListFiles(target.Path(), {}, {}),
                                ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", testing_support::kUninstallKeys),
                                ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", testing_support::kSharedDlls)})
      listing.insert(part.begin(), part.end());
    return listing;
  }
  std::vector<std::string> Marks() const { return {product.Name(), installerName, libraryName, target.Path()}; }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines = testing_support::ReadLines(log());
    for (std::string& line : lines)
      if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
  }
  std::string log() const { return dir.File("install.log"); }
  std::string AppFile() const { return target.File("Product\\app.txt"); }

  // What Windows does with this test's entries of the restart's list when
  // it next starts, done now: the prefix itself is never restarted.
  void CarryOutTheRestartsList() const {
    for (const PendingRename& rename : PendingRenames()) {
      const bool ours = SamePath(rename.from, product.SystemCopy()) || SamePath(rename.from, library) ||
                        SamePath(rename.to, library) || SamePath(rename.to, AppFile());
      if (!ours) continue;
      if (rename.to.empty())
        DeleteFileA(rename.from.c_str());
      else
        MoveFileExA(rename.from.c_str(), rename.to.c_str(), MOVEFILE_REPLACE_EXISTING);
      install_testing::ForgetPendingRenames(rename.from);
    }
  }

  install_testing::PendingRenamesLock pendingLock;
  install_testing::TestProduct product;
  testing_support::TempDir dir, target;
  std::string installerName, program, libraryName, library;
};

TEST_F(Reinstall, TheSameProductTwiceKeepsOneRecordOneEntryAndOneCount) {
  PutTogether(Library::Newer);
  const Listing before = TakeListing();
  ASSERT_EQ(Install(), 0u);
  const Listing installedOnce = TakeListing();
  PutTogether(Library::Newer, "app, again");
  ASSERT_EQ(Install(), 0u);

  EXPECT_EQ(Record(), product.RecordPath(0));
  EXPECT_TRUE(platform::FileExists(product.RecordPath(0)));
  EXPECT_FALSE(platform::FileExists(product.RecordPath(1))) << "a second record";
  EXPECT_EQ(InstallerCount(), "1");
  EXPECT_EQ(LibraryCount(), "1");
  EXPECT_EQ(ReadBytes(AppFile()), "app, again");
  // The second run changed what it installed again, and nothing else: the
  // same files, keys and counts as after the first.
  std::vector<std::string> changed = Differences(installedOnce, TakeListing(), Marks());
  changed.erase(std::remove_if(changed.begin(), changed.end(),
                               [](const std::string& line) { return line.rfind("F ", 2) == 2; }),
                changed.end());
  EXPECT_EQ(changed, std::vector<std::string>{});

  EXPECT_EQ(Remove(), 0u);
  CarryOutTheRestartsList();
  EXPECT_EQ(Differences(before, TakeListing(), Marks()), std::vector<std::string>{});
}

TEST_F(Reinstall, AnUpgradeReplacesAnOlderLibraryAndKeepsANewerOne) {
  const struct {
    const char* name;
    Library first, second, stays;
    bool logged;
  } cases[] = {
      {"a newer build offered", Library::Older, Library::Newer, Library::Newer, false},
      {"an older build offered", Library::Newer, Library::Older, Library::Newer, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Listing before = TakeListing();
    PutTogether(c.first);
    ASSERT_EQ(Install(), 0u);
    PutTogether(c.second);
    ASSERT_EQ(Install(), 0u);
    EXPECT_EQ(ReadBytes(library), LibraryBytes(c.stays));
    EXPECT_EQ(LibraryCount(), "1");
    EXPECT_EQ(InstallerCount(), "1");
    const std::vector<std::string> lines = LogLines();
    const std::string kept =
        "Keeping " + library + ": its version 1.2.3.5 is newer than version 1.2.3.3 of this installation";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kept), c.logged ? 1 : 0) << kept;

    EXPECT_EQ(Remove(), 0u);
    CarryOutTheRestartsList();
    EXPECT_FALSE(platform::FileExists(library));
    EXPECT_EQ(Differences(before, TakeListing(), Marks()), std::vector<std::string>{});
  }
}

// A library another installation put in the system folder stays, newer
// build and all, whether that installation counted it or not: one that
// nobody counted is counted for its owner from then on.
TEST_F(Reinstall, ALibraryAnotherProductPutThereStays) {
  const struct {
    const char* name;
    std::optional<DWORD> countBefore;
  } cases[] = {{"counted once", 1}, {"counted by nobody", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(library, LibraryBytes(Library::Newer));
    if (c.countBefore) install_testing::SetSharedCount(library, *c.countBefore);
    const Listing before = TakeListing();
    PutTogether(Library::Older);
    ASSERT_EQ(Install(), 0u);
    EXPECT_EQ(LibraryCount(), "2");
    EXPECT_EQ(ReadBytes(library), LibraryBytes(Library::Newer)) << "the other product's newer build was replaced";

    EXPECT_EQ(Remove(), 0u);
    for (const std::string& line : LogLines())
      EXPECT_EQ(line.find("left in place"), std::string::npos) << "a note: " << line;
    CarryOutTheRestartsList();
    EXPECT_EQ(LibraryCount(), "1");
    EXPECT_EQ(ReadBytes(library), LibraryBytes(Library::Newer));
    std::vector<std::string> expected;
    if (!c.countBefore) {
      std::string value = "hklm\\" + std::string(testing_support::kSharedDlls) + "[" + library + "] = 1";
      CharLowerBuffA(value.data(), static_cast<DWORD>(value.size()));
      expected.push_back("+ V " + value);
    }
    EXPECT_EQ(Differences(before, TakeListing(), Marks()), expected);
    testing_support::RemoveInstallerCopy(libraryName);
  }
}

TEST_F(Reinstall, AfterARemovalWaitingForTheRestartTheInstallersCopyStays) {
  PutTogether(Library::None);
  const Listing before = TakeListing();
  ASSERT_EQ(Install(), 0u);
  // The removal runs from the copy, which cannot delete itself: it is left
  // for the restart.
  ASSERT_EQ(Remove(), 0u);
  const auto deletionPending = [&] {
    for (const PendingRename& rename : PendingRenames())
      if (SamePath(rename.from, product.SystemCopy()) && rename.to.empty()) return true;
    return false;
  };
  ASSERT_TRUE(deletionPending()) << "the removal deleted its own running copy";

  ASSERT_EQ(Install(), 0u);
  EXPECT_FALSE(deletionPending()) << "the restart would delete the copy the entry names";
  CarryOutTheRestartsList();
  EXPECT_TRUE(platform::FileExists(product.SystemCopy()));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, product.UninstallKey(), "UninstallString"),
            product.SystemCopy() + " /u \"" + product.RecordPath(0) + "\"");
  EXPECT_EQ(InstallerCount(), "1");

  EXPECT_EQ(Remove(), 0u);
  CarryOutTheRestartsList();
  EXPECT_EQ(Differences(before, TakeListing(), Marks()), std::vector<std::string>{});
}

TEST_F(Reinstall, ARemovalTakesBackAReplacementLeftForTheRestart) {
  PutTogether(Library::None, "new");
  CreateDirectoryA(target.File("Product").c_str(), nullptr);
  WriteBytes(AppFile(), "old");
  const Listing before = TakeListing();
  {
    install_testing::FileHolder holder(AppFile());
    EXPECT_EQ(Install(), 3010u);
    EXPECT_EQ(holder.Release(), 0u);
  }
  const auto replacementPending = [&] {
    for (const PendingRename& rename : PendingRenames())
      if (SamePath(rename.to, AppFile())) return true;
    return false;
  };
  ASSERT_TRUE(replacementPending());

  EXPECT_EQ(Remove(), 0u);
  EXPECT_FALSE(replacementPending()) << "the file would come back at the restart";
  CarryOutTheRestartsList();
  EXPECT_FALSE(platform::FileExists(AppFile()));
  // No staged copy either: the folder the test made holds nothing now, as
  // the listing shows ("old" was the installation's to replace and remove).
  std::vector<std::string> left = Differences(before, TakeListing(), Marks());
  EXPECT_EQ(left.size(), 1u);
  EXPECT_TRUE(!left.empty() && left[0].rfind("- F ", 0) == 0 && left[0].find("app.txt") != std::string::npos)
      << (left.empty() ? "" : left[0]);
}

}  // namespace
