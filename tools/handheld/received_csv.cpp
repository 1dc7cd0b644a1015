/*
 * Keeps the received office tables as CSV files. PrepareReceiveFolder runs before the exchange to
 * clear old results, then WriteReceivedTable is called for each table, replacing any file of that
 * name. Column names come from the table schema when they fit the data and are numbered otherwise.
 */
#include "tools/handheld/received_csv.h"

#include <fstream>

#include "platform/console_text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tables/schema.h"
#include "tools/common/csv.h"

namespace handheld {
namespace {

// These are the names the session accepts as table headers; a name added there must be added here
// too, or its old file would survive.
constexpr const char* kOfficeTables[] = {"ARTICLE", "CLIENT", "PRICE"};

std::string CsvPath(const std::string& folder, const std::string& table) {
  return folder + platform::kPathSeparator + table + ".csv";
}

// The names of the columns the server sends for a table: the chosen fields
// of ARTICLE and CLIENT, every field for PRICE when the row has as many.
std::vector<std::string> ColumnNames(const ReceivedTable& table) {
  // The first row stands for the whole table; later rows are written with whatever width they
  // have.
  std::size_t width = table.rows.empty() ? 0 : table.rows.front().size();
  std::vector<std::string> names;
  if (const tables::TableSchema* schema = tables::FindSchema(table.name)) {
    if (!schema->channel.sentFields.empty()) {
      for (std::string_view name : schema->channel.sentFields) names.emplace_back(name);
    } else if (width == 0 || width == schema->fields.size()) {
      for (const tables::FieldDef& field : schema->fields) names.emplace_back(field.name);
    }
  }
  // Names that do not match the data would mislabel it, so the columns are numbered instead: three
  // values against five schema names give COLUMN1 to COLUMN3.
  if (names.empty() || (width != 0 && width != names.size())) {
    names.clear();
    for (std::size_t i = 1; i <= width; ++i) names.push_back("COLUMN" + std::to_string(i));
  }
  return names;
}

}  // namespace

void PrepareReceiveFolder(const std::string& folder) {
  if (!platform::MakeDirectory(folder)) throw Exception("cannot make the folder \"" + folder + "\"");
  for (const char* table : kOfficeTables) {
    std::string path = CsvPath(folder, table);
    if (platform::FileExists(path) && !platform::RemoveFile(path))
      throw Exception("cannot remove the old \"" + path + "\"");
  }
}

std::string WriteReceivedTable(const std::string& folder, const ReceivedTable& table) {
  std::string path = CsvPath(folder, table.name);
  // Binary mode keeps the line ends as WriteCsvRow writes them, without translation on Windows.
  std::ofstream out(path, std::ios::binary);
  if (!out) throw Exception("cannot write \"" + path + "\"");
  tools::WriteCsvRow(out, ColumnNames(table));
  for (const std::vector<std::string>& row : table.rows) {
    std::vector<std::string> values;
    for (const std::string& value : row) values.push_back(platform::AnsiToUserText(value));
    tools::WriteCsvRow(out, values);
  }
  // Closing flushes the buffer, so a write that fails late, as on a full disk, shows only in the
  // check after it.
  out.close();
  if (!out) throw Exception("cannot write \"" + path + "\"");
  return path;
}

}  // namespace handheld
