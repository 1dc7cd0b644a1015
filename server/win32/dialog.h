#pragma once
// Base of the program's dialogs: owns the dialog procedure and routes the
// messages to the derived class. A dialog is modal (ShowModal) or modeless
// (ShowModeless; it then deletes itself when it closes).
#include <windows.h>

#include <string>

namespace kadrel {

class Dialog {
public:
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  virtual ~Dialog() = default;

  INT_PTR ShowModal(HWND owner);
  // The dialog frees itself when it is closed.
  HWND ShowModeless(HWND owner);
  HWND Handle() const { return window_; }

protected:
  explicit Dialog(int templateId) : templateId_(templateId) {}

  virtual void OnInit() {}
  // True when the command was handled.
  virtual bool OnCommand(int id, int notification) { return false; }
  // Other messages; set `handled` to stop the default handling.
  virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) { return 0; }

  void Close(INT_PTR result);
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::wstring ItemText(int id) const;
  void SetItemText(int id, const std::wstring& text) const;

private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND window_ = nullptr;
  bool modeless_ = false;
};

}  // namespace kadrel
