/*
 * Ties a dialog object to its Win32 window. Both Show methods pass the object as the creation
 * parameter; Procedure stores it in the window at WM_INITDIALOG and hands later messages to the
 * virtual methods. A modeless dialog must be created with new, since WM_NCDESTROY deletes it,
 * while a modal one stays with its caller.
 */
#include "server/win32/dialog.h"

namespace kadrel {

INT_PTR Dialog::ShowModal(HWND owner) {
  modeless_ = false;
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner, Procedure,
                         reinterpret_cast<LPARAM>(this));
}

HWND Dialog::ShowModeless(HWND owner) {
  modeless_ = true;
  HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner, Procedure,
                                   reinterpret_cast<LPARAM>(this));
  if (!window) {
    delete this;
    return nullptr;
  }
  ShowWindow(window, SW_SHOW);
  return window;
}

// For a modeless dialog DestroyWindow delivers WM_NCDESTROY before it returns, so the object is
// gone by then: touch no member after Close. The result reaches a caller only from a modal dialog.
void Dialog::Close(INT_PTR result) {
  if (modeless_)
    DestroyWindow(window_);
  else
    EndDialog(window_, result);
}

std::wstring Dialog::ItemText(int id) const {
  HWND item = Item(id);
  int length = GetWindowTextLengthW(item);
  // The length leaves out the null that GetWindowTextW writes, so the buffer is one longer and is
  // cut back afterwards.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(item, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void Dialog::SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(window_, id, text.c_str()); }

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    self->window_ = window;
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->OnInit();
    return TRUE;
  }
  self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG has stored the object.
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (self->OnCommand(LOWORD(wParam), HIWORD(wParam))) return TRUE;
      if (LOWORD(wParam) == IDCANCEL) {
        self->Close(IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, DWLP_USER, 0);
      if (self->modeless_) delete self;
      return FALSE;
    default: {
      bool handled = false;
      INT_PTR result = self->OnMessage(message, wParam, lParam, handled);
      if (!handled) return FALSE;
      // Colour messages return their brush itself; the rest report through DWLP_MSGRESULT.
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return result;
      SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
      return TRUE;
    }
  }
}

}  // namespace kadrel
