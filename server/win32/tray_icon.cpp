/*
 * Adds, changes and removes one notification area icon through Shell_NotifyIconW. owner_ is set
 * only while the icon is there, so ShowBalloon and Remove do nothing before a successful Add or
 * after Remove.
 */
#include "server/win32/tray_icon.h"

#include <shellapi.h>

#include <cwchar>

namespace kadrel {

// The shell knows an icon by its window and ID, so changing and deleting must start from the same
// pair as adding.
NOTIFYICONDATAW TrayIcon::Data() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = 1;
  return data;
}

bool TrayIcon::Add(HWND owner, HICON icon, const std::wstring& tip) {
  Remove();
  owner_ = owner;
  NOTIFYICONDATAW data = Data();
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon;
  // One element is left out of the count: the zeroed structure then still ends a cut tip.
  wcsncpy(data.szTip, tip.c_str(), sizeof data.szTip / sizeof data.szTip[0] - 1);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) {
    owner_ = nullptr;
    return false;
  }
  return true;
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
  if (!owner_) return;
  NOTIFYICONDATAW data = Data();
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_INFO;
  data.uTimeout = 10000;
  wcsncpy(data.szInfoTitle, title.c_str(), sizeof data.szInfoTitle / sizeof data.szInfoTitle[0] - 1);
  wcsncpy(data.szInfo, text.c_str(), sizeof data.szInfo / sizeof data.szInfo[0] - 1);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Remove() {
  if (!owner_) return;
  NOTIFYICONDATAW data = Data();
  Shell_NotifyIconW(NIM_DELETE, &data);
  owner_ = nullptr;
}

}  // namespace kadrel
