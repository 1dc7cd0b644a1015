/*
 * Finds a process's visible top-level windows by enumerating those of the desktop and comparing
 * their owner, and waits for the first one by repeating that search. The line printer shared by
 * the session commands is defined here too.
 */
#include "tests/support/win32/demo_session/top_windows.h"

#include <cstdio>

#include "platform/wide_text.h"
#include "tests/support/win32/demo_session/session_text.h"

namespace demo_session {

namespace {

struct Search {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.processId && IsWindowVisible(window)) search.found.push_back(window);
  // TRUE keeps the enumeration going, so all matching windows are collected.
  return TRUE;
}

}  // namespace

std::vector<HWND> TopWindowsOf(DWORD processId) {
  Search search{processId, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitForTopWindow(HANDLE process, DWORD processId, DWORD limitMs) {
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  for (;;) {
    // Looks before checking the time, so even a limit of 0 searches once.
    if (!TopWindowsOf(processId).empty()) return true;
    if (GetTickCount64() >= deadline) return false;
    // The wait is both the pause between looks and the watch for the end. After the end, one last
    // look decides.
    if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return !TopWindowsOf(processId).empty();
  }
}

// Goes through UTF-16, as Win32 converts between UTF-8 and the ANSI code page only by way of it.
void PrintLine(const std::string& line) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
  std::fputs((platform::Ansi(wide) + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace demo_session
