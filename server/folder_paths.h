#pragma once
// Paths of the agents' folders. Paths are byte strings in the ANSI code
// page, used as given; the separator is the platform's own.
#include <string>
#include <string_view>
#include <vector>

namespace server {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

bool EndsWithSeparator(std::string_view path);
// The path with a separator at its end (a lone separator for an empty path).
std::string WithTrailingSeparator(std::string path);

// The files in `folder` (which ends with a separator) named `name` without
// regard to ASCII letter case: Windows names files that way itself, and the
// office software may write ARTICLE.DBF where we look for ARTICLE.dbf.
// The exact spelling comes first when it exists.
std::vector<std::string> FilesNamedIgnoringCase(const std::string& folder, std::string_view name);

}  // namespace server
