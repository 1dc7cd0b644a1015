#pragma once
// Folder paths of the conduit: byte strings in the ANSI code page, used as
// given, with the platform's own separator.
#include <string>
#include <string_view>

namespace conduit {

#ifdef _WIN32
inline constexpr char kPathDelimiter = '\\';
#else
inline constexpr char kPathDelimiter = '/';
#endif

bool IsPathDelimiter(char c);
// The path with a delimiter at its end, added only when it has none.
std::string WithTrailingDelimiter(std::string path);

// Creates the folder and every missing folder above it. Raises ESystemError
// naming the folder that could not be made.
void ForceDirectories(const std::string& path);

}  // namespace conduit
