#pragma once
// The window procedure of the program's windows that an object owns (the
// main window, the task bar button). The object comes in as the creation
// parameter of CreateWindowExW, is kept in the window's user data and gets
// every message through its OnMessage. At WM_NCDESTROY it hears WindowGone
// and the link is cut, so no message reaches it once its window is gone.
// The owner names this procedure a friend and has `HWND window_`.
#include <windows.h>

namespace kadrel {

template <class Owner>
LRESULT CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    owner->WindowGone();
    owner->window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return owner->OnMessage(message, wParam, lParam);
}

}  // namespace kadrel
