#pragma once
// The installer's real user interface: Windows message boxes (the model's
// ANSI texts turned into UTF-16 at this edge), the thread's pending window
// messages, and a forced restart of Windows.
#include "installer/installer_ui.h"

namespace installer {

class TWindowsInstallerUi : public TInstallerUi {
public:
  // Owned by the active window of this thread, if any, so that a box asked
  // during the wizard stays in front of it.
  TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                         TBoxButtons buttons = TBoxButtons::Ok) override;
  void ProcessPendingEvents() override;
  // ExitWindowsEx with EWX_REBOOT | EWX_FORCE; raises Exception with the
  // system's text when Windows refuses.
  void RestartComputer() override;
};

}  // namespace installer
