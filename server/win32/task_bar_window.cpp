/*
 * Keeps a task bar window in step with the main window it stands for. Represent sets main_ and
 * Hide clears it, so a null main_ means there is nothing to act on. System commands, close
 * requests and activation come in through OnMessage, which calls Minimize or Restore or posts a
 * message. Create comes before Represent, since window_ is what gets shown.
 */
#include "server/win32/task_bar_window.h"

namespace kadrel {
namespace {

constexpr wchar_t kWindowClass[] = L"KadrelTaskBar";
// Activation is handed on after WM_ACTIVATE is over, never from inside it.
constexpr UINT kActivateMain = WM_APP + 20;

}  // namespace

TaskBarWindow::~TaskBarWindow() {
  if (window_) DestroyWindow(window_);
}

bool TaskBarWindow::Create(const std::wstring& title, HICON icon) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ObjectWindowProc<TaskBarWindow>;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  // A pop-up without a sizing frame keeps its size of nothing; the caption
  // and system menu give the button its menu.
  window_ = CreateWindowExW(0, kWindowClass, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, instance, this);
  return window_ != nullptr;
}

void TaskBarWindow::Represent(HWND mainWindow) {
  main_ = mainWindow;
  // Shown without activation, which would otherwise post kActivateMain and pull the main window to
  // the front.
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void TaskBarWindow::Hide() {
  main_ = nullptr;
  if (window_) ShowWindow(window_, SW_HIDE);
}

void TaskBarWindow::Minimize() {
  if (main_) ShowWindow(main_, SW_HIDE);
  ShowWindow(window_, SW_MINIMIZE);
}

void TaskBarWindow::Restore() {
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  ShowMainWindow();
}

void TaskBarWindow::ShowMainWindow() {
  if (!main_) return;
  ShowWindow(main_, IsIconic(main_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(main_);
}

LRESULT TaskBarWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off before comparing.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
        case SC_CLOSE:
          // Returning 0 keeps DefWindowProcW from destroying this window; the main window gets the
          // close request instead.
          if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
          return 0;
      }
      break;
    case WM_CLOSE:
      if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) PostMessageW(window_, kActivateMain, 0, 0);
      break;
    case kActivateMain:
      // The message was posted, so the main window may have been hidden or this one minimised
      // since; both are tested again.
      if (main_ && IsWindowVisible(main_) && !IsIconic(window_)) SetForegroundWindow(main_);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace kadrel
