/*
 * Builds a new table file from a CSV file. The first row is turned into a list of field indexes,
 * and each later row is appended and posted through that list. The table is created, opened,
 * filled in one batch and closed in that order; a failure after creation removes the output again.
 */
#include <fstream>
#include <ostream>
#include <vector>

#include "platform/console_text.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "tables/table.h"
#include "tools/common/csv.h"
#include "tools/common/typed_value_text.h"
#include "tools/dbf/commands.h"

namespace dbf_tool {
namespace {

// Maps each CSV column to a field of the table.
std::vector<int> ColumnFields(const tables::Table& table, const std::vector<std::string>& header) {
  // Entry c is the field that receives value c of each row.
  std::vector<int> fields;
  for (const std::string& column : header) {
    int index = table.FieldIndex(column);
    if (index < 0) throw Exception("CSV line 1: column '" + column + "' is not a field of the table");
    for (int seen : fields)
      if (seen == index) throw Exception("CSV line 1: column '" + column + "' appears twice");
    fields.push_back(index);
  }
  return fields;
}

long Fill(tables::Table& table, std::istream& in) {
  tools::CsvReader reader(in);
  std::vector<std::string> row;
  if (!reader.ReadRow(row)) throw Exception("the CSV file is empty: its first row must name the fields");
  std::vector<int> fields = ColumnFields(table, row);
  long rows = 0;
  while (reader.ReadRow(row)) {
    if (row.size() == 1 && row[0].empty()) continue;  // blank line
    // Too many values are an error, but a shorter row is accepted: with five columns and three
    // values, the last two fields are not set.
    if (row.size() > fields.size())
      throw Exception("CSV line " + std::to_string(reader.RowLine()) + ": " + std::to_string(row.size()) +
                      " values for " + std::to_string(fields.size()) + " columns");
    table.Append();
    try {
      for (size_t c = 0; c < row.size(); ++c) tools::SetFieldFromText(table, fields[c], platform::UserTextToAnsi(row[c]));
    } catch (const std::exception& e) {
      // Adds the line where the row began, which a quoted line break can put well above the bad
      // value.
      throw Exception("CSV line " + std::to_string(reader.RowLine()) + ": " + e.what());
    }
    table.Post();
    ++rows;
  }
  return rows;
}

}  // namespace

int Import(const std::string& name, const std::string& csv, const std::string& output, FlavourOption flavourOption,
           bool replace, std::ostream& out) {
  const tables::TableSchema& schema = RequireTable(name);
  tables::Flavour flavour = flavourOption.value_or(tables::Flavour::Conduit);
  std::ifstream in(csv, std::ios::binary);
  if (!in) throw Exception("cannot read the CSV file \"" + csv + "\"");
  // The table name and the CSV file are checked before this, so a mistake in either does not cost
  // the user the old output.
  if (platform::FileExists(output)) {
    if (!replace) throw Exception("\"" + output + "\" exists; give --replace to overwrite it");
    if (!platform::RemoveFile(output)) throw Exception("cannot remove the old \"" + output + "\"");
  }

  tables::Table table(flavour, output);
  table.SetFieldDefs(schema.fields);
  table.CreateTable();
  long rows = 0;
  try {
    table.Open();
    // The rows reach the file together, at the latest when the table closes.
    table.BeginBatch();
    rows = Fill(table, in);
    // Closing belongs inside the try: rows may be written only now, and a failure here must also
    // remove the file.
    table.Close();
  } catch (...) {
    // Leave no half-made table behind.
    try {
      // A second failure while closing is swallowed, so that the rethrow below reports the first
      // one.
      table.Close();
    } catch (...) {
    }
    platform::RemoveFile(output);
    throw;
  }
  out << "wrote " << rows << " records of " << schema.name << " to " << output << "\n";
  return 0;
}

}  // namespace dbf_tool
