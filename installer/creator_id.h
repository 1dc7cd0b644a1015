#pragma once
// A handheld application's creator ID ("TRvk") as the Palm Desktop's calls
// take it: the four characters in one 32-bit number, the first character in
// the highest byte.
#include <string_view>

#include "palm/desktop/desktop_calls.h"

namespace installer {

// Raises EConduitRegistryError naming the text when it is not exactly four
// characters: a shorter or longer ID would register the conduit for some
// other application.
palm_desktop::CreatorId CreatorIdNumber(std::string_view creatorID);

}  // namespace installer
