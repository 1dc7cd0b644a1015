#pragma once
// Paths of the agents' folders. Paths are byte strings in the ANSI code
// page, used as given; the separator is the platform's own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lookup.h"
#include "platform/path.h"

namespace server {

using platform::EndsWithSeparator;
using platform::kPathSeparator;
// The path with a separator at its end (a lone separator for an empty path).
using platform::WithTrailingSeparator;

// Office files are found in any letter case, as the conduit finds them.
using platform::FilesNamedIgnoringCase;

}  // namespace server
