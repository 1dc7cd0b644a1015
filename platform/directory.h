#pragma once
// Folders: making a folder together with every missing folder above it,
// the folders inside one, and the folder for short-lived files.
#include <string>
#include <vector>

namespace platform {

// Creates the folder and every missing folder above it; a folder that is
// already there (or is made meanwhile by someone else) is fine. Raises
// ESystemError naming the folder that could not be made, with the code of
// that creation itself.
void MakeDirectories(const std::string& path);

// The names of the folders directly inside `folder` (ANSI, as the programs
// build paths), in no particular order, without "." and "..". Empty when
// the folder is missing or cannot be read.
std::vector<std::string> SubfolderNames(const std::string& folder);

// The folder for short-lived files, ending with a separator: the system's
// own on Windows, TMPDIR or /tmp elsewhere.
std::string TemporaryFolder();

namespace detail {
// Implemented per platform: makes one folder whose parent exists; 0 or the
// system's error code.
int CreateOneDirectory(const std::string& path);
}  // namespace detail

}  // namespace platform
