#pragma once
// Where the Conduit Manager lists its conduits: the key below
// HKEY_CURRENT_USER that InstAide.dll of the HotSync folder names in its
// string resource 30060, for FindConduitRegistryKey.
#include <string>

namespace installer {

// Raises EConduitRegistryError naming the library and the reason when the
// library cannot be opened or carries no such string.
std::string ConduitListKeyPath(const std::string& hotSyncDirectory);

}  // namespace installer
