/*
 * Runs the main window of the exchange server: its log view, menus, tray icon and closing. Create
 * sets up the windows, attaches the host and then starts the listener; from there the message loop
 * drives everything. Requests made through the host are carried out when the window drains it. Log
 * lines go to the file at once but collect in shown_ until ShowPendingLines brings the edit box up
 * to date. Closing takes two steps, the first of which can still keep the window open.
 */
#include "server/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/ini_file.h"
#include "platform/local_time.h"
#include "server/exchange_server.h"
#include "server/log/run_log.h"
#include "server/net/listener.h"
#include "server/settings/server_settings.h"
#include "server/win32/about_dialog.h"
#include "server/win32/about_dialog_res.h"
#include "server/win32/agents_dialog.h"
#include "server/win32/main_window_res.h"
#include "server/win32/setup_dialog.h"
#include "platform/wide_text.h"

namespace kadrel {
namespace {

constexpr wchar_t kWindowClass[] = L"TMainF";
constexpr wchar_t kCaption[] = L"Сервер обмена \"Вентара\"";
constexpr wchar_t kProgramTitle[] = L"Сервер обмена - Вентара";
// The maker's contact; the vendor sets it in Kadrel.ini, section ABOUT, key EMAIL.
constexpr char kDefaultContact[] = "support@ventara.example";

std::string ContactAddress(const std::string& iniPath) {
  return platform::IniFile(iniPath).ReadString("ABOUT", "EMAIL", kDefaultContact);
}

}  // namespace

// `files` has been moved from by the time the later initialisers run, so they read files_ instead.
TMainF::TMainF(KadrelFiles files, WindowHost& host, server::ExchangeServer& server)
    : files_(std::move(files)), host_(host), server_(server), listener_(server.Listener()), logFile_(files_.logPath),
      shown_(static_cast<std::size_t>(server::ReadServerConfig(files_.iniPath).logLines)) {}

// The host lets go of the window before it is destroyed, so no worker is left waiting on it.
// KadrelApp declares the host and the server ahead of the window, so both still exist here.
TMainF::~TMainF() {
  host_.Detach();
  if (window_) DestroyWindow(window_);
}

bool TMainF::Create(int show) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  icon_ = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KADREL));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ObjectWindowProc<TMainF>;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon_;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  // A class background given as a system colour must be the colour's index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered

  // Comes before the main window because it is that window's owner. An owned window gets no task
  // bar button of its own; taskBar_ stands in for it.
  if (!taskBar_.Create(kProgramTitle, icon_)) return false;
  server::WindowPlacement place = server::ReadWindowPlacement(files_.iniPath);
  HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU));
  window_ = CreateWindowExW(0, kWindowClass, kCaption, WS_OVERLAPPEDWINDOW, place.left, place.top, place.width,
                            place.height, taskBar_.Handle(), menu, instance, this);
  if (!window_) return false;
  // The main menu is destroyed along with the window it is attached to. This one is attached to
  // none, so trayMenu_ has to hold it.
  trayMenu_.Reset(LoadMenuW(instance, MAKEINTRESOURCEW(IDR_TRAY_MENU)));
  // Must precede the first Log call, which drains the host.
  host_.Attach(window_, this);

  // The listener needs its port, allow list and limit before it starts. If the start fails, the
  // user sees the error and the window opens all the same, without the opening log line.
  LoadServerSettings();
  tray_.Add(window_, icon_, kProgramTitle);
  if (StartListener()) Log("Начало работы;");
  taskBar_.Represent(window_);
  // When the program is started minimised, the window stays unshown and just the task bar button
  // takes that state.
  if (show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE) {
    taskBar_.Minimize();
    return true;
  }
  ShowWindow(window_, show);
  UpdateWindow(window_);
  return true;
}

int TMainF::RunMessageLoop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT but -1 for an error, so a plain test for non-zero would keep
  // looping on failure.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// The window is gone: requests from the workers wait for no window.
void TMainF::WindowGone() { host_.Detach(); }

LRESULT TMainF::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Arrives while CreateWindowExW in Create is still running, so window_ must already be set by
    // the window procedure. The children start with no size, and Layout places them on WM_SIZE.
    case WM_CREATE: {
      HINSTANCE instance = GetModuleHandleW(nullptr);
      logBox_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                 ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                             0, 0, 0, 0, window_, reinterpret_cast<HMENU>(IDC_LOG), instance, nullptr);
      // LOGLINES lines may pass the edit box's default size limit.
      SendMessageW(logBox_, EM_SETLIMITTEXT, 0, 0);
      SendMessageW(logBox_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
      status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
                                reinterpret_cast<HMENU>(IDC_STATUS), instance, nullptr);
      return 0;
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    // Windows uses the low four bits of wParam for itself, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
      // Minimised is the task bar button's state; this window only hides.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        taskBar_.Minimize();
        return 0;
      }
      break;
    case kHostRequestMessage:
      host_.Drain();
      return 0;
    case kTrayMessage:
      OnTrayNotification(lParam);
      return 0;
    // Returning 0 without DestroyWindow keeps the window open, which is how a failed first step
    // stops the closing.
    case WM_CLOSE:
      if (FirstCloseStep()) DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      SecondCloseStep();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TMainF::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  // The status bar fits itself to its parent on WM_SIZE, so this must come before it is measured.
  // With a client area 300 high and a bar of 22, the log box gets 278.
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT bar;
  GetWindowRect(status_, &bar);
  int barHeight = bar.bottom - bar.top;
  MoveWindow(logBox_, 0, 0, client.right, client.bottom - barHeight, TRUE);
}

void TMainF::Log(const std::string& utf8Text) {
  // In its turn behind whatever the workers have asked for already.
  server_.Log(platform::Utf8ToAnsi(utf8Text));
  host_.Drain();
}

// The file comes first, so a notice that it has begun to refuse lines appears in the window above
// the line concerned.
void TMainF::AppendLogLine(const std::string& ansiText) {
  const std::string line = server::LogLine(platform::NowLocal(), ansiText);
  WriteToFile(line);
  ShowLine(line);
}

void TMainF::WriteToFile(const std::string& ansiLine) {
  const std::string reason = logFile_.Append(ansiLine);
  // An empty reason means the line was written. This returns when nothing has changed: written
  // while not refusing, or refused while already refusing.
  if (reason.empty() != fileRefusing_) return;
  // Told once when the file starts refusing lines and once when it takes
  // them again; the window only, the file being the one in trouble.
  fileRefusing_ = !reason.empty();
  const std::string notice =
      fileRefusing_ ? platform::Utf8ToAnsi("Файл журнала ") + files_.logPath +
                          platform::Utf8ToAnsi(" не записывается: ") + reason +
                          platform::Utf8ToAnsi("; строки журнала сохраняются до записи")
                    : platform::Utf8ToAnsi("Файл журнала ") + files_.logPath +
                          platform::Utf8ToAnsi(" снова записывается");
  ShowLine(server::LogLine(platform::NowLocal(), notice));
}

// Leaves the edit box alone. The pending count may grow past what shown_ keeps; ShowPendingLines
// allows for that.
void TMainF::ShowLine(const std::string& ansiLine) {
  shown_.Add(ansiLine);
  ++linesPending_;
}

// Brings the edit box level with shown_ in one go. Say 100 lines are kept and the box is full: 5
// pending lines make `gone` 5, so five rows are cut from the top and five added below. With 150
// pending, `fresh` is capped at 100 and `gone` is 100, so the box is emptied and rewritten. The
// subtraction cannot wrap, as shown_ grows by no more than the pending count.
void TMainF::ShowPendingLines() {
  if (linesPending_ == 0) return;
  const std::deque<std::string>& lines = shown_.Lines();
  const std::size_t fresh = std::min(linesPending_, lines.size());
  // The lines that left the window meanwhile: first those it shows, from the top.
  const std::size_t gone = linesInBox_ + fresh - lines.size();
  std::wstring text;
  // Starts at the first kept line when the box is to be rewritten, otherwise at the first fresh
  // one.
  for (std::size_t i = lines.size() - (gone >= linesInBox_ ? lines.size() : fresh); i < lines.size(); ++i)
    text += platform::Wide(lines[i]) + L"\r\n";
  if (gone >= linesInBox_) {
    SetWindowTextW(logBox_, L"");
  } else if (gone > 0) {
    // The oldest block leaves the top in one cut.
    LRESULT cut = SendMessageW(logBox_, EM_LINEINDEX, gone, 0);
    // EM_LINEINDEX gives the character where row `gone` begins, or -1 if there is no such row, and
    // then the whole text is selected. Counting rows as log lines works because ES_AUTOHSCROLL
    // keeps the box from wrapping.
    SendMessageW(logBox_, EM_SETSEL, 0, cut < 0 ? GetWindowTextLengthW(logBox_) : cut);
    SendMessageW(logBox_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
  int end = GetWindowTextLengthW(logBox_);
  // An empty selection at the end makes the replacement an append, and the caret goes with it.
  SendMessageW(logBox_, EM_SETSEL, end, end);
  SendMessageW(logBox_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  linesInBox_ = lines.size();
  linesPending_ = 0;
}

void TMainF::ShowBalloon(const std::string& ansiText) { tray_.ShowBalloon(kProgramTitle, platform::Wide(ansiText)); }

void TMainF::EnableParametersItem(bool enabled) {
  // The item is addressed by its place in the menu bar, so moving menus in the resource means
  // changing the MENU_POS_ constants. The bar does not redraw itself after such a change.
  EnableMenuItem(GetMenu(window_), MENU_POS_PARAMETERS, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(window_);
}

void TMainF::EnableConnectionItem(bool enabled) {
  EnableMenuItem(GetMenu(window_), MENU_POS_CONNECTION, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(window_);
}

void TMainF::LoadServerSettings() {
  server::ServerConfig config = server::ReadServerConfig(files_.iniPath);
  host_.SetSettings(server::RunningSettingsFrom(config));
  listener_.SetListenPort(config.port);
  listener_.SetAllowList(config.allow);
  listener_.SetPerAddressLimit(server::PerAddressLimitFrom(config));
}

// Turns a failed start into a message box and false, so callers need no handler of their own.
bool TMainF::StartListener() {
  try {
    listener_.Start();
    return true;
  } catch (const Exception& e) {
    ShowError(e.what());
    return false;
  }
}

void TMainF::ShowError(const std::string& ansiText) {
  MessageBoxW(window_, platform::Wide(ansiText).c_str(), kProgramTitle, MB_OK | MB_ICONERROR);
}

// Serves the window's menu and the tray menu alike, since both send their commands to this window.
void TMainF::OnCommand(int id) {
  switch (id) {
    // The contact is read from the ini file at each opening, so an edit there shows without a
    // restart.
    case IDM_ABOUT: TFormAbout::Open(window_, platform::Wide(ContactAddress(files_.iniPath))); break;
    case IDM_EXIT: Leave(); break;
    case IDM_PARAMETERS: OpenSettings(); break;
    case IDM_AGENTS: ShowAgents(); break;
    case IDM_DISCONNECT: BreakAllConnections(); break;
    case IDM_OPEN_WINDOW: taskBar_.Restore(); break;
  }
}

void TMainF::ShowAgents() {
  if (agents_) {  // open already: the tray menu stays at hand meanwhile
    SetForegroundWindow(agents_->Handle());
    return;
  }
  TAgentsF list(host_.Settings().path);
  // Points at a local object, so it must be cleared as soon as Run returns. Run keeps dispatching
  // messages meanwhile, which is how ExchangeRecorded can reach the open list.
  agents_ = &list;
  list.Run(window_);
  agents_ = nullptr;
}

// The open list shows each exchange as it ends.
void TMainF::ExchangeRecorded() {
  if (agents_) agents_->Refresh();
}

// The file is written first, and a failure there leaves the running listener untouched. Then the
// listener is stopped, given the new port, allow list and limit, and started again. The host gets
// its new settings last, after a successful start.
void TMainF::OpenSettings() {
  SetupValues values;
  if (platform::FileExists(files_.iniPath)) {
    values = SetupValuesFrom(server::ReadServerConfig(files_.iniPath));
  }
  TSetupF dialog(values);
  if (!dialog.Run(window_)) return;
  const SetupValues& chosen = dialog.Values();
  server::ServerConfig config = ConfigFrom(chosen);
  try {
    server::WriteServerConfig(files_.iniPath, config);
  } catch (const Exception& e) {
    ShowError(e.what());
    return;
  }
  listener_.Stop();
  listener_.SetListenPort(chosen.port);
  listener_.SetAllowList(config.allow);
  listener_.SetPerAddressLimit(server::PerAddressLimitFrom(config));
  if (!StartListener()) return;  // the old running values stay
  host_.SetSettings(server::RunningSettingsFromDialog(config));
}

void TMainF::BreakAllConnections() {
  listener_.DisconnectAll();
  Log("Соединение с клиентами было прервано пользователем.");
  EnableConnectionItem(false);
}

// Sends WM_CLOSE instead of destroying the window, so that leaving by the menu takes the same two
// steps as the close button. The listener is stopped again there, so Stop must accept a repeated
// call.
void TMainF::Leave() {
  BreakAllConnections();
  listener_.Stop();
  SendMessageW(window_, WM_CLOSE, 0, 0);
}

bool TMainF::FirstCloseStep() {
  listener_.Stop();
  // Log drains the host before it returns, so this line is handled before EndBlock closes the
  // block.
  Log("Завершение работы;");
  try {
    logFile_.EndBlock();
  } catch (const Exception& e) {
    ShowError(e.what());
    return false;
  }
  return true;
}

// Runs during WM_DESTROY, while the window still has its rectangle. The placement is stored as
// top, left, height, width: a window from (100, 50) to (900, 650) gives 50, 100, 600, 800.
void TMainF::SecondCloseStep() {
  RECT place;
  GetWindowRect(window_, &place);
  try {
    server::WriteWindowPlacement(files_.iniPath,
                                 {place.top, place.left, place.bottom - place.top, place.right - place.left});
  } catch (const Exception&) {
    // The window goes all the same; the next start uses the old place.
  }
  // Without this the icon would linger in the tray until the mouse passed over it.
  tray_.Remove();
  taskBar_.Hide();
}

void TMainF::OnTrayNotification(LPARAM event) {
  if (event == WM_LBUTTONDOWN) {
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
  } else if (event == WM_RBUTTONDOWN) {
    // The window must be in the foreground before the menu opens, or a click elsewhere would not
    // dismiss it.
    SetForegroundWindow(window_);
    POINT at;
    GetCursorPos(&at);
    // A loaded menu is a bar, which cannot pop up itself; its first submenu is the one shown.
    TrackPopupMenu(GetSubMenu(trayMenu_.Get(), 0), TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    // Lets the menu close when the user clicks elsewhere.
    PostMessageW(window_, WM_NULL, 0, 0);
  }
}

}  // namespace kadrel
