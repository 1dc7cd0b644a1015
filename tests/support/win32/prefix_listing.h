#pragma once
// Listings of what a Wine prefix holds, taken before and after an
// installation and its removal and compared line by line: every file and
// folder below a root (with each file's size and time of last change), and
// every key and value below some registry keys. A line names its path, so
// that a test can tell its own entries from those of the tests running
// beside it in the same prefix.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace testing_support {

using Listing = std::set<std::string>;

// "D <path>" for each folder and "F <path> <size> <time>" for each file
// below `root`, paths in lower case; the folders in `leftOut` (lower case,
// no trailing backslash) are not entered, except those within `keptIn`.
Listing ListFiles(const std::string& root, const std::vector<std::string>& leftOut,
                  const std::vector<std::string>& keptIn);

// "K <name>\<path>" for the key and each key below it, and
// "V <name>\<path>[<value>] = <data>" for each value (strings as they are,
// numbers in decimal, other data in hex), paths in lower case. `name`
// stands for the root in the lines. Nothing when the key is not there.
Listing ListRegistry(HKEY root, const std::string& name, const std::string& path);

// The lines of `after` that are not in `before`, each marked "+", and those
// of `before` missing in `after`, marked "-", the paths kept only when they
// hold one of `marks` (compared ignoring case).
std::vector<std::string> Differences(const Listing& before, const Listing& after,
                                     const std::vector<std::string>& marks);

}  // namespace testing_support
