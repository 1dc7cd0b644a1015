#pragma once
// Starting a program from its shortcut file as the shell's Start menu does:
// the link's target with its arguments, in its working folder.
#include <string>

namespace demo_session {

// Prints the link's parts and "Started: PID <n>" once the program shows a
// window; 0, or 1 with the reason on stderr.
int StartShortcut(const std::wstring& linkFile);

}  // namespace demo_session
