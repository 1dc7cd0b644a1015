/*
 * Checks what the stored per-user file choices say about an installation: which files are chosen,
 * which users are selected, and whether a PC file or a conduit is among the files to install. The
 * tests build a TPalmInstaller by hand, files first and users after, because a TInstallerUser
 * fills its choices from the file list it is constructed with.
 */
#include "installer/choice_queries.h"

#include <gtest/gtest.h>

#include "installer/corvane_types.h"

namespace {

// Group 0 stands for no group here and sets ungrouped to match. The record owns its conduit
// settings through a unique_ptr; leaving that null makes the file no conduit.
TPalmInstallerFile File(const char* destination, std::int16_t group = 0, bool conduit = false) {
  TPalmInstallerFile file;
  file.fileName = "f.dll";
  file.destination = destination;
  file.fileGroup = group;
  file.ungrouped = group == 0;
  if (conduit) file.conduit = std::make_unique<TConduitSettings>();
  return file;
}

TInstallerUser User(std::int32_t index, const TPalmInstaller& in) {
  THotSyncUser user;
  user.userIndex = index;
  user.userName = "user" + std::to_string(index);
  return TInstallerUser(user, in.installationFiles);
}

TEST(InstallerUser, StartsWithOnlyTheUngroupedFilesChosen) {
  TPalmInstaller in;
  in.installationFiles.push_back(File("$PALM_DEVICE", 1));
  in.installationFiles.push_back(File("c:\\x"));
  const TInstallerUser user = User(4, in);
  EXPECT_EQ(user.userIndex, 4);
  // One entry per file: the grouped file starts at -1, not chosen, and the ungrouped one at 1.
  // Slots start at -1, no card.
  EXPECT_EQ(user.fileChoices, (std::vector<std::int16_t>{-1, 1}));
  EXPECT_EQ(user.fileSlots, (std::vector<std::int16_t>{-1, -1}));
}

TEST(ChoiceQueries, AFileIsChosenWhenUngroupedOrChosenBySomeUser) {
  TPalmInstaller in;
  in.installationFiles.push_back(File("c:\\x", 1));
  in.installationFiles.push_back(File("c:\\x", 2));
  in.installationFiles.push_back(File("c:\\x"));
  in.installerUsers.push_back(User(0, in));
  in.installerUsers.push_back(User(5, in));
  // Only the second user takes file 1, which is enough for IsFileChosen; file 0 stays at -1 for
  // both.
  in.installerUsers[1].fileChoices[1] = 1;
  EXPECT_FALSE(installer::IsFileChosen(in, 0));
  EXPECT_TRUE(installer::IsFileChosen(in, 1));
  EXPECT_TRUE(installer::IsFileChosen(in, 2));
  EXPECT_TRUE(installer::IsUserSelected(in, 5));
  EXPECT_FALSE(installer::IsUserSelected(in, 1)) << "a user index, not a position";
  EXPECT_EQ(installer::CountGroupFiles(in, 1), 1);
  EXPECT_EQ(installer::CountGroupFiles(in, 0), 1);
}

TEST(ChoiceQueries, PcFilesAndConduitsAmongTheChosen) {
  struct Case {
    const char* destination;
    bool ungrouped;
    bool conduit;
    bool pcFile;
    bool anyConduit;
  } const cases[] = {
      {"$PALM_DEVICE", true, false, false, false},
      {"$palm_device", true, false, false, false},  // any letter case names the handheld
      {"$PALM_DEVICE", true, true, false, true},
      {"$INSTALLDIR", true, true, true, true},
      {"$INSTALLDIR", false, true, false, false},  // in a group nobody chose
  };
  for (const Case& c : cases) {
    TPalmInstaller in;
    in.installationFiles.push_back(File(c.destination, c.ungrouped ? 0 : 3, c.conduit));
    in.installerUsers.push_back(User(0, in));
    EXPECT_EQ(installer::AnyPcFileToInstall(in), c.pcFile) << c.destination << ' ' << c.ungrouped;
    EXPECT_EQ(installer::AnyConduitToInstall(in), c.anyConduit) << c.destination << ' ' << c.ungrouped;
  }
}

}  // namespace
