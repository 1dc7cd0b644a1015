/*
 * Brings CSV files, table files and handheld databases to one shape, rows of text, that a test can
 * compare directly. Text enters a table through tools::SetFieldFromText and leaves it through
 * tools::FieldText, so both sides of a comparison get the same formatting. Column names are
 * resolved to positions before the first row is handled, and an unknown name throws
 * std::runtime_error. AsStored and HandheldValues work through a scratch table whose name depends
 * on the table alone, so two calls for one table must not share a folder at the same time.
 */
#include "tests/e2e/win32/office_tables.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "conduit/date_text.h"
#include "conduit/record_layout.h"
#include "palm/pdb_file.h"
#include "platform/codepage.h"
#include "tables/table.h"
#include "tools/common/csv.h"
#include "tools/common/typed_value_text.h"

namespace e2e_testing {

namespace {

// The source tree's demo folder, a Linux path, as Wine's drive Z: shows it.
std::string DemoFolder() {
  // The macro must be a string literal, since it is joined to "Z:" at compile time; "/src/demo"
  // would give "Z:\src\demo".
  std::string folder = "Z:" VENTARA_DEMO_FOLDER;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

Rows CsvRows(const std::string& path, bool utf8) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  tools::CsvReader reader(in);
  Rows rows;
  // The first row gives the column names, which are taken as they stand even when `utf8` is set.
  if (!reader.ReadRow(rows.columns)) throw std::runtime_error(path + " is empty");
  std::vector<std::string> row;
  while (reader.ReadRow(row)) {
    // A blank line arrives as one empty field and is skipped; in a one-column file an empty value
    // is therefore dropped too.
    if (row.size() == 1 && row[0].empty()) continue;
    if (utf8)
      for (std::string& value : row) value = platform::Utf8ToAnsi(value);
    // Pads a short row with empty texts and cuts a long one, so that WriteTable and Project can
    // index rows and columns alike.
    row.resize(rows.columns.size());
    rows.values.push_back(row);
  }
  return rows;
}

std::vector<int> Positions(const tables::Table& table, const std::vector<std::string>& columns) {
  std::vector<int> positions;
  for (const std::string& column : columns) {
    const int position = table.FieldIndex(column);
    if (position < 0) throw std::runtime_error("the table has no field " + column);
    positions.push_back(position);
  }
  return positions;
}

std::vector<std::string> CurrentValues(const tables::Table& table, const std::vector<int>& positions) {
  std::vector<std::string> values;
  for (int position : positions) values.push_back(tools::FieldText(table, position));
  return values;
}

}  // namespace

Rows DemoRows(const std::string& name) { return CsvRows(DemoFolder() + "\\" + name + ".csv", true); }

Rows AnsiCsvRows(const std::string& path) { return CsvRows(path, false); }

void WriteTable(const std::string& path, tables::Flavour flavour, tables::TableId id, const Rows& rows) {
  tables::Table table(flavour, path);
  table.SetFieldDefs(tables::Schema(id).fields);
  table.CreateTable();
  table.Open();
  // The fields can be looked up by name now that the table is open; values then go in by position.
  const std::vector<int> positions = Positions(table, rows.columns);
  for (const std::vector<std::string>& row : rows.values) {
    table.Append();
    for (std::size_t i = 0; i < row.size(); ++i) tools::SetFieldFromText(table, positions[i], row[i]);
    table.Post();
  }
  table.Close();
}

Values TableValues(const std::string& path, tables::Flavour flavour, const std::vector<std::string>& columns,
                   TextBytes text) {
  tables::Table table(flavour, path);
  table.Open();
  const std::vector<int> positions = Positions(table, columns);
  Values values;
  for (; !table.Eof(); table.Next()) {
    values.push_back(CurrentValues(table, positions));
    // Conversion is limited to text fields; the other kinds keep what FieldText gave.
    if (text == TextBytes::Oem)
      for (std::size_t i = 0; i < positions.size(); ++i)
        if (table.Field(positions[i]).kind == tables::FieldKind::Text)
          values.back()[i] = platform::OemToAnsi(values.back()[i]);
  }
  table.Close();
  return values;
}

Rows AsStored(const Rows& rows, tables::Flavour flavour, tables::TableId id, const std::string& scratchFolder) {
  const std::string scratch = scratchFolder + "\\stored-" + std::string(tables::Schema(id).fileName);
  // A run that threw midway may have left its scratch file behind.
  std::remove(scratch.c_str());
  WriteTable(scratch, flavour, id, rows);
  Rows stored{rows.columns, TableValues(scratch, flavour, rows.columns)};
  std::remove(scratch.c_str());
  return stored;
}

Values Project(const Rows& rows, const std::vector<std::string>& columns) {
  std::vector<std::size_t> picked;
  for (const std::string& column : columns) {
    const auto at = std::find(rows.columns.begin(), rows.columns.end(), column);
    if (at == rows.columns.end()) throw std::runtime_error("no column " + column);
    // Asking for {"C", "A"} of columns A, B, C picks 2 and 0, so the result follows the request's
    // order.
    picked.push_back(static_cast<std::size_t>(at - rows.columns.begin()));
  }
  Values values;
  for (const std::vector<std::string>& row : rows.values) {
    values.emplace_back();
    for (std::size_t i : picked) values.back().push_back(row[i]);
  }
  return values;
}

Values HandheldValues(const std::string& pdbPath, tables::TableId id, const std::vector<std::string>& columns,
                      const std::string& scratchFolder) {
  const palm::PdbDatabase database = palm::ReadPdbFile(pdbPath);
  const std::string scratch = scratchFolder + "\\decoded-" + std::string(tables::Schema(id).fileName);
  std::remove(scratch.c_str());
  tables::TDBaseTable table(scratch);
  table.SetFieldDefs(tables::Schema(id).fields);
  table.CreateTable();
  table.Open();
  // The layout is resolved against the open table once and serves every record.
  const conduit::ResolvedLayout layout(id, table);
  const conduit::UploadFormat format;
  const std::vector<int> positions = Positions(table, columns);
  Values values;
  for (const palm::PdbRecord& record : database.records) {
    table.Append();
    conduit::DecodeRecord(layout, record.data.data(), record.data.size(), format, table);
    // Read from the row still being appended, after decoding has filled it and before Post stores
    // it.
    values.push_back(CurrentValues(table, positions));
    table.Post();
  }
  // Closed first, because Windows may refuse to delete a file that is still open.
  table.Close();
  std::remove(scratch.c_str());
  return values;
}

}  // namespace e2e_testing
