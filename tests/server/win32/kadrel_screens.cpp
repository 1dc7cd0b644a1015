// kadrel_screens DIR: opens the exchange server's window with a log from a
// real exchange, then its settings dialog, its about box, its list of agents
// (after a second exchange that breaks off) and its tray menu, and saves a
// picture of each, and of the task bar with the program's
// button, as a BMP file in DIR (scripts/screenshots turns them into the PNG
// files of docs/). DIR holds the program's own files; the settings are those
// a user would have: port 18000 and an agents folder on drive C, made afresh
// for the pictures and removed afterwards.
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "server/win32/kadrel_app.h"
#include "server/win32/main_window_res.h"
#include "platform/wide_text.h"
#include "tests/server/win32/window_driver.h"
#include "tools/program_driver/win32/loopback_socket.h"
#include "tools/program_driver/win32/screen_capture.h"

using namespace std::chrono_literals;

namespace {

// Where a user would keep the agents' folders; nothing else lives in the
// folder above it in the test prefix.
constexpr wchar_t kProductFolder[] = L"C:\\Вентара";
constexpr wchar_t kAgentsFolder[] = L"C:\\Вентара\\Агенты";
constexpr const wchar_t* kAgentFolders[] = {L"C:\\Вентара\\Агенты\\Ivan1", L"C:\\Вентара\\Агенты\\Petr2",
                                            L"C:\\Вентара\\Агенты\\Сидоров"};

// The settings file holds text in the ANSI code page.
std::string Ansi(const std::wstring& text) {
  std::string out(text.size() * 2, '\0');
  int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                   static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(length > 0 ? length : 0));
  return out;
}

// Saves what the screen shows inside the window's frame.
bool SaveWindowPicture(HWND window, const std::string& path) {
  RECT r;
  GetWindowRect(window, &r);
  return program_driver::SaveScreenArea(r, path);
}

// The greeting of an agent, answered "OK"; INVALID_SOCKET when it went wrong.
SOCKET Greet(int port, const char* greeting) {
  SOCKET s = program_driver::ConnectToLoopback(port);
  char reply[4];
  if (s == INVALID_SOCKET) return s;
  if (send(s, greeting, 8, 0) != 8 || recv(s, reply, 4, MSG_WAITALL) != 4) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

void Exchange(int port) {
  SOCKET s = Greet(port, "\x01\xFF\x05Ivan1");
  if (s == INVALID_SOCKET) return;
  const char upload[] = "SALEPAY\xB7" "1\n41\xB7" "7\xB7" "25.12.2006\xB7\xB7" "150.5\xB7\xB7" "12\xB7T\xB7" "F\xB7T\nWAITING\n";
  send(s, upload, static_cast<int>(sizeof upload - 1), 0);
  char reply[64];
  recv(s, reply, 9, MSG_WAITALL);
  send(s, "BYE\n", 4, 0);
  std::this_thread::sleep_for(300ms);
  closesocket(s);
}

// Petr2 greets and is cut off.
void BrokenExchange(int port) {
  SOCKET s = Greet(port, "\x01\xFF\x05Petr2");
  if (s != INVALID_SOCKET) program_driver::CloseWithReset(s);
}

// Opens a window of the program by its menu command, saves its picture once
// it shows, and closes it with the button `closing`.
bool PictureOf(HWND main, int command, const wchar_t* caption, const std::string& path, int closing) {
  auto picture = testing_support::WhenWindowAppears(caption, [&](HWND window) {
    std::this_thread::sleep_for(400ms);
    bool saved = SaveWindowPicture(window, path);
    PostMessageW(window, WM_COMMAND, closing, 0);
    return std::wstring(saved ? L"ok" : L"failed");
  });
  SendMessageW(main, WM_COMMAND, command, 0);
  return testing_support::Await(picture) == L"ok";
}

bool LogShows(kadrel::KadrelApp& app, const wchar_t* text, std::size_t times) {
  std::size_t seen = 0;
  for (const std::string& line : app.Window().LogLines()) seen += platform::Wide(line).find(text) != std::wstring::npos;
  return seen >= times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kadrel_screens DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  // What an earlier run left would change the log; the agent's folder is
  // all the exchange needs.
  std::error_code ignored;
  std::filesystem::remove_all(kProductFolder, ignored);
  if (!CreateDirectoryW(kProductFolder, nullptr) || !CreateDirectoryW(kAgentsFolder, nullptr) ||
      !std::all_of(std::begin(kAgentFolders), std::end(kAgentFolders),
                   [](const wchar_t* folder) { return CreateDirectoryW(folder, nullptr) != 0; })) {
    std::fprintf(stderr, "kadrel_screens: cannot make the agents folder (error %lu)\n", GetLastError());
    return 1;
  }
  FILE* ini = std::fopen((dir + "\\Kadrel.ini").c_str(), "wb");
  std::fprintf(ini, "[CONFIG]\r\nPORT=18000\r\nDETAIL=1\r\nPATH=%s\r\n[LOCATION]\r\nTOP=60\r\nLEFT=60\r\nWIDTH=640\r\nHEIGHT=330\r\n",
               Ansi(kAgentsFolder).c_str());
  std::fclose(ini);

  kadrel::KadrelApp app(dir);
  // The settings' port, but on this machine only.
  app.Listener().SetLocalAddress("127.0.0.1");
  if (!app.Start(SW_SHOWNORMAL)) return 1;
  HWND main = app.Window().Handle();
  // The exchange ends with the information box; the picture shows both.
  auto endOfExchange = testing_support::WhenWindowAppears(L"Вентара", [&](HWND box) {
    std::this_thread::sleep_for(500ms);
    bool saved = SaveWindowPicture(main, dir + "\\main-window.bmp");
    // The desktop's task bar, where the program title names the button.
    if (HWND bar = FindWindowW(L"Shell_TrayWnd", nullptr)) SaveWindowPicture(bar, dir + "\\task-bar.bmp");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return std::wstring(saved ? L"ok" : L"failed");
  });
  std::thread handheld(Exchange, app.Listener().Port());
  bool ok = testing_support::Await(endOfExchange) == L"ok";
  handheld.join();
  testing_support::PumpFor(300ms);

  ok = PictureOf(main, IDM_PARAMETERS, L"Настройки", dir + "\\settings-dialog.bmp", IDCANCEL) && ok;
  ok = PictureOf(main, IDM_ABOUT, L"О программе...", dir + "\\about-box.bmp", IDOK) && ok;

  // The list of agents once both connections have ended: Ivan1 has
  // exchanged, Petr2 broke off, Сидоров has not exchanged today.
  BrokenExchange(app.Listener().Port());
  ok = testing_support::PumpUntil([&] { return LogShows(app, L" - Соединение завершено", 2); }) && ok;
  ok = PictureOf(main, IDM_AGENTS, L"Агенты", dir + "\\agents-dialog.bmp", IDCANCEL) && ok;

  // The tray menu, as a right click on the icon opens it.
  std::thread menuShot([&] {
    std::this_thread::sleep_for(700ms);
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu) SaveWindowPicture(menu, dir + "\\tray-menu.bmp");
    PostMessageW(main, WM_CANCELMODE, 0, 0);  // closes the menu
  });
  SetCursorPos(700, 500);
  SendMessageW(main, kadrel::kTrayMessage, 0, WM_RBUTTONDOWN);
  menuShot.join();

  PostMessageW(main, WM_CLOSE, 0, 0);
  testing_support::PumpUntil([&] { return app.Window().Handle() == nullptr; });
  std::filesystem::remove_all(kProductFolder, ignored);
  return ok ? 0 : 1;
}
