#pragma once
// Conversions between a table file of the conduit (DBF) and a handheld
// database file, record for row, by the handheld record layouts.
#include <string>

#include "conduit/record_layout.h"

namespace pdb_tool {

// Writes a new .pdb holding one record per live row of the table, in row
// order, with creator and type TRvk. Refuses an existing output file.
void DbfToPdb(const conduit::HandheldDatabase& database, const std::string& dbfPath, const std::string& pdbPath);

// Creates a new table file with the table's fields and one row per record,
// decoded as the conduit uploads them. Refuses an existing output file, and
// leaves none behind when a record fails.
void PdbToDbf(const conduit::HandheldDatabase& database, const std::string& pdbPath, const std::string& dbfPath);

}  // namespace pdb_tool
