#pragma once
// What loading the settings asks of the operating system beyond files and
// the decimal separator: the folders the installation folder's macros name,
// and the keyboard layout's key for a shortcut character.
#include <cstdint>
#include <string>

#include "installer/path_macros.h"

namespace installer {

// The system, Windows and Program Files folders. Linux has no Windows
// folders: there they stay empty until a test sets them.
MacroFolders HostMacroFolders();

// The virtual-key code of the key that types `c` in the current keyboard
// layout, 0 when no key does. Linux, without a Windows layout, maps letters
// and digits to their codes (which equal the upper-case character) as every
// Windows layout with Latin letters does, and nothing else.
std::uint8_t HotKeyForCharacter(char c);

// The version of a program file from its fixed version information, as four
// numbers joined by full stops. Raises Exception "Can't get file version
// information for " + path when it has none (always on Linux, whose
// programs carry none).
std::string ProgramFileVersion(const std::string& path);

}  // namespace installer
