#pragma once
// The macros of the paths an installation run expands (file destinations,
// shortcut folders and icons, the Java conduit class path) with the folders
// of this run: the host's system and Windows folders, the HotSync folder
// and the installation folder as finally chosen.
#include <string>
#include <string_view>

#include "installer/path_macros.h"

class TPalmInstaller;

namespace installer {

MacroFolders RunMacroFolders(const TPalmInstaller& in);
std::string ExpandInstalledPath(const TPalmInstaller& in, std::string_view text);

// Raises Exception (CheckDestination) for the first PC file the run would
// install whose destination is not a full path with this run's folders;
// called before the run changes anything.
void CheckRunDestinations(const TPalmInstaller& in);

}  // namespace installer
