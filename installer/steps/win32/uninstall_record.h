#pragma once
// Finishing the uninstall record at the end of an installation: saved in
// the system folder, the installer's copy beside it, and the product's
// entry in the Windows programs list.
class TPalmInstaller;
class TInstallerUi;

namespace installer {

// Does nothing when no file for the PC was chosen. Otherwise records the
// Conduit Manager's keys of the installed conduits and the programs-list
// entry, saves the record as "<system folder>\<product>.unN" (the first N
// free), writes the programs-list entry naming it and copies the installer
// into the system folder, counting the copy as shared. A step that fails is
// shown through `ui` ("Corvane Error") and the later steps are still made,
// so that whatever can be saved is. Raises only when the record text itself
// cannot be parsed, before anything is written.
void WriteUninstallRecord(TPalmInstaller& in, TInstallerUi& ui);

// The same for a caller without message boxes (the installation run): the
// steps that failed are reported together, after every later step was made,
// as one EInstallationError holding their messages, one a line.
void WriteUninstallRecord(TPalmInstaller& in);

}  // namespace installer
