// The real Corvane.exe started as a process from a folder of its own, as a
// person starts it from a distribution: each box that ends the program is
// read from outside (caption and text) and answered, and the full exit
// code is read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/entry/command_options.h"
#include "platform/codepage.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

using program_driver::MessageBoxSeen;
using program_driver::ProgramProcess;

// A folder with a copy of Corvane.exe and, when given, its settings.xml.
class Distribution {
public:
  Distribution() {
    EXPECT_TRUE(CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), Program().c_str(), FALSE));
  }
  std::string Program() const { return dir_.File("Corvane.exe"); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  void WriteSettings(const std::string& text) { testing_support::WriteBytes(File("settings.xml"), text); }

private:
  testing_support::TempDir dir_;
};

// Starts the program, waits for its one box, presses OK and returns the
// box and the exit code.
struct Ending {
  MessageBoxSeen box;
  DWORD exitCode = 0;
};

Ending RunToBox(const Distribution& product, const std::vector<std::string>& arguments, const std::string& caption) {
  ProgramProcess process(product.Program(), arguments, product.File(""));
  Ending ending;
  ending.box = program_driver::WaitForMessageBox(process.Handle(), caption);
  if (ending.box) program_driver::PressButton(ending.box, IDOK);
  ending.exitCode = process.Wait();
  return ending;
}

const char kNoSettings[] = "The installer was unable to load a settings file.";
const char kSettingsFailed[] = "The installer setting file was unable to load.  \n\r";

TEST(CorvaneProcess, EveryBoxThatEndsTheProgram) {
  struct Case {
    const char* name;
    const char* settings;  // nullptr: no settings.xml
    std::vector<std::string> arguments;
    std::string caption, text;
    bool textIsPrefix;
  } cases[] = {
      {"no settings file", nullptr, {}, "Installation Aborted", kNoSettings, false},
      {"an upper-case U installs", nullptr, {"U", "record.un0"}, "Installation Aborted", kNoSettings, false},
      {"an upper-case /U installs", nullptr, {"/U"}, "Installation Aborted", kNoSettings, false},
      {"a broken document", "<?xml version=\"1.0\"?><installation><productName>V</productName>", {},
       "Installation Aborted", std::string(kSettingsFailed), true},
      {"a document without a product name",
       "<installation><installationFile><fileName>settings.xml</fileName></installationFile></installation>", {},
       "Installation Aborted", std::string(kSettingsFailed) + "Error in Installation Settings: Product Name must be defined.",
       false},
      {"the uninstall switch without a record", nullptr, {"/u"}, "Corvane error",
       "The uninstall switch needs the path of the uninstall record after it:\nCorvane.exe /u \"RECORD\"", false},
      {"a log the switch names in a folder that is not there",
       "<installation><productName>V</productName><installationFile><fileName>settings.xml</fileName>"
       "</installationFile></installation>",
       {"/log=C:\\no-such-ventara-folder\\install.log"}, "Corvane error",
       "Cannot create the install log C:\\no-such-ventara-folder\\install.log", false},
      {"a log switch without a path", nullptr, {"/log="}, "Corvane",
       "The switch /log= needs the path of the log file after \"=\".\n\n" + installer::CommandLineHelp(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Distribution product;
    if (c.settings) product.WriteSettings(c.settings);
    const Ending ending = RunToBox(product, c.arguments, c.caption);
    ASSERT_TRUE(ending.box) << "no box captioned " << c.caption;
    if (c.textIsPrefix) {
      EXPECT_EQ(ending.box.text.substr(0, c.text.size()), c.text);
      EXPECT_GT(ending.box.text.size(), c.text.size()) << "the parser's reason follows";
    } else {
      EXPECT_EQ(ending.box.text, c.text);
    }
    EXPECT_EQ(ending.exitCode, 1603u);
  }
}

TEST(CorvaneProcess, ASettingsFileTheXmlEngineCannotOpen) {
  Distribution product;
  product.WriteSettings("<installation><productName>V</productName></installation>");
  // Held open by this process with no sharing: it exists, but nobody else
  // can read it.
  const HANDLE held = CreateFileA(product.File("settings.xml").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const Ending ending = RunToBox(product, {}, "Installation Aborted");
  CloseHandle(held);
  ASSERT_TRUE(ending.box);
  EXPECT_EQ(ending.box.text,
            "Unable to load Settings file.\nFor this installer to run, you must be running a minimum of\nWindows95 with "
            "IE 5.0");
  EXPECT_EQ(ending.exitCode, 1603u);
}

TEST(CorvaneProcess, HelpListsTheFormsAndEndsWell) {
  Distribution product;
  const Ending ending = RunToBox(product, {"/?"}, "Corvane");
  ASSERT_TRUE(ending.box);
  EXPECT_EQ(ending.box.text, installer::CommandLineHelp());
  EXPECT_EQ(ending.exitCode, 0u);
}

// Without silent mode the program shows its wizard; the person's Cancel on
// the first page, once its question is answered Yes, ends it as cancelled,
// with nothing installed.
TEST(CorvaneProcess, TheWizardCancelledEndsAsCancelled) {
  Distribution product;
  testing_support::WriteBytes(product.File("readme.txt"), "read me");
  product.WriteSettings("<installation><productName>Wizard Cancel Test</productName><installationFile>"
                        "<fileName>readme.txt</fileName><destination>" + product.File("Installed") +
                        "</destination></installationFile></installation>");
  ProgramProcess process(product.Program(), {}, product.File(""));
  const MessageBoxSeen wizard = program_driver::WaitForMessageBox(process.Handle(), "Quillon Corvane Wizard");
  ASSERT_TRUE(wizard) << "no wizard window";
  // Posted: the click is over only once the question is answered.
  PostMessageW(GetDlgItem(wizard.window, IDCANCEL), BM_CLICK, 0, 0);
  const MessageBoxSeen question =
      program_driver::WaitForMessageBox(process.Handle(), "Quillon Corvane Wizard", 60000, wizard.window);
  ASSERT_TRUE(question) << "Cancel asked nothing";
  program_driver::PressButton(question, IDYES);
  EXPECT_EQ(process.Wait(), 1602u);
  EXPECT_EQ(GetFileAttributesA(product.File("Installed").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
