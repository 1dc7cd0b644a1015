/*
 * Ties a C++ object to a Win32 dialog window. The creating calls pass `this` to WM_INITDIALOG,
 * where Procedure stores it in DWLP_USER; later messages are turned into calls of the virtual
 * handlers. The kind is set before the window exists and decides how the dialog closes and whether
 * the object is deleted with its window. Whichever side goes first cuts the link: the destructor
 * clears DWLP_USER, WM_NCDESTROY clears window_.
 */
#include "win32_kit/dialog.h"

namespace win32_kit {

Dialog::~Dialog() {
  if (window_) {
    // Cleared before DestroyWindow, so the messages it sends no longer reach an object whose
    // derived part is already gone, and WM_NCDESTROY cannot delete it a second time.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    if (kind_ != Kind::Modal) DestroyWindow(window_);
  }
}

INT_PTR Dialog::ShowModal(HWND owner) {
  kind_ = Kind::Modal;
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner, Procedure,
                         reinterpret_cast<LPARAM>(this));
}

HWND Dialog::Create(HWND parent, Kind kind) {
  kind_ = kind;
  return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, Procedure,
                            reinterpret_cast<LPARAM>(this));
}

HWND Dialog::OpenModeless(HWND owner) { return Create(owner, Kind::Modeless); }

// The object must come from `new`, and the caller must not use it after a null return, since it
// has then deleted itself.
HWND Dialog::ShowModeless(HWND owner) {
  HWND window = Create(owner, Kind::OwnModeless);
  if (!window) {
    delete this;
    return nullptr;
  }
  ShowWindow(window, SW_SHOW);
  return window;
}

namespace {

// Dialog units become pixels by the dialog font's size, which differs from
// one system to the next, while a frame may be fixed in pixels: the panel's
// controls are spread over the area it is given, keeping their places
// relative to one another. Pictures keep their own size.
void FitControls(HWND panel, const RECT& area) {
  RECT laid;
  GetClientRect(panel, &laid);
  // These sizes are the divisors below.
  if (laid.right <= 0 || laid.bottom <= 0) return;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (laid.right == width && laid.bottom == height) return;
  for (HWND control = GetWindow(panel, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
    const int left = MulDiv(r.left, width, laid.right), top = MulDiv(r.top, height, laid.bottom);
    wchar_t kind[16] = L"";
    GetClassNameW(control, kind, 16);
    const bool picture =
        lstrcmpiW(kind, L"Static") == 0 && (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
    // Both edges are scaled and then subtracted, so controls that touch still touch after
    // rounding. From a width of 400 to 500, a control from 100 to 180 goes to 125 to 225 and is
    // 100 wide.
    const int w = picture ? r.right - r.left : MulDiv(r.right, width, laid.right) - left;
    const int h = picture ? r.bottom - r.top : MulDiv(r.bottom, height, laid.bottom) - top;
    MoveWindow(control, left, top, w, h, FALSE);
  }
}

}  // namespace

HWND Dialog::CreateChild(HWND parent, const RECT& area) {
  HWND window = Create(parent, Kind::Child);
  if (!window) return nullptr;
  // Must run before the panel is resized: FitControls takes the current client area as the
  // template's layout, and afterwards it would measure the new size instead.
  FitControls(window, area);
  SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return window;
}

// Only a modal dialog passes `result` on. For the others the window is destroyed before this
// returns, and a ShowModeless object is deleted with it, so a handler must not touch its members
// after calling Close.
void Dialog::Close(INT_PTR result) {
  if (kind_ == Kind::Modal)
    EndDialog(window_, result);
  else
    DestroyWindow(window_);
}

std::wstring WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

std::wstring Dialog::ItemText(int id) const { return WindowText(Item(id)); }

void Dialog::SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(window_, id, text.c_str()); }

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    // Set before OnInit, so that Item and the other helpers already work there.
    self->window_ = window;
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->OnInit();
    return TRUE;
  }
  self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the default
  // handling.
  if (!self) return FALSE;
  // A handler that leaves this false has its result discarded.
  bool handled = false;
  INT_PTR result = 0;
  switch (message) {
    case WM_COMMAND:
      if (self->OnCommand(LOWORD(wParam), HIWORD(wParam))) return TRUE;
      if (LOWORD(wParam) == IDCANCEL && self->kind_ != Kind::Child) {
        self->Close(IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      result = self->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), handled);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, DWLP_USER, 0);
      // With window_ null, the destructor run by the delete below does not destroy the window
      // again.
      self->window_ = nullptr;
      if (self->kind_ == Kind::OwnModeless) delete self;
      return FALSE;
    default:
      result = self->OnMessage(message, wParam, lParam, handled);
      break;
  }
  if (!handled) return FALSE;
  // Colour messages return their brush itself; the rest report through DWLP_MSGRESULT.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return result;
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace win32_kit
