#include "installer/system/win32/program_start.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

namespace installer {

namespace {

constexpr DWORD kReadyForInputMs = 10000;
constexpr DWORD kMessageCheckMs = 100;

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void HandlePendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

int StartAndWait(const std::string& verb, const std::string& file, const std::string& parameters, bool wait,
                 int showCommand, const std::string& folder, const std::function<bool()>& keepWaiting) {
  SHELLEXECUTEINFOA start{};
  start.cbSize = sizeof start;
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  start.lpVerb = OrNull(verb);
  start.lpFile = file.c_str();
  start.lpParameters = OrNull(parameters);
  start.lpDirectory = OrNull(folder);
  start.nShow = showCommand;
  if (!ShellExecuteExA(&start)) return -1;
  // A document handed to a program that was already running gives no process.
  if (!start.hProcess) return 0;
  WaitForInputIdle(start.hProcess, kReadyForInputMs);
  int result = 0;
  if (wait) {
    // Wakes for the end of the process or for a message to this thread,
    // whichever comes first; the time-out keeps the loop alive should a
    // message be missed.
    for (;;) {
      const DWORD woken = MsgWaitForMultipleObjects(1, &start.hProcess, FALSE, kMessageCheckMs, QS_ALLINPUT);
      if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
      HandlePendingMessages();
      if (keepWaiting && !keepWaiting()) {
        CloseHandle(start.hProcess);
        return kStoppedWaiting;
      }
    }
    DWORD code = 0;
    result = GetExitCodeProcess(start.hProcess, &code) ? static_cast<int>(code) : -1;
  }
  CloseHandle(start.hProcess);
  return result;
}

}  // namespace

int ExecuteProgram(const std::string& verb, const std::string& file, const std::string& parameters, bool wait,
                   int showCommand, const std::string& folder) {
  return StartAndWait(verb, file, parameters, wait, showCommand, folder, {});
}

int ExecuteProgram(const std::string& verb, const std::string& file, const std::string& parameters, int showCommand,
                   const std::string& folder, const std::function<bool()>& keepWaiting) {
  return StartAndWait(verb, file, parameters, true, showCommand, folder, keepWaiting);
}

}  // namespace installer
