#pragma once
// The Windows folders the installer puts files in and expands its macros
// to, as the system reports them (up to 260 characters; an empty text when
// the system cannot tell).
#include <string>

#include "installer/path_macros.h"

namespace installer {

std::string GetSystemFolder();
std::string GetWindowsFolder();
std::string GetTempFolder();
// "ProgramFilesDir" of HKLM\Software\Microsoft\Windows\CurrentVersion.
std::string GetProgramFilesFolder();
// The all-users Start menu programs folder, or the current user's when that
// cannot be found; trimmed of blanks.
std::string GetProgramsMenuFolder();

// The system, Windows and Program Files folders for the macros; the HotSync
// and installation folders are the caller's to fill.
MacroFolders SystemMacroFolders();

}  // namespace installer
