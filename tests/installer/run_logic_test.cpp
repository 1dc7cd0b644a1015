// The installer's command line, when the Palm Desktop libraries are
// started, and which files the run installs for whom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/entry/command_options.h"
#include "installer/entry/silent_installer_ui.h"
#include "installer/run_rules.h"
#include "tests/installer/settings_fixture.h"

namespace installer {
namespace {

using installer_test::FileEntry;

// One command line and what parsing it should give. The table fills the fields by position, so a
// field added or moved here means changing every row.
struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;
  bool help, uninstall, silent, noRestart;
  // An uninstall without a record has no value here, while a missing log path is an empty string.
  std::optional<std::string> recordPath;
  std::string logPath;
  bool error;
};

// The removal switch counts only as the first argument and only in lower case, with a slash, a
// hyphen or no prefix. The argument after it is the record, so "/silent", "/u", "r.un0" gives a
// silent installation with no record. The other switches are found in any letter case and at later
// positions.
const CommandCase kCommandCases[] = {
    {"nothing installs", {}, false, false, false, false, std::nullopt, "", false},
    {"slash u", {"/u", "C:\\x\\r.un0"}, false, true, false, false, "C:\\x\\r.un0", "", false},
    {"hyphen u", {"-u", "r.un0"}, false, true, false, false, "r.un0", "", false},
    {"bare u", {"u", "r.un0"}, false, true, false, false, "r.un0", "", false},
    {"u without a record", {"/u"}, false, true, false, false, std::nullopt, "", false},
    {"upper-case U installs", {"U", "r.un0"}, false, false, false, false, std::nullopt, "", false},
    {"upper-case /U installs", {"/U"}, false, false, false, false, std::nullopt, "", false},
    {"two prefixes are no switch", {"//u", "r.un0"}, false, false, false, false, std::nullopt, "", false},
    {"u later is no switch", {"/silent", "/u", "r.un0"}, false, false, true, false, std::nullopt, "", false},
    {"uninstall without restart", {"/u", "r.un0", "/norestart"}, false, true, false, true, "r.un0", "", false},
    {"deployment switches in any case", {"-SILENT", "/NoRestart", "/LOG=C:\\a b\\x.log"}, false, false, true, true,
     std::nullopt, "C:\\a b\\x.log", false},
    {"help", {"/?"}, true, false, false, false, std::nullopt, "", false},
    {"help with a hyphen", {"-?"}, true, false, false, false, std::nullopt, "", false},
    {"help as the other tools take it", {"--help"}, true, false, false, false, std::nullopt, "", false},
    {"help as a word", {"/Help"}, true, false, false, false, std::nullopt, "", false},
    {"unknown arguments are ignored", {"/quiet", "hello", "-x"}, false, false, false, false, std::nullopt, "", false},
    {"log without a path", {"/log="}, false, false, false, false, std::nullopt, "", true},
    {"log without an equals sign", {"/log", "x.log"}, false, false, false, false, std::nullopt, "", true},
};

TEST(ParseCommandLine, TableOfForms) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.name);
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.uninstall, c.uninstall);
    EXPECT_EQ(line.silent, c.silent);
    EXPECT_EQ(line.noRestart, c.noRestart);
    EXPECT_EQ(line.recordPath, c.recordPath);
    EXPECT_EQ(line.logPath, c.logPath);
    // Only the presence of an error is compared; its text is printed when the comparison fails, so
    // the wording can change freely.
    EXPECT_EQ(!line.error.empty(), c.error) << line.error;
  }
}

// Contradicting switches do not cancel each other: both flags stay set and the error tells the
// caller. "-ForceRestart" after "/u" and its record shows that the switch is also read on a
// removal, in any letter case.
TEST(ParseCommandLine, TheRestartSwitches) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool noRestart, forceRestart, error;
  } cases[] = {
      {"force", {"/forcerestart"}, false, true, false},
      {"force in any case, after a removal", {"/u", "r.un0", "-ForceRestart", "/silent"}, false, true, false},
      {"never", {"/norestart"}, true, false, false},
      {"both contradict", {"/norestart", "/forcerestart"}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.noRestart, c.noRestart);
    EXPECT_EQ(line.forceRestart, c.forceRestart);
    EXPECT_EQ(!line.error.empty(), c.error) << line.error;
  }
}

// A run of line breaks becomes one space, whatever the order of its characters, and a break at the
// end leaves nothing behind. So "left in place:\r\na\r\nb\r\n" becomes "left in place: a b". The
// colon is written only after a caption.
TEST(SilentLogLine, ABoxAsOneLine) {
  struct Case {
    const char* name;
    std::string text, caption, line;
  } cases[] = {
      {"caption first", "Uninstall Successful.", "Complete", "Complete: Uninstall Successful."},
      {"a line feed and return are one space", "privleges\n\rto run", "Insufficient rights",
       "Insufficient rights: privleges to run"},
      {"each break between lines", "left in place:\r\na\r\nb\r\n", "Corvane removal",
       "Corvane removal: left in place: a b"},
      {"no caption, no colon", "read only", "", "read only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SilentLogLine(c.text, c.caption), c.line);
  }
}

TEST(CommandLineHelp, NamesEverySwitchAndExitCode) {
  const std::string help = CommandLineHelp();
  // Each part is looked up as a substring, so the layout of the help text is free, but a switch or
  // exit code dropped from it is reported by name.
  for (const char* part :
       {"/silent", "/norestart", "/forcerestart", "/log=PATH", "/u \"RECORD\"", "/?", "1602", "1603", "1605", "3010"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}


// The libraries are needed when a file goes to the handheld or a Palm folder, or registers a
// conduit or notifier. The macros are matched in any letter case.
TEST(NeedsPalmDesktopLibraries, WhatMakesTheRunNeedThePalmDesktop) {
  struct Case {
    const char* name;
    std::string installationDirectory, destination;
    bool conduit, notifier, needed;
  } cases[] = {
      {"a PC-only product", "C:\\Program Files\\V\\", "$USERINSTALLDIR", false, false, false},
      {"a handheld file", "", "$palm_device", false, false, true},
      {"a file in the HotSync folder", "", "$HotSyncDir\\x", false, false, true},
      {"a file in the user's folder", "", "$PALMUSERDIR\\x", false, false, true},
      {"an installation folder in the user's folder", "$palmuserdir\\V", "$USERINSTALLDIR", false, false, true},
      {"a conduit", "", "$SYSDIR", true, false, true},
      {"a notifier alone", "", "$SYSDIR", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPalmInstaller in;
    // The folder counts as well as the destination: with "$palmuserdir\V" here, a file going to
    // $USERINSTALLDIR ends up in a user's Palm folder although its own destination names no Palm
    // macro.
    in.installationDirectory = c.installationDirectory;
    // A plain PC file comes first, so the answer must come from looking past the first file.
    in.installationFiles.push_back(FileEntry("a.dll", "$USERINSTALLDIR"));
    in.installationFiles.push_back(FileEntry("b.dll", c.destination));
    // Having conduit settings at all is what marks the file as a conduit; their content stays at
    // the defaults.
    if (c.conduit) in.installationFiles.back().conduit = std::make_unique<TConduitSettings>();
    in.installationFiles.back().registerAsNotifier = c.notifier;
    EXPECT_EQ(NeedsPalmDesktopLibraries(in), c.needed);
  }
}

// The installations the plan makes, as "file@user" in order.
std::vector<std::string> Installs(const TPalmInstaller& in, const NameFolding& fold = {}) {
  std::vector<std::string> out;
  for (const TPlannedFile& step : PlanFileInstallation(in, fold)) {
    // A file that is not processed must have no users, or the list built below would show
    // installations the run skips.
    if (!step.processed) {
      EXPECT_TRUE(step.userPositions.empty());
    }
    // These are positions in the list of chosen users, not HotSync user IDs. A PC file has the
    // single position 0 even when that list is empty, so check the list before using the position
    // as an index.
    for (std::size_t user : step.userPositions)
      out.push_back(in.installationFiles[step.fileIndex].fileName + "@" + std::to_string(user));
  }
  return out;
}

TEST(PlanFileInstallation, APcFileIsInstalledOnceEvenForSeveralUsersOrNone) {
  TPalmInstaller in;
  in.installationFiles.push_back(FileEntry("app.exe", "$USERINSTALLDIR"));
  EXPECT_EQ(Installs(in), (std::vector<std::string>{"app.exe@0"})) << "nobody chosen";
  // Each user's choices are made from the file list, so the files must be added before the users.
  in.installerUsers.emplace_back(THotSyncUser{0, "Anna"}, in.installationFiles);
  in.installerUsers.emplace_back(THotSyncUser{1, "Boris"}, in.installationFiles);
  EXPECT_EQ(Installs(in), (std::vector<std::string>{"app.exe@0"}));
}

// Names are compared without regard to letter case, and the first file wins even when the second
// goes to another folder. The second stays in the plan as processed, with no user positions.
TEST(PlanFileInstallation, ASecondFileOfTheSameNameIsNotInstalled) {
  TPalmInstaller in;
  in.installationFiles.push_back(FileEntry("Readme.txt", "$USERINSTALLDIR"));
  in.installationFiles.push_back(FileEntry("README.TXT", "$SYSDIR"));
  in.installationFiles.push_back(FileEntry("other.txt", "$SYSDIR"));
  const std::vector<TPlannedFile> plan = PlanFileInstallation(in);
  // Stops the test here if the plan is short, since the next check reads its second entry.
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_TRUE(plan[1].processed) << "its status line is still shown";
  EXPECT_EQ(Installs(in), (std::vector<std::string>{"Readme.txt@0", "other.txt@0"}));

  // The run folds names as the system does, beyond ASCII letters.
  in.installationFiles[0].fileName = "\xF4\xE0\xE9\xEB.txt";  // "файл" in code page 1251
  in.installationFiles[1].fileName = "\xD4\xC0\xC9\xCB.txt";  // "ФАЙЛ"
  // Stands in for the system's folding of code page 1251: the small letters 0xE0 to 0xFF lie 0x20
  // above their capitals, so 0xF4 becomes 0xD4. ASCII letters are left alone, which is enough
  // because both names end in a lower-case ".txt".
  const NameFolding cyrillicUpper = [](const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
      // Where char is signed, 0xF4 is a negative number and would never reach 0xE0, so the
      // comparison is made on the unsigned value.
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0xE0) c = static_cast<char>(b - 0x20);
    }
    return upper;
  };
  // Folding serves the comparison only: the file that is installed keeps its name as written.
  EXPECT_EQ(Installs(in, cyrillicUpper), (std::vector<std::string>{"\xF4\xE0\xE9\xEB.txt@0", "other.txt@0"}));
}

// The IDs start at 10 while the expected positions run from 0 to 2, so mixing up the two would
// show. The plan goes file by file, and through the users within each file.
TEST(PlanFileInstallation, AHandheldFileGoesToEachUserWhoseChoiceIsNotMinusOne) {
  TPalmInstaller in;
  in.installationFiles.push_back(FileEntry("all.prc", "$PALM_DEVICE"));
  in.installationFiles.push_back(FileEntry("grouped.prc", "$palm_device", false));
  in.installationFiles.push_back(FileEntry("nobody.prc", "$PALM_DEVICE", false));
  in.installationFiles.push_back(FileEntry("all.prc", "$PALM_DEVICE"));  // the same name again: every user again
  for (int i = 0; i < 3; ++i)
    in.installerUsers.emplace_back(THotSyncUser{10 + i, "user" + std::to_string(i)}, in.installationFiles);
  // Choices are indexed by file position. User 0 keeps the -1 that a grouped file starts with, so
  // grouped.prc goes to users 1 and 2 only.
  in.installerUsers[1].fileChoices[1] = 1;
  in.installerUsers[2].fileChoices[1] = 0;  // not chosen by this user, yet not -1
  EXPECT_EQ(Installs(in), (std::vector<std::string>{"all.prc@0", "all.prc@1", "all.prc@2", "grouped.prc@1",
                                                    "grouped.prc@2", "all.prc@0", "all.prc@1", "all.prc@2"}));
  const std::vector<TPlannedFile> plan = PlanFileInstallation(in);
  EXPECT_TRUE(plan[0].handheld);
  EXPECT_FALSE(plan[2].processed) << "no user chose it";
}

// setup.exe is ungrouped, so only its execute-only flag keeps it out. extra.dll and chosen.dll are
// both in a group and differ only in the user's choice.
TEST(PlanFileInstallation, SkipsExecuteOnlyFilesAndUnchosenGroups) {
  TPalmInstaller in;
  in.installationFiles.push_back(FileEntry("setup.exe", "$USERINSTALLDIR"));
  in.installationFiles.back().executeOnly = true;
  in.installationFiles.push_back(FileEntry("extra.dll", "$USERINSTALLDIR", false));
  in.installationFiles.push_back(FileEntry("chosen.dll", "$USERINSTALLDIR", false));
  in.installerUsers.emplace_back(THotSyncUser{0, "Anna"}, in.installationFiles);
  // Position 2 is chosen.dll; extra.dll at position 1 keeps its -1 and is skipped.
  in.installerUsers[0].fileChoices[2] = 1;
  const std::vector<TPlannedFile> plan = PlanFileInstallation(in);
  ASSERT_EQ(plan.size(), 3u) << "one entry per file: the progress bar steps over skipped files too";
  EXPECT_FALSE(plan[0].processed);
  EXPECT_FALSE(plan[1].processed);
  EXPECT_EQ(Installs(in), (std::vector<std::string>{"chosen.dll@0"}));
}

}  // namespace
}  // namespace installer
