#pragma once
// The installation folder's macros as they are replaced while the settings
// are loaded: "$SYSDIR\", "$WINDIR\", "$PROGFILESDIR\"; then, only when the
// text holds "$HOTSYNCDIR" in any letter case, "$HOTSYNCDIR\" and
// "$HOTSYNCDIR" by the folder `hotSyncFolder` gives (asked for at most
// once); then the first three without their backslash. Every replacement
// ignores letter case and takes every occurrence; each folder is written
// with exactly one trailing backslash. Other macros stay as they are (the
// run expands the folder again when it starts).
#include <functional>
#include <string>

#include "installer/corvane_types.h"

std::string ExpandInstallationFolderAtLoad(const std::string& text, const TLoadFolders& folders,
                                           const std::function<std::string()>& hotSyncFolder);

// Every occurrence of `macro` in `text`, in any ASCII letter case, replaced
// by `value`.
std::string ReplaceAllIgnoringCase(const std::string& text, const std::string& macro, const std::string& value);

// The folder with exactly one trailing backslash.
std::string WithOneBackslash(std::string folder);
