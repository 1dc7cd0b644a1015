#include "server/win32/unobtrusive_box.h"

#include <commctrl.h>

namespace kadrel {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr wchar_t kDialogClass[] = L"#32770";

// Until the box has been shown, no placing of it may activate it: the
// system's box makes itself topmost and shows itself, and either would
// otherwise make it the foreground window, which takes the activation
// from the window of another thread and closes the menu open there.
LRESULT CALLBACK WithoutActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_WINDOWPOSCHANGING) {
    auto* place = reinterpret_cast<WINDOWPOS*>(lParam);
    place->flags |= SWP_NOACTIVATE;
  } else if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) {
    // Shown (WM_SHOWWINDOW comes before the placing that shows it): from now
    // on it is activated as any window is, by a click.
    RemoveWindowSubclass(window, WithoutActivation, kSubclassId);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, WithoutActivation, kSubclassId);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// Hooks the creation of the box itself (not of its buttons), on this thread only.
LRESULT CALLBACK OnCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t kind[16] = L"";
    GetClassNameW(window, kind, 16);
    if (lstrcmpW(kind, kDialogClass) == 0) SetWindowSubclass(window, WithoutActivation, kSubclassId, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowUnobtrusiveBox(const std::wstring& text, const std::wstring& caption, UINT type) {
  HHOOK hook = SetWindowsHookExW(WH_CBT, OnCreation, nullptr, GetCurrentThreadId());
  int answer = MessageBoxW(nullptr, text.c_str(), caption.c_str(), type & ~static_cast<UINT>(MB_SETFOREGROUND));
  if (hook) UnhookWindowsHookEx(hook);
  return answer;
}

}  // namespace kadrel
