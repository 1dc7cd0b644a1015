#pragma once
// The rows every conduit benchmark works on: generated from the row number,
// each value one the handheld record holds exactly, written to a table and
// read back field by field as the download reads them.
#include <cstddef>

#include "tables/schema.h"
#include "tables/table.h"

namespace bench {

enum class Posting { EachRecord, Batch };

// Creates the table's file with the schema of `id` and `rows` generated rows.
void FillTable(tables::TDBaseTable& table, tables::TableId id, int rows, Posting posting);

struct TableReadBack {
  int rows = 0;
  std::size_t textBytes = 0;
};

// Reads every field of every row.
TableReadBack ReadTable(tables::TDBaseTable& table);

}  // namespace bench
