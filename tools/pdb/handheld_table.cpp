/*
 * Resolves a command's database name, trying handheld names first and table names second.
 */
#include "tools/pdb/handheld_table.h"

namespace pdb_tool {

const conduit::HandheldDatabase* FindDatabase(std::string_view name) {
  if (const conduit::HandheldDatabase* database = conduit::FindHandheldDatabase(name)) return database;
  const tables::TableSchema* schema = tables::FindSchema(name);
  // Schemas match by address, not by content or spelling.
  for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases())
    if (schema && &tables::Schema(database.table) == schema) return &database;
  return nullptr;
}

}  // namespace pdb_tool
