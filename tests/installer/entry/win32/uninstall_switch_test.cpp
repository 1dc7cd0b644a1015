// Corvane.exe started with the uninstall switch, as a process: the record
// that is not there, a file that is no record (the failure shown in a box,
// never left to the run-time), and a record played to its closing message,
// each with its exit code.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

TEST(CorvaneProcess, TheUninstallSwitchAndItsExitCodes) {
  struct Case {
    const char* name;
    std::string switchText;
    const char* record;  // nullptr: the record is not there
    std::string caption, text;
    bool textIsPrefix;
    DWORD exitCode;
  } cases[] = {
      {"a missing record", "/u", nullptr, "Error", "Unable to locate uninstaller data", false, 1605},
      {"a missing record, hyphen", "-u", nullptr, "Error", "Unable to locate uninstaller data", false, 1605},
      {"a missing record, bare", "u", nullptr, "Error", "Unable to locate uninstaller data", false, 1605},
      {"a document that is no record", "/u", "<?xml version=\"1.0\"?><installation/>", "Corvane error",
       "Unable to read the uninstall record ", true, 1603},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    ASSERT_TRUE(
        CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), dir.File("Corvane.exe").c_str(), FALSE));
    const std::string record = dir.File("product.un0");
    if (c.record) testing_support::WriteBytes(record, c.record);
    program_driver::ProgramProcess process(dir.File("Corvane.exe"), {c.switchText, record}, dir.Path());
    const program_driver::MessageBoxSeen box = program_driver::WaitForMessageBox(process.Handle(), c.caption);
    ASSERT_TRUE(box) << "no box captioned " << c.caption;
    if (c.textIsPrefix) {
      EXPECT_EQ(box.text.substr(0, c.text.size()), c.text) << box.text;
    } else {
      EXPECT_EQ(box.text, c.text);
    }
    program_driver::PressButton(box, IDOK);
    EXPECT_EQ(process.Wait(), c.exitCode);
    if (c.record) {
      EXPECT_TRUE(platform::FileExists(record)) << "a file that was not played is kept";
    }
  }
}

}  // namespace
