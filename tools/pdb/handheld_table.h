#pragma once
// Which of the sales application's databases a command means: given by its
// handheld name ("TRvk_Client") or by its table's name ("CLIENT").
#include <string_view>

#include "conduit/record_layout.h"
#include "tables/schema.h"

namespace pdb_tool {

// nullptr when the name is neither.
const conduit::HandheldDatabase* FindDatabase(std::string_view name);

}  // namespace pdb_tool
