// Stands in for the steps the wizard calls that are not in this build yet;
// each says so rather than doing nothing.
#include "installer/installation_error.h"
#include "installer/win32/installation_run.h"

namespace installer {

TRunOutcome RunInstallation(TPalmInstaller&, TProgressView&) {
  throw EInstallationError("RunInstallation is not available in this build");
}

}  // namespace installer
