// An installation run and its removal over real folders: every folder the
// run made goes, the new parents of a nested destination included, and a
// folder that was there before stays with what it held.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/steps/win32/uninstaller.h"
#include "platform/file.h"
#include "tests/installer/settings_fixture.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using installer_test::SettingsFolder;

// Every folder below `root`, as paths relative to it.
void CollectFolders(const std::string& root, const std::string& relative, std::set<std::string>& folders) {
  WIN32_FIND_DATAA found;
  const std::string below = relative.empty() ? root : root + "\\" + relative;
  const HANDLE search = FindFirstFileA((below + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == ".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    const std::string folder = relative.empty() ? name : relative + "\\" + name;
    folders.insert(folder);
    CollectFolders(root, folder, folders);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::set<std::string> FoldersBelow(const std::string& root) {
  std::set<std::string> folders;
  CollectFolders(root, "", folders);
  return folders;
}

struct PayloadFile {
  const char* name;
  const char* folder;  // below the test's place
};

TEST(RunLeavesNoFolder, RemovalTakesEveryFolderTheRunMadeAndKeepsOneThatWasThere) {
  struct Case {
    const char* what;
    std::vector<PayloadFile> files;
  };
  const Case cases[] = {
      {"a tree of depth 3 below a new nested destination",
       {{"a.txt", "Vendor\\Suite\\App"},
        {"b.txt", "Vendor\\Suite\\App\\data"},
        {"c.txt", "Vendor\\Suite\\App\\data\\deep"},
        {"d.txt", "kept"}}},
      {"the same tree, its deepest folder made first",
       {{"c.txt", "Vendor\\Suite\\App\\data\\deep"},
        {"b.txt", "Vendor\\Suite\\App\\data"},
        {"a.txt", "Vendor\\Suite\\App"},
        {"d.txt", "kept"}}},
      {"new folders inside the folder that was there, a sibling made later",
       {{"a.txt", "kept\\new\\inner"},
        {"b.txt", "Vendor\\Suite\\App\\data\\deep"},
        {"c.txt", "Vendor\\Suite\\Other"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install_testing::TestProduct product;
    testing_support::TempDir place;
    CreateDirectoryA(place.File("kept").c_str(), nullptr);
    testing_support::WriteBytes(place.File("kept\\old.txt"), "the person's own");
    const std::set<std::string> before = FoldersBelow(place.Path());

    std::string files;
    std::vector<std::string> names;
    for (const PayloadFile& file : c.files) {
      files += std::string("<installationFile><fileName>") + file.name + "</fileName><destination>" +
               place.File(file.folder) + "</destination></installationFile>";
      names.push_back(file.name);
    }
    SettingsFolder folder;
    TPalmInstaller in;
    folder.Prepare(in);
    in.LoadSettings(folder.Write(
        "<installation><productName>x</productName><silentMode>1</silentMode>" + files + "</installation>", names));
    product.Prepare(in);
    RecordingUi ui;
    ASSERT_EQ(ExecuteInstallation(in, ui), TInstallationOutcome::Installed);
    for (const PayloadFile& file : c.files)
      ASSERT_TRUE(platform::FileExists(place.File(std::string(file.folder) + "\\" + file.name))) << file.name;
    ASSERT_TRUE(platform::FileExists(product.RecordPath(0)));

    TPalmInstaller player;
    player.installerPath = product.SystemCopy();  // as the programs list starts it
    RecordingUi closing;
    EXPECT_FALSE(Uninstall(player, product.RecordPath(0), closing));
    EXPECT_EQ(FoldersBelow(place.Path()), before) << "a folder the run made stayed, or one that was there went";
    EXPECT_EQ(testing_support::ReadBytes(place.File("kept\\old.txt")), "the person's own");
    EXPECT_EQ(player.uninstallMessages, "");
    ASSERT_EQ(closing.boxes.size(), 1u) << "a notes box was shown";
    EXPECT_EQ(closing.boxes[0].text, "Uninstall Successful.");
  }
}

}  // namespace
}  // namespace installer
