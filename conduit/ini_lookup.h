#pragma once
// One value of a settings file in Windows INI form, found the way the
// system's private-profile routines find it: "[Section]" lines and
// "Key=value" lines below them, names compared without regard to ASCII
// letter case, blanks around names and values dropped, a value in a pair of
// matching quotes taken without them, the first of two equal sections or
// keys counting, lines ending in LF or CR LF. Text is kept byte for byte.
#include <optional>
#include <string>
#include <string_view>

namespace conduit {

std::optional<std::string> IniValue(std::string_view fileText, std::string_view section, std::string_view key);

}  // namespace conduit
