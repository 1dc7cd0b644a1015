/*
 * Finds the visible dialogs of a process among the top-level windows, reads their caption and
 * text, and clicks their buttons by message. Find makes a single pass and serves every lookup;
 * WaitFor repeats it until a box is there, the process has ended or the time is up. Messages to
 * the other process carry a limit of 10 seconds and are given up if it hangs, so that it cannot
 * hold the caller for good.
 */
#include "tools/program_driver/win32/message_box_driver.h"

#include <vector>

namespace program_driver {

namespace {

std::string Utf8(const std::wstring& wide) {
  // WideCharToMultiByte treats a length of 0 as an error, so an empty text is answered beforehand.
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

// WM_GETTEXT is carried across processes by the system, for any control.
std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!window || !SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) return {};
  // WM_GETTEXT counts the closing zero in the size it is given but not in its result, hence the
  // extra character here and the cut to `copied` below.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 10000,
                      &copied);
  text.resize(copied);
  return Utf8(text);
}

struct Search {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  if (owner == search.processId && IsWindowVisible(window) && GetClassNameW(window, className, 16) &&
      std::wstring(className) == L"#32770")
    search.found.push_back(window);
  // TRUE keeps the enumeration going, so that Find can choose among all the dialogs.
  return TRUE;
}

MessageBoxSeen Find(HANDLE process, const std::string* caption, HWND besides = nullptr) {
  Search search{GetProcessId(process), {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
  for (HWND window : search.found) {
    if (window == besides) continue;
    MessageBoxSeen box{window, WindowText(window), {}};
    if (caption && box.caption != *caption) continue;
    box.text = WindowText(GetDlgItem(window, 0xFFFF));
    return box;
  }
  return {};
}

// Looks again whenever 20 ms pass without the process ending: a box has no
// event of its own to wait for from outside.
MessageBoxSeen WaitFor(HANDLE process, const std::string* caption, DWORD limitMs, HWND besides = nullptr) {
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  for (;;) {
    // The search comes before the checks of process and clock, so even a limit of 0 looks once.
    if (MessageBoxSeen box = Find(process, caption, besides)) return box;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 || GetTickCount64() >= deadline) return {};
    // Waiting on the process instead of sleeping cuts the pause short when it ends.
    WaitForSingleObject(process, 20);
  }
}

}  // namespace

MessageBoxSeen WaitForMessageBox(HANDLE process, const std::string& caption, DWORD limitMs, HWND besides) {
  return WaitFor(process, &caption, limitMs, besides);
}

MessageBoxSeen WaitForAnyMessageBox(HANDLE process, DWORD limitMs) { return WaitFor(process, nullptr, limitMs); }

MessageBoxSeen FindMessageBox(HANDLE process, HWND besides) { return Find(process, nullptr, besides); }

void PressButton(const MessageBoxSeen& box, int buttonId) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(GetDlgItem(box.window, buttonId), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
}

}  // namespace program_driver
