#pragma once
// The installation run in its fixed order: the conduit engines, every
// chosen file for every chosen user, registry changes, the HotSync
// restart, the post-install programs and the uninstall record. Shown
// through a progress view: the wizard's progress page, or the silent run's.
#include "installer/progress_view.h"

namespace installer {

// A run that a step fails or the person cancels is taken back first
// (its journal played, see run_undo.h), and then raises what the step
// raised, or ends Cancelled, or Failed when the record could not be
// written (told through the view). Only a Completed run leaves a record.
TRunOutcome RunInstallation(TPalmInstaller& in, TProgressView& progress);

}  // namespace installer
