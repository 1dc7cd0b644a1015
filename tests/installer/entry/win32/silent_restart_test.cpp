// The restart at the end of a silent or forced run, through RunCorvane in
// this process so that the restart is only counted: /silent never asks,
// /forcerestart and the document's forceRebootAfterInstall restart without
// a box, both when installing and when removing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "installer/entry/win32/corvane_entry.h"
#include "installer/installer_ui.h"
#include "tests/installer/entry/win32/silent_run_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/process_runner.h"

namespace installer {
namespace {

TEST(RunCorvane, TheRestartOfASilentOrForcedRun) {
  struct Case {
    const char* name;
    bool removal;         // play a record instead of installing
    bool forcedByDocument;
    std::vector<std::string> switches;
    int exitCode, restarts;
    std::size_t boxes;    // shown by the person's interface
    const char* logLine;  // a line the log must hold; nullptr: none expected
  } cases[] = {
      {"silent: the restart is left to the exit code", false, false, {"/silent"}, 3010, 0, 0,
       "Reboot Needed: Install successful.  Your computer needs to be rebooted to complete the installation.  Do "
       "you want to restart now?"},
      {"silent with /forcerestart restarts", false, false, {"/silent", "/forcerestart"}, 0, 1, 0, nullptr},
      {"/forcerestart alone restarts without asking", false, false, {"/forcerestart"}, 0, 1, 0, nullptr},
      {"silent over a document that forces the restart", false, true, {"/silent"}, 0, 1, 0,
       "Reboot Needed: Installation successful.  Your computer needs to be rebooted to complete the installation. "
       "Press OK to proceed"},
      {"silent removal: the restart is left to the exit code", true, false, {"/silent"}, 3010, 0, 0,
       "Reboot Needed: Uninstall successful.  Your computer needs to be rebooted for the files to be removed.  Do "
       "you want to restart now?"},
      {"silent removal with /forcerestart restarts", true, false, {"/silent", "/forcerestart"}, 0, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install_testing::SilentRun run;
    const install_testing::TestProduct& product = run.product;
    const testing_support::TempDir &dir = run.dir, &target = run.target;
    const std::string &program = run.program, &log = run.log, &record = run.record, &targetFile = run.targetFile;
    testing_support::WriteBytes(targetFile, "old");
    std::vector<std::string> arguments = {program};
    if (c.removal) {
      run.WriteRecordDeletingTheTarget();
      arguments.insert(arguments.end(), {"/u", record});
    } else {
      testing_support::WriteBytes(dir.File("app.dll"), "new");
      testing_support::WriteBytes(
          dir.File("settings.xml"),
          "<?xml version=\"1.0\"?><installation><productName>" + product.Name() + "</productName>" +
              (c.forcedByDocument ? "<forceRebootAfterInstall>1</forceRebootAfterInstall>" : "") +
              "<installationFile><fileName>app.dll</fileName><destination>" + target.Path() +
              "</destination></installationFile></installation>");
    }
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    arguments.push_back("/log=" + log);
    // Without /silent the wizard would show: the document's own silent mode
    // stands in for it, so that only the restart is the person's.
    if (std::find(c.switches.begin(), c.switches.end(), "/silent") == c.switches.end() && !c.removal) {
      const std::string text = testing_support::ReadBytes(dir.File("settings.xml"));
      testing_support::WriteBytes(dir.File("settings.xml"),
                                  text.substr(0, text.find("<installationFile>")) + "<silentMode>1</silentMode>" +
                                      text.substr(text.find("<installationFile>")));
    }

    install_testing::RecordingUi ui;
    int code = 0;
    {
      install_testing::FileHolder holder(targetFile);
      code = RunCorvane(arguments, ui);
      EXPECT_EQ(holder.Release(), 0u);
    }

    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(ui.restarts, c.restarts);
    EXPECT_EQ(ui.boxes.size(), c.boxes) << (ui.boxes.empty() ? "" : ui.boxes[0].caption + ": " + ui.boxes[0].text);
    EXPECT_TRUE(ui.unexpectedQuestions.empty());
    if (c.logLine) {
      const std::vector<std::string> lines = run.LogLines();
      std::string all;
      for (const std::string& line : lines) all += "\n  " + line;
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end())
          << "not in the log: " << c.logLine << "; the log:" << all;
    }
  }
}

}  // namespace
}  // namespace installer
