#pragma once
// Paths as the programs build them: byte strings in the ANSI code page,
// joined with the platform's own separator. Windows also takes '/' between
// folders, so there both count as separators; Linux knows only '/'.
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

bool IsPathSeparator(char c);
bool EndsWithSeparator(std::string_view path);

// The path with a separator at its end, added only when it has none; an
// empty path becomes a lone separator.
std::string WithTrailingSeparator(std::string path);

// The path without the separators at its end; a lone separator (the root)
// stays as it is.
std::string WithoutTrailingSeparators(std::string path);

// True for a path that does not depend on the current folder: on Windows
// one that starts at a drive ("C:..."), a share or the current drive's root;
// on Linux one that starts at "/". False for an empty path.
bool IsFullPath(std::string_view path);

// The folder above `path` (without a trailing separator), or empty when
// `path` is a root or a bare name.
std::string ParentFolder(const std::string& path);

// The last part of `path`, after its last separator: the file's own name.
std::string FileNameOf(const std::string& path);

}  // namespace platform
