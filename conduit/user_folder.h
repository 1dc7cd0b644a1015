#pragma once
// The one folder name below OutPath and InPath that a HotSync user's files
// live in. The user name comes from the handheld, so it may hold anything.
//
// A name that Windows can hold as one folder name is taken as it stands, so
// that the office finds the folder under the user's own name. A name it
// cannot hold is escaped: each byte that makes it unusable, and every '%'
// in it, is written as '%' and two hex digits:
//
//   control bytes, \ / : * ? " < > |            anywhere
//   a dot or a blank                            at the end ("..", "a.")
//   the first letter of a device name           CON, PRN, AUX, NUL,
//                                               COM0-9, LPT0-9, CONIN$,
//                                               CONOUT$, with or without
//                                               an extension
//
// Two users never share a folder. An escaped name always holds a '%' escape
// and reads back to the user's name, so escaped names differ whenever the
// users' names do. A usable name could still read exactly like the escape
// of another user's name ("%2E" is what "." becomes): such a look-alike,
// and only such a one, is escaped as well ("%252E"), so that no kept name is
// ever an escape. Hex digits and letters are compared without regard to
// case, as Windows compares folder names; names that differ only in the case
// of their letters are kept as they stand and are one folder on Windows, as
// the file system there makes them.
//
// The result is one folder name that can reach no other place, the same on
// every platform.
#include <string>
#include <string_view>

namespace conduit {

// Requires a name that is not empty.
std::string FolderNameForUser(std::string_view userName);

}  // namespace conduit
