// Kadrel.exe as the operator starts it: a process of its own, its menu
// opened from outside while an exchange ends, and a second copy that ends
// at once. Kadrel runs one copy at a time in a prefix, so these tests hold
// the CTest lock "kadrel_instance".
#include <gtest/gtest.h>
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/ini_file.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "server/win32/kadrel_app.h"
#include "server/win32/main_window_res.h"
#include "server/win32/setup_dialog_res.h"
#include "platform/wide_text.h"
#include "tests/server/win32/kadrel_copy.h"
#include "tests/server/win32/process_windows.h"
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tools/program_driver/win32/loopback_socket.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;
using testing_support::MainWindowOf;
using testing_support::PutKadrelIn;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WhenWindowAppears;
using testing_support::WindowOf;
using testing_support::WriteBytes;

namespace {

std::string Ansi(const char* utf8) { return platform::Utf8ToAnsi(utf8); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

PROCESS_INFORMATION Launch(const std::wstring& exe) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + exe + L"\"";
  EXPECT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  return process;
}

// The operator has the "Файл" menu of the running program open, clicked as
// a person clicks it, while an exchange ends: the information box comes up
// with its text, on top but without taking the activation, and the menu
// stays open through the box and through the end of the connection.
TEST(KadrelProgram, TheFileMenuStaysOpenWhileAnExchangeEnds) {
  TempDir dir;
  const int port = PutKadrelIn(dir);
  platform::MakeDirectory(dir.File("Ivan1"));
  // Ended by the guard whatever becomes of the test: a copy left running
  // would keep the next one from starting.
  program_driver::ProgramProcess kadrel(dir.File("Kadrel.exe"), {}, dir.Path());
  HWND window = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (window = MainWindowOf(kadrel.Id())) != nullptr; }, 20s));
  ASSERT_TRUE(PumpUntil([&] { return Contains(ReadBytes(dir.File("Kadrel.log")), Ansi("Начало работы;")); }, 20s));

  // A click on "Файл", the first item of the menu bar, just above the client area.
  POINT client{0, 0};
  ClientToScreen(window, &client);
  const POINT item{client.x + 12, client.y - GetSystemMetrics(SM_CYMENU) / 2};
  PostMessageW(window, WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(item.x, item.y));
  HWND menu = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (menu = WindowOf(kadrel.Id(), L"#32768")) != nullptr; }, 20s))
      << "the menu did not open";

  SOCKET handheld = program_driver::ConnectToLoopback(port);
  ASSERT_NE(handheld, INVALID_SOCKET);
  send(handheld, "\x01\xFF\x05" "Ivan1", 8, 0);
  char reply[4] = {};
  ASSERT_EQ(recv(handheld, reply, 4, MSG_WAITALL), 4);
  send(handheld, "BYE\n", 4, 0);
  program_driver::MessageBoxSeen box = program_driver::WaitForMessageBox(kadrel.Handle(), "Вентара", 20000);
  ASSERT_TRUE(box);
  closesocket(handheld);
  EXPECT_EQ(box.text, "Агент Ivan1 - обмен данными закончен.");
  // (The foreground itself may belong to a test beside this one.)
  EXPECT_NE(GetForegroundWindow(), box.window) << "the box took the activation";
  EXPECT_TRUE(IsWindowVisible(menu)) << "the menu closed when the box came";
  EXPECT_EQ(WindowOf(kadrel.Id(), L"#32768"), menu);

  program_driver::PressButton(box, IDOK);
  // The worker ends once the box is answered: its last line, then the menus go idle.
  ASSERT_TRUE(PumpUntil([&] { return Contains(ReadBytes(dir.File("Kadrel.log")), Ansi(" - Соединение завершено")); }, 20s));
  EXPECT_TRUE(IsWindowVisible(menu)) << "the menu closed when the exchange ended";

  PostMessageW(window, WM_CANCELMODE, 0, 0);  // closes the menu
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(kadrel.Wait(20000), 0u);
}

// An agent with a Russian name exchanges with the running program: its line
// in the record of exchanges is in the ANSI code page, separated by ';' as a
// spreadsheet of a Russian Windows opens it, and is there as soon as the
// information box shows.
TEST(KadrelProgram, AnExchangeLeavesItsLineInTheRecordInTheAnsiCodePage) {
  TempDir dir;
  const int port = PutKadrelIn(dir);
  const std::string agent = "\xC8\xE2\xE0\xED\xEE\xE2";  // "Иванов" in code page 1251
  // Joined by hand: std::filesystem does not take the name in the ANSI code page.
  ASSERT_TRUE(platform::MakeDirectory(dir.Path() + "\\" + agent));
  program_driver::ProgramProcess kadrel(dir.File("Kadrel.exe"), {}, dir.Path());
  HWND window = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (window = MainWindowOf(kadrel.Id())) != nullptr; }, 20s));
  ASSERT_TRUE(PumpUntil([&] { return Contains(ReadBytes(dir.File("Kadrel.log")), Ansi("Начало работы;")); }, 20s));

  SOCKET handheld = program_driver::ConnectToLoopback(port);
  ASSERT_NE(handheld, INVALID_SOCKET);
  const std::string greeting = std::string("\x01\xFF\x06", 3) + agent;
  send(handheld, greeting.data(), static_cast<int>(greeting.size()), 0);
  char reply[4] = {};
  ASSERT_EQ(recv(handheld, reply, 4, MSG_WAITALL), 4);
  ASSERT_EQ(std::string(reply, 4), "OK\r\n") << ReadBytes(dir.File("Kadrel.log"));
  send(handheld, "BYE\n", 4, 0);
  program_driver::MessageBoxSeen box = program_driver::WaitForMessageBox(kadrel.Handle(), "Вентара", 20000);
  ASSERT_TRUE(box) << ReadBytes(dir.File("Kadrel.log"));
  closesocket(handheld);

  const std::string record = ReadBytes(dir.File("Exchanges.csv"));
  const std::vector<std::string> lines = testing_support::ReadLines(dir.File("Exchanges.csv"));
  ASSERT_EQ(lines.size(), 2u) << record;
  EXPECT_EQ(lines[0],
            "agent;started;ended;started_utc;ended_utc;address;result;tables_received;records_received;"
            "tables_sent;records_sent;last_error\r");
  EXPECT_EQ(lines[1].rfind(agent + ";", 0), 0u) << lines[1];
  EXPECT_TRUE(Contains(lines[1], ";127.0.0.1;completed;0;0;0;0;\r")) << lines[1];

  program_driver::PressButton(box, IDOK);
  ASSERT_TRUE(PumpUntil([&] { return Contains(ReadBytes(dir.File("Kadrel.log")), Ansi(" - Соединение завершено")); }, 20s));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(kadrel.Wait(20000), 0u);
  // The end of the connection changed nothing more.
  EXPECT_EQ(ReadBytes(dir.File("Exchanges.csv")), record);
}

TEST(KadrelProgram, ASecondCopyEndsAtOnceShowingNothing) {
  TempDir dir;
  // The program keeps its files beside itself: run a copy in a folder of its own.
  std::wstring exe = platform::Wide(dir.File("Kadrel.exe"));
  ASSERT_TRUE(CopyFileW(testing_support::WinePath(KADREL_EXE).c_str(), exe.c_str(), FALSE));
  WriteBytes(dir.File("Kadrel.ini"), "[CONFIG]\r\nPORT=0\r\n");

  PROCESS_INFORMATION first = Launch(exe);
  HWND window = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (window = MainWindowOf(first.dwProcessId)) != nullptr; }, 20s));

  PROCESS_INFORMATION second = Launch(exe);
  ASSERT_EQ(WaitForSingleObject(second.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(second.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(MainWindowOf(second.dwProcessId), nullptr);

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(first.hProcess, 20000), WAIT_OBJECT_0);
  for (PROCESS_INFORMATION* p : {&first, &second}) {
    CloseHandle(p->hThread);
    CloseHandle(p->hProcess);
  }
  EXPECT_TRUE(Contains(ReadBytes(dir.File("Kadrel.log")), Ansi("Завершение работы;")));
}

}  // namespace
