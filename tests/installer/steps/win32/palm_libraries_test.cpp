// The library start-up against the Palm Desktop stand-in: the libraries
// found through the Conduit Manager's HotSync folder, what an older Palm
// Desktop lacks, the HotSync users, the cards, and each failure's box.
#include "installer/steps/win32/palm_libraries.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "installer/card_queries.h"
#include "installer/corvane_types.h"
#include "platform/file.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "win32_kit/registry_key.h"

namespace {

using palm_desktop::Card;
using palm_desktop::User;
using palm_desktop::Variant;

const std::string kCorrupted = ".  Installation archive may be incomplete or corrupted.";

class LibraryStartUp : public desktop_testing::DesktopTest {
protected:
  bool Start() { return installer::InitLibraries(in, ui); }

  bool Logged(const std::string& start) const {
    const std::vector<std::string> log = palm_desktop::ReadCallLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  }

  TPalmInstaller in;
  install_testing::RecordingUi ui;
};

TEST_F(LibraryStartUp, BindsEveryCallAndListsTheUsersInIndexOrder) {
  MakeDesktop({{"Ann", 0, "", {{1, "Main"}}}, {"Bob Smith", 0, "", {}}});
  ASSERT_TRUE(Start());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(in.hotSyncDirectory, HotSyncFolder() + "\\");
  ASSERT_EQ(in.hotSyncUsers.size(), 2u);
  EXPECT_EQ(in.hotSyncUsers[0].userIndex, 0);
  EXPECT_EQ(in.hotSyncUsers[0].userName, "Ann");
  EXPECT_EQ(in.hotSyncUsers[1].userIndex, 1);
  EXPECT_EQ(in.hotSyncUsers[1].userName, "Bob Smith");
  EXPECT_TRUE(in.canRegisterNotifiers);
  EXPECT_TRUE(in.hasUserFolders);
  EXPECT_TRUE(in.hasCardSlots);
  EXPECT_NE(in.palm.PlmSlotInstallFile, nullptr);
  EXPECT_NE(in.palm.CmSetCreatorTitle, nullptr);
  // The name is read in two calls: its size first.
  EXPECT_TRUE(Logged("PltGetUser(1, 1) = -1009"));
  EXPECT_TRUE(Logged("PltGetUser(1, 10) = 0"));
}

TEST_F(LibraryStartUp, WhatAnOlderPalmDesktopLacks) {
  const struct {
    Variant variant;
    bool notifiers, userFolders, cardSlots;
  } cases[] = {
      {Variant::Current, true, true, true},
      {Variant::NoNotifiers, false, true, true},
      {Variant::NoSlots, true, true, false},
      {Variant::NoUserFolder, true, false, false},
      // Another UserData.dll (the one beside this program) still gives the
      // user folders, but cards are trusted only to the HotSync folder's.
      {Variant::NoUserData, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(palm_desktop::VariantName(c.variant)));
    MakeDesktop({{"Ann", 0, "", {{1, "Main"}}}}, c.variant);
    TPalmInstaller fresh;
    ASSERT_TRUE(installer::InitLibraries(fresh, ui));
    EXPECT_EQ(fresh.canRegisterNotifiers, c.notifiers);
    EXPECT_EQ(fresh.hasUserFolders, c.userFolders);
    EXPECT_EQ(fresh.hasCardSlots, c.cardSlots);
    EXPECT_EQ(fresh.hotSyncUsers.size(), 1u);
    if (!c.cardSlots) {
      EXPECT_TRUE(installer::ListCards(fresh, 0).empty());
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LibraryStartUp, FailuresShowTheirReasonAndEndTheProgram) {
  TPalmInstallerFile notifier;
  notifier.fileName = "notify.dll";
  notifier.registerAsNotifier = true;
  TPalmInstallerFile userFile;
  userFile.fileName = "data.pdb";
  userFile.destination = "$PalmUserDir\\Backup";
  const struct {
    const char* what;
    Variant variant;
    bool withNotifier, withUserFolder, withoutInstAide;
    std::string text;
  } cases[] = {
      {"a notifier without NmRegister", Variant::NoNotifiers, true, false, false,
       "Unable to register notifiers with this version of the Palm Desktop.  Please upgrade your Palm Desktop "
       "before installing this product." + kCorrupted},
      {"user folders without their calls", Variant::NoUserFolder, false, true, false,
       "Unable to load UserData.dll functions\ninstallation requires Palm Desktop 3.1 or higher" + kCorrupted},
      {"no InstAide.dll", Variant::Current, false, false, true,
       "Problem calling install aide library from " + HotSyncFolder() + "\\InstAide.dll" + kCorrupted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDesktop({{"Ann", 0, "", {}}}, c.variant);
    if (c.withoutInstAide) {
      ASSERT_TRUE(platform::RemoveFile(HotSyncFolder() + "\\InstAide.dll"));
    }
    TPalmInstaller fresh;
    if (c.withNotifier) fresh.installationFiles.push_back(std::move(notifier));
    if (c.withUserFolder) fresh.installationFiles.push_back(std::move(userFile));
    install_testing::RecordingUi boxes;
    EXPECT_FALSE(installer::InitLibraries(fresh, boxes));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].caption, "Corvane Error");
    EXPECT_EQ(boxes.boxes[0].icon, TBoxIcon::Error);
  }
}

TEST_F(LibraryStartUp, AHotSyncFolderThatIsNotThereEndsTheProgram) {
  MakeDesktop({{"Ann", 0, "", {}}});
  const std::string missing = temp_.File("Gone") + "\\HotSync.exe";
  {
    const win32_kit::RegistryKey key =
        win32_kit::RegistryKey::Open(HKEY_CURRENT_USER, palm_desktop::StateKey(), KEY_SET_VALUE);
    ASSERT_TRUE(key);
    RegSetValueExA(key.Get(), "HotSyncPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                   static_cast<DWORD>(missing.size() + 1));
  }
  EXPECT_FALSE(Start());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Unable to locate HotSync installation directory.  Check your Palm software installation.");
  EXPECT_EQ(ui.boxes[0].caption, "Unable to install software");
  EXPECT_TRUE(in.hotSyncUsers.empty());
}

TEST_F(LibraryStartUp, CardsComeFromTheLastSlotToTheFirstWithoutHiddenOnes) {
  MakeDesktop({{"Ann", 0, "", {{0, " Card "}, {1, "Built-in", palm_desktop::kHiddenSlotMedia}, {4, "Music"}}},
               {"Bob", 0, "", {}}});
  ASSERT_TRUE(Start());
  const std::vector<installer::TCardSlot> cards = installer::ListCards(in, 0);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].slot, 4u);
  EXPECT_EQ(cards[0].name, "Music");
  EXPECT_EQ(cards[1].slot, 0u);
  EXPECT_EQ(cards[1].name, " Card ");
  EXPECT_EQ(installer::CountUsableSlots(in, 0), 2);
  EXPECT_EQ(installer::CountUsableSlots(in, 1), 0);
  EXPECT_TRUE(installer::UserHasCard(in, 0, "card"));
  EXPECT_TRUE(installer::UserHasCard(in, 0, "  CARD"));
  EXPECT_FALSE(installer::UserHasCard(in, 0, "Built-in"));
}

}  // namespace
