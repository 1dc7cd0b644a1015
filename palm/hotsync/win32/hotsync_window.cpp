#include "palm/hotsync/win32/hotsync_window.h"

#include "palm/hotsync/win32/kitty_hawk.h"
#include "platform/file.h"

namespace palm {

HotSyncWindow::HotSyncWindow(const std::string& title, std::function<void()> onReadRegistrations)
    : onReadRegistrations_(std::move(onReadRegistrations)) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!ready) throw Exception("cannot make the HotSync window: " + platform::SystemErrorText(static_cast<int>(GetLastError())));
  thread_ = std::thread([this, title, ready] { Run(title, ready); });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
  if (!window_) {
    thread_.join();
    throw Exception("cannot make the HotSync window: " + platform::SystemErrorText(static_cast<int>(error_)));
  }
}

HotSyncWindow::~HotSyncWindow() {
  if (!thread_.joinable()) return;
  // The thread owns the handle until it ends; a window already closed makes
  // this post fail, and the thread is ending anyway.
  PostMessageA(window_, WM_CLOSE, 0, 0);
  thread_.join();
}

void HotSyncWindow::WaitUntilClosed() {
  if (thread_.joinable()) thread_.join();
}

void HotSyncWindow::Run(const std::string& title, HANDLE ready) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kKittyHawkClass;
  if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    error_ = GetLastError();
    SetEvent(ready);
    return;
  }
  // Hidden: the stand-in shows nothing, but it is a top-level window that
  // FindWindow and a broadcast meet.
  HWND window = CreateWindowExA(0, kKittyHawkClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                320, 120, nullptr, nullptr, windowClass.hInstance, this);
  if (!window) error_ = GetLastError();
  window_ = window;
  SetEvent(ready);
  if (!window) return;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

LRESULT CALLBACK HotSyncWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<HotSyncWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case kReadRegistrationsMessage:
      if (self && self->onReadRegistrations_) self->onReadRegistrations_();
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace palm
