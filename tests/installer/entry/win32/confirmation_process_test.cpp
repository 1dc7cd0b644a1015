// The questions a person meets, asked by the real Corvane.exe and answered
// from outside: Cancel in the wizard (its button, Esc, the close box) asks
// before the choices go, No keeps the page and the choice made on it, Yes
// ends the program with 1602 and nothing changed; an interactive removal
// asks before anything goes, No ends with 1602 and nothing removed, Yes
// removes. Listings of the prefix's files and registry taken before and
// after show what changed. The button that starts the run reads "Install";
// Cancel on the closing message, after the run, asks nothing and keeps the
// installation.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/wizard/win32/folder_page_res.h"
#include "installer/wizard/win32/message_page_res.h"
#include "installer/wizard/win32/wizard_window_res.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/wide_text.h"
#include "tests/installer/entry/win32/silent_run_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32/installed_items.h"
#include "tests/support/win32/prefix_listing.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

using program_driver::MessageBoxSeen;
using program_driver::ProgramProcess;
using testing_support::Differences;
using testing_support::Listing;

constexpr char kWizardCaption[] = "Quillon Corvane Wizard";
// A program that is not busy answers at once; this only bounds a hang.
constexpr UINT kAnswerMs = 10000;

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// What a product's run may change, below `folders` and in the registry.
Listing TakeListing(const std::vector<std::string>& folders) {
  Listing listing = testing_support::ListFiles(install_testing::SystemFolder(), {}, {});
  for (const std::string& folder : folders) {
    const Listing part = testing_support::ListFiles(folder, {}, {});
    listing.insert(part.begin(), part.end());
  }
  for (const char* keys : {testing_support::kUninstallKeys, testing_support::kSharedDlls}) {
    const Listing part = testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", keys);
    listing.insert(part.begin(), part.end());
  }
  return listing;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchId(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<ControlSearch*>(parameter);
  if (GetDlgCtrlID(window) != search.id) return TRUE;
  search.found = window;
  return FALSE;
}

// A control of the wizard's frame or of one of its pages, by its id.
HWND Control(HWND wizard, int id) {
  ControlSearch search{id, nullptr};
  EnumChildWindows(wizard, MatchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// WM_GETTEXT and WM_SETTEXT are carried across processes by the system.
std::wstring TextOf(HWND control) {
  wchar_t text[512] = L"";
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerMs, &copied);
  return std::wstring(text, copied);
}

void SetTextOf(HWND control, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, kAnswerMs, &ignored);
}

// A click handled to its end: the program's thread has shown what follows
// (after the installation run, for the click that starts it).
void ClickAndWait(HWND button, UINT limitMs = kAnswerMs) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, limitMs, &ignored);
}

// Until the program's thread is back in its message loop.
void Settle(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &ignored);
}

enum class Way { Button, Escape, CloseBox };

// Posted, as a person's input is: the program answers it only after its
// question is answered.
void CancelBy(Way way, HWND wizard) {
  switch (way) {
    case Way::Button:
      PostMessageW(Control(wizard, IDCANCEL), BM_CLICK, 0, 0);
      break;
    case Way::Escape:
      PostMessageW(Control(wizard, IDC_WIZARD_NEXT), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(Control(wizard, IDC_WIZARD_NEXT), WM_KEYUP, VK_ESCAPE, 0xC0010001);
      break;
    case Way::CloseBox:
      PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

TEST(CorvaneProcess, CancellingTheWizardAsksAndNoKeepsThePage) {
  struct Case {
    const char* name;
    Way way;
  } cases[] = {{"the Cancel button", Way::Button}, {"Esc", Way::Escape}, {"the close box", Way::CloseBox}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const std::string number = std::to_string(platform::CurrentProcessId());
    const std::string product = "Wizard Cancel Test " + number;
    const std::string programName = "CorvaneCancel" + number + ".exe";
    const std::string program = dir.File(programName);
    ASSERT_TRUE(CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), program.c_str(), FALSE));
    testing_support::WriteBytes(dir.File("readme.txt"), "read me");
    // The welcome page, then the folder page, whose Next starts the run.
    testing_support::WriteBytes(dir.File("settings.xml"),
                                "<installation><productName>" + product + "</productName><defaultPCInstallationPath>" +
                                    dir.File("Offered") + "</defaultPCInstallationPath><allowUserPathSelection>true"
                                    "</allowUserPathSelection><installationFile><fileName>readme.txt</fileName>"
                                    "<destination>$USERINSTALLDIR</destination></installationFile></installation>");
    const std::vector<std::string> marks{product, programName, dir.Path()};
    const Listing before = TakeListing({dir.Path()});

    ProgramProcess process(program, {}, dir.Path());
    const MessageBoxSeen wizard = program_driver::WaitForMessageBox(process.Handle(), kWizardCaption);
    ASSERT_TRUE(wizard) << "no wizard window";
    EXPECT_EQ(TextOf(Control(wizard.window, IDC_WIZARD_NEXT)), L"Next >");
    ClickAndWait(Control(wizard.window, IDC_WIZARD_NEXT));
    ASSERT_TRUE(IsWindowVisible(Control(wizard.window, IDC_FOLDER_CHANGE))) << "not on the folder page";
    ClickAndWait(Control(wizard.window, IDC_FOLDER_CHANGE));
    const std::wstring chosen = platform::Wide(dir.File("Chosen"));
    SetTextOf(Control(wizard.window, IDC_FOLDER_EDIT), chosen);
    EXPECT_EQ(TextOf(Control(wizard.window, IDC_FOLDER_LABEL)), chosen);
    EXPECT_EQ(TextOf(Control(wizard.window, IDC_WIZARD_NEXT)), L"Install");

    for (const int answer : {IDNO, IDYES}) {
      SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
      CancelBy(c.way, wizard.window);
      const MessageBoxSeen question =
          program_driver::WaitForMessageBox(process.Handle(), kWizardCaption, 60000, wizard.window);
      ASSERT_TRUE(question) << "no question";
      EXPECT_EQ(question.text, "Are you sure you want to cancel the installation of " + product + "?");
      EXPECT_TRUE(GetDlgItem(question.window, IDYES) && GetDlgItem(question.window, IDNO));
      program_driver::PressButton(question, answer);
      if (answer == IDYES) break;
      // The page as it was: the folder typed, the button's caption.
      Settle(wizard.window);
      ASSERT_EQ(WaitForSingleObject(process.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "No ended the program";
      EXPECT_TRUE(IsWindowVisible(wizard.window));
      EXPECT_TRUE(IsWindowVisible(Control(wizard.window, IDC_FOLDER_EDIT)));
      EXPECT_EQ(TextOf(Control(wizard.window, IDC_FOLDER_EDIT)), chosen);
      EXPECT_EQ(TextOf(Control(wizard.window, IDC_FOLDER_LABEL)), chosen);
      EXPECT_EQ(TextOf(Control(wizard.window, IDC_WIZARD_NEXT)), L"Install");
      EXPECT_FALSE(program_driver::FindMessageBox(process.Handle(), wizard.window)) << "a second box";
    }
    EXPECT_EQ(process.Wait(), 1602u);
    EXPECT_EQ(Differences(before, TakeListing({dir.Path()}), marks), std::vector<std::string>{});
  }
}

std::string Settings(const std::string& product, const std::string& destination) {
  return "<?xml version=\"1.0\"?><installation><productName>" + product +
         "</productName><installationFile><fileName>app.dll</fileName><destination>" + destination +
         "</destination></installationFile></installation>";
}

// Installed silently, then removed as the programs list starts a removal:
// the question names the product; No changes nothing, Yes removes all.
TEST(CorvaneProcess, AnInteractiveRemovalAsksFirst) {
  install_testing::SilentRun run;
  const install_testing::TestProduct& product = run.product;
  testing_support::WriteBytes(run.dir.File("app.dll"), "new");
  testing_support::WriteBytes(run.dir.File("settings.xml"), Settings(product.Name(), run.target.Path()));
  const std::string programName = run.program.substr(run.program.find_last_of('\\') + 1);
  const std::vector<std::string> marks{product.Name(), programName, run.target.Path()};
  const Listing before = TakeListing({run.target.Path()});
  {
    ProgramProcess install(run.program, {"/silent", "/norestart", "/log=" + run.log}, run.dir.Path());
    ASSERT_EQ(install.Wait(), 0u);
  }
  const Listing installed = TakeListing({run.target.Path()});
  const std::string record = product.RecordPath(0);
  {
    const std::vector<std::string> made = Differences(before, installed, marks);
    for (const std::string& start : {"+ F " + Lower(run.targetFile), "+ F " + Lower(record),
                                     "+ K hklm\\" + Lower(product.UninstallKey())})
      EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }))
          << "not installed: " << start;
  }

  struct Case {
    int answer;
    DWORD exitCode;
    const char* closing;  // the caption of the box that follows; nullptr: none
  } cases[] = {{IDNO, 1602, nullptr}, {IDYES, 0, "Complete"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDNO ? "No" : "Yes");
    ProgramProcess removal(run.program, {"/u", record}, run.dir.Path());
    const MessageBoxSeen question = program_driver::WaitForMessageBox(removal.Handle(), "Corvane removal");
    ASSERT_TRUE(question) << "no question";
    EXPECT_EQ(question.text, "Are you sure you want to remove " + platform::AnsiToUtf8(product.Name()) +
                                 " and all of its components?");
    // Nothing goes while the question is open.
    EXPECT_EQ(Differences(installed, TakeListing({run.target.Path()}), marks), std::vector<std::string>{});
    program_driver::PressButton(question, c.answer);
    if (c.closing) {
      const MessageBoxSeen closing = program_driver::WaitForMessageBox(removal.Handle(), c.closing);
      ASSERT_TRUE(closing) << "no closing box";
      EXPECT_EQ(closing.text, "Uninstall Successful.");
      program_driver::PressButton(closing, IDOK);
    }
    EXPECT_EQ(removal.Wait(), c.exitCode);
    EXPECT_EQ(Differences(c.answer == IDNO ? installed : before, TakeListing({run.target.Path()}), marks),
              std::vector<std::string>{});
  }
}

// Cancel on the closing message, after the whole run, asks nothing and
// keeps the installation: the exit code says it is done.
TEST(CorvaneProcess, CancelOnTheClosingMessageKeepsTheInstallation) {
  install_testing::SilentRun run;
  const install_testing::TestProduct& product = run.product;
  testing_support::WriteBytes(run.dir.File("app.dll"), "new");
  testing_support::WriteBytes(run.dir.File("closing.txt"), "Thank you");
  std::string settings = Settings(product.Name(), run.target.Path());
  settings.insert(settings.find("<installationFile>"),
                  "<postInstallationMessage><fileName>closing.txt</fileName><title>Done</title>"
                  "<caption>Read this</caption></postInstallationMessage>");
  testing_support::WriteBytes(run.dir.File("settings.xml"), settings);

  ProgramProcess process(run.program, {}, run.dir.Path());
  const MessageBoxSeen wizard = program_driver::WaitForMessageBox(process.Handle(), kWizardCaption);
  ASSERT_TRUE(wizard) << "no wizard window";
  // No page between the welcome page and the run.
  EXPECT_EQ(TextOf(Control(wizard.window, IDC_WIZARD_NEXT)), L"Install");
  ClickAndWait(Control(wizard.window, IDC_WIZARD_NEXT), 60000);
  ASSERT_TRUE(IsWindowVisible(Control(wizard.window, IDC_MESSAGE_VIEWER))) << "not on the closing message";
  EXPECT_EQ(TextOf(Control(wizard.window, IDC_WIZARD_NEXT)), L"Next >");
  PostMessageW(Control(wizard.window, IDCANCEL), BM_CLICK, 0, 0);
  EXPECT_EQ(process.Wait(), 0u);
  EXPECT_EQ(testing_support::ReadBytes(run.targetFile), "new");
  EXPECT_TRUE(platform::FileExists(product.RecordPath(0)));
  EXPECT_TRUE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));

  ProgramProcess removal(run.program, {"/u", product.RecordPath(0), "/silent", "/log=" + run.log}, run.dir.Path());
  EXPECT_EQ(removal.Wait(), 0u);
  EXPECT_FALSE(platform::FileExists(run.targetFile));
}

}  // namespace
