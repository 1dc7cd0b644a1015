#pragma once
// TMainF, the exchange server's main window: the running log, the menus for
// the settings, for breaking all connections and for leaving, the tray icon
// and the task bar button, which shows the program title. The listener runs
// for as long as the window lives.
#include <windows.h>

#include <deque>
#include <string>

#include "server/log/log_file.h"
#include "server/log/recent_lines.h"
#include "server/win32/object_window.h"
#include "server/win32/task_bar_window.h"
#include "server/win32/tray_icon.h"
#include "win32_kit/handles.h"
#include "server/win32/window_host.h"

namespace server {
class ExchangeServer;
class Listener;
}

namespace kadrel {

class TAgentsF;

struct KadrelFiles {
  std::string iniPath;  // "Kadrel.ini" beside the program
  std::string logPath;  // "Kadrel.log" beside the program
};

class TMainF : public WindowRequests {
public:
  // `host` is the one `server` runs over: the window carries out its requests.
  TMainF(KadrelFiles files, WindowHost& host, server::ExchangeServer& server);
  ~TMainF() override;
  TMainF(const TMainF&) = delete;
  TMainF& operator=(const TMainF&) = delete;

  // Creates and shows the window, placed from the settings file; loads the
  // settings, adds the tray icon and starts the listener.
  bool Create(int show);
  HWND Handle() const { return window_; }
  // The window that carries the task bar button and owns this one.
  HWND TaskBarHandle() const { return taskBar_.Handle(); }
  // Runs until the window is gone; returns the exit code.
  static int RunMessageLoop();

  // The log as shown, one entry per line: the last LOGLINES lines at most.
  // Every line is in the log file as soon as it is logged.
  const std::deque<std::string>& LogLines() const { return shown_.Lines(); }

private:
  friend LRESULT CALLBACK ObjectWindowProc<TMainF>(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void WindowGone();

  void Log(const std::string& utf8Text);
  void ShowLine(const std::string& ansiLine);
  void ShowPendingLines();
  void WriteToFile(const std::string& ansiLine);
  void LoadServerSettings();
  bool StartListener();
  void ShowError(const std::string& ansiText);
  void OnCommand(int id);
  void OpenSettings();
  void ShowAgents();
  void BreakAllConnections();
  void Leave();
  bool FirstCloseStep();
  void SecondCloseStep();
  void OnTrayNotification(LPARAM event);
  void Layout();

  void AppendLogLine(const std::string& ansiLine) override;
  void ShowBalloon(const std::string& ansiText) override;
  void EnableParametersItem(bool enabled) override;
  void EnableConnectionItem(bool enabled) override;
  void RequestsCarriedOut() override { ShowPendingLines(); }
  void ExchangeRecorded() override;

  KadrelFiles files_;
  WindowHost& host_;
  server::ExchangeServer& server_;
  server::Listener& listener_;
  HWND window_ = nullptr;
  HWND logBox_ = nullptr;
  HWND status_ = nullptr;
  HICON icon_ = nullptr;
  win32_kit::MenuHandle trayMenu_;
  TrayIcon tray_;
  TaskBarWindow taskBar_;  // outlives the main window, which it owns
  server::LogFile logFile_;
  bool fileRefusing_ = false;
  TAgentsF* agents_ = nullptr;    // the list of agents while it is open
  server::RecentLines shown_;     // what the log box is to show
  std::size_t linesInBox_ = 0;    // of them, how many it shows so far
  std::size_t linesPending_ = 0;  // lines kept since, not yet in the box
};

}  // namespace kadrel
