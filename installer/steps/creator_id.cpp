#include "installer/steps/creator_id.h"

#include <string>

#include "installer/conduit_registry_error.h"

namespace installer {

std::optional<palm_desktop::CreatorId> ParseCreatorId(std::string_view creatorID) {
  if (creatorID.size() != 4) return std::nullopt;
  palm_desktop::CreatorId id = 0;
  for (const char c : creatorID) id = (id << 8) | static_cast<unsigned char>(c);
  return id;
}

palm_desktop::CreatorId CreatorIdNumber(std::string_view creatorID) {
  const std::optional<palm_desktop::CreatorId> id = ParseCreatorId(creatorID);
  if (!id)
    throw EConduitRegistryError("Problem Registering Conduit: the creator ID \"" + std::string(creatorID) +
                                "\" is not four characters");
  return *id;
}

}  // namespace installer
