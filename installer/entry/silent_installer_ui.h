#pragma once
// The user interface of a run started with "/silent": nobody is there to
// read a box, so each one becomes a line of the install log ("caption:
// text", its line breaks turned into spaces) and is answered as its
// default: OK, or No to a question (a restart is then left to the exit
// code). The restart itself and the serving of window messages are the
// wrapped interface's.
#include <string>

#include "installer/installer_ui.h"

namespace installer {

class TSilentInstallerUi : public TInstallerUi {
public:
  TSilentInstallerUi(TInstallerUi& restarting, std::string logPath)
      : restarting_(restarting), logPath_(std::move(logPath)) {}
  // Never raises: a log that cannot be written must not turn into a box;
  // the exit code still tells.
  TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                         TBoxButtons buttons = TBoxButtons::Ok) override;
  void ProcessPendingEvents() override { restarting_.ProcessPendingEvents(); }
  void RestartComputer() override { restarting_.RestartComputer(); }

private:
  TInstallerUi& restarting_;
  std::string logPath_;
};

// The box as one log line.
std::string SilentLogLine(const std::string& text, const std::string& caption);

}  // namespace installer
