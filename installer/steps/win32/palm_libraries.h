#pragma once
// Starting the Palm Desktop libraries: loading them from the HotSync
// folder, binding their calls and listing the HotSync users.
class TPalmInstaller;
class TInstallerUi;

namespace installer {

// Loads, binds and lists. On failure shows the reason and returns false:
// the program must end.
bool InitLibraries(TPalmInstaller& in, TInstallerUi& ui);

// Raise EConduitRegistryError.
void BindLibraryFunctions(TPalmInstaller& in);
void LoadHotSyncUsers(TPalmInstaller& in);

}  // namespace installer
