#pragma once
// The rights the installer needs: administrators and power users may
// install; a restart needs the shutdown privilege switched on first.
// Only the NT family is supported, so there is no other platform to allow.
#include <string>

namespace installer {

// Always true: the installer runs on the NT family only.
bool IsWindowsNT();

// True when the current thread's access token (or the process token when
// the thread has none) lists the built-in Administrators (S-1-5-32-544) or
// Power Users (S-1-5-32-547) group for use; an entry marked deny-only, as
// in a restricted token, does not count. False when the token cannot be
// opened or read.
bool IsAdminOrPowerUser();

// Enables or disables the named privilege ("SeShutdownPrivilege") in the
// process token. Returns true when the system reports no error; raises
// Exception with the system's text otherwise (a privilege the token does
// not hold among them).
bool SetPrivilege(const std::string& name, bool enable);

}  // namespace installer
