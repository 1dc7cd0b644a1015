#pragma once
// What an installation run shows while it works, and how it ends: the
// wizard's progress page and the silent run's view both take the run
// through this, so that the wizard need not know the run that the entry
// hands it.
#include <functional>
#include <string>

class TPalmInstaller;

namespace installer {

class TProgressView {
public:
  virtual ~TProgressView() = default;
  virtual void SetProgressRange(int steps) = 0;  // the bar runs from 0 to `steps`
  virtual void StepProgress() = 0;
  virtual void StepProgressBack() = 0;  // the undo going back over the files
  virtual void ShowAction(const std::string& text) = 0;  // "Now installing ..."
  virtual void ShowStatus(const std::string& text) = 0;  // "Installing x... "
  virtual void ProcessPendingEvents() = 0;
  // A failure the run tells the person about and then goes on: a box with
  // the error icon, answered with OK.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
  // The person asked to stop: the run ends at the next safe point (after
  // the current file, or by no longer waiting for a program it started)
  // and is taken back.
  virtual bool CancelRequested() = 0;
};

// Failed: a step failed, was told through the view and the run was taken
// back (a step that raises is taken back and the failure raised again).
enum class TRunOutcome { Completed, Cancelled, Failed };

// An installation run over the model, shown through a progress view.
using TRunner = std::function<TRunOutcome(TPalmInstaller&, TProgressView&)>;

}  // namespace installer
