#pragma once
// What loading the settings asks of the operating system beyond files and
// the decimal separator: the folders the installation folder's macros name,
// the keyboard layout's key for a shortcut character, and the Conduit
// Manager's call.
#include <cstdint>

#include "installer/path_macros.h"

// The system, Windows and Program Files folders. Linux has no Windows
// folders: there they stay empty until a test sets them.
installer::MacroFolders HostMacroFolders();

// The virtual-key code of the key that types `c` in the current keyboard
// layout, 0 when no key does. Linux, without a Windows layout, maps letters
// and digits to their codes (which equal the upper-case character) as every
// Windows layout with Latin letters does, and nothing else.
std::uint8_t HotKeyForCharacter(char c);

// The Conduit Manager's call that gives the HotSync program's path: a buffer
// and its size in bytes, 0 for success.
#ifdef _WIN32
#define CORVANE_PALM_CALL __stdcall
#else
#define CORVANE_PALM_CALL
#endif
using CmGetHotSyncExecPathFunction = std::int32_t(CORVANE_PALM_CALL*)(char* path, std::int32_t* size);
