/*
 * Closes another process through its windows, in a loop that answers a message box or, when there
 * is none, posts WM_CLOSE to the top-level windows. The process handle is held throughout, so the
 * exit code can still be read after the end.
 */
#include "tests/support/win32/demo_session/program_close.h"

#include <cstdio>
#include <string>

#include "tests/support/win32/demo_session/session_text.h"
#include "tests/support/win32/demo_session/top_windows.h"
#include "tools/program_driver/win32/message_box_driver.h"

namespace demo_session {

int CloseProgram(DWORD processId) {
  // SYNCHRONIZE is needed for the waits, the query right for GetExitCodeProcess.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) {
    std::fprintf(stderr, "demo_session: no running process %lu\n", static_cast<unsigned long>(processId));
    return 1;
  }
  // A box ends its own modal loop first; the window behind it then takes the
  // close. Looked at again every half second until the program has ended.
  const ULONGLONG deadline = GetTickCount64() + 60000;
  // The box answered last. It may still be found while it closes, and must not be printed and
  // pressed again; while it lasts, no WM_CLOSE is posted either.
  HWND answered = nullptr;
  bool ended = false;
  while (!ended && GetTickCount64() < deadline) {
    const program_driver::MessageBoxSeen box = program_driver::WaitForAnyMessageBox(process, 200);
    if (box && box.window != answered) {
      answered = box.window;
      PrintLine("Box: " + box.caption + ": " + box.text);
      program_driver::PressButton(box, IDOK);
      continue;
    }
    if (!box)
      for (HWND window : TopWindowsOf(processId)) PostMessageW(window, WM_CLOSE, 0, 0);
    // Also paces the loop, as WM_CLOSE is only posted and takes effect later.
    ended = WaitForSingleObject(process, 500) == WAIT_OBJECT_0;
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (!ended) {
    std::fprintf(stderr, "demo_session: process %lu still runs a minute after it was asked to close\n",
                 static_cast<unsigned long>(processId));
    return 1;
  }
  PrintLine("Ended: " + std::to_string(code));
  return 0;
}

}  // namespace demo_session
