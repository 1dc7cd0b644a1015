// Steps of the run that this build does not have yet: each says so instead
// of doing nothing.
#include "installer/installation_error.h"
#include "installer/win32/installation_wizard.h"

namespace installer {

TWizardOutcome ShowInstallationWizard(TPalmInstaller&, TInstallerUi&, TWizardStart) {
  throw EInstallationError("ShowInstallationWizard is not available in this build");
}

}  // namespace installer
