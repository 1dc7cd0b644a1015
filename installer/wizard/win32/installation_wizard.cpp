#include "installer/wizard/win32/installation_wizard.h"

#include <windows.h>

#include <utility>

#include "installer/installation_error.h"
#include "installer/wizard/win32/wizard_window.h"

namespace installer {

TWizardOutcome ShowInstallationWizard(TPalmInstaller& in, TInstallerUi& ui, TWizardStart start, TRunner run) {
  TfrmInstallationWizard wizard(&in, ui, start, std::move(run));
  if (wizard.ShowModal(nullptr) == -1)
    throw EInstallationError("The installation wizard cannot open its window (error " + std::to_string(GetLastError()) +
                             ")");
  return wizard.Outcome();
}

}  // namespace installer
