#include "installer/entry/win32/execute_installation.h"

#include <exception>

#include "installer/corvane_types.h"
#include "installer/entry/command_options.h"
#include "installer/installer_ui.h"
#include "installer/path_macros.h"
#include "installer/run_rules.h"
#include "installer/steps/win32/installation_run.h"
#include "installer/system/win32/user_rights.h"
#include "installer/user_choice.h"
#include "installer/wizard/win32/installation_wizard.h"

namespace installer {

namespace {

// A silent run shows nothing while it works, so there is nothing to cancel;
// the program's messages are still served between files.
class TSilentProgress : public TProgressView {
public:
  explicit TSilentProgress(TInstallerUi& ui) : ui_(ui) {}
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void StepProgressBack() override {}
  void ShowAction(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ProcessPendingEvents() override { ui_.ProcessPendingEvents(); }
  void ShowError(const std::string& text, const std::string& caption) override {
    ui_.ShowMessage(text, caption, TBoxIcon::Error);
  }
  bool CancelRequested() override { return false; }

private:
  TInstallerUi& ui_;
};

void Restart(TInstallerUi& ui) {
  SetPrivilege("SeShutdownPrivilege", true);
  ui.RestartComputer();
}

}  // namespace

TInstallationOutcome OfferRestart(TPalmInstaller& in, TInstallerUi& ui) {
  if (in.forceRebootAfterInstall) {
    if (in.noRestart) return TInstallationOutcome::RestartNeeded;
    ui.ShowMessage(
        "Installation successful.  Your computer needs to be rebooted to complete the installation. Press OK to proceed",
        "Reboot Needed", TBoxIcon::None, TBoxButtons::Ok);
    Restart(ui);
  } else if (in.rebootNeeded) {
    if (in.noRestart) return TInstallationOutcome::RestartNeeded;
    if (in.forceRestart) {
      Restart(ui);
      return TInstallationOutcome::Installed;
    }
    const TBoxAnswer answer = ui.ShowMessage(
        "Install successful.  Your computer needs to be rebooted to complete the installation.  Do you want to "
        "restart now?",
        "Reboot Needed", TBoxIcon::Question, TBoxButtons::YesNo);
    if (answer != TBoxAnswer::Yes) return TInstallationOutcome::RestartNeeded;
    Restart(ui);
  }
  return TInstallationOutcome::Installed;
}

TInstallationOutcome ExecuteInstallation(TPalmInstaller& in, TInstallerUi& ui) {
  in.WriteLog("executing installation");
  MacroFolders folders = in.loadFolders;
  folders.hotSyncFolder = in.hotSyncDirectory;
  in.installationDirectory = ExpandMacros(in.installationDirectory, MacroContext::InstallFolderAtRun, folders);

  // The wizard sets its own welcome texts from the product name.
  in.WriteLog("Creating form");
  TWizardOutcome wizard = TWizardOutcome::Finished;
  if (!in.silentMode || in.silentShowPreInstallMessage || in.silentShowUserSelection) {
    wizard = ShowInstallationWizard(in, ui, TWizardStart::Welcome, RunInstallation);
  } else {
    in.WriteLog("Silent mode with overrides");
    ChooseEveryUserCardFilesOnFirstCard(in);
    TSilentProgress progress(ui);
    try {
      const TRunOutcome run = RunInstallation(in, progress);
      if (run == TRunOutcome::Cancelled) return TInstallationOutcome::Cancelled;
      if (run == TRunOutcome::Failed) return TInstallationOutcome::Failed;
    } catch (const std::exception& e) {
      // Nobody watches a silent run: its failure must still be told, and
      // the exit code must say so.
      ui.ShowMessage(e.what(), "Corvane error", TBoxIcon::Error);
      return TInstallationOutcome::Failed;
    }
    if (in.silentShowPostInstallMessage)
      wizard = ShowInstallationWizard(in, ui, TWizardStart::PostInstallationMessage, RunInstallation);
  }
  if (wizard == TWizardOutcome::Cancelled)
    return in.runFailed ? TInstallationOutcome::Failed : TInstallationOutcome::Cancelled;
  // Closed on its closing message the wizard has installed the product: no
  // restart is offered then, but the exit code still tells of one that is due.
  if (wizard == TWizardOutcome::ClosedAfterRun) {
    if (in.runFailed) return TInstallationOutcome::Failed;
    return in.rebootNeeded || in.forceRebootAfterInstall ? TInstallationOutcome::RestartNeeded
                                                         : TInstallationOutcome::Installed;
  }
  // A run that went on past a failed step (the uninstall record) ends as
  // failed once the restart it may need has been offered.
  const TInstallationOutcome outcome = OfferRestart(in, ui);
  return in.runFailed && outcome == TInstallationOutcome::Installed ? TInstallationOutcome::Failed : outcome;
}

int ExitCodeFor(TInstallationOutcome outcome) {
  switch (outcome) {
    case TInstallationOutcome::Installed: return kExitInstalled;
    case TInstallationOutcome::Cancelled: return kExitCancelled;
    case TInstallationOutcome::Failed: return kExitFailed;
    case TInstallationOutcome::RestartNeeded: return kExitRestartNeeded;
  }
  return kExitFailed;
}

}  // namespace installer
