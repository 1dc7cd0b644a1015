/*
 * Fills a table with rows computed from the row and field numbers alone, so the same schema and
 * row count give the same values each time. FillTable creates, fills and closes the table;
 * ReadTable opens it again and fetches each field by its kind, returning the row count and text
 * bytes.
 */
#include "bench/conduit/generated_rows.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {
namespace {

// A field value of row `i`.
void SetValue(tables::Table& table, int index, int i) {
  const tables::TableField& field = table.Field(index);
  switch (field.kind) {
    // The remainder keeps values within 0 to 65535: row 10000, field 3 gives 70003, stored as
    // 4467.
    case tables::FieldKind::Integer: table.SetInteger(index, (i * 7 + index) % 65536); break;
    case tables::FieldKind::Float: table.SetFloat(index, (i % 2000) * 1.25 - 500 + index * 0.01); break;
    case tables::FieldKind::Date:
    // Days stop at 28, so the date exists in every month; row 59 gives 4 December 2029.
    case tables::FieldKind::DateTime: table.SetDate(index, {2000 + i % 30, 1 + i % 12, 1 + i % 28}); break;
    case tables::FieldKind::Logical: table.SetBoolean(index, (i + index) % 2 == 0); break;
    case tables::FieldKind::Text: {
      // Half the width, in Cyrillic letters of the ANSI code page.
      std::string text(static_cast<std::size_t>(field.width / 2), '\0');
      // Bytes run from 0xC0 to 0xFF and wrap: row 62 starts FE, FF, C0.
      for (std::size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>(0xC0 + (i + k) % 64);
      table.SetString(index, text);
      break;
    }
  }
}

}  // namespace

void FillTable(tables::TDBaseTable& table, tables::TableId id, int rows, Posting posting) {
  table.SetFieldDefs(tables::Schema(id).fields);
  table.CreateTable();
  table.Open();
  if (posting == Posting::Batch) table.BeginBatch();
  for (int i = 0; i < rows; ++i) {
    table.Append();
    for (int f = 0; f < table.FieldCount(); ++f) SetValue(table, f, i);
    table.Post();
  }
  table.Close();
}

TableReadBack ReadTable(tables::TDBaseTable& table) {
  TableReadBack read;
  std::string text;
  table.Open();
  for (; !table.Eof(); table.Next(), ++read.rows)
    for (int f = 0; f < table.FieldCount(); ++f) {
      switch (table.Field(f).kind) {
        // DoNotOptimize keeps the compiler from dropping a read whose value is otherwise unused.
        case tables::FieldKind::Integer: benchmark::DoNotOptimize(table.AsInteger(f)); break;
        case tables::FieldKind::Float: benchmark::DoNotOptimize(table.AsFloat(f)); break;
        case tables::FieldKind::Date:
        case tables::FieldKind::DateTime: benchmark::DoNotOptimize(table.AsDate(f)); break;
        case tables::FieldKind::Logical: benchmark::DoNotOptimize(table.AsBoolean(f)); break;
        case tables::FieldKind::Text:
          table.AsString(f, text);
          read.textBytes += text.size();
          break;
      }
    }
  table.Close();
  return read;
}

}  // namespace bench
