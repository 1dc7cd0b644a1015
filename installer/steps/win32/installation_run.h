#pragma once
// The installation run in its fixed order: the conduit engines, every
// chosen file for every chosen user, registry changes, the HotSync
// restart, the post-install programs and the uninstall record. Shown
// through a progress view: the wizard's progress page, or the silent run's.
#include <string>

class TPalmInstaller;

namespace installer {

class TProgressView {
public:
  virtual ~TProgressView() = default;
  virtual void SetProgressRange(int steps) = 0;  // the bar runs from 0 to `steps`
  virtual void StepProgress() = 0;
  virtual void ShowAction(const std::string& text) = 0;  // "Now installing ..."
  virtual void ShowStatus(const std::string& text) = 0;  // "Installing x... "
  virtual void ProcessPendingEvents() = 0;
  // The person asked to stop: the run ends after the current file.
  virtual bool CancelRequested() = 0;
};

enum class TRunOutcome { Completed, Cancelled };

// Raises what a step raises; what was changed before is still recorded for
// removal.
TRunOutcome RunInstallation(TPalmInstaller& in, TProgressView& progress);

}  // namespace installer
