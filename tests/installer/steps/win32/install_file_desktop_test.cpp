// Installing files for HotSync users through the Palm Desktop stand-in:
// handheld and card queues, the users' own folders, notifiers.
#include "installer/steps/win32/install_file.h"

#include <gtest/gtest.h>

#include "installer/installation_error.h"
#include "installer/uninstall_elements.h"
#include "platform/file.h"
#include "tests/installer/steps/win32/desktop_installation_fixture.h"
#include "tests/support/file_bytes.h"

namespace installer {
namespace {

using install_testing::DesktopInstallation;
using install_testing::DesktopPerson;
using palm_desktop::Card;
using palm_desktop::QueuedFiles;
using palm_desktop::User;
using testing_support::ReadBytes;

using Lines = std::vector<std::string>;

// One file is installed twice, once for each user, and only the user's own slot entry decides
// where it goes. Anna's -1 puts it in her handheld queue although she has a card in slot 1;
// Boris's 4 puts it in the queue of his card.
TEST_F(DesktopInstallation, AHandheldFileGoesToMemoryOrToTheChosenCard) {
  StartDesktop({DesktopPerson("Anna", 1001, {Card{1, "Anna's card"}}), DesktopPerson("Boris", 1002, {Card{4, "Boris's card"}})});
  struct Case {
    const char* what;
    std::size_t user;
    std::int16_t slot;
    const char* log;
  };
  const Case cases[] = {
      {"slot -1 for a user with a card: handheld memory", 0, -1, "Installing app.prc to palm"},
      {"the card's own slot number", 1, 4, "Installing app.prc to card"},
  };
  // AddFile gives a slot entry only to users already in the model, so it comes after StartDesktop;
  // otherwise fileSlots[file] below would lie past the end of the list.
  const std::size_t file = AddFile("app.prc", "$palm_device", "application");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in.installerUsers[c.user].fileSlots[file] = c.slot;
    platform::RemoveFile(in.logPath);
    InstallFileForUser(in, file, c.user);
    EXPECT_EQ(LogLines(), (Lines{"Installing app.prc", c.log}));
  }
  // Checked after both installations, so that a file put in the wrong queue or under the wrong
  // user shows up as well as a missing one.
  EXPECT_EQ(QueuedFiles(DesktopUser(0), std::nullopt), Lines{"app.prc"});
  EXPECT_EQ(QueuedFiles(DesktopUser(0), 1u), Lines{});
  EXPECT_EQ(QueuedFiles(DesktopUser(1), std::nullopt), Lines{});
  EXPECT_EQ(QueuedFiles(DesktopUser(1), 4u), Lines{"app.prc"});
  EXPECT_EQ(ReadBytes(palm_desktop::QueueFolder(DesktopUser(1), 4u) + "\\app.prc"), "application");
  // A single call for two installations: Anna's file did not go through the card call.
  EXPECT_EQ(Calls("PlmSlotInstallFile"),
            Lines{"PlmSlotInstallFile(1002, 4, \"" + in.installationFiles[file].sourcePath + "\") = 0"});
  EXPECT_EQ(Appended(), "") << "the Palm Desktop takes the file from here";
  // With two users, index 2 is the first one out of range, and the message counts from one, hence
  // "user 3". The inner catch checks the text and throws again so that EXPECT_THROW can still
  // check the type.
  EXPECT_THROW(
      try { InstallFileForUser(in, file, 2); } catch (const EInstallationError& e) {
        EXPECT_STREQ(e.what(), "Unable to install app.prc to the handheld: there is no chosen user 3");
        throw;
      },
      EInstallationError);
}

TEST_F(DesktopInstallation, ACardFileWithoutTheCardCallsIsAnErrorNotACrash) {
  StartDesktop({DesktopPerson("Anna", 1001, {Card{1, "Anna's card"}})}, palm_desktop::Variant::NoSlots);
  ASSERT_FALSE(in.hasCardSlots);
  const std::size_t file = AddFile("app.prc", "$PALM_DEVICE");
  // Slot 1 is a card Anna really has, so the missing library call is the only thing in the way.
  in.installerUsers[0].fileSlots[file] = 1;
  try {
    InstallFileForUser(in, file, 0);
    ADD_FAILURE() << "no failure";
  } catch (const EInstallationError& e) {
    EXPECT_STREQ(e.what(), "Unable to call PlmSlotInstallFile: the Palm Desktop libraries do not provide it");
  }
  EXPECT_EQ(QueuedFiles(DesktopUser(0), 1u), Lines{});
}

// A single call reaches the folders of all chosen users, although it names only user 0; a loop
// over the users around it would install the file repeatedly.
TEST_F(DesktopInstallation, AUserFolderFileGoesToEveryChosenUsersFolder) {
  StartDesktop({DesktopPerson("Anna", 1001), DesktopPerson("Boris", 1002), DesktopPerson("Vera", 1003), DesktopPerson("Gleb", 1004)});
  in.installerUsers.erase(in.installerUsers.begin() + 2);  // Vera is not chosen
  const std::size_t file = AddFile("prefs.dat", "$PalmUserDir\\Ventara", "preferences");
  InstallFileForUser(in, file, 0);

  std::string record;
  Lines log = {"Installing prefs.dat"};
  const std::string root = palm_desktop::ReadDesktop().userRoot;
  // These are positions in the Palm Desktop's own list, not in the shortened installerUsers. Gleb
  // is third among the chosen users but is still logged as user index 3, with id 1004.
  for (std::size_t index : {0u, 1u, 3u}) {
    const User& user = DesktopUser(index);
    const std::string folder = palm_desktop::UserFolder(user) + "\\Ventara";
    // Ties the helper's answer to the root and the user's folder name, so the checks below don't
    // rest on the helper alone.
    ASSERT_EQ(folder, root + "\\" + user.folder + "\\Ventara");
    EXPECT_EQ(ReadBytes(folder + "\\prefs.dat"), "preferences") << user.name;
    record += DirectoryDeletionElement(folder) + FileDeletionElement(folder + "\\prefs.dat");
    log.push_back("User ID for user index " + std::to_string(index) + " is \"" + std::to_string(user.id) + "\".");
    log.push_back("User path is " + folder);
    log.push_back("Creating directory " + folder);
    log.push_back("Installing prefs.dat to " + folder);
  }
  EXPECT_FALSE(platform::DirectoryExists(palm_desktop::UserFolder(DesktopUser(2)) + "\\Ventara"));
  EXPECT_EQ(Appended(), record);
  EXPECT_EQ(LogLines(), log);
}

TEST_F(DesktopInstallation, ANotifierIsRegisteredAndRecorded) {
  StartDesktop({DesktopPerson("Anna", 1001)});
  ASSERT_TRUE(in.canRegisterNotifiers);
  const std::size_t file = AddFile("notify.dll", place.Path());
  in.installationFiles[file].registerAsNotifier = true;
  const std::string target = place.File("notify.dll");
  // The notifier must be unknown beforehand, or finding it afterwards would not show that the
  // installation registered it.
  ASSERT_NE(in.palm.NmFind(target.c_str()), palm_desktop::kOk);
  InstallFileForUser(in, file, 0);
  EXPECT_EQ(in.palm.NmFind(target.c_str()), palm_desktop::kOk);
  EXPECT_EQ(Appended(), FileDeletionElement(target) + UnNotifyElement(target));
  EXPECT_EQ(LogLines(), (Lines{"Installing notify.dll", "Installing notify.dll to " + place.Path(),
                               "Registering notify.dll as notifier"}));
}

}  // namespace
}  // namespace installer
