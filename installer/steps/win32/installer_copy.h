#pragma once
// The installer's own program file and its copy in the system folder: the
// writer of the uninstall record puts the copy there and counts it as
// shared, the uninstall command names it, and the player lowers that same
// count, wherever the player itself was started from.
#include <string>

class TPalmInstaller;

namespace installer {

// `in.installerPath`, or the running program's file when that is empty.
std::string InstallerProgramPath(const TPalmInstaller& in);

// The system folder, a backslash and the installer's file name.
std::string InstallerCopyPath(const TPalmInstaller& in);

}  // namespace installer
