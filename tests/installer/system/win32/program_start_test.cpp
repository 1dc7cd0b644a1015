/*
 * Starts a helper program through ExecuteProgram and judges the call by its return value and by
 * what the helper leaves behind: a record file, a named event or its exit code. With waiting, the
 * exit code comes back; without, 0; a program that cannot start gives -1 either way. The last test
 * also needs messages to be dispatched on the calling thread during the wait.
 */
#include "installer/system/win32/program_start.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/codepage.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/command_line.h"

namespace installer {
namespace {

using install_testing::HelperPath;
using install_testing::NamedEvent;
using program_driver::CommandLine;
using testing_support::TempDir;

bool SameFolder(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

TEST(ExecuteProgram, WaitsForTheEndAndGivesTheExitCode) {
  TempDir temp;
  const std::string record = temp.File("record.txt");
  const std::string user = platform::Utf8ToAnsi("Петров И.");  // a HotSync user, in the ANSI code page
  // Codes above 255 show that the exit code is not cut to a byte.
  for (int code : {0, 7, 1603, 3010}) {
    const std::string parameters = CommandLine({"record", record, std::to_string(code), "-", user, "/s -a /s"});
    EXPECT_EQ(ExecuteProgram("", HelperPath(), parameters, true, SW_SHOWNORMAL, temp.Path()), code);
  }
  const std::vector<std::string> lines = testing_support::ReadLines(record);
  // Each run has two extra arguments, which follow two fixed lines, so 2 + 2 = 4 means that the
  // record holds the last run alone and not all four.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(SameFolder(lines[1], temp.Path())) << lines[1];
  EXPECT_EQ(lines[2], user);
  // The spaces inside the argument survive as one line, so the quoting done by CommandLine reached
  // the program intact.
  EXPECT_EQ(lines[3], "/s -a /s");
}

TEST(ExecuteProgram, WithTheOpenVerbAndNoFolder) {
  TempDir temp;
  const std::string record = temp.File("record.txt");
  EXPECT_EQ(ExecuteProgram("open", HelperPath(), CommandLine({"record", record, "5", "-"}), true, SW_HIDE, ""), 5);
  EXPECT_EQ(testing_support::ReadLines(record).size(), 2u);
}

TEST(ExecuteProgram, WithoutWaitingGivesZero) {
  TempDir temp;
  const std::string record = temp.File("record.txt");
  NamedEvent recorded;
  // The program is told to end with 9, so a 0 here cannot be its exit code.
  EXPECT_EQ(ExecuteProgram("", HelperPath(), CommandLine({"record", record, "9", recorded.Name()}), false,
                           SW_SHOWNORMAL, temp.Path()),
            0);
  // Return value 0 does not prove that the program ran, so the event has to. Waiting for it also
  // keeps the temporary folder in place until the program has signalled.
  ASSERT_TRUE(recorded.WaitSet()) << "the program did not run";
}

TEST(ExecuteProgram, AProgramThatCannotStartGivesMinusOne) {
  TempDir temp;
  EXPECT_EQ(ExecuteProgram("", temp.File("absent.exe"), "", true, SW_SHOWNORMAL, ""), -1);
  EXPECT_EQ(ExecuteProgram("", temp.File("absent.exe"), "", false, SW_SHOWNORMAL, ""), -1);
}

// A window of this thread that answers a posted WM_APP by setting this event.
const NamedEvent* answered = nullptr;

// Windows calls this while the thread that created the window dispatches messages, so a posted
// WM_APP stays unanswered if that thread merely blocks.
LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != WM_APP) return DefWindowProcA(window, message, w, l);
  answered->Set();
  return 0;
}

TEST(ExecuteProgram, KeepsTheWindowsOfItsThreadAnsweringWhileItWaits) {
  WNDCLASSA kind{};
  kind.lpfnWndProc = Answer;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "VentaraExecuteProgramTest";
  RegisterClassA(&kind);
  HWND window = CreateWindowA(kind.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kind.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  // The program posts to the window and waits for its answer; a wait that
  // left the window unserved would see it give up after a minute with 99.
  NamedEvent event;
  // Must be set before the program starts, since Answer uses the pointer without checking it.
  answered = &event;
  const std::string parameters =
      CommandLine({"ask", std::to_string(reinterpret_cast<UINT_PTR>(window)), event.Name()});
  EXPECT_EQ(ExecuteProgram("", HelperPath(), parameters, true, SW_SHOWNORMAL, ""), 42);
  // The window goes before the event does, so no late message can reach Answer once the event is
  // destroyed.
  DestroyWindow(window);
}

}  // namespace
}  // namespace installer
