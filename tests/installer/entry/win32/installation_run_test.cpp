// The installation run with the real steps: its texts and log lines in
// their order, Cancel between files, and the silent run to its end with
// the restart handling, in this process and as the real program.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/steps/win32/installation_run.h"
#include "palm/desktop/desktop_state.h"
#include "platform/file.h"
#include "tests/installer/settings_fixture.h"
#include "tests/installer/win32/recording_progress.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::RecordingProgress;
using installer_test::SettingsFolder;

// A product whose run changes nothing on this computer: its one file is in
// a group nobody chooses (a silent run never chooses grouped files).
std::string NothingChosenProduct(const std::string& extra = "") {
  // The extra text is pasted unescaped into the root element, between genDebugLog and fileGroup,
  // so it has to be complete elements that may stand there, such as "<silentMode>1</silentMode>".
  return "<installation><productName>Ventara</productName><genDebugLog>1</genDebugLog>" + extra +
         "<fileGroup><id>1</id><description>Extras</description></fileGroup>"
         "<installationFile><fileName>extra.txt</fileName><fileGroup>1</fileGroup></installationFile>"
         "</installation>";
}

// Gives the log lines ready for exact comparison. The header count is capped by the number of
// lines, so a log of two lines gives an empty vector instead of an erase past its end. Callers
// therefore check the size before they index or call back().
std::vector<std::string> LogEntries(const std::string& path) {
  std::vector<std::string> lines = testing_support::ReadLines(path);
  // The three header lines are the log's own.
  lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(3, lines.size()));
  // A carriage return left at the end of a line would make it differ from the plain literals in
  // the tests; the emptiness check comes first because back() on an empty string is undefined.
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

// Holds one settings folder and one installer for the tests that call RunInstallation directly,
// without a RecordingUi or a process of their own.
class InstallationRun : public ::testing::Test {
protected:
  // Prepare comes before LoadSettings, and the path returned by Write is what LoadSettings reads.
  // The list names extra.txt because the settings name that file.
  void Load(const std::string& body) {
    folder.Prepare(in);
    in.LoadSettings(folder.Write(body, {"extra.txt"}));
  }
  // Declared before the installer, so it is destroyed after it; the folder outlives the object
  // that was loaded from it.
  SettingsFolder folder;
  TPalmInstaller in;
};

TEST_F(InstallationRun, TextsAndLogLinesInTheirOrder) {
  Load(NothingChosenProduct());
  RecordingProgress progress;
  EXPECT_EQ(RunInstallation(in, progress), TRunOutcome::Completed);
  // The whole list is compared, so an added, missing or moved text fails. The range is 1 for the
  // single installationFile, and one "step" is expected although its group is not chosen: the
  // progress counts listed files, not copied ones.
  EXPECT_EQ(progress.shown,
            (std::vector<std::string>{"range 1", "action Now installing Ventara.", "step",
                                      "status Applying registry settings... ",
                                      "status Applying custom installation additions... ",
                                      "status Installation Complete"}));
  EXPECT_EQ(LogEntries(in.logPath),
            (std::vector<std::string>{"initializing progress form", "progress form: about to install files",
                                      "progress form: about to apply registry changes",
                                      "Applying custom registry changes",
                                      "progress form: about to execute postInstall exe",
                                      "progress form: generating uninstaller"}));
  // A lower bound, because only one call for the one listed file is required and further calls do
  // no harm.
  EXPECT_GE(progress.pendingEventCalls, 1) << "the window is served before each file";
}

TEST_F(InstallationRun, CancelStopsBeforeTheNextFileAndTakesTheRunBackWithoutARecord) {
  Load(NothingChosenProduct());
  RecordingProgress progress;
  // With 0 the cancel already takes effect at the first file: the expected texts go from the "Now
  // installing" action straight to the rollback, with no "step" between them.
  progress.cancelAtQuestion = 0;
  EXPECT_EQ(RunInstallation(in, progress), TRunOutcome::Cancelled);
  EXPECT_EQ(progress.shown, (std::vector<std::string>{"range 1", "action Now installing Ventara.",
                                                      "action Rolling back...", "status Rolling back..."}))
      << "no file, no registry change, no program after a Cancel";
  // The rollback line must be the last one. A "generating uninstaller" line after it would fail
  // the comparison, and that is how the missing record is noticed.
  EXPECT_EQ(LogEntries(in.logPath),
            (std::vector<std::string>{"initializing progress form", "progress form: about to install files",
                                      "Rolling back the installation of Ventara"}));
}

TEST_F(InstallationRun, ASilentRunToItsEndWithTheRestartHandling) {
  // The first two flags are the input; boxes, restarts and outcome are what they must lead to. A
  // forced restart gives one box and one restart, while with noRestart both drop to 0 and the need
  // is reported only through the outcome.
  struct Case {
    const char* name;
    bool force, noRestart;
    std::size_t boxes;
    int restarts;
    TInstallationOutcome outcome;
  } cases[] = {
      {"nothing due", false, false, 0, 0, TInstallationOutcome::Installed},
      {"forced restart", true, false, 1, 1, TInstallationOutcome::Installed},
      {"forced restart, told never to restart", true, true, 0, 0, TInstallationOutcome::RestartNeeded},
  };
  // Folder, installer and RecordingUi are made anew for each case, so neither settings nor counted
  // boxes and restarts carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFolder product;
    TPalmInstaller run;
    product.Prepare(run);
    run.LoadSettings(product.Write(
        NothingChosenProduct(std::string("<silentMode>1</silentMode><forceRebootAfterInstall>") +
                             (c.force ? "1" : "0") + "</forceRebootAfterInstall>"),
        {"extra.txt"}));
    run.noRestart = c.noRestart;
    // The user is entered by hand, since this fixture sets up no desktop to list users from.
    run.hotSyncUsers = {{0, "Anna"}};
    RecordingUi ui;
    EXPECT_EQ(ExecuteInstallation(run, ui), c.outcome);
    // Fatal, because the caption check below indexes boxes[0]. A wrong count also ends the
    // remaining cases.
    ASSERT_EQ(ui.boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(ui.boxes[0].caption, "Reboot Needed");
    }
    EXPECT_EQ(ui.restarts, c.restarts);
    const std::vector<std::string> log = LogEntries(run.logPath);
    // Guards begin() + 3 in the next check, which would run past the end of a shorter log.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"executing installation", "Creating form", "Silent mode with overrides"}));
    EXPECT_EQ(log.back(), "progress form: generating uninstaller");
  }
}

// The real program: a silent run needs no box, and its exit code tells
// whether a restart is still due.
TEST(CorvaneProcess, SilentRunsAndTheirExitCodes) {
  // The settings and the command line together decide each case. 3010 is the Windows code
  // ERROR_SUCCESS_REBOOT_REQUIRED: the installation succeeded and a restart is still due.
  struct Case {
    const char* name;
    std::string settings;
    std::vector<std::string> arguments;
    DWORD exitCode;
  } cases[] = {
      {"a silent product", NothingChosenProduct("<silentMode>1</silentMode>"), {}, 0},
      {"/silent over a wizard product", NothingChosenProduct(), {"/silent"}, 0},
      {"/silent over the pages a silent product asks for",
       NothingChosenProduct("<silentMode>1</silentMode><silentModeOverrides><showUserSelection>1</showUserSelection>"
                            "</silentModeOverrides>"),
       {"/SILENT"}, 0},
      {"a forced restart with /norestart", NothingChosenProduct("<forceRebootAfterInstall>1</forceRebootAfterInstall>"),
       {"/silent", "/norestart"}, 3010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    ASSERT_TRUE(
        CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), dir.File("Corvane.exe").c_str(), FALSE));
    testing_support::WriteBytes(dir.File("extra.txt"), "");
    // The document's own log would go to drive C; this one stays here.
    std::vector<std::string> arguments = c.arguments;
    // Added to a copy, since the case itself is const, and given to every case so that the log can
    // be read back from the temporary folder.
    arguments.push_back("/log=" + dir.File("install.log"));
    // No argument names this file; the program is started with only the switches and the log path,
    // so it has to find settings.xml by itself.
    testing_support::WriteBytes(dir.File("settings.xml"), "<?xml version=\"1.0\"?>" + c.settings);
    // Declared after the temporary folder and so destroyed before it, also when the loop is left
    // early through continue.
    program_driver::ProgramProcess process(dir.File("Corvane.exe"), arguments, dir.Path());
    // A silent run shows nothing; a box is the fault, told here. A restart
    // box is never answered: the process is ended instead, so that the
    // Wine session lives on.
    if (const program_driver::MessageBoxSeen box = program_driver::WaitForAnyMessageBox(process.Handle())) {
      // Recorded without ending the test, so the remaining cases still run; continue skips the
      // exit code and log checks of this one.
      ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
      if (box.caption != "Reboot Needed") program_driver::PressButton(box, IDOK);
      continue;
    }
    // Waited for only after the search for a box, because a program held by a modal box does not
    // exit by itself. The log is read after the exit, when nothing more is written to it.
    const DWORD code = process.Wait();
    EXPECT_EQ(code, c.exitCode);
    const std::vector<std::string> log = LogEntries(dir.File("install.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "progress form: generating uninstaller");
  }
}

// The real program over a Palm Desktop stand-in: the libraries found by
// their bare name and in the HotSync folder, the users listed, the run
// ended without a box.
class CorvaneWithDesktop : public desktop_testing::DesktopTest {};

TEST_F(CorvaneWithDesktop, ASilentRunStartsTheLibrariesAndEndsWell) {
  MakeDesktop({palm_desktop::User{"Anna", 0, "", {}}, palm_desktop::User{"Boris", 0, "", {}}});
  testing_support::TempDir dir;
  ASSERT_TRUE(
      CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), dir.File("Corvane.exe").c_str(), FALSE));
  testing_support::WriteBytes(dir.File("extra.prc"), "");
  // These settings contain no silentMode; the silence comes from the /silent argument alone. The
  // file is meant for the handheld, but its group is not chosen.
  testing_support::WriteBytes(
      dir.File("settings.xml"),
      "<installation><productName>Ventara</productName>"
      "<fileGroup><id>1</id><description>Handheld extras</description></fileGroup>"
      "<installationFile><fileName>extra.prc</fileName><destination>$PALM_DEVICE</destination>"
      "<fileGroup>1</fileGroup></installationFile></installation>");
  program_driver::ProgramProcess process(dir.File("Corvane.exe"), {"/silent", "/log=" + dir.File("install.log")},
                                          dir.Path());
  if (const program_driver::MessageBoxSeen box = program_driver::WaitForAnyMessageBox(process.Handle())) {
    ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
    if (box.caption != "Reboot Needed") program_driver::PressButton(box, IDOK);
    return;
  }
  EXPECT_EQ(process.Wait(), 0u);
  const std::vector<std::string> log = LogEntries(dir.File("install.log"));
  // Searched for anywhere in the log, as its position is not part of the test. An empty log fails
  // here harmlessly and then stops at the assertion before back() is called.
  EXPECT_NE(std::find(log.begin(), log.end(), "Initializing Libraries"), log.end());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "progress form: generating uninstaller");
  // Read after the process has ended. Comparing rfind at position 0 tests for a prefix, so an
  // entry counts even if more text follows the function name.
  const std::vector<std::string> calls = palm_desktop::ReadCallLog();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.rfind("PltGetUserCount", 0) == 0; }));
}

}  // namespace
}  // namespace installer
