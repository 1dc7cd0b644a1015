#pragma once
#include <string>

namespace platform {

// The user's locale language as a lower-case ISO 639 code ("ru"). On Linux
// it is "ru" unless the environment variable VENTARA_LANGUAGE names another,
// matching the Russian Windows the programs are made for.
std::string HostLanguage();

}  // namespace platform
