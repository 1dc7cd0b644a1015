#pragma once
// The Conduit Manager library, the first Palm Desktop library the installer
// loads (while reading the settings, or when starting the libraries), and
// the HotSync program's folder it knows.
#include <string>

class TPalmInstaller;

namespace installer {

// Loads `condMgrPath` unless it is loaded already and binds
// CmGetHotSyncExecPath. Raises EConduitRegistryError "Problem calling
// intial library".
void LoadConduitManager(TPalmInstaller& in);

// The folder of the HotSync program the Conduit Manager names, ending with
// a separator; empty when it names none, or one that does not exist.
std::string AskHotSyncFolder(const TPalmInstaller& in);

}  // namespace installer
