#include "installer/user_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "tests/installer/settings_fixture.h"

namespace installer {
namespace {

using installer_test::FileEntry;

// A handheld product of one ungrouped and one grouped file, for two users,
// with a user chosen before that every choice must replace.
class UserChoiceTest : public testing::Test {
protected:
  void SetUp() override { Reset(); }

  void Reset() {
    in.installationFiles.clear();
    in.installerUsers.clear();
    in.installationFiles.push_back(FileEntry("a.prc", "$PALM_DEVICE"));
    in.installationFiles.push_back(FileEntry("b.prc", "$PALM_DEVICE", false));
    in.hotSyncUsers = {{3, "Anna"}, {7, "Boris"}};
    in.installerUsers.emplace_back(THotSyncUser{9, "left from before"}, in.installationFiles);
    in.installerUsers.back().fileChoices = {1, 1};
  }

  // The chosen users' names, each checked to carry the default choices.
  std::vector<std::string> Chosen() const {
    std::vector<std::string> names;
    for (const TInstallerUser& user : in.installerUsers) {
      EXPECT_EQ(user.fileChoices, (std::vector<std::int16_t>{1, -1})) << user.userName;
      EXPECT_EQ(user.fileSlots, (std::vector<std::int16_t>{-1, -1})) << user.userName;
      names.push_back(user.userName + "#" + std::to_string(user.userIndex));
    }
    return names;
  }

  TPalmInstaller in;
};

TEST_F(UserChoiceTest, EachChoiceReplacesTheUsersChosenBefore) {
  struct Case {
    const char* what;
    void (*choose)(TPalmInstaller&);
    std::vector<std::string> chosen;
  } cases[] = {
      {"every user", ChooseEveryUser, {"Anna#3", "Boris#7"}},
      {"every user, card files on a first card", ChooseEveryUserCardFilesOnFirstCard, {"Anna#3", "Boris#7"}},
      {"the first user", ChooseFirstUser, {"Anna#3"}},
      {"the second tick", [](TPalmInstaller& in) { ChooseTickedUsers(in, {false, true}); }, {"Boris#7"}},
      {"ticks past the users", [](TPalmInstaller& in) { ChooseTickedUsers(in, {true, false, true}); }, {"Anna#3"}},
      {"no tick", [](TPalmInstaller& in) { ChooseTickedUsers(in, {}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    c.choose(in);
    EXPECT_EQ(Chosen(), c.chosen);
  }
}

TEST_F(UserChoiceTest, WithoutHotSyncUsersNobodyIsChosen) {
  in.hotSyncUsers.clear();
  for (auto choose : {ChooseEveryUser, ChooseEveryUserCardFilesOnFirstCard, ChooseFirstUser}) {
    in.installerUsers.emplace_back(THotSyncUser{9, "left from before"}, in.installationFiles);
    choose(in);
    EXPECT_TRUE(in.installerUsers.empty());
  }
}

TEST(ChooseEveryUserCardFilesOnFirstCard, ACardOnlyFileStaysInMemoryWithoutCards) {
  TPalmInstaller in;
  in.installationFiles.push_back(FileEntry("c.pdb", "$PALM_DEVICE"));
  in.installationFiles.back().forceCardInstallation = true;
  in.hotSyncUsers = {{0, "Anna"}};
  ChooseEveryUserCardFilesOnFirstCard(in);  // no card calls bound: the Palm Desktop knows no cards
  ASSERT_EQ(in.installerUsers.size(), 1u);
  EXPECT_EQ(in.installerUsers[0].fileChoices, (std::vector<std::int16_t>{1}));
  EXPECT_EQ(in.installerUsers[0].fileSlots, (std::vector<std::int16_t>{-1}));
}

// The feature page of a product for the computer alone keeps its choices
// in one entry that names no user; a product for the handheld or a user's
// folder never gets that entry, nor does a wizard that has chosen users.
TEST(ChooseComputerWhenNoUserIsNeeded, OnlyForAProductWithoutUsersAndNobodyChosen) {
  struct Case {
    const char* what;
    std::string installationDirectory, destination;
    bool someoneChosen, needsUsers, computerAdded;
  } cases[] = {
      {"a PC product", "C:\\Program Files\\V\\", "$USERINSTALLDIR", false, false, true},
      {"a PC product with a user chosen", "C:\\V\\", "$USERINSTALLDIR", true, false, false},
      {"a handheld file", "", "$palm_device", false, true, false},
      {"a file in the user's folder", "", "$PalmUserDir\\x", false, true, false},
      {"an installation folder in the user's folder", "$PALMUSERDIR\\V", "$USERINSTALLDIR", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPalmInstaller in;
    in.installationDirectory = c.installationDirectory;
    in.installationFiles.push_back(FileEntry("a.exe", c.destination));
    in.hotSyncUsers = {{3, "Anna"}};
    if (c.someoneChosen) ChooseFirstUser(in);
    EXPECT_EQ(NeedsHotSyncUsers(in), c.needsUsers);
    EXPECT_EQ(ChooseComputerWhenNoUserIsNeeded(in), c.computerAdded);
    EXPECT_EQ(in.installerUsers.size(), c.someoneChosen || c.computerAdded ? 1u : 0u);
    if (c.computerAdded) {
      EXPECT_EQ(in.installerUsers[0].userIndex, -1);
      EXPECT_EQ(in.installerUsers[0].userName, "");
      EXPECT_EQ(in.installerUsers[0].fileChoices, (std::vector<std::int16_t>{1}));
    }
  }
}

}  // namespace
}  // namespace installer
