#pragma once
// The windows of another process, found from outside by their class: its
// main window, its open popup menu ("#32768").
#include <windows.h>

#include <string>

namespace testing_support {

namespace process_windows_detail {
struct Search {
  DWORD process;
  const wchar_t* className;
  HWND found;
};

inline BOOL CALLBACK Match(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (process != search->process || std::wstring(className) != search->className || !IsWindowVisible(window))
    return TRUE;
  search->found = window;
  return FALSE;
}
}  // namespace process_windows_detail

// A visible top-level window of that class of the process, if any.
inline HWND WindowOf(DWORD process, const wchar_t* className) {
  process_windows_detail::Search search{process, className, nullptr};
  EnumWindows(process_windows_detail::Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline HWND MainWindowOf(DWORD process) { return WindowOf(process, L"TMainF"); }

}  // namespace testing_support
