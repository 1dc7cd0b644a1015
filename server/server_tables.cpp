/*
 * Finds a table's schema by name, but only if the server receives that table.
 */
#include "server/server_tables.h"

namespace server {

const tables::TableSchema* FindServerTable(std::string_view name) {
  const tables::TableSchema* table = tables::FindSchema(name);
  return table && table->channel.serverReceives ? table : nullptr;
}

}  // namespace server
