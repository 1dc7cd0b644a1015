#pragma once
// TFormAbout: product, version, the maker's e-mail contact and a few facts
// about this computer. Modeless and on top; every command opens another one.
#include <string>

#include "server/win32/dialog.h"
#include "server/win32/win_handles.h"

namespace kadrel {

class TFormAbout : public Dialog {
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
  FontHandle boldFont_;
  FontHandle linkFont_;
  HBRUSH bandBrush_ = nullptr;
};

}  // namespace kadrel
