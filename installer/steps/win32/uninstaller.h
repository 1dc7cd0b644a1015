#pragma once
// Playing an uninstall record back: undoing what the installation did, and
// the closing message.
#include <string>

class TPalmInstaller;
class TInstallerUi;

namespace installer {

// True when the computer needs a restart to finish and it was not done
// (declined, or the run was told never to restart).
bool Uninstall(TPalmInstaller& in, const std::string& recordPath, TInstallerUi& ui);

}  // namespace installer
