#include "installer/steps/win32/post_install_programs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "tests/installer/steps/win32/steps_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_progress.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::CopyProgram;
using install_testing::HelperPath;
using install_testing::LogEntries;
using testing_support::ReadLines;
using testing_support::TempDir;

// The test helper's "record" part, copied where the settings put
// programs: the installer's folder and an installed folder, both with a
// blank in their paths. Each program records its arguments in a file of
// the test folder.
class PostInstallPrograms : public ::testing::Test {
protected:
  PostInstallPrograms() {
    in_.sourceFolder = temp_.Path() + "\\installer folder\\";
    in_.installationDirectory = temp_.Path() + "\\Program Files\\Ventara";
    // Without a trailing backslash, which would escape the quote after
    // "{?conduitPath?}" below.
    in_.hotSyncDirectory = temp_.Path() + "\\Palm Desktop";
    CreateDirectoryA(in_.sourceFolder.c_str(), nullptr);
    CreateDirectoryA((temp_.Path() + "\\Program Files").c_str(), nullptr);
    CreateDirectoryA(in_.installationDirectory.c_str(), nullptr);
    CreateDirectoryA((in_.installationDirectory + "\\bin").c_str(), nullptr);
    install_testing::LogTo(in_, temp_.Path());
    in_.installationFiles.reserve(16);  // AddProgram's references stay good
  }
  install_testing::RecordingProgress progress_;
  // A program run after installation that records into `record`.
  TPalmInstallerFile& AddProgram(const std::string& fileName, const std::string& record,
                                 const std::string& extraParameters) {
    TPalmInstallerFile file;
    file.fileName = fileName;
    file.executeAfterInstallation = true;
    file.executeParameters = "record \"" + temp_.File(record) + "\" 0 - " + extraParameters;
    in_.installationFiles.push_back(std::move(file));
    return in_.installationFiles.back();
  }
  void AddUser(const std::string& name, std::int32_t index) {
    THotSyncUser user;
    user.userName = name;
    user.userIndex = index;
    in_.installerUsers.emplace_back(user, in_.installationFiles);
  }
  // The recorded arguments after the part's own four.
  std::vector<std::string> RecordedArguments(const std::string& record) const {
    std::vector<std::string> lines = ReadLines(temp_.File(record));
    return lines.size() < 2 ? lines : std::vector<std::string>(lines.begin() + 2, lines.end());
  }

  TempDir temp_;
  TPalmInstaller in_;
};

TEST_F(PostInstallPrograms, RunFromTheInstallersFolderOrTheExpandedDestination) {
  TPalmInstallerFile& fromInstaller = AddProgram("setup helper.exe", "from installer.txt", "here");
  fromInstaller.executeOnly = true;
  CopyProgram(HelperPath(), in_.sourceFolder + "setup helper.exe");
  TPalmInstallerFile& installed = AddProgram("after.exe", "installed.txt", "there");
  installed.destination = "$userinstalldir\\bin";
  CopyProgram(HelperPath(), in_.installationDirectory + "\\bin\\after.exe");
  TPalmInstallerFile& inHotSync = AddProgram("hs.exe", "hotsync.txt", "beside HotSync");
  inHotSync.destination = "$HOTSYNCDIR";
  CreateDirectoryA(in_.hotSyncDirectory.c_str(), nullptr);
  CopyProgram(HelperPath(), in_.hotSyncDirectory + "\\hs.exe");

  EXPECT_TRUE(RunPostInstallPrograms(in_, progress_));
  EXPECT_EQ(RecordedArguments("from installer.txt"), (std::vector<std::string>{"here"}));
  EXPECT_EQ(RecordedArguments("installed.txt"), (std::vector<std::string>{"there"}));
  EXPECT_EQ(RecordedArguments("hotsync.txt"), (std::vector<std::string>{"beside", "HotSync"}));
  EXPECT_EQ(LogEntries(in_), (std::vector<std::string>{"executing post install executable setup helper.exe",
                                                       "executing post install executable after.exe",
                                                       "executing post install executable hs.exe"}));
}

TEST_F(PostInstallPrograms, PlaceholdersBecomeTheChosenUsersAndTheHotSyncFolder) {
  TPalmInstallerFile& program = AddProgram("after.exe", "users.txt", "\"{?username?}\" \"{?CONDUITPATH?}\" \"{?UserName?}x\"");
  program.executeOnly = true;
  CopyProgram(HelperPath(), in_.sourceFolder + "after.exe");
  TPalmInstallerFile& second = AddProgram("after.exe", "again.txt", "\"{?username?}\"");
  second.executeOnly = true;
  const std::string petrov = platform::Utf8ToAnsi("Петров И.");
  AddUser(petrov, 0);
  AddUser("Smith", 3);

  EXPECT_TRUE(RunPostInstallPrograms(in_, progress_));
  const std::string both = petrov + ",Smith";
  EXPECT_EQ(RecordedArguments("users.txt"), (std::vector<std::string>{both, in_.hotSyncDirectory, both + "x"}));
  // Built afresh for each program: the same two names, never more.
  EXPECT_EQ(RecordedArguments("again.txt"), (std::vector<std::string>{both}));
}

TEST_F(PostInstallPrograms, WithNoUserChosenTheUserListIsEmpty) {
  TPalmInstallerFile& program = AddProgram("after.exe", "nobody.txt", "\"{?username?}\" end");
  program.executeOnly = true;
  CopyProgram(HelperPath(), in_.sourceFolder + "after.exe");
  EXPECT_TRUE(RunPostInstallPrograms(in_, progress_));
  EXPECT_EQ(RecordedArguments("nobody.txt"), (std::vector<std::string>{"", "end"}));
}

TEST_F(PostInstallPrograms, OnlyProgramsOfChosenFeaturesRun) {
  CopyProgram(HelperPath(), in_.sourceFolder + "after.exe");
  struct Case {
    const char* record;
    bool ungrouped;
    std::int16_t firstUser, secondUser;  // fileChoices
    bool runs;
  };
  const Case cases[] = {
      {"ungrouped.txt", true, -1, -1, true},
      {"declined.txt", false, -1, -1, false},
      {"second user.txt", false, -1, 1, true},
  };
  for (const Case& c : cases) {
    TPalmInstallerFile& program = AddProgram("after.exe", c.record, "ran");
    program.executeOnly = true;
    program.ungrouped = c.ungrouped;
    program.fileGroup = c.ungrouped ? 0 : 1;
  }
  TPalmInstallerFile notAProgram;  // installed, but not marked to run
  notAProgram.fileName = "after.exe";
  notAProgram.executeOnly = true;
  notAProgram.executeParameters = "record \"" + temp_.File("not marked.txt") + "\" 0 -";
  in_.installationFiles.push_back(std::move(notAProgram));
  AddUser("First", 0);
  AddUser("Second", 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    in_.installerUsers[0].fileChoices[i] = cases[i].firstUser;
    in_.installerUsers[1].fileChoices[i] = cases[i].secondUser;
  }
  EXPECT_TRUE(RunPostInstallPrograms(in_, progress_));
  for (const Case& c : cases)
    EXPECT_EQ(platform::FileExists(temp_.File(c.record)), c.runs) << c.record;
  EXPECT_FALSE(platform::FileExists(temp_.File("not marked.txt")));
}

TEST_F(PostInstallPrograms, AProgramThatCannotStartIsPassedOver) {
  TPalmInstallerFile& missing = AddProgram("absent.exe", "absent.txt", "");
  missing.executeOnly = true;
  TPalmInstallerFile& present = AddProgram("after.exe", "present.txt", "next");
  present.executeOnly = true;
  CopyProgram(HelperPath(), in_.sourceFolder + "after.exe");
  EXPECT_TRUE(RunPostInstallPrograms(in_, progress_));
  EXPECT_EQ(RecordedArguments("present.txt"), (std::vector<std::string>{"next"}));
}

// Cancel while a program runs: the run stops waiting for it (the program
// goes on; it is not ours to end), starts no later program, and the
// journal says that the program ran.
TEST_F(PostInstallPrograms, CancelEndsTheWaitAndStartsNoLaterProgram) {
  install_testing::NamedEvent ready, release;
  in_.installationFiles.push_back(
      install_testing::HoldingPostInstallProgram("after.exe", temp_.File("held.txt"), ready, release));
  TPalmInstallerFile& later = AddProgram("after.exe", "later.txt", "later");
  later.executeOnly = true;
  CopyProgram(HelperPath(), in_.sourceFolder + "after.exe");
  in_.runJournal.Start(nullptr);

  progress_.cancelAtQuestion = 0;
  EXPECT_FALSE(RunPostInstallPrograms(in_, progress_));
  EXPECT_TRUE(ready.WaitSet()) << "the program was not started";
  EXPECT_FALSE(platform::FileExists(temp_.File("later.txt"))) << "a program after the Cancel was started";
  EXPECT_NE(in_.runJournal.Elements().find("the program " + in_.sourceFolder + "after.exe ran after the installation"),
            std::string::npos)
      << in_.runJournal.Elements();
  in_.runJournal.Stop();
  release.Set();
}

}  // namespace
}  // namespace installer
