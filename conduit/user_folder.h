#pragma once
// The one folder name below OutPath and InPath that a HotSync user's files
// live in. The user name comes from the handheld, so it may hold anything:
// a name that is a usable folder name on Windows is taken as it stands;
// otherwise each byte that would make it unusable is written as '%' and two
// hex digits:
//
//   control bytes, \ / : * ? " < > | and % itself   anywhere
//   a dot or a blank                                at the end ("..", "a.")
//   the first letter of a device name               CON, PRN, AUX, NUL,
//                                                   COM0-9, LPT0-9, CONIN$,
//                                                   CONOUT$, with or without
//                                                   an extension
//
// The result is one folder name that can reach no other place, the same on
// every platform, and two different user names never share a folder.
#include <string>
#include <string_view>

namespace conduit {

// Requires a name that is not empty.
std::string FolderNameForUser(std::string_view userName);

}  // namespace conduit
