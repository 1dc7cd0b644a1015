#pragma once
// Base of every dialog of the Win32 programs: owns the dialog procedure and
// routes the messages to the derived class. A dialog is modal (ShowModal),
// modeless and owned by whoever holds the object (OpenModeless: closing the
// window never deletes the object), modeless and its own (ShowModeless: it
// frees itself when its window goes), or a panel placed inside another
// window (CreateChild). A "Cancel" (or Esc) that a window of its own leaves
// unhandled closes it; a panel leaves it to its parent.
#include <windows.h>

#include <string>

namespace win32_kit {

class Dialog {
public:
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  virtual ~Dialog();

  INT_PTR ShowModal(HWND owner);
  HWND OpenModeless(HWND owner);
  // Shown at once; the dialog frees itself when it is closed (also when its
  // window cannot be made).
  HWND ShowModeless(HWND owner);
  // As a panel inside `parent`, at `area` (client pixels of the parent), hidden.
  HWND CreateChild(HWND parent, const RECT& area);
  HWND Handle() const { return window_; }

protected:
  explicit Dialog(int templateId) : templateId_(templateId) {}

  virtual void OnInit() {}
  // True when the command was handled.
  virtual bool OnCommand(int id, int notification) { return false; }
  virtual LRESULT OnNotify(const NMHDR& header, bool& handled) { return 0; }
  // Other messages; set `handled` to stop the default handling.
  virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) { return 0; }

  void Close(INT_PTR result);
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::wstring ItemText(int id) const;
  void SetItemText(int id, const std::wstring& text) const;
  void ShowItem(int id, bool show) const { ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }
  void EnableItem(int id, bool enable) const { EnableWindow(Item(id), enable); }

private:
  enum class Kind { Modal, Modeless, OwnModeless, Child };

  HWND Create(HWND parent, Kind kind);
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND window_ = nullptr;
  Kind kind_ = Kind::Modal;
};

// The text of any window.
std::wstring WindowText(HWND window);

}  // namespace win32_kit
