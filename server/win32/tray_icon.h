#pragma once
// The program's icon in the notification area, with its tool tip and
// balloon tips. Its notifications reach the owner window as kTrayMessage.
#include <windows.h>

#include <string>

namespace kadrel {

inline constexpr UINT kTrayMessage = 0x0414;

class TrayIcon {
public:
  TrayIcon() = default;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon() { Remove(); }

  bool Add(HWND owner, HICON icon, const std::wstring& tip);
  // Heading, information symbol and text, shown for 10 seconds.
  void ShowBalloon(const std::wstring& title, const std::wstring& text);
  void Remove();

private:
  NOTIFYICONDATAW Data() const;
  HWND owner_ = nullptr;
};

}  // namespace kadrel
