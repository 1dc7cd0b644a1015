#pragma once
// A Windows command line that the C run-time's parser takes apart into
// exactly the given arguments: an argument with a blank, a tab or a quote
// (or an empty one) is quoted, its quotes and the backslashes before them
// escaped.
#include <string>
#include <vector>

namespace program_driver {

std::string CommandLine(const std::vector<std::string>& arguments);

}  // namespace program_driver
