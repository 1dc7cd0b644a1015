#pragma once
// Letter case of ASCII names: the platform's rule, under the server's names.
#include "platform/ascii_case.h"

namespace server {

using platform::AsciiUpper;
using platform::EqualsIgnoringAsciiCase;

}  // namespace server
