#pragma once
// After the settings are loaded (and the Palm Desktop libraries started):
// the installation itself, through the wizard or as a silent run, and the
// restart of the computer that it may need.
class TPalmInstaller;
class TInstallerUi;

namespace installer {

enum class TInstallationOutcome {
  Installed,      // done; a restart, if one was due, has been asked of Windows
  Cancelled,      // the person cancelled; no restart is offered
  Failed,         // the run failed and its reason has been shown (by the silent run, or by the wizard, then closed)
  RestartNeeded,  // done, but the restart that is due was declined or not allowed (`noRestart`)
};

// The silent run (silentMode without the user-selection and pre-installation
// overrides) chooses every HotSync user with the default choices, installs
// at once without a window, and shows only the post-installation page when
// asked; otherwise the wizard drives the run.
TInstallationOutcome ExecuteInstallation(TPalmInstaller& in, TInstallerUi& ui);

// The end of a finished installation: with `forceRebootAfterInstall` the
// "Reboot Needed" box and the restart; else with `rebootNeeded` the
// question, and the restart on Yes; with `forceRestart` the restart without
// the question. With `noRestart` neither box is shown and the restart that
// was due is the outcome. Raises what SetPrivilege and
// the restart raise.
TInstallationOutcome OfferRestart(TPalmInstaller& in, TInstallerUi& ui);

// The exit code deployment tools read for an outcome.
int ExitCodeFor(TInstallationOutcome outcome);

}  // namespace installer
