#pragma once
// The visible top-level windows of another process.
#include <windows.h>

#include <vector>

namespace demo_session {

std::vector<HWND> TopWindowsOf(DWORD processId);

// Whether the process shows a window before it ends or the limit passes.
// Looked at every 50 ms: a window appearing in another process sends no
// event that could be waited for.
bool WaitForTopWindow(HANDLE process, DWORD processId, DWORD limitMs);

}  // namespace demo_session
