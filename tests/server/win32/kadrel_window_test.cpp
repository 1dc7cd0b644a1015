// The exchange server's real window, driven in-process: menu commands, the
// settings dialog, the log and its file, the place of the window, its task
// bar button, and the menus through an exchange over a real socket.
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
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tools/program_driver/win32/loopback_socket.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WhenWindowAppears;
using testing_support::WriteBytes;

namespace {

// Expected texts are UTF-8 literals here, while the log lines, the log file and the settings file
// hold ANSI bytes, so a Cyrillic text has to pass through this before it is compared with them.
// Window captions and control texts are read as wide strings and need no conversion.
std::string Ansi(const char* utf8) { return platform::Utf8ToAnsi(utf8); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// `position` counts the entries of the menu bar from zero and is no command id. For an entry that
// does not exist GetMenuState returns -1, all bits set, so a wrong position or a closed window
// reads as grayed.
bool IsGrayed(HWND window, int position) {
  return (GetMenuState(GetMenu(window), position, MF_BYPOSITION) & MF_GRAYED) != 0;
}

// Each test gets its own folder and program object. The usual order is WriteSettings, Start, the
// checks, Close; after Close a test may call Start again on the same folder to see what the first
// run left there.
class KadrelWindow : public ::testing::Test {
protected:
  // Runs once before the first test. The dialogs need the common control classes registered, and
  // some tests open sockets of their own, before or without help from the program, so Winsock is
  // started here.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }

  // A settings file that lets the system choose the port, so that tests
  // running side by side never collide.
  void WriteSettings(const std::string& extra = "") {
    // `extra` lands in the [CONFIG] section because it follows PATH directly. Every setting in it
    // must bring its own line end, as "LOGLINES=5\r\n" does.
    WriteBytes(dir_.File("Kadrel.ini"), "[CONFIG]\r\nPORT=0\r\nPATH=" + dir_.Path() + "\r\n" + extra);
  }

  // Settings must be on disk before this call, since the program is built from the folder alone.
  // The window belongs to the calling thread, so its messages are handled only while this thread
  // pumps them or sits in a modal loop.
  kadrel::KadrelApp& Start() {
    // A window closed before left WM_QUIT in this thread's queue: it would
    // end the next message box at once.
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&left);
    app_ = std::make_unique<kadrel::KadrelApp>(dir_.Path());
    // Shown without being activated, so a run does not take the focus from whatever else is on the
    // desktop.
    EXPECT_TRUE(app_->Start(SW_SHOWNOACTIVATE));
    return *app_;
  }

  // Needs a live app_. The handle turns null once the window has gone, and this is what the waits
  // for a close look at.
  HWND Window() { return app_->Window().Handle(); }

  // Joins the lines the window still keeps, which LOGLINES may have cut down; the full history has
  // to be read from Kadrel.log.
  std::string Log() {
    std::string all;
    for (const std::string& line : app_->Window().LogLines()) all += line + "\n";
    return all;
  }

  // Sent, not posted: it returns when the command has been handled. A command that opens a modal
  // dialog therefore blocks here until the dialog closes, so whatever answers the dialog has to be
  // set up with WhenWindowAppears before this call.
  void Command(int id) { SendMessageW(Window(), WM_COMMAND, id, 0); }

  // Closes the window as its close button does and waits for it to go.
  void Close() {
    // Posted, so that the close runs from the message loop inside PumpUntil. The program object is
    // destroyed only after its window has gone; a test that ends the window in another way resets
    // app_ itself.
    PostMessageW(Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return Window() == nullptr; }));
    app_.reset();
  }

  // Declared before app_ on purpose: members are destroyed in reverse order, so a program left
  // over by a failed test goes before the folder it works in.
  TempDir dir_;
  std::unique_ptr<kadrel::KadrelApp> app_;
};

TEST_F(KadrelWindow, FirstStartWithoutSettingsFile) {
  // Without a settings file the listener takes port 18000, which belongs to
  // the machine: another server or another test run may hold it. A busy
  // port shows its message box, and the start waits for it to be answered;
  // here it is answered whenever it comes, and either outcome is checked.
  testing_support::DialogAnswerer errors(L"Сервер обмена - Вентара");
  // `errors` has to exist by now: with the port taken, Start does not return until the message box
  // has been answered.
  Start();
  RECT place;
  GetWindowRect(Window(), &place);
  // With no stored place the window opens at 261, 147 and is 413 wide and 244 high; these four
  // checks pin those defaults.
  EXPECT_EQ(place.left, 261);
  EXPECT_EQ(place.top, 147);
  EXPECT_EQ(place.right - place.left, 413);
  EXPECT_EQ(place.bottom - place.top, 244);
  EXPECT_EQ(app_->Listener().Port(), 18000);
  // The path stays empty when no settings were read. This differs from an empty folder saved in
  // the settings dialog, which gives a lone separator.
  EXPECT_EQ(app_->Host().Settings().path, "");
  if (app_->Listener().IsListening()) {
    EXPECT_TRUE(Contains(Log(), " : " + Ansi("Начало работы;")));
    EXPECT_TRUE(errors.Answered().empty());
  } else {
    EXPECT_EQ(errors.Answered().size(), 1u) << "port 18000 is in use: the reason is shown";
    EXPECT_FALSE(Contains(Log(), Ansi("Начало работы;")));
  }
  // The idle state of the menu bar: settings can be changed, and there is no connection to break.
  // During an exchange the two entries swap.
  EXPECT_FALSE(IsGrayed(Window(), MENU_POS_PARAMETERS));
  EXPECT_TRUE(IsGrayed(Window(), MENU_POS_CONNECTION));
  EXPECT_EQ(testing_support::WindowText(Window()), L"Сервер обмена \"Вентара\"");
  Close();
}

// The task bar's buttons: one for each visible top-level window that no
// other window owns and that is no tool window, or that asks for a button.
BOOL CALLBACK CollectTaskBarButton(HWND window, LPARAM context) {
  // EnumWindows passes every top-level window of the desktop, so other programs' windows are
  // dropped by process id. The main window is visible but owned by the button's window, and so it
  // is not counted itself.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  bool button = IsWindowVisible(window) &&
                ((!GetWindow(window, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW)) || (ex & WS_EX_APPWINDOW));
  if (process == GetCurrentProcessId() && button) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  // TRUE keeps the enumeration going; FALSE would stop it at the first window.
  return TRUE;
}

// The callback runs inside EnumWindows, before it returns, so passing the address of a local
// vector is enough.
std::vector<HWND> TaskBarButtonsOfThisProcess() {
  std::vector<HWND> buttons;
  EnumWindows(CollectTaskBarButton, reinterpret_cast<LPARAM>(&buttons));
  return buttons;
}

TEST_F(KadrelWindow, TaskBarShowsTheProgramTitle) {
  WriteSettings();
  Start();
  std::vector<HWND> buttons = TaskBarButtonsOfThisProcess();
  // Asserted, not expected, because the next line takes the first element.
  ASSERT_EQ(buttons.size(), 1u);
  HWND button = buttons[0];
  // Two windows with two captions: the task bar shows the owner's title, while the window the user
  // works in has its own. The owner link between them is what keeps the second one off the task
  // bar.
  EXPECT_EQ(testing_support::WindowText(button), L"Сервер обмена - Вентара");
  EXPECT_EQ(testing_support::WindowText(Window()), L"Сервер обмена \"Вентара\"");
  EXPECT_EQ(GetWindow(Window(), GW_OWNER), button);
  EXPECT_EQ(app_->Window().TaskBarHandle(), button);

  struct Step {
    const char* what;
    HWND target;
    UINT message;
    WPARAM command;
    bool minimised;  // the button's state afterwards; the window is shown when it is not
  };
  // The order matters, as each step starts from the state the one before it left: minimised,
  // shown, minimised, shown. Both windows are used as targets, so that either one is seen to carry
  // the other along.
  const Step steps[] = {
      {"the window's minimise button", Window(), WM_SYSCOMMAND, SC_MINIMIZE, true},
      {"the tray menu's Открыть окно", Window(), WM_COMMAND, IDM_OPEN_WINDOW, false},
      {"minimised from the task bar", button, WM_SYSCOMMAND, SC_MINIMIZE, true},
      {"restored from the task bar", button, WM_SYSCOMMAND, SC_RESTORE, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    SendMessageW(step.target, step.message, step.command, 0);
    // A minimised program means an iconic button window and a hidden main window. The button must
    // stay in the list all the same, or the user would have nothing to restore it with.
    EXPECT_EQ(IsIconic(button) != FALSE, step.minimised);
    EXPECT_EQ(IsWindowVisible(Window()) != FALSE, !step.minimised);
    EXPECT_EQ(TaskBarButtonsOfThisProcess(), buttons);
  }

  // Closing from the task bar closes the window, and the button goes with it.
  PostMessageW(button, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(PumpUntil([&] { return Window() == nullptr; }));
  EXPECT_TRUE(TaskBarButtonsOfThisProcess().empty());
  // The window has already gone, so Close() would have nothing to post to. The button's handle is
  // checked only after the program object that owns it is destroyed.
  app_.reset();
  EXPECT_FALSE(IsWindow(button));
}

TEST_F(KadrelWindow, LogLinesCarryDateAndTime) {
  WriteSettings();
  Start();
  ASSERT_FALSE(app_->Window().LogLines().empty());
  const std::string& line = app_->Window().LogLines().front();
  // dd.mm.yyyy h:mm:ss : text
  ASSERT_GT(line.size(), 20u);
  // In a line such as "25.12.2006 9:05:07 : text" the dots are at 2 and 5 and the space at 10. The
  // hour has no leading zero, so the first colon is at 12 or, from ten o'clock, at 13; that is why
  // it is searched for and not indexed. The size check above keeps these accesses in range.
  EXPECT_EQ(line[2], '.');
  EXPECT_EQ(line[5], '.');
  EXPECT_EQ(line[10], ' ');
  EXPECT_TRUE(Contains(line.substr(11), ":"));
  EXPECT_TRUE(Contains(line, " : " + Ansi("Начало работы;")));
  Close();
}

TEST_F(KadrelWindow, SettingsDialogSavesAndRestartsTheListener) {
  WriteSettings();
  Start();
  // The lambda works while Command below is blocked in the dialog's modal loop. It has to end by
  // closing the dialog, or Command would never return.
  auto answer = WhenWindowAppears(L"Настройки", [](HWND dialog) {
    SetDlgItemTextW(dialog, IDC_WORKDIR_EDIT, L"");
    // Keeps the port chosen by the system when the listener restarts with the new settings.
    SetDlgItemTextW(dialog, IDC_PORT_EDIT, L"0");
    // Typing: the time-out field takes one character only.
    HWND timeout = GetDlgItem(dialog, IDC_TIMEOUT_EDIT);
    SetWindowTextW(timeout, L"");
    // The field is emptied first, then gets two digits one by one; the 7 fills it and the 3 is
    // refused, so "7" is read back. WM_CHAR is used because setting the text directly does not go
    // through the limit on typing.
    SendMessageW(timeout, WM_CHAR, L'7', 0);
    SendMessageW(timeout, WM_CHAR, L'3', 0);
    std::wstring typed = testing_support::WindowText(timeout);
    SendMessageW(GetDlgItem(dialog, IDC_FULL_LOG), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(GetDlgItem(dialog, IDC_OEM_LABEL), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return typed;
  });
  Command(IDM_PARAMETERS);
  EXPECT_EQ(testing_support::Await(answer), L"7");

  platform::IniFile ini(dir_.File("Kadrel.ini"));
  // The file keeps the folder as it was entered, empty; the separator is added only in the running
  // settings checked below.
  EXPECT_EQ(ini.ReadString("CONFIG", "PATH", "?"), "");
  EXPECT_EQ(ini.ReadInteger("CONFIG", "TIMEOUT", -1), 7);
  EXPECT_TRUE(ini.ReadBool("CONFIG", "DETAIL", false));
  EXPECT_EQ(ini.ReadString("CONFIG", "LANGDRIVER", "?"), "OEM");
  server::RunningSettings running = app_->Host().Settings();
  EXPECT_TRUE(running.oemLabel);
  EXPECT_EQ(running.path, "\\");  // an empty folder becomes a lone separator
  EXPECT_EQ(running.timeoutSeconds, 7);
  EXPECT_TRUE(running.detail);
  // Listening again after OK shows that the listener came back with the new settings.
  EXPECT_TRUE(app_->Listener().IsListening());
  Close();
}

TEST_F(KadrelWindow, SettingsDialogShowsAndSavesTheConnectionLimitsAndAllowList) {
  WriteSettings("GREETING=45\r\nIDLE=0\r\nALLOW=10.0.0.0/8\r\n");
  Start();
  auto answer = WhenWindowAppears(L"Настройки", [](HWND dialog) {
    // Read before anything is changed, so the values shown are those of the file. A limit of 0
    // must appear as "0" and not as an empty field.
    std::wstring shown = testing_support::WindowText(GetDlgItem(dialog, IDC_GREETING_EDIT)) + L"|" +
                         testing_support::WindowText(GetDlgItem(dialog, IDC_IDLE_EDIT)) + L"|" +
                         testing_support::WindowText(GetDlgItem(dialog, IDC_ALLOW_EDIT));
    SetDlgItemTextW(dialog, IDC_GREETING_EDIT, L"20");
    SetDlgItemTextW(dialog, IDC_IDLE_EDIT, L"600");
    SetDlgItemTextW(dialog, IDC_ALLOW_EDIT, L"127.0.0.1, ::1");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return shown;
  });
  Command(IDM_PARAMETERS);
  EXPECT_EQ(testing_support::Await(answer), L"45|0|10.0.0.0/8");

  platform::IniFile ini(dir_.File("Kadrel.ini"));
  EXPECT_EQ(ini.ReadInteger("CONFIG", "GREETING", -1), 20);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "IDLE", -1), 600);
  EXPECT_EQ(ini.ReadString("CONFIG", "ALLOW", "?"), "127.0.0.1, ::1");
  server::RunningSettings running = app_->Host().Settings();
  EXPECT_EQ(running.greetingSeconds, 20);
  EXPECT_EQ(running.idleSeconds, 600);
  EXPECT_TRUE(app_->Listener().IsListening());
  Close();
}

TEST_F(KadrelWindow, SettingsDialogShowsAndSavesTheGuessingAndShareLimits) {
  // PERADDR is left out on purpose: the dialog then shows its default, the 5 at the end of
  // "0|60|5".
  WriteSettings("GUESSES=0\r\nLOCKOUT=60\r\n");
  Start();
  auto answer = WhenWindowAppears(L"Настройки", [](HWND dialog) {
    std::wstring shown = testing_support::WindowText(GetDlgItem(dialog, IDC_GUESSES_EDIT)) + L"|" +
                         testing_support::WindowText(GetDlgItem(dialog, IDC_LOCKOUT_EDIT)) + L"|" +
                         testing_support::WindowText(GetDlgItem(dialog, IDC_PERADDR_EDIT));
    SetDlgItemTextW(dialog, IDC_GUESSES_EDIT, L"4");
    SetDlgItemTextW(dialog, IDC_LOCKOUT_EDIT, L"30");
    SetDlgItemTextW(dialog, IDC_PERADDR_EDIT, L"99");  // held to the ten places
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return shown;
  });
  Command(IDM_PARAMETERS);
  EXPECT_EQ(testing_support::Await(answer), L"0|60|5");

  platform::IniFile ini(dir_.File("Kadrel.ini"));
  EXPECT_EQ(ini.ReadInteger("CONFIG", "GUESSES", -1), 4);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "LOCKOUT", -1), 30);
  // The 99 typed above is cut to the upper limit before it is saved, so the file holds 10.
  EXPECT_EQ(ini.ReadInteger("CONFIG", "PERADDR", -1), 10);
  server::RunningSettings running = app_->Host().Settings();
  EXPECT_EQ(running.guesses, 4);
  // The dialog and the file count the lockout in minutes, the running settings in seconds: 30
  // becomes 1800.
  EXPECT_EQ(running.lockoutSeconds, 30 * 60);
  EXPECT_TRUE(app_->Listener().IsListening());
  Close();
}

TEST_F(KadrelWindow, UnreadableAllowListIsToldAndTheDialogStaysOpen) {
  WriteSettings();
  Start();
  // Taken after Start, so that the comparison covers only what the dialog does.
  std::string before = ReadBytes(dir_.File("Kadrel.ini"));
  auto answer = WhenWindowAppears(L"Настройки", [&](HWND dialog) {
    SetDlgItemTextW(dialog, IDC_ALLOW_EDIT, L"192.168.1.0/24, 10.0.0.300");
    // The watch for the box starts before OK is pressed. Pressing is posted, which lets this
    // thread go on and wait for the box instead of sitting inside the dialog's handler.
    auto box = WhenWindowAppears(L"Сервер обмена - Вентара", [](HWND box) {
      std::wstring text = testing_support::MessageBoxText(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return text;
    });
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Blocks until the box has been read and answered. This works because the dialog and the box
    // run on the test's thread, which is not the one waiting here.
    std::wstring told = box.get();
    // Still open, and nothing saved yet.
    std::wstring open = IsWindowVisible(dialog) ? L"open" : L"closed";
    std::wstring saved = ReadBytes(dir_.File("Kadrel.ini")) == before ? L"unchanged" : L"changed";
    // An empty list is accepted, so this second OK saves and closes the dialog and lets Command
    // return.
    SetDlgItemTextW(dialog, IDC_ALLOW_EDIT, L"");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return told + L"|" + open + L"|" + saved;
  });
  Command(IDM_PARAMETERS);
  EXPECT_EQ(testing_support::Await(answer),
            L"ALLOW: \"10.0.0.300\" - не IPv4- или IPv6-адрес|open|unchanged");
  EXPECT_EQ(platform::IniFile(dir_.File("Kadrel.ini")).ReadString("CONFIG", "ALLOW", "?"), "");
  EXPECT_TRUE(app_->Listener().IsListening());
  Close();
}

TEST_F(KadrelWindow, UnreadableAllowListInTheSettingsFileKeepsTheListenerStopped) {
  WriteSettings("ALLOW=10.0.0.0/8 10.1.0.0/16\r\n");
  // Set up before Start, which shows the box itself and waits for the answer.
  auto box = WhenWindowAppears(L"Сервер обмена - Вентара", [](HWND box) {
    std::wstring text = testing_support::MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
  });
  Start();
  // Entries are split at commas only, so two networks with a space between them are one entry and
  // are quoted whole.
  EXPECT_EQ(testing_support::Await(box), L"ALLOW: \"10.0.0.0/8 10.1.0.0/16\" - адреса разделяются запятой");
  EXPECT_FALSE(app_->Listener().IsListening());
  EXPECT_FALSE(Contains(Log(), Ansi("Начало работы;")));
  Close();
}

TEST_F(KadrelWindow, SettingsDialogClosedOtherwiseChangesNothing) {
  WriteSettings();
  Start();
  std::string before = ReadBytes(dir_.File("Kadrel.ini"));
  auto answer = WhenWindowAppears(L"Настройки", [](HWND dialog) {
    // The arrows reach past one digit: from 1, fourteen steps up and one more.
    HWND timeout = GetDlgItem(dialog, IDC_TIMEOUT_EDIT);
    std::wstring start = testing_support::WindowText(timeout);
    // The range ends at 15: fourteen presses lead from 1 to 15, and the fifteenth must leave the
    // value there.
    for (int step = 0; step < 15; ++step) {
      SendMessageW(timeout, WM_KEYDOWN, VK_UP, 0);
      SendMessageW(timeout, WM_KEYUP, VK_UP, 0);
    }
    std::wstring arrows = start + L"->" + testing_support::WindowText(timeout);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return arrows;
  });
  Command(IDM_PARAMETERS);
  EXPECT_EQ(testing_support::Await(answer), L"1->15");
  // Compared byte for byte, so even rewriting the file with equal values in another layout would
  // be noticed.
  EXPECT_EQ(ReadBytes(dir_.File("Kadrel.ini")), before);
  Close();
}

TEST_F(KadrelWindow, BusyPortIsReportedAndTheWindowOpensAnyway) {
  SOCKET holder = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  // The port is left at zero, so the system picks a free one, and getsockname reads back which it
  // was. Binding to all addresses makes it busy for the server whatever address that uses.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  int length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  // WriteSettings would put PORT=0 here and the clash would never happen, so the file is written
  // directly with the port held above.
  WriteBytes(dir_.File("Kadrel.ini"), "[CONFIG]\r\nPORT=" + std::to_string(ntohs(address.sin_port)) + "\r\n");

  auto box = WhenWindowAppears(L"Сервер обмена - Вентара", [](HWND box) {
    std::wstring text = testing_support::MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
  });
  Start();
  EXPECT_FALSE(testing_support::Await(box).empty());
  EXPECT_FALSE(app_->Listener().IsListening());
  EXPECT_FALSE(Contains(Log(), Ansi("Начало работы;")));
  Close();
  // The holder keeps the port until the program has closed; freed earlier, it would no longer be
  // busy for the whole test.
  closesocket(holder);
}

// No client is connected here: the command is logged all the same, and the menu bar stays in its
// idle state.
TEST_F(KadrelWindow, BreakingConnectionsIsLogged) {
  WriteSettings();
  Start();
  Command(IDM_DISCONNECT);
  EXPECT_TRUE(Contains(Log(), Ansi("Соединение с клиентами было прервано пользователем.")));
  EXPECT_TRUE(IsGrayed(Window(), MENU_POS_CONNECTION));
  EXPECT_FALSE(IsGrayed(Window(), MENU_POS_PARAMETERS));
  Close();
}

TEST_F(KadrelWindow, AboutBoxShowsThisComputer) {
  WriteSettings();
  Start();
  auto about = WhenWindowAppears(L"О программе...", [](HWND box) {
    std::wstring lines;
    // Collects the text of each control by trying the ids from 0 to 399, so the test does not
    // depend on which id holds which line. GetDlgItem gives null for ids that are not in use.
    for (int id = 0; id < 400; ++id) {
      HWND item = GetDlgItem(box, id);
      if (item) lines += testing_support::WindowText(item) + L"\n";
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return lines;
  });
  Command(IDM_ABOUT);
  std::wstring lines = testing_support::Await(about);
  for (const wchar_t* part : {L"Вентара", L"Версия 1.1.1.67", L"Компьютер: ", L"Пользователь: ",
                              L"Физическая память: ", L" КБ"})
    EXPECT_NE(lines.find(part), std::wstring::npos);
  PumpFor(50ms);
  Close();
}

TEST_F(KadrelWindow, ClosesAppendTheLogAndKeepThePlace) {
  WriteSettings();
  Start();
  // The place is stored by the first close and read by the second start; the numbers differ from
  // the defaults of a first start, so these cannot pass for it.
  MoveWindow(Window(), 100, 120, 500, 300, TRUE);
  Close();
  Start();
  RECT place;
  GetWindowRect(Window(), &place);
  EXPECT_EQ(place.left, 100);
  EXPECT_EQ(place.top, 120);
  EXPECT_EQ(place.right - place.left, 500);
  EXPECT_EQ(place.bottom - place.top, 300);
  Command(IDM_EXIT);  // leaving: connections broken, then the end
  EXPECT_TRUE(PumpUntil([&] { return Window() == nullptr; }));
  app_.reset();

  std::string log = ReadBytes(dir_.File("Kadrel.log"));
  // A run's block in the log ends with this line and an empty one, hence the two line ends.
  const std::string end = Ansi("Завершение работы;") + "\r\n\r\n";
  size_t first = log.find(end);
  ASSERT_NE(first, std::string::npos);
  size_t second = log.find(end, first + end.size());
  ASSERT_NE(second, std::string::npos) << "two closes, two blocks";
  // The second end mark must finish exactly at the end of the file: nothing may follow the last
  // block.
  EXPECT_EQ(second + end.size(), log.size());
  std::string secondBlock = log.substr(first + end.size());
  // The close button logs only the end; leaving logs the break first.
  EXPECT_FALSE(Contains(log.substr(0, first), Ansi("прервано пользователем")));
  // A missing line about the break would make find return npos, the largest value, and the
  // comparison would fail, so this checks presence as well as order.
  EXPECT_LT(secondBlock.find(Ansi("Соединение с клиентами было прервано пользователем.")),
            secondBlock.find(Ansi("Завершение работы;")));
}

// The window keeps the last LOGLINES lines, the box showing exactly those;
// the log file holds every line from the moment it is logged, long before
// the close ends the block.
TEST_F(KadrelWindow, TheWindowKeepsTheLastLogLinesAndTheFileEveryLine) {
  WriteSettings("LOGLINES=5\r\n");
  Start();
  const std::string broken = Ansi("Соединение с клиентами было прервано пользователем.");
  // Thirteen lines in all with the one from the start: the window drops the first eight and keeps
  // the last five, each of them about a break.
  for (int i = 0; i < 12; ++i) Command(IDM_DISCONNECT);
  ASSERT_EQ(app_->Window().LogLines().size(), 5u);
  std::string shown;
  for (const std::string& line : app_->Window().LogLines()) {
    EXPECT_TRUE(Contains(line, broken)) << line;
    shown += line + "\r\n";
  }
  HWND box = GetDlgItem(Window(), IDC_LOG);
  EXPECT_EQ(testing_support::WindowText(box), platform::Wide(shown));
  // Every line ends with a line end, so five lines leave the cursor line after them as the sixth.
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 6);  // and the empty one after the last line

  // Bursts of lines, as the workers' requests come in while the window is
  // busy: shown at once, also one longer than the window keeps.
  for (int burst : {3, 8}) {
    SCOPED_TRACE(burst);
    for (int i = 1; i <= burst; ++i) app_->Host().AddLogLine("burst " + std::to_string(burst) + " line " + std::to_string(i));
    const std::string last = "burst " + std::to_string(burst) + " line " + std::to_string(burst);
    ASSERT_TRUE(PumpUntil([&] { return Contains(app_->Window().LogLines().back(), last); }));
    ASSERT_EQ(app_->Window().LogLines().size(), 5u);
    std::string burstShown;
    for (const std::string& line : app_->Window().LogLines()) burstShown += line + "\r\n";
    EXPECT_EQ(testing_support::WindowText(box), platform::Wide(burstShown));
  }

  std::string file = ReadBytes(dir_.File("Kadrel.log"));
  EXPECT_TRUE(Contains(file, " : " + Ansi("Начало работы;") + "\r\n"));
  EXPECT_TRUE(Contains(file, " : burst 3 line 1\r\n"));
  // The window has already dropped this line, so its presence shows that the file does not depend
  // on what the window keeps.
  EXPECT_TRUE(Contains(file, " : burst 8 line 1\r\n"));
  std::size_t breaks = 0;
  for (std::size_t at = file.find(broken); at != std::string::npos; at = file.find(broken, at + 1)) ++breaks;
  EXPECT_EQ(breaks, 12u);
  std::string lastShown;
  for (const std::string& line : app_->Window().LogLines()) lastShown += line + "\r\n";
  EXPECT_EQ(file.substr(file.size() - lastShown.size()), lastShown) << "the file ends with the lines the window shows";
  Close();
  const std::string closed = ReadBytes(dir_.File("Kadrel.log"));
  // Closing may only append: what was in the file before must still be its beginning.
  EXPECT_EQ(closed.substr(0, file.size()), file);
  // The 4 stands for the two line ends after the closing line.
  EXPECT_EQ(closed.substr(closed.size() - Ansi("Завершение работы;").size() - 4), Ansi("Завершение работы;") + "\r\n\r\n");
}

TEST_F(KadrelWindow, ALogFileThatCannotBeWrittenKeepsTheWindowOpen) {
  WriteSettings();
  // A folder where the log file should be: appending to it must fail.
  platform::MakeDirectory(dir_.File("Kadrel.log"));
  Start();
  auto box = WhenWindowAppears(L"Сервер обмена - Вентара", [](HWND box) {
    std::wstring text = testing_support::MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
  });
  // Posted directly because Close() would wait for the window to go, and here it has to stay.
  PostMessageW(Window(), WM_CLOSE, 0, 0);
  EXPECT_NE(testing_support::Await(box).find(L"Kadrel.log"), std::wstring::npos);
  // Gives a close that is merely late the time to happen, so that the check below does not pass
  // too early.
  PumpFor(100ms);
  ASSERT_NE(Window(), nullptr);  // still open
  EXPECT_TRUE(IsWindow(Window()));
  // The refused close has still stopped the listener, though the window remains.
  EXPECT_FALSE(app_->Listener().IsListening());

  // The window told it once, however many lines the file refused.
  auto Count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(Count(Log(), Ansi(" не записывается: ")), 1u);

  // Once the file can be written, the lines kept meanwhile go in first, the
  // window tells it, and the close completes with the whole log.
  RemoveDirectoryA(dir_.File("Kadrel.log").c_str());
  // Any new line makes the program try the file again; breaking connections is a simple way to log
  // one.
  Command(IDM_DISCONNECT);
  EXPECT_EQ(Count(Log(), Ansi(" снова записывается")), 1u);
  Close();
  const std::string file = ReadBytes(dir_.File("Kadrel.log"));
  EXPECT_LT(file.find(Ansi("Начало работы;")), file.find(Ansi("Завершение работы;")));
  // The closing line of the refused close was kept and written in its turn, so it stands before
  // the break that was logged later. The successful close then adds another one at the very end.
  EXPECT_LT(file.find(Ansi("Завершение работы;")), file.find(Ansi("прервано пользователем")));
  EXPECT_EQ(file.substr(file.size() - Ansi("Завершение работы;").size() - 4), Ansi("Завершение работы;") + "\r\n\r\n");
  // The empty line is written only by a close that completes, so the refused one leaves no gap
  // inside the block.
  EXPECT_EQ(Count(file, "\r\n\r\n"), 1u) << "one block";
}

TEST_F(KadrelWindow, ExchangeSwitchesTheMenusAndEndsWithTheInformationBox) {
  // The agent's folder must be there before the greeting, or the exchange would have nowhere to
  // keep its files.
  platform::MakeDirectory(dir_.File("Ivan1"));
  WriteSettings();
  Start();
  SOCKET handheld = program_driver::ConnectToLoopback(app_->Listener().Port());
  ASSERT_NE(handheld, INVALID_SOCKET);
  // The hex escape ends at the "I" because that is no hex digit. A name that begins with a letter
  // from A to F would be drawn into the escape and needs a split literal. Eight bytes are sent,
  // without the closing zero.
  const char greeting[] = "\x01\xFF\x05Ivan1";
  send(handheld, greeting, 8, 0);
  char reply[8] = {};
  ASSERT_EQ(recv(handheld, reply, 4, MSG_WAITALL), 4);
  EXPECT_EQ(std::string(reply, 4), "OK\r\n");
  // The reply can arrive before the window has heard of the connection, since this thread was
  // blocked in recv; the menus change once messages are pumped.
  EXPECT_TRUE(PumpUntil([&] { return IsGrayed(Window(), MENU_POS_PARAMETERS); }));
  EXPECT_FALSE(IsGrayed(Window(), MENU_POS_CONNECTION));

  auto box = WhenWindowAppears(L"Вентара", [](HWND box) {
    std::wstring text = testing_support::MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
  });
  send(handheld, "BYE\n", 4, 0);
  EXPECT_EQ(testing_support::Await(box), L"Агент Ivan1 - обмен данными закончен.");
  EXPECT_TRUE(PumpUntil([&] { return !IsGrayed(Window(), MENU_POS_PARAMETERS); }));
  EXPECT_TRUE(IsGrayed(Window(), MENU_POS_CONNECTION));
  closesocket(handheld);
  EXPECT_TRUE(Contains(Log(), Ansi(" - Агент ") + "Ivan1"));
  Close();
}

// A whole exchange run by the handheld tool, a program of its own: while the
// information box at its end is open the worker still runs, so the menus
// show the busy state; once it is closed they are idle again.
TEST_F(KadrelWindow, ExchangeByTheHandheldToolMovesTheMenus) {
  platform::MakeDirectory(dir_.File("Ivan1"));
  {
    // The inner block ends the table object's life before the handheld tool, another process,
    // opens the file. One record is enough for the count checked in the log, "SALE: 1".
    tables::TDBaseTable sale(dir_.File("SALE.dbf"));
    sale.SetFieldDefs(tables::Schema(tables::TableId::SALE).fields);
    sale.CreateTable();
    sale.Open();
    sale.Append();
    // Fields are addressed by their index in the schema, so a change in the order of SALE's fields
    // has to be followed here.
    sale.SetInteger(0, 77);
    sale.SetDate(4, tables::Date{2006, 12, 25});
    sale.Post();
    sale.Close();
  }
  WriteSettings();
  Start();
  // Not const, because CreateProcessW may write into the command line it is given. The paths are
  // quoted in case they contain spaces, and the port can be asked for only after Start, as the
  // system chose it.
  std::wstring command = L"\"" + testing_support::WinePath(HANDHELD_EXE) + L"\" exchange --agent Ivan1 --port " +
                         std::to_wstring(app_->Listener().Port()) + L" --send \"" + platform::Wide(dir_.File("SALE.dbf")) +
                         L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION handheld{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &handheld));

  auto box = WhenWindowAppears(L"Вентара", [this](HWND box) {
    // Read on the window's thread's behalf: menu states are plain reads.
    bool busy = IsGrayed(Window(), MENU_POS_PARAMETERS) && !IsGrayed(Window(), MENU_POS_CONNECTION);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return std::wstring(busy ? L"busy" : L"idle");
  });
  EXPECT_EQ(testing_support::Await(box), L"busy");
  EXPECT_TRUE(PumpUntil([&] { return !IsGrayed(Window(), MENU_POS_PARAMETERS); }));
  EXPECT_TRUE(IsGrayed(Window(), MENU_POS_CONNECTION));
  // Polls with a zero wait inside PumpUntil; one long wait would stop this thread from serving the
  // window while the tool is finishing.
  EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(handheld.hProcess, 0) == WAIT_OBJECT_0; }));
  // Starts as a failure, so a code that could not be read does not pass for success.
  DWORD code = 1;
  GetExitCodeProcess(handheld.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(handheld.hThread);
  CloseHandle(handheld.hProcess);

  EXPECT_TRUE(Contains(Log(), Ansi(" - Прием таблицы ") + "SALE: 1"));
  EXPECT_TRUE(Contains(Log(), Ansi(" - Соединение корректно завершено")));
  // The table sent by the handheld ends up in the IN folder below the agent's own folder.
  EXPECT_TRUE(platform::FileExists(dir_.File("Ivan1\\IN\\SALE.dbf")));
  Close();
}

}  // namespace
