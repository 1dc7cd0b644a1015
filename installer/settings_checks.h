#pragma once
// Values of the settings document that would let an installation go wrong
// only after files were copied: refused before anything is changed.
#include <string>
#include <string_view>

#include "installer/path_macros.h"

namespace installer {

// The longest product name: the Uninstall key's name is at most 255
// characters, and the record "<system folder>\<name>.unN" must stay a path
// Windows can open (below 260 characters).
inline constexpr std::size_t kMaxProductNameLength = 200;

// Why `name` cannot name the uninstall record file in the system folder
// and the product's Uninstall key, or empty when it can: a character a file
// name may not hold (/ : * ? < > | " and the backslash, which would reach
// another folder or key), a control character, a trailing blank or full
// stop (Windows drops them from a file name), or a name too long.
std::string ProductNameFault(std::string_view name);

// A Windows path that does not depend on the current folder or drive: a
// drive letter, a colon and a backslash, or a share ("\\server\share").
bool IsFullWindowsPath(std::string_view path);

// True when `destination` names a folder known only once the run starts
// ($USERINSTALLDIR, $HOTSYNCDIR, $PALMUSERDIR, any letter case).
bool NamesRunTimeFolder(std::string_view destination);

// Raises Exception naming the file, the destination as written and what it
// expands to, when a PC destination is empty or not a full path after its
// macros are expanded with `folders`; "$PALMUSERDIR" counts as a full
// folder (it becomes one per user). Handheld destinations pass.
void CheckDestination(const std::string& fileName, const std::string& destination, const MacroFolders& folders);

}  // namespace installer
