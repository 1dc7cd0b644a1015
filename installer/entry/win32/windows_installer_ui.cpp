#include "installer/entry/win32/windows_installer_ui.h"

#include <windows.h>

#include <string>

#include "platform/exception.h"
#include "platform/file.h"
#include "platform/wide_text.h"

namespace installer {

namespace {

UINT IconFlag(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Error: return MB_ICONERROR;
    case TBoxIcon::Warning: return MB_ICONWARNING;
    case TBoxIcon::Question: return MB_ICONQUESTION;
    case TBoxIcon::Information: return MB_ICONINFORMATION;
    case TBoxIcon::None: break;
  }
  return 0;
}

}  // namespace

TBoxAnswer TWindowsInstallerUi::ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                                            TBoxButtons buttons) {
  UINT flags = IconFlag(icon) | MB_SETFOREGROUND;
  if (buttons == TBoxButtons::YesNo) flags |= MB_YESNO;
  if (buttons == TBoxButtons::YesNoDefaultNo) flags |= MB_YESNO | MB_DEFBUTTON2;
  const int answer = MessageBoxW(GetActiveWindow(), platform::Wide(text).c_str(), platform::Wide(caption).c_str(), flags);
  if (answer == IDYES) return TBoxAnswer::Yes;
  if (answer == IDNO) return TBoxAnswer::No;
  return TBoxAnswer::Ok;
}

void TWindowsInstallerUi::ProcessPendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit request belongs to the loop that runs the program; leave it
    // for that loop to see.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TWindowsInstallerUi::RestartComputer() {
  if (!ExitWindowsEx(EWX_REBOOT | EWX_FORCE, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                                 SHTDN_REASON_FLAG_PLANNED))
    throw Exception(platform::SystemErrorText(static_cast<int>(GetLastError())));
}

}  // namespace installer
