#pragma once
// The installation files marked to run after the installation.
class TPalmInstaller;

namespace installer {

void RunPostInstallPrograms(TPalmInstaller& in);

}  // namespace installer
