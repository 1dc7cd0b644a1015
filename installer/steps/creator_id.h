#pragma once
// A handheld application's creator ID ("TRvk") as the Palm Desktop's calls
// take it: the four characters in one 32-bit number, the first character in
// the highest byte.
#include <optional>
#include <string_view>

#include "palm/desktop/desktop_calls.h"

namespace installer {

// Nothing when the text is not exactly four characters: a shorter or longer
// ID would name some other application.
std::optional<palm_desktop::CreatorId> ParseCreatorId(std::string_view creatorID);

// The same, raising EConduitRegistryError naming the text.
palm_desktop::CreatorId CreatorIdNumber(std::string_view creatorID);

}  // namespace installer
