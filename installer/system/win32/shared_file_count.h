#pragma once
// Reference counts of shared files, kept where Windows keeps them: a DWORD
// named by the file's full path under
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs,
// counting the installations that use the file.
#include <cstdint>
#include <optional>
#include <string>

namespace installer {

// Adds one to the file's count, creating the key when missing; a file not
// yet counted gets 1.
void IncrementSharedFileCount(const std::string& path);

// A count above 1 is lowered by one: kFileDone. A count of 1 or less, or
// none at all, means nobody else uses the file: it is deleted
// (DeleteFileOrSchedule, whose result is returned) and its count removed.
int DecrementSharedFileCount(const std::string& path);

// A count above 1 is lowered by one; the file and any lower count stay. For
// an installation that hands its use of the file on to the installation
// replacing it, which has counted the file again.
void LowerSharedFileCount(const std::string& path);

// The file's count; nothing when it is not counted.
std::optional<std::uint32_t> SharedFileCount(const std::string& path);

}  // namespace installer
