// Ventara installed as an office installs it: the real Corvane.exe started
// from a copy of the product folder that scripts/package makes, with
// /silent /norestart, over a Palm Desktop with two HotSync users; then each
// thing looked at where a user meets it (the PC folder, the shell's reading
// of the shortcut, the conduit in the HotSync folder and its registration,
// ventcond.ini in the Windows folder as the conduit reads it, the users'
// handheld queues, the programs list); then the programs list's command
// removes it, and listings of the prefix before and after show that
// nothing of it is left.
//
// The product's names are fixed (its folder, its Start-menu folder, its
// record, its programs-list entry, the creator TRvk, ventcond.ini), so two
// copies of this test must never run at once in one prefix: the test holds
// the ventcond.ini lock of the conduit tests for its whole life, which also
// keeps those tests off the Windows folder's ventcond.ini meanwhile. Only
// the installer's own file name carries the process number: its copy in the
// system folder and that copy's shared count are shared with every other
// run of Corvane.exe in the prefix.
//
// Each step is a function of its own, so that the HotSync and Kadrel steps
// can go between the installation and the removal.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installer/win32/system_folders.h"
#include "palm/desktop/desktop_state.h"
#include "platform/codepage.h"
#include "platform/environment.h"
#include "platform/wide_text.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/prefix_listing.h"
#include "tests/support/win32/process_runner.h"
#include "tests/support/win32/program_run.h"

namespace {

using desktop_testing::ReadWholeFile;
using testing_support::Differences;
using testing_support::Listing;
using testing_support::ProgramRun;
using testing_support::RegistryText;
using testing_support::RunProgram;
namespace fs = std::filesystem;

constexpr char kUninstallKeys[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// The lock every test that touches the Windows folder's ventcond.ini holds.
constexpr char kSettingsFileLock[] = "ventara-conduit-tests-ventcond-ini";
const std::vector<std::string> kDatabases = {"TRvk_Article.pdb", "TRvk_Client.pdb", "TRvk_Price.pdb"};

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string Lower(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

bool Exists(const std::string& ansiPath) { return GetFileAttributesA(ansiPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// std::filesystem does not take its narrow strings in the ANSI code page,
// which the product's Russian names are in here.
void RemoveAll(const std::string& ansiPath) {
  std::error_code ignored;
  fs::remove_all(fs::path(platform::Wide(ansiPath)), ignored);
}

// The key as the conduit reads it: the private-profile call under the
// file's bare name, so the Windows folder's copy.
std::string ConduitSetting(const char* key) {
  char value[MAX_PATH * 2] = {};
  GetPrivateProfileStringA("Setup", key, "", value, sizeof value, "ventcond.ini");
  return value;
}

// The folder scripts/package puts together, beside bin.
std::string PackageFolder() {
  return (fs::path(testing_support::BuiltProgramPath("Corvane.exe")).parent_path().parent_path() / "package" /
          "ventara")
      .string();
}

class VentaraInstallation : public desktop_testing::DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    lock = CreateMutexA(nullptr, FALSE, kSettingsFileLock);
    ASSERT_NE(lock, nullptr);
    const DWORD waited = WaitForSingleObject(lock, INFINITE);
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
    CoInitialize(nullptr);

    product = platform::Utf8ToAnsi("Вентара");
    installerName = "Corvane-" + std::to_string(GetCurrentProcessId()) + ".exe";
    system = WithSlash(installer::GetSystemFolder());
    windows = WithSlash(installer::GetWindowsFolder());
    installed = WithSlash(installer::GetProgramFilesFolder()) + product + "\\";
    links = WithSlash(installer::GetProgramsMenuFolder()) + product + "\\";
    shortcut = links + platform::Utf8ToAnsi("Сервер обмена Kadrel") + ".lnk";
    record = system + product + ".un0";
    distribution = temp_.File("ventara");
    // What an earlier run that could not end left behind.
    RemoveProduct();

    // The installer's temporary files go to this test's own folder, which
    // the listings cover: other installations in the prefix use the same
    // temporary names at the same time.
    sharedTemp = installer::GetTempFolder();
    const std::string ownTemp = temp_.File("temp");
    fs::create_directory(ownTemp);
    for (const char* name : {"TMP", "TEMP"}) {
      savedTemp.emplace_back(name, platform::GetEnvironment(name));
      platform::SetEnvironment(name, ownTemp);
    }
  }

  void TearDown() override {
    for (const auto& [name, value] : savedTemp)
      value ? platform::SetEnvironment(name, *value) : platform::UnsetEnvironment(name);
    RemoveProduct();
    CoUninitialize();
    if (lock) {
      ReleaseMutex(lock);
      CloseHandle(lock);
    }
    DesktopTest::TearDown();
  }

  // Everything of the product outside the test's own folder, whether the
  // removal took it or not.
  void RemoveProduct() {
    RemoveAll(installed);
    RemoveAll(links);
    DeleteFileA((windows + "ventcond.ini").c_str());
    DeleteFileA(record.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKeys) + "\\" + product).c_str());
    palm_desktop::RemoveConduit(palm_desktop::CreatorFromText("TRvk"));
    // The installer's copy, which cannot delete itself while it runs, is
    // not kept until the prefix restarts.
    DeleteFileA((system + installerName).c_str());
    HKEY counts;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &counts) == ERROR_SUCCESS) {
      RegDeleteValueA(counts, (system + installerName).c_str());
      RegCloseKey(counts);
    }
  }

  // Everything below C:\ but the temp folders the tests of the prefix
  // share (this test's own folder is listed) and Wine's own; the keys an
  // installation touches; the Conduit Manager's list.
  Listing TakeListing() {
    std::string temp = sharedTemp;
    while (!temp.empty() && temp.back() == '\\') temp.pop_back();
    Listing listing = testing_support::ListFiles("C:\\", {Lower(temp), Lower(windows + "temp")}, {Lower(temp_.Path())});
    for (const Listing& part : {testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", kUninstallKeys),
                                testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", kSharedDlls),
                                testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", "Software\\" + product),
                                ConduitList()})
      listing.insert(part.begin(), part.end());
    return listing;
  }

  // Each line of a registration followed by its creator ID, so that
  // Ventara's own can be told.
  Listing ConduitList() {
    Listing listing;
    for (const palm_desktop::Conduit& conduit : palm_desktop::ListConduits())
      for (const std::string& line : testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", conduit.key))
        listing.insert(line + " [" + palm_desktop::CreatorText(conduit.creator) + "]");
    return listing;
  }

  // The differences that are this product's, and nothing of the tests
  // beside it. The installer tests' sample product is named "Вентара
  // Образец <n>", so the product's own name counts only where it ends a
  // path component (or names the record or a value of its key).
  std::vector<std::string> OurDifferences(const Listing& before, const Listing& after) const {
    std::vector<std::string> ours =
        Differences(before, after, {installerName, "[TRvk]", temp_.Path(), windows + "ventcond.ini"});
    std::string name = Lower(product);
    name.insert(name.begin(), '\\');
    for (const std::string& line : Differences(before, after, {name})) {
      const std::string lower = Lower(line);
      for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        const std::size_t next = at + name.size();
        if (next == lower.size() || std::string("\\[.").find(lower[next]) != std::string::npos) {
          if (std::find(ours.begin(), ours.end(), line) == ours.end()) ours.push_back(line);
          break;
        }
      }
    }
    return ours;
  }

  // --- the steps ---

  void MakeOfficeDesktop() {
    MakeDesktop({{"Anna", 0, "", {}}, {"Boris", 0, "", {}}});
    users = palm_desktop::ReadDesktop().users;
    ASSERT_EQ(users.size(), 2u);
    hotSync = WithSlash(HotSyncFolder());
  }

  // The product folder as it is copied to the office PC; the installer
  // under a name of this process's own (see the top).
  void CopyPackage() {
    ASSERT_TRUE(fs::exists(fs::path(PackageFolder()) / "settings.xml"))
        << "no product folder in " << PackageFolder() << ": run scripts/package";
    fs::copy(PackageFolder(), distribution, fs::copy_options::recursive);
    fs::rename(fs::path(distribution) / "Corvane.exe", fs::path(distribution) / installerName);
  }

  void InstallSilently() {
    const ProgramRun install =
        RunProgram((fs::path(distribution) / installerName).string(), {"/silent", "/norestart"}, distribution);
    EXPECT_TRUE(install.boxes.empty()) << install.boxes.front();
    ASSERT_EQ(install.exitCode, 0u);
  }

  // The PC folder the person (here the default) chose, and the shortcut
  // as the shell reads it: Kadrel started in its own folder, where it
  // keeps Kadrel.ini and its log.
  void CheckServerProgram() {
    EXPECT_EQ(ReadWholeFile(installed + "Kadrel.exe"), ReadWholeFile(distribution + "\\Kadrel.exe"));
    EXPECT_TRUE(Exists(installed + "ventini.exe"));
    const std::optional<testing_support::ShellLink> link = testing_support::ReadShellLink(shortcut);
    ASSERT_TRUE(link) << "no shortcut " << shortcut;
    EXPECT_EQ(link->path, installed + "Kadrel.exe");
    EXPECT_EQ(WithSlash(link->workingFolder), installed);
  }

  // The conduit in the HotSync folder, registered for the handheld
  // application's creator; HotSync asked to read the registrations again.
  void CheckConduit() {
    EXPECT_EQ(ReadWholeFile(hotSync + "ventcond.dll"), ReadWholeFile(distribution + "\\ventcond.dll"));
    const std::optional<palm_desktop::Conduit> conduit = palm_desktop::FindConduit(palm_desktop::CreatorFromText("TRvk"));
    ASSERT_TRUE(conduit) << "no conduit registered for TRvk";
    const auto text = [&](const char* name) { return conduit->texts.count(name) ? conduit->texts.at(name) : ""; };
    EXPECT_EQ(text("conduit"), hotSync + "ventcond.dll");
    EXPECT_EQ(text("Title"), product);
    EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, 1u) << "HotSync was not asked to restart once";
  }

  // ventcond.ini in the Windows folder, pointing below the PC folder.
  void CheckConduitSettings() {
    ASSERT_TRUE(Exists(windows + "ventcond.ini")) << "no ventcond.ini in " << windows;
    EXPECT_EQ(ConduitSetting("OutPath"), installed + "HotSync\\Upload");
    EXPECT_EQ(ConduitSetting("InPath"), installed + "HotSync\\Download");
  }

  // The office tables queued for each user's handheld memory.
  void CheckHandheldQueues() {
    for (const palm_desktop::User& user : users) {
      SCOPED_TRACE(user.name);
      EXPECT_EQ(palm_desktop::QueuedFiles(user, std::nullopt), kDatabases);
      for (const std::string& database : kDatabases)
        EXPECT_EQ(ReadWholeFile(palm_desktop::QueueFolder(user, std::nullopt) + "\\" + database),
                  ReadWholeFile(distribution + "\\" + database))
            << database;
    }
  }

  // The programs list's entry, naming the record the removal plays.
  void CheckProgramsList() {
    const std::string key = std::string(kUninstallKeys) + "\\" + product;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, key, "DisplayName"), product);
    const std::optional<std::string> command = RegistryText(HKEY_LOCAL_MACHINE, key, "UninstallString");
    ASSERT_TRUE(command) << "no programs-list entry";
    ASSERT_EQ(*command, system + installerName + " /u \"" + record + "\"");
    EXPECT_TRUE(Exists(record)) << "no record " << record;
  }

  // The listings see what the installation made, so that the comparison
  // after the removal means something.
  void CheckListingSeesTheInstallation(const Listing& before) {
    const std::vector<std::string> made = OurDifferences(before, TakeListing());
    for (const std::string& path : {installed + "kadrel.exe", shortcut, windows + "ventcond.ini", record,
                                    hotSync + "ventcond.dll"}) {
      const std::string start = "+ F " + Lower(path) + " ";
      EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }))
          << "not in the listing: " << start;
    }
  }

  void RemoveByProgramsList() {
    const ProgramRun removal = RunProgram(system + installerName, {"/u", record}, distribution);
    EXPECT_EQ(removal.boxes, (std::vector<std::string>{"Corvane removal: Please restart HotSync to complete the removal "
                                                      "of this product"}));
    EXPECT_EQ(removal.exitCode, 0u);
  }

  // What stays: the handheld queues belong to the Palm Desktop, which
  // empties them at the next HotSync; the stand-in's call log is the Palm
  // Desktop's too; the installer's running copy goes at the next restart.
  // Nothing else of the product, ventcond.ini included.
  void CheckNothingLeft(const Listing& before) {
    EXPECT_FALSE(palm_desktop::FindConduit(palm_desktop::CreatorFromText("TRvk")));
    EXPECT_FALSE(Exists(windows + "ventcond.ini"));
    std::vector<std::string> expected;
    const auto stays = [&](const std::string& path) { expected.push_back("+ F " + Lower(path)); };
    for (const palm_desktop::User& user : users)
      for (const std::string& database : kDatabases) stays(palm_desktop::QueueFolder(user, std::nullopt) + "\\" + database);
    stays(hotSync + palm_desktop::kCallLogName);
    stays(system + installerName);
    std::vector<std::string> left = OurDifferences(before, TakeListing());
    // The sizes and times of the files that stay are not to be pinned.
    for (std::string& line : left)
      if (line.rfind("+ F ", 0) == 0) line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
  }

  HANDLE lock = nullptr;
  std::string product, installerName, system, windows, installed, links, shortcut, record, distribution, hotSync,
      sharedTemp;
  std::vector<palm_desktop::User> users;
  std::vector<std::pair<const char*, std::optional<std::string>>> savedTemp;
};

TEST_F(VentaraInstallation, SilentlyForTwoUsersAndRemovedByTheProgramsList) {
  ASSERT_NO_FATAL_FAILURE(MakeOfficeDesktop());
  ASSERT_NO_FATAL_FAILURE(CopyPackage());
  const Listing before = TakeListing();

  ASSERT_NO_FATAL_FAILURE(InstallSilently());
  CheckServerProgram();
  CheckConduit();
  CheckConduitSettings();
  CheckHandheldQueues();
  ASSERT_NO_FATAL_FAILURE(CheckProgramsList());
  CheckListingSeesTheInstallation(before);

  ASSERT_NO_FATAL_FAILURE(RemoveByProgramsList());
  CheckNothingLeft(before);
}

}  // namespace
