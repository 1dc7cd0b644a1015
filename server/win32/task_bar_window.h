#pragma once
// The program's button on the task bar. The task bar shows the program title
// while the main window's caption says something else, so the button has a
// window of its own: a visible window of no size, titled with the program
// title, that owns the main window (an owned window gets no button).
// Activating it activates the main window; minimising either of them
// minimises it and hides the main window; restoring it brings the main
// window back; closing it from the task bar closes the main window.
#include <windows.h>

#include <string>

#include "server/win32/object_window.h"

namespace kadrel {

class TaskBarWindow {
public:
  TaskBarWindow() = default;
  TaskBarWindow(const TaskBarWindow&) = delete;
  TaskBarWindow& operator=(const TaskBarWindow&) = delete;
  ~TaskBarWindow();

  // Creates it, not yet shown; false when it cannot be made.
  bool Create(const std::wstring& title, HICON icon);
  HWND Handle() const { return window_; }
  // The window it stands for, owned by it. Shows the button.
  void Represent(HWND mainWindow);
  // Takes the button off the task bar (the main window is gone).
  void Hide();

  void Minimize();
  void Restore();

private:
  friend LRESULT CALLBACK ObjectWindowProc<TaskBarWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void WindowGone() {}
  void ShowMainWindow();

  HWND window_ = nullptr;
  HWND main_ = nullptr;
};

}  // namespace kadrel
