// The wizard's users page and feature page: the ticks, the feature tree per
// HotSync user, its menus and the settings shared with the following users.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installer_ui.h"
#include "installer/wizard/win32/feature_page.h"
#include "installer/wizard/win32/feature_page_res.h"
#include "installer/wizard/win32/users_page_res.h"
#include "installer/wizard/win32/wizard_text.h"
#include "installer/wizard/win32/wizard_window.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "installer/wizard/wizard_navigation.h"
#include "tests/installer/wizard/win32/wizard_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using P = TWizardPage;
using testing_support::WriteBytes;

TEST_F(WizardTest, NoUserTickedAsksOrRefuses) {
  AddHandheldProduct(3);
  Open();
  Next();
  ASSERT_EQ(Page(), P::UserSelection);
  EXPECT_EQ(UserTicks(), (std::vector<bool>{true, true, true}));  // nobody chosen yet: all ticked
  for (int i = 0; i < 3; ++i) TickUser(i, false);

  ui.answers = {TBoxAnswer::No};
  Next();
  EXPECT_EQ(Page(), P::UserSelection);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "You have not selected any users for installation.\n\rIf you proceed, the Palm software will not be "
            "installed on any devices.\n\rDo you wish to continue?");
  EXPECT_EQ(ui.boxes[0].caption, "No Users Selected");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Question);
  EXPECT_EQ(ui.boxes[0].buttons, TBoxButtons::YesNoDefaultNo);  // Enter stays on the page

  ui.answers = {TBoxAnswer::Yes};
  Next();
  EXPECT_EQ(Page(), P::Features);
  EXPECT_TRUE(in.installerUsers.empty());

  // With a destination in the user's own folder, nobody chosen is refused
  // without a question.
  Back();
  ASSERT_EQ(Page(), P::UserSelection);
  in.installationFiles[0].destination = "$PALMUSERDIR\\Add-on";
  ui.boxes.clear();
  Next();
  EXPECT_EQ(Page(), P::UserSelection);
  EXPECT_TRUE(ui.boxes.empty());
}

// Three users with the check box cleared: each Next takes the next user,
// the third starts the run; Back walks the users back, then to the users
// page, which keeps the ticks of the chosen users.
TEST_F(WizardTest, FeaturePagePerUserWithTheCheckBoxCleared) {
  AddHandheldProduct(3);
  Open();
  Next();
  TickUser(1, false);
  TickUser(1, true);
  Next();
  ASSERT_EQ(Page(), P::Features);
  EXPECT_TRUE(Visible(P::Features, IDC_FEATURE_USERS));
  EXPECT_TRUE(Checked(P::Features, IDC_FEATURE_SHARE));
  EXPECT_EQ(ComboItems(), (std::vector<std::wstring>{L"Ivan", L"Olga", L"Petr"}));
  EXPECT_EQ(ComboSelection(), 0);
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  EXPECT_FALSE(Checked(P::Features, IDC_FEATURE_SHARE));

  // Ivan keeps the defaults; Olga leaves the program out.
  Next();
  EXPECT_EQ(Page(), P::Features);
  EXPECT_EQ(ComboSelection(), 1);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  EXPECT_EQ(NodeImage({0, std::nullopt}), 3);

  // Back to Ivan, and forward again: Olga's page starts from the defaults.
  Back();
  EXPECT_EQ(ComboSelection(), 0);
  Next();
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(NodeImage({0, std::nullopt}), 1);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  EXPECT_EQ(ComboSelection(), 2);
  Back();
  Back();
  EXPECT_EQ(ComboSelection(), 0);
  Back();
  EXPECT_EQ(Page(), P::UserSelection);
  EXPECT_EQ(UserTicks(), (std::vector<bool>{true, true, true}));
  Next();
  ClickIn(P::Features, IDC_FEATURE_SHARE);
  Next();
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  Next();
  EXPECT_EQ(recorded.runs, 1);

  ASSERT_EQ(recorded.users.size(), 3u);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
  EXPECT_EQ(recorded.users[1].fileChoices, (std::vector<std::int16_t>{-1, 1, 1}));
  EXPECT_EQ(recorded.users[2].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
}

TEST_F(WizardTest, SharedSettingsReachEveryFollowingUser) {
  AddHandheldProduct(3);
  Open();
  Next();
  Next();
  ASSERT_EQ(Page(), P::Features);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  EXPECT_EQ(recorded.runs, 1);
  ASSERT_EQ(recorded.users.size(), 3u);
  for (const TInstallerUser& user : recorded.users)
    EXPECT_EQ(user.fileChoices, (std::vector<std::int16_t>{-1, 1, 1})) << user.userName;
}

// A group with one file is one node without children; "Do Not Install" on
// it leaves the file out for the user.
TEST_F(WizardTest, SingleFileGroupDoNotInstall) {
  AddHandheldProduct(1);
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);  // one user: chosen without the users page
  EXPECT_FALSE(Visible(P::Features, IDC_FEATURE_USERS));
  EXPECT_FALSE(Visible(P::Features, IDC_FEATURE_SHARE));
  EXPECT_EQ(TreeView_GetChild(Tree(), wizard->Features()->ItemOf({0, std::nullopt})), nullptr);
  EXPECT_EQ(NodeText({0, std::nullopt}), L"Program (5 bytes)");
  EXPECT_EQ(NodeImage({0, std::nullopt}), 1);
  SelectNode({0, std::nullopt});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  ASSERT_EQ(in.installerUsers.size(), 1u);
  EXPECT_EQ(in.installerUsers[0].userName, "Ivan");
  EXPECT_EQ(in.installerUsers[0].fileChoices, (std::vector<std::int16_t>{-1, 1, 1}));
}

// Groups without handheld files and without user folders: the feature page
// still collects the choices, kept for the computer itself.
TEST_F(WizardTest, GroupsWithoutHandheldFilesStillChoose) {
  in.productName = "Desk tools";
  TFileGroup group;
  group.id = 1;
  group.description = "Tools";
  in.fileGroups.push_back(group);
  for (const char* name : {"a.exe", "b.exe"}) {
    TPalmInstallerFile& file = in.installationFiles.emplace_back();
    file.fileName = name;
    file.fileDescription = name;
    file.sourcePath = dir.File(name);
    file.destination = "$PROGFILESDIR\\Desk tools";
    file.fileGroup = 1;
    file.ungrouped = false;
    WriteBytes(file.sourcePath, "MZ");
  }
  in.hotSyncUsers = {THotSyncUser{0, "Ivan"}, THotSyncUser{1, "Olga"}};
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);
  EXPECT_FALSE(Visible(P::Features, IDC_FEATURE_USERS));
  EXPECT_EQ(NodeText({0, std::nullopt}), L"Tools (4 bytes)");
  SelectNode({0, 1});
  Command(IDM_FILE_DO_NOT_INSTALL);
  Next();
  ASSERT_EQ(recorded.users.size(), 1u);
  EXPECT_EQ(recorded.users[0].userIndex, -1);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, -1}));
}

TEST_F(WizardTest, GroupMenuReachesEveryFileOfTheGroup) {
  AddHandheldProduct(1);
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);
  TNodePath group{1, std::nullopt};
  EXPECT_EQ(NodeImage(group), 9);  // every file of it goes to the handheld
  SelectNode(group);
  Command(IDM_GROUP_DO_NOT_INSTALL);
  EXPECT_EQ(NodeImage(group), 3);
  EXPECT_EQ(NodeImage({1, 0}), 3);
  EXPECT_EQ(NodeImage({1, 1}), 3);
  Command(IDM_GROUP_TO_PALM);
  EXPECT_EQ(NodeImage(group), 9);
  EXPECT_EQ(NodeImage({1, 0}), 1);
  Next();
  ASSERT_EQ(recorded.users.size(), 1u);
  EXPECT_EQ(recorded.users[0].fileChoices, (std::vector<std::int16_t>{1, 1, 1}));
}

// A click on a node's image opens its menu, with what the node's files
// allow enabled; a click on its text opens none; the right button then
// opens the menu the last image click chose.
TEST_F(WizardTest, ClickOnANodesImageOpensItsMenu) {
  AddHandheldProduct(1);
  TPalmInstallerFile& manual = in.installationFiles.emplace_back();
  manual.fileName = "manual.txt";
  manual.fileDescription = "Manual";
  manual.sourcePath = dir.File("manual.txt");
  manual.destination = "$PROGFILESDIR\\Ventara";
  manual.fileGroup = 2;
  manual.ungrouped = false;
  Open();
  Next();
  ASSERT_EQ(Page(), P::Features);
  using L = MenuLine;
  const L kRule{L"-", false};
  EXPECT_EQ(ClickNode({0, std::nullopt}, true),
            (std::vector<L>{{L"Install", false}, kRule, {L"Install To Palm", true}, kRule, {L"Do Not Install", true}}));
  EXPECT_TRUE(ClickNode({0, std::nullopt}, false).empty());
  // Databases now holds a PC file beside its handheld files.
  const std::vector<L> kMixedGroup{
      {L"Install all files", true}, kRule, {L"Install all files To Palm", false}, kRule, {L"Do Not Install", true}};
  EXPECT_EQ(ClickNode({1, std::nullopt}, true), kMixedGroup);
  EXPECT_EQ(ClickNode({1, 2}, false, /*rightButton=*/true), kMixedGroup);
  EXPECT_EQ(ClickNode({1, 2}, true),
            (std::vector<L>{{L"Install", true}, kRule, {L"Install To Palm", false}, kRule, {L"Do Not Install", true}}));
  Command(IDM_FILE_DO_NOT_INSTALL);
  EXPECT_EQ(NodeImage({1, 2}), 3);
  Command(IDM_FILE_INSTALL);
  EXPECT_EQ(NodeImage({1, 2}), 0);
  Command(IDM_GROUP_DO_NOT_INSTALL);  // a group's item on a file node changes nothing
  EXPECT_EQ(NodeImage({1, 2}), 0);
}

}  // namespace
}  // namespace installer
