#pragma once
// TFormAbout: product, version, the maker's e-mail contact and a few facts
// about this computer. Modeless and on top; every command opens another one.
#include <string>

#include "win32_kit/dialog.h"
#include "win32_kit/handles.h"

namespace kadrel {

class TFormAbout : public win32_kit::Dialog {
public:
  // The box frees itself when closed.
  static HWND Open(HWND owner, const std::wstring& contactAddress);

  // The three system lines, as shown.
  static std::wstring ComputerLine();
  static std::wstring UserLine();
  static std::wstring MemoryLine();

private:
  explicit TFormAbout(std::wstring contactAddress);
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

  std::wstring contact_;
  win32_kit::FontHandle boldFont_;
  win32_kit::FontHandle linkFont_;
  HBRUSH bandBrush_ = nullptr;
};

}  // namespace kadrel
