#pragma once
// Finishing the uninstall record at the end of an installation: saved in
// the system folder, the installer's copy beside it, and the product's
// entry in the Windows programs list.
class TPalmInstaller;

namespace installer {

void WriteUninstallRecord(TPalmInstaller& in);

}  // namespace installer
