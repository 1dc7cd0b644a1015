#pragma once
// Walking a folder path up to what exists: which folder an installation
// creates first (so that the uninstaller removes exactly that), and where a
// folder browser may start.
#include <string>
#include <vector>

namespace installer {

// After dropping a trailing separator: the path itself when it exists or is
// shorter than 3 characters; otherwise the outermost folder of the path
// that does not exist yet (walking up until the parent exists).
std::string FirstMissingFolder(const std::string& path);

// Every folder of the path that does not exist yet, the innermost first and
// FirstMissingFolder last; empty when the path exists (or is shorter than 3
// characters). A trailing separator is dropped.
std::vector<std::string> MissingFolders(const std::string& path);

// The path, or its nearest ancestor, that exists as a folder; empty when
// none does.
std::string NearestExistingFolder(const std::string& path);

}  // namespace installer
