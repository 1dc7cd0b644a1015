/*
 * Lets tests state table records as field names with text and compare them as text. A ConduitTable
 * creates its file from the schema; Add turns a row into typed values through SetField, and
 * Current and Expected bring the stored record and the written row into the same lines, so that a
 * plain string comparison shows which field differs. The hex functions do the same service for
 * handheld records.
 */
#include "tests/conduit/conduit_rows.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace conduit_test {

// Numbers go through the standard conversions, which throw on an empty text, so a null number is
// made by leaving the field out of the row.
void SetField(tables::Table& table, int index, const std::string& text) {
  switch (table.Field(index).kind) {
    case tables::FieldKind::Integer: table.SetInteger(index, std::stoll(text)); break;
    case tables::FieldKind::Float: table.SetFloat(index, std::stod(text)); break;
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime:
      // "20061225" gives 2006, 12 and 25. Characters after the eighth are ignored, so a time of
      // day cannot be set this way.
      table.SetDate(index, {std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2))});
      break;
    case tables::FieldKind::Logical: table.SetBoolean(index, text == "T"); break;
    case tables::FieldKind::Text: table.SetString(index, text); break;
  }
}

Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  std::string digits;
  for (char c : hex) {
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hex: " + std::string(hex));
    digits += c;
    if (digits.size() == 2) {
      bytes.push_back(static_cast<unsigned char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  if (!digits.empty()) throw std::invalid_argument("odd hex digits: " + std::string(hex));
  return bytes;
}

std::string ToHex(const Bytes& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    // Room for exactly a blank, two digits and the closing 0.
    char text[4];
    std::snprintf(text, sizeof text, out.empty() ? "%02x" : " %02x", b);
    out += text;
  }
  return out;
}

// Works on its own copy, so a shared base row stays as it was. A replaced field keeps its place
// and a new one goes to the end.
Row With(Row row, const Row& changes) {
  for (const auto& [field, value] : changes) {
    bool found = false;
    for (auto& entry : row)
      if (entry.first == field) {
        entry.second = value;
        found = true;
      }
    if (!found) row.emplace_back(field, value);
  }
  return row;
}

// `dir_` is declared before `table_`, so the folder exists when the path is made and outlives the
// table.
ConduitTable::ConduitTable(tables::TableId table)
    : id_(table), table_(dir_.File(std::string(tables::Schema(table).fileName))) {
  table_.SetFieldDefs(tables::Schema(table).fields);
  table_.CreateTable();
  table_.Open();
}

void ConduitTable::Add(const Row& row) {
  table_.Append();
  for (const auto& [field, value] : row) SetField(table_, table_.FieldByName(field), value);
  table_.Post();
  table_.First();
}

std::string ConduitTable::Current() {
  std::string out;
  for (int i = 0; i < table_.FieldCount(); ++i) out += table_.Field(i).name + "=" + table_.AsString(i) + "\n";
  return out;
}

// Goes by the schema's order, not the row's, to match Current line for line.
std::string ConduitTable::Expected(const Row& row) const {
  std::string out;
  for (const tables::FieldDef& field : tables::Schema(id_).fields) {
    std::string value;
    for (const auto& [name, text] : row)
      if (name == field.name) value = text;
    out += std::string(field.name) + "=" + value + "\n";
  }
  return out;
}

}  // namespace conduit_test
