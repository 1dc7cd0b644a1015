#pragma once
// Base of the wizard's windows: owns the dialog procedure and routes the
// messages to the derived class. The wizard itself is a modal dialog (or a
// modeless one, for tests that drive it from their own message loop); its
// panels are child dialogs placed inside it. The owner of the object owns
// it: closing the window never deletes the object.
#include <windows.h>

#include <string>

namespace installer {

class WizardDialog {
public:
  WizardDialog(const WizardDialog&) = delete;
  WizardDialog& operator=(const WizardDialog&) = delete;
  virtual ~WizardDialog();

  INT_PTR ShowModal(HWND owner);
  HWND OpenModeless(HWND owner);
  // As a panel inside `parent`, at `area` (client pixels of the parent), hidden.
  HWND CreateChild(HWND parent, const RECT& area);
  HWND Handle() const { return window_; }

protected:
  explicit WizardDialog(int templateId) : templateId_(templateId) {}

  virtual void OnInit() {}
  // True when the command was handled.
  virtual bool OnCommand(int id, int notification, HWND control) { return false; }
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
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND window_ = nullptr;
  bool modal_ = false;
};

// The text of any window.
std::wstring WindowText(HWND window);

}  // namespace installer
