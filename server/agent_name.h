#pragma once
// The agent name from the greeting names one folder below the work folder
// and nothing else.
#include <string_view>

namespace server {

// False for names that could reach another place or that Windows would not
// keep as they are: empty, "." and "..", names with a path separator, a
// colon, a control byte or a character Windows forbids in file names,
// device names (CON, NUL, COM1 ... with or without an extension) and names
// ending in a dot or a blank. The same rules hold on every platform, so a
// folder tree behaves alike wherever it is served from.
bool IsUsableFolderName(std::string_view name);

}  // namespace server
