#pragma once
// The eight tables the exchange server declares: every table the handheld
// may send it. Their files are created with the server's widths (integers
// N 9.0, floats N 18.9).
#include <string_view>

#include "tables/schema.h"

namespace server {

// Case-insensitive; nullptr when the server declares no such table (FIRM
// and CONSTANT exist only on the conduit's side).
const tables::TableSchema* FindServerTable(std::string_view name);

// The office tables sent on "WAITING", in this order.
inline constexpr std::string_view kOfficeTables[] = {"ARTICLE", "CLIENT", "PRICE"};

}  // namespace server
