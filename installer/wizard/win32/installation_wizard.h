#pragma once
// The installation wizard: the pages that walk the person through the
// installation, whose progress page performs the installation run it is
// given.
#include "installer/progress_view.h"

class TPalmInstaller;
class TInstallerUi;

namespace installer {

enum class TWizardOutcome {
  Finished,
  Cancelled,
  // Cancel on the closing message, after a whole run: the product is
  // installed, but the person has turned the restart down with the window.
  ClosedAfterRun,
};

enum class TWizardStart {
  Welcome,                  // the whole wizard
  PostInstallationMessage,  // after a silent run, only its closing page
};

// Shows the wizard modally until the person finishes or cancels it.
TWizardOutcome ShowInstallationWizard(TPalmInstaller& in, TInstallerUi& ui, TWizardStart start, TRunner run);

}  // namespace installer
