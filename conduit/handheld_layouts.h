#pragma once
// The layouts of conduit/record_layout.h as data: which table field each
// record field holds, its kind and offset, and what a download writes.
#include <span>
#include <string_view>

#include "conduit/record_layout.h"

namespace conduit {

enum class RecordKind {
  Id,         // 2 bytes, unsigned
  Amount,     // 4 bytes, signed, hundredths
  Price,      // 4 bytes, signed, ten-thousandths
  Date,       // 4 bytes, seconds since 1904
  Timestamp,  // a date that the table keeps as text
  Flag,       // 1 byte
  Unused,     // 4 bytes, written as 0, never read
  Text,       // after the fixed part, 0-terminated
};

// What a download writes for a field.
enum class Written { FromRow, Zero, One };

struct RecordField {
  std::string_view tableField;  // empty for an unused field
  RecordKind kind;
  int offset;  // from the start of the record; -1 for text, which follows the fixed part
  Written written = Written::FromRow;
};

struct RecordLayout {
  const HandheldDatabase& database;
  std::span<const RecordField> fields;  // fixed fields, then the strings in order
  int fixedSize;
  int padBytes;  // zeros after the last string of a written record
};

int WidthOf(RecordKind kind);  // 0 for text
const RecordLayout& LayoutOf(tables::TableId table);

}  // namespace conduit
