#pragma once
// The popup menu window (class "#32768") this process has open, if any:
// a menu runs its own modal loop, so the tests and the screenshot program
// look for it from another thread.
#include <windows.h>

#include <string>

namespace testing_support {

namespace popup_menu_detail {
inline BOOL CALLBACK Match(HWND window, LPARAM result) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[32] = L"";
  GetClassNameW(window, kind, 32);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || std::wstring(kind) != L"#32768") return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}
}  // namespace popup_menu_detail

inline HWND OpenPopupMenu() {
  HWND found = nullptr;
  EnumWindows(popup_menu_detail::Match, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace testing_support
