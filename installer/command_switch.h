#pragma once
// Command-line switches, which the installer takes after "/" or "-".
#include <string>
#include <string_view>

namespace installer {

// The text without its first character when that is "-" or "/"; otherwise
// the text as it is ("/u", "-u" and "u" all give "u").
std::string StripSwitchPrefix(std::string_view text);

}  // namespace installer
