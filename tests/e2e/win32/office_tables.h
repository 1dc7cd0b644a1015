#pragma once
// The office's tables as the end-to-end test meets them: the demo data's
// rows, table files made from rows and read back, the CSV files the
// handheld tool keeps, and a handheld database read as the conduit uploads
// it. Values are texts as the tools show them (tools/common/
// typed_value_text.h) in the ANSI code page, so that a row that went from
// the office to the handheld and back compares with the row it came from.
#include <string>
#include <vector>

#include "tables/schema.h"

namespace e2e_testing {

using Values = std::vector<std::vector<std::string>>;

struct Rows {
  std::vector<std::string> columns;  // field names
  Values values;                     // one row each, in the columns' order
};

// The demo data's table (demo/<NAME>.csv, UTF-8), e.g. "CLIENT".
Rows DemoRows(const std::string& name);
// A CSV file whose text is in the ANSI code page, as the handheld tool
// keeps what it received.
Rows AnsiCsvRows(const std::string& path);

// A new table file of that table's fields holding the rows.
void WriteTable(const std::string& path, tables::Flavour flavour, tables::TableId table, const Rows& rows);

// Where a table file's text bytes are in: the code page its header names,
// or OEM 866 whatever it names, as in the tables Kadrel stores for the
// office's program.
enum class TextBytes { AsTheHeaderSays, Oem };

// The values of `columns` in each row of a table file.
Values TableValues(const std::string& path, tables::Flavour flavour, const std::vector<std::string>& columns,
                   TextBytes text = TextBytes::AsTheHeaderSays);

// The rows as a table file of that flavour holds them, e.g. a text in OEM
// 866 without the characters that code page lacks; they pass through a
// table file made in `scratchFolder`.
Rows AsStored(const Rows& rows, tables::Flavour flavour, tables::TableId table, const std::string& scratchFolder);

// The values of `columns` only, in that order; a column the rows lack
// raises std::runtime_error.
Values Project(const Rows& rows, const std::vector<std::string>& columns);

// The values of `columns` in each record of a handheld database file,
// decoded as the conduit uploads a record into a row; the rows pass
// through a table file made in `scratchFolder`.
Values HandheldValues(const std::string& pdbPath, tables::TableId table, const std::vector<std::string>& columns,
                      const std::string& scratchFolder);

}  // namespace e2e_testing
