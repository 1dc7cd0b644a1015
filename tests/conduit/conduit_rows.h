#pragma once
// Agent-table rows for the record tests, written as the table stores its
// values: integers "42", floats "-1.5000", dates "20061225", logicals "T",
// text as it stands. A field left out of a row is null.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/schema.h"
#include "tables/table.h"
#include "tests/support/temp_dir.h"

namespace conduit_test {

using Row = std::vector<std::pair<std::string_view, std::string>>;
using Bytes = std::vector<unsigned char>;

// "00 2a ff": blanks between bytes are optional.
Bytes FromHex(std::string_view hex);
std::string ToHex(const Bytes& bytes);

// The row with some fields replaced or added.
Row With(Row row, const Row& changes);

// Sets one field of a row being appended or edited from its text as above.
void SetField(tables::Table& table, int index, const std::string& text);

// A fresh, open conduit table file of one agent table in its own folder.
class ConduitTable {
public:
  explicit ConduitTable(tables::TableId table);
  tables::TDBaseTable& operator*() { return table_; }
  tables::TDBaseTable* operator->() { return &table_; }

  // Appends and posts a row, leaving the table on its first record.
  void Add(const Row& row);
  // The current record, every field of the table, as "NAME=value" lines.
  std::string Current();
  // The same for a row as written here, null fields as empty values.
  std::string Expected(const Row& row) const;

private:
  testing_support::TempDir dir_;
  tables::TableId id_;
  tables::TDBaseTable table_;
};

}  // namespace conduit_test
