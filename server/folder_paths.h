#pragma once
// Paths of the agents' folders. Paths are byte strings in the ANSI code
// page, used as given; the separator is the platform's own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lookup.h"

namespace server {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

bool EndsWithSeparator(std::string_view path);
// The path with a separator at its end (a lone separator for an empty path).
std::string WithTrailingSeparator(std::string path);

// Office files are found in any letter case, as the conduit finds them.
using platform::FilesNamedIgnoringCase;

}  // namespace server
