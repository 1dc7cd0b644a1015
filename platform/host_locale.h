#pragma once
#include <string>

namespace platform {

// The user's locale language as a lower-case ISO 639 code ("ru"). On Linux
// it is "ru" unless the environment variable VENTARA_LANGUAGE names another,
// matching the Russian Windows the programs are made for.
std::string HostLanguage();

// The decimal separator of the user's locale ("," under a Russian one). On
// Windows the system's own setting; on Linux "." for the languages that
// write one (English among them) and "," for the rest, after HostLanguage.
std::string HostDecimalSeparator();

}  // namespace platform
