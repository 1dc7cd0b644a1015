#pragma once
// Version numbers from a file's fixed version information (its VERSIONINFO
// resource), and the comparison the installer makes before replacing a
// file.
#include <optional>
#include <string>

#include "installer/file_version.h"

namespace installer {

// Raises Exception "Can't get file version information for " + path when
// the file is missing or has no version information.
FileVersion GetFileVersionNumbers(const std::string& path);

// The same without raising: nothing when the file is missing or has no
// version information.
std::optional<FileVersion> FindFileVersionNumbers(const std::string& path);

// "major.minor.release.build"; raises as GetFileVersionNumbers.
std::string GetFileVersionText(const std::string& path);

// True when the target does not exist or the source's version is higher.
// Raises as GetFileVersionNumbers when either existing file has none.
bool IsNewerVersion(const std::string& sourcePath, const std::string& targetPath);

}  // namespace installer
