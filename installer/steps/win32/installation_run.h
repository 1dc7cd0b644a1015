#pragma once
// The installation run in its fixed order: the conduit engines, every
// chosen file for every chosen user, registry changes, the HotSync
// restart, the post-install programs and the uninstall record. Shown
// through a progress view: the wizard's progress page, or the silent run's.
#include "installer/progress_view.h"

namespace installer {

// Raises what a step raises; what was changed before is still recorded for
// removal.
TRunOutcome RunInstallation(TPalmInstaller& in, TProgressView& progress);

}  // namespace installer
