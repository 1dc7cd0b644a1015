// One whole installation of the sample product, as an administrator makes
// it: the real Corvane.exe started from a copy of the product's folder with
// /silent /norestart, over a Palm Desktop with two HotSync users who have a
// card each; everything the product asked for is looked at where a user
// meets it (files, the shell's reading of the shortcut, the registry, the
// users' queues, the Conduit Manager's list, NmFind, the post-install
// program's own record, the programs list); then the command the programs
// list holds removes it, and listings of the prefix taken before and after
// show what stays.
//
// Tests run side by side in one prefix: the product's name, its creator ID
// and the installer's own file name (which names its copy in the system
// folder and that copy's shared count) carry this process's number, and
// the listings are compared only where they name one of these or this
// test's own folder.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "installer/system/win32/system_folders.h"
#include "palm/desktop/desktop_state.h"
#include "platform/codepage.h"
#include "platform/path.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/plain_text.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/own_temp_folder.h"
#include "tests/support/win32/prefix_listing.h"
#include "tests/support/win32/program_run.h"
#include "tools/program_driver/win32/process_runner.h"
#include "win32_kit/registry_key.h"

namespace {

using desktop_testing::ReadWholeFile;
using testing_support::Differences;
using testing_support::ListFiles;
using testing_support::Listing;
using testing_support::ListRegistry;
using testing_support::ProgramRun;
using testing_support::RegistryText;
using testing_support::RunProgram;
namespace fs = std::filesystem;

using testing_support::kUninstallKeys;
using testing_support::kSharedDlls;

// The folder the build put the sample product together in, beside bin.
std::string SampleProductFolder() {
  return (fs::path(program_driver::BuiltProgramPath("Corvane.exe")).parent_path().parent_path() /
          SAMPLE_PRODUCT_FOLDER_NAME)
      .string();
}

// Whether the file is among the moves Windows makes at its next start, as a
// deletion (a move to nothing).
bool PendingDeletion(const std::string& path) {
  std::vector<char> data(1 << 20);
  DWORD size = static_cast<DWORD>(data.size());
  const win32_kit::RegistryKey key =
      win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", KEY_READ);
  if (!key) return false;
  const LONG read = RegQueryValueExA(key.Get(), "PendingFileRenameOperations", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(data.data()), &size);
  if (read != ERROR_SUCCESS) return false;
  // Pairs of strings: the file (after "\??\"), then where it goes, empty
  // for a deletion.
  std::vector<std::string> strings;
  for (std::size_t at = 0; at < size;) {
    const std::string text(data.data() + at);
    strings.push_back(text);
    at += text.size() + 1;
  }
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    std::string file = strings[i];
    if (file.rfind("\\??\\", 0) == 0) file.erase(0, 4);
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, file.c_str(), -1, path.c_str(), -1) == CSTR_EQUAL &&
        strings[i + 1].empty())
      return true;
  }
  return false;
}

class SilentInstallation : public desktop_testing::DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    CoInitialize(nullptr);
    const std::string number = std::to_string(GetCurrentProcessId());
    // A Russian name, as the installer's users give their products: it
    // goes through the record, the registry, the shell and the file names
    // in the ANSI code page.
    product = platform::Utf8ToAnsi("Вентара Образец ") + number;
    installerName = "Corvane-" + number + ".exe";
    creator = palm_desktop::CreatorText(UniqueCreator());
    distribution = temp_.File("product");
    // The installer's temporary files go to a folder of this test's own,
    // which the listings cover: other installations of the prefix use the
    // same temporary names at the same time.
    ownTemp.emplace(temp_.File("temp"));
    sharedTemp = ownTemp->SharedFolder();
  }
  void TearDown() override {
    ownTemp.reset();
    // What a failed run may have left of this product outside the test's
    // own folder.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKeys) + "\\" + product).c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + product).c_str());
    // The installer's copy, which could not delete itself while it ran, is
    // not kept until the prefix restarts.
    testing_support::RemoveInstallerCopy(installerName);
    CoUninitialize();
    DesktopTest::TearDown();
  }

  // A copy of the sample product with this test's names in it.
  void CopyProduct() {
    fs::copy(SampleProductFolder(), distribution, fs::copy_options::recursive);
    fs::rename(fs::path(distribution) / "Corvane.exe", fs::path(distribution) / installerName);
    for (const char* name : {"settings.xml", "sample.reg"}) {
      const std::string path = (fs::path(distribution) / name).string();
      std::string text = testing_support::ReplaceAll(ReadWholeFile(path), "Ventara Sample", product);
      text = testing_support::ReplaceAll(text, "<creatorID>VSmp</creatorID>", "<creatorID>" + creator + "</creatorID>");
      std::ofstream(path, std::ios::binary) << text;
    }
  }

  // Everything below C:\ but the temp folders the tests of the prefix
  // share (this test's own folder is listed) and Wine's own temp folder;
  // the keys an installation touches.
  Listing TakeListing() {
    std::string temp = sharedTemp;
    std::string windowsTemp = installer::GetWindowsFolder();
    windowsTemp = platform::WithTrailingSeparator(windowsTemp) + "temp";
    std::string own = temp_.Path();
    for (std::string* path : {&temp, &windowsTemp, &own}) CharLowerBuffA(path->data(), static_cast<DWORD>(path->size()));
    Listing listing = ListFiles("C:\\", {temp, windowsTemp}, {own});
    for (const Listing& part :
         {ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", kUninstallKeys), ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", kSharedDlls),
          ListRegistry(HKEY_CURRENT_USER, "HKCU", "Software\\" + product), ConduitList()})
      listing.insert(part.begin(), part.end());
    return listing;
  }

  // The Conduit Manager's list, each line followed by the creator ID of its
  // registration, so that this test's own can be told.
  Listing ConduitList() {
    Listing listing;
    for (const palm_desktop::Conduit& conduit : palm_desktop::ListConduits())
      for (const std::string& line : ListRegistry(HKEY_CURRENT_USER, "HKCU", conduit.key))
        listing.insert(line + " [" + palm_desktop::CreatorText(conduit.creator) + "]");
    return listing;
  }

  std::vector<std::string> Marks() const {
    return {product, installerName, "[" + creator + "]", temp_.Path()};
  }

  std::string product, installerName, creator, distribution, sharedTemp;
  std::optional<testing_support::OwnTempFolder> ownTemp;
};

TEST_F(SilentInstallation, EverythingTheProductAsksForAndItsRemoval) {
  MakeDesktop({{"Anna", 0, "", {{0, "SD Card"}}}, {"Boris", 0, "", {{0, "Memory Stick"}}}});
  CopyProduct();
  const palm_desktop::DesktopState desktop = palm_desktop::ReadDesktop();
  ASSERT_EQ(desktop.users.size(), 2u);
  const std::string hotSync = platform::WithTrailingSeparator(HotSyncFolder());
  const std::string system = platform::WithTrailingSeparator(installer::GetSystemFolder());
  const std::string installed = platform::WithTrailingSeparator(installer::GetProgramFilesFolder()) + product + "\\";
  const std::string links = platform::WithTrailingSeparator(installer::GetProgramsMenuFolder()) + product + "\\";
  const Listing before = TakeListing();

  // --- the installation ---
  const ProgramRun install = RunProgram((fs::path(distribution) / installerName).string(), {"/silent", "/norestart"},
                                 distribution);
  EXPECT_TRUE(install.boxes.empty()) << install.boxes.front();
  ASSERT_EQ(install.exitCode, 0u);

  // The PC: the program and its text, the shortcut as the shell reads it.
  EXPECT_EQ(ReadWholeFile(installed + "sample_program.exe"), ReadWholeFile(distribution + "\\sample_program.exe"));
  EXPECT_EQ(ReadWholeFile(installed + "readme.txt"), ReadWholeFile(distribution + "\\readme.txt"));
  const std::optional<testing_support::ShellLink> link = testing_support::ReadShellLink(links + product + ".lnk");
  ASSERT_TRUE(link) << "no shortcut in " << links;
  EXPECT_EQ(link->path, installed + "sample_program.exe");
  EXPECT_EQ(link->arguments, "record sample-started.txt 0 -");
  EXPECT_EQ(platform::WithTrailingSeparator(link->workingFolder), installed);

  // The registry: the value, the script as it is, the script for the
  // conduit's own key.
  const std::string productKey = "Software\\" + product;
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, productKey, "Language"), "ru");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, productKey + "\\Script", "Greeting"), "Hello");
  const std::optional<palm_desktop::Conduit> conduit = palm_desktop::FindConduit(palm_desktop::CreatorFromText(creator));
  ASSERT_TRUE(conduit) << "no conduit registered for " << creator;
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, conduit->key, "SampleOption"), "on");

  // The conduit and the notifier, as the Conduit Manager knows them.
  EXPECT_EQ(conduit->texts.count("conduit") ? conduit->texts.at("conduit") : "", hotSync + "sample_conduit.dll");
  EXPECT_EQ(conduit->priority, 2u);
  EXPECT_EQ(conduit->texts.count("Remote") ? conduit->texts.at("Remote") : "", "VentaraSampleDB");
  EXPECT_EQ(ReadWholeFile(hotSync + "sample_conduit.dll"), ReadWholeFile(distribution + "\\sample_conduit.dll"));
  const auto nmFind = Bind<palm_desktop::NmPathCall>("CondMgr.dll", "NmFind");
  EXPECT_EQ(nmFind((hotSync + "sample_notifier.dll").c_str()), palm_desktop::kOk);
  EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, 1u) << "HotSync was not asked to restart once";

  // Each user: the file in the user's folder; the handheld file in the
  // queue for handheld memory, the file meant only for a card on the
  // user's card (the silent run's default for it).
  for (const palm_desktop::User& user : desktop.users) {
    SCOPED_TRACE(user.name);
    EXPECT_EQ(ReadWholeFile(palm_desktop::UserFolder(user) + "\\sample-user.txt"),
              ReadWholeFile(distribution + "\\sample-user.txt"));
    EXPECT_EQ(palm_desktop::QueuedFiles(user, std::nullopt), (std::vector<std::string>{"SampleData.pdb"}));
    EXPECT_EQ(palm_desktop::QueuedFiles(user, user.cards.at(0).slot), (std::vector<std::string>{"SampleCard.pdb"}));
  }

  // The post-install program ran from where it was installed, for both
  // users, with the HotSync folder.
  const std::vector<std::string> record = testing_support::SplitLines(ReadWholeFile(distribution + "\\post-install.txt"));
  ASSERT_EQ(record.size(), 4u) << "the post-install program did not record its run";
  EXPECT_NE(record[0].find(installed + "sample_program.exe"), std::string::npos) << record[0];
  EXPECT_EQ(record[2], "Anna,Boris");
  EXPECT_EQ(record[3], hotSync + ".");

  // The programs list and the record it names.
  const std::string uninstallKey = std::string(kUninstallKeys) + "\\" + product;
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName"), product);
  const std::optional<std::string> command = RegistryText(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
  ASSERT_TRUE(command) << "no programs-list entry";
  const std::string recordPath = system + product + ".un0";
  ASSERT_EQ(*command, system + installerName + " /u \"" + recordPath + "\"");
  // The paths here are in the ANSI code page, which std::filesystem does
  // not take its narrow strings in.
  EXPECT_NE(GetFileAttributesA(recordPath.c_str()), INVALID_FILE_ATTRIBUTES) << "no record " << recordPath;
  EXPECT_EQ(ReadWholeFile(system + installerName), ReadWholeFile(distribution + "\\" + installerName));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kSharedDlls, (system + installerName).c_str()), "1");

  // The listings see what the installation made, so that the comparison
  // after the removal means something.
  {
    const std::vector<std::string> made = Differences(before, TakeListing(), Marks());
    // A line "+ " and its kind, then the path in lower case.
    const auto listed = [&](const std::string& start) {
      std::string lower = start;
      CharLowerBuffA(lower.data() + 4, static_cast<DWORD>(lower.size() - 4));
      return std::any_of(made.begin(), made.end(), [&](const std::string& line) { return line.rfind(lower, 0) == 0; });
    };
    for (const std::string& start :
         {"+ F " + links + product + ".lnk", "+ F " + installed + "readme.txt", "+ F " + recordPath,
          "+ F " + hotSync + "sample_notifier.dll", "+ F " + palm_desktop::UserFolder(desktop.users[1]) + "\\sample-user.txt",
          "+ K hkcu\\software\\" + product + "\\script", "+ K hklm\\" + uninstallKey,
          "+ V hklm\\" + std::string(kSharedDlls) + "[" + system + installerName + "] = 1",
          // The HotSync folder is shared with other products: its files are counted.
          "+ V hklm\\" + std::string(kSharedDlls) + "[" + hotSync + "sample_conduit.dll] = 1",
          "+ V hklm\\" + std::string(kSharedDlls) + "[" + hotSync + "sample_notifier.dll] = 1",
          "+ V hkcu\\" + conduit->key + "[sampleoption] = on"})
      EXPECT_TRUE(listed(start)) << "not in the listing: " << start;
  }

  // --- the removal, by the programs list's command ---
  const ProgramRun removal = RunProgram(system + installerName, {"/u", recordPath}, distribution);
  EXPECT_EQ(removal.boxes, (std::vector<std::string>{"Corvane removal: Are you sure you want to remove " +
                                                        platform::AnsiToUtf8(product) + " and all of its components?",
                                                    "Corvane removal: Please restart HotSync to complete the removal "
                                                    "of this product"}));
  EXPECT_EQ(removal.exitCode, 0u);
  EXPECT_FALSE(palm_desktop::FindConduit(palm_desktop::CreatorFromText(creator)));
  EXPECT_NE(nmFind((hotSync + "sample_notifier.dll").c_str()), palm_desktop::kOk);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kSharedDlls, (system + installerName).c_str()), std::nullopt);

  // What stays. The handheld queues belong to the Palm Desktop, which
  // empties them at the next HotSync; they were never the PC's to take
  // back. The stand-in's call log is the Palm Desktop's too, and the
  // post-install program's record is what the program made. The installer
  // cannot delete its own running copy: that goes at the next restart.
  // Nothing else of the product, and no shared count changed.
  EXPECT_TRUE(PendingDeletion(system + installerName)) << "the installer's copy is not deleted at the restart";
  std::vector<std::string> expected;
  const auto stays = [&](std::string path) {
    CharLowerBuffA(path.data(), static_cast<DWORD>(path.size()));
    expected.push_back("+ F " + path);
  };
  for (const palm_desktop::User& user : desktop.users) {
    stays(palm_desktop::QueueFolder(user, std::nullopt) + "\\SampleData.pdb");
    stays(palm_desktop::QueueFolder(user, user.cards.at(0).slot) + "\\SampleCard.pdb");
  }
  stays(hotSync + palm_desktop::kCallLogName);
  stays(distribution + "\\post-install.txt");
  stays(system + installerName);
  const Listing after = TakeListing();
  std::vector<std::string> left = Differences(before, after, Marks());
  // The queued files' sizes and times are the copies', not to be pinned.
  for (std::string& line : left)
    if (line.rfind("+ F ", 0) == 0) line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
  // The queue folders, made when the desktop was set up, are in both.
  std::sort(expected.begin(), expected.end());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, expected);
}

}  // namespace
