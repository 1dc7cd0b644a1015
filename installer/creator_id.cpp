#include "installer/creator_id.h"

#include <string>

#include "installer/conduit_registry_error.h"

namespace installer {

palm_desktop::CreatorId CreatorIdNumber(std::string_view creatorID) {
  if (creatorID.size() != 4)
    throw EConduitRegistryError("Problem Registering Conduit: the creator ID \"" + std::string(creatorID) +
                                "\" is not four characters");
  palm_desktop::CreatorId id = 0;
  for (const char c : creatorID) id = (id << 8) | static_cast<unsigned char>(c);
  return id;
}

}  // namespace installer
