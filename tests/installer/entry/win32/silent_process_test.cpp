// Corvane.exe run with /silent as a process, installing and removing: no
// box ever comes (the process is watched for one until it ends), what a
// box would have said is a line of the install log, and the exit code
// tells the outcome.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/installer/entry/win32/silent_run_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

// What stands in the program's way.
enum class Setup {
  None,
  BlockedFolder,     // a file where the destination folder should be
  TargetInUse,       // the destination file held open by another process
  RecordMissing,     // /u names a record that is not there
  NoRecord,          // /u names a document that is no uninstall record
  Record,            // /u names a record that deletes one file
  RecordFileInUse,   // ... and that file is held open
};

struct Case {
  const char* name;
  Setup setup;
  std::vector<std::string> arguments;  // /u and the record are put first for the record setups
  DWORD exitCode;
  std::string logLine;  // the start of the line the log must hold
};

std::string Settings(const std::string& product, const std::string& destination) {
  return "<?xml version=\"1.0\"?><installation><productName>" + product +
         "</productName><installationFile><fileName>app.dll</fileName><destination>" + destination +
         "</destination></installationFile></installation>";
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(CorvaneProcess, SilentRunsShowNoBoxAndLogWhatTheyWouldHaveSaid) {
  const Case cases[] = {
      {"a destination that cannot be made", Setup::BlockedFolder, {"/silent"}, 1603,
       "Corvane error: Unable to install app.dll: Cannot create folder "},
      {"a file in use asks for no restart", Setup::TargetInUse, {"/silent"}, 3010,
       "Reboot Needed: Install successful.  Your computer needs to be rebooted"},
      {"no settings beside the program", Setup::None, {"/silent"}, 1603,
       "Installation Aborted: The installer was unable to load a settings file."},
      {"two restart switches that contradict", Setup::None, {"/silent", "/norestart", "/forcerestart"}, 1603,
       "Corvane: The switches /norestart and /forcerestart cannot be combined."},
      {"removal of a record that is not there", Setup::RecordMissing, {"/silent"}, 1605,
       "Error: Unable to locate uninstaller data"},
      {"removal of a document that is no record", Setup::NoRecord, {"/silent"}, 1603,
       "Corvane error: Unable to read the uninstall record "},
      {"a clean removal", Setup::Record, {"/silent"}, 0, "Complete: Uninstall Successful."},
      {"a removal that leaves a file to the restart", Setup::RecordFileInUse, {"-SILENT"}, 3010,
       "Reboot Needed: Uninstall successful.  Your computer needs to be rebooted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install_testing::SilentRun run;
    const install_testing::TestProduct& product = run.product;
    const testing_support::TempDir &dir = run.dir, &target = run.target;
    const std::string &program = run.program, &log = run.log, &record = run.record, &targetFile = run.targetFile;
    std::vector<std::string> arguments;
    std::unique_ptr<install_testing::FileHolder> holder;

    switch (c.setup) {
      case Setup::None: break;
      case Setup::BlockedFolder:
        testing_support::WriteBytes(target.File("blocked"), "");
        testing_support::WriteBytes(dir.File("app.dll"), "new");
        testing_support::WriteBytes(dir.File("settings.xml"), Settings(product.Name(), target.File("blocked\\inside")));
        break;
      case Setup::TargetInUse:
        testing_support::WriteBytes(targetFile, "old");
        testing_support::WriteBytes(dir.File("app.dll"), "new");
        testing_support::WriteBytes(dir.File("settings.xml"), Settings(product.Name(), target.Path()));
        holder = std::make_unique<install_testing::FileHolder>(targetFile);
        break;
      case Setup::RecordMissing: arguments = {"/u", record}; break;
      case Setup::NoRecord:
        testing_support::WriteBytes(record, "<?xml version=\"1.0\"?><installation/>");
        arguments = {"/u", record};
        break;
      case Setup::Record:
      case Setup::RecordFileInUse:
        testing_support::WriteBytes(targetFile, "installed");
        run.WriteRecordDeletingTheTarget();
        arguments = {"/u", record};
        if (c.setup == Setup::RecordFileInUse) holder = std::make_unique<install_testing::FileHolder>(targetFile);
        break;
    }
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("/log=" + log);

    program_driver::ProgramProcess process(program, arguments, dir.Path());
    // Returns empty only once the process has ended: any box it shows on
    // the way is caught here. A restart question is never answered Yes.
    if (const program_driver::MessageBoxSeen box = program_driver::WaitForAnyMessageBox(process.Handle())) {
      ADD_FAILURE() << "a box: " << box.caption << ": " << box.text;
      program_driver::PressButton(box, box.caption == "Reboot Needed" ? IDNO : IDOK);
    }
    EXPECT_EQ(process.Wait(), c.exitCode);
    if (holder) {
      EXPECT_EQ(holder->Release(), 0u);
    }
    // What this run left for the restart goes, so as not to touch the next.

    const std::vector<std::string> lines = run.LogLines();
    const auto count = std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return StartsWith(line, c.logLine); });
    EXPECT_EQ(count, 1) << "the log holds no single line starting " << c.logLine;
    // One line each: a box's own line breaks are gone.
    for (const std::string& line : lines) EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    if (c.setup == Setup::BlockedFolder) {
      const auto failure = std::find_if(lines.begin(), lines.end(),
                                        [&](const std::string& line) { return StartsWith(line, c.logLine); });
      if (failure != lines.end()) {
        EXPECT_NE(failure->find(target.File("blocked")), std::string::npos) << "the folder is named: " << *failure;
        EXPECT_GT(failure->size(), failure->rfind(": ") + 2) << "the system's reason follows: " << *failure;
      }
    }
    if (c.setup == Setup::Record) {
      EXPECT_FALSE(platform::FileExists(targetFile));
      EXPECT_FALSE(platform::FileExists(record));
    }
    if (c.setup == Setup::NoRecord) {
      EXPECT_TRUE(platform::FileExists(record)) << "a document not played is kept";
    }
  }
}

}  // namespace
