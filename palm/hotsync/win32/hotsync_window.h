#pragma once
// The HotSync Manager's "KittyHawk" window (Windows; see kitty_hawk.h).
//
// It lives on a thread of its own rather than on the thread that calls the
// conduits: a conduit holds its thread for as long as it likes, between its
// SyncYieldCycles calls and while it loads, and the window must answer a
// restart request at any moment. It also leaves the Sync Manager library,
// which every conduit links against, free of window handling.
#include <functional>
#include <string>
#include <thread>

#include <windows.h>

#include "platform/exception.h"

namespace palm {

class HotSyncWindow {
public:
  // Makes the hidden top-level window with this title; `onReadRegistrations`
  // runs on the window's thread for every 0xBEC5 that reaches it. Throws
  // Exception with the system's reason when the window cannot be made.
  HotSyncWindow(const std::string& title, std::function<void()> onReadRegistrations);
  HotSyncWindow(const HotSyncWindow&) = delete;
  HotSyncWindow& operator=(const HotSyncWindow&) = delete;
  // Closes the window if it is still open and waits for its thread.
  ~HotSyncWindow();

  HWND Handle() const { return window_; }
  // Returns once the window has been closed (WM_CLOSE).
  void WaitUntilClosed();

private:
  void Run(const std::string& title, HANDLE ready);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onReadRegistrations_;
  HWND window_ = nullptr;
  DWORD error_ = 0;
  std::thread thread_;
};

}  // namespace palm
