/*
 * Turns field values into text and text into field values. FieldText picks the form by the field's
 * kind, SetFieldFromText by its stored type letter, and both treat empty text as null. Text that
 * does not fit ends in Refuse, whose exception names the field and the value; the caller can add
 * where the text came from.
 */
#include "tools/common/typed_value_text.h"

#include <charconv>
#include <cstdio>

#include "platform/exception.h"
#include "tables/field_codec.h"

namespace tools {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Accepts exactly three groups of one to four digits: "1.2.2024" gives 1, 2 and 2024, while "1.2",
// "1..2024" and "1.2.2024." fail. The digit limit also keeps the sums far from overflow. The
// results are set on success only.
bool ParseNumberParts(std::string_view text, char separator, int& a, int& b, int& c) {
  int parts[3] = {0, 0, 0};
  size_t part = 0, digits = 0;
  for (char ch : text) {
    if (ch == separator) {
      if (digits == 0 || ++part > 2) return false;
      digits = 0;
    } else if (ch >= '0' && ch <= '9' && digits < 4) {
      parts[part] = parts[part] * 10 + (ch - '0');
      ++digits;
    } else {
      return false;
    }
  }
  if (part != 2 || digits == 0) return false;
  a = parts[0], b = parts[1], c = parts[2];
  return true;
}

bool ParseDateText(std::string_view text, tables::Date& date) {
  int a, b, c;
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string_view::npos)
    return tables::ParseStoredDate(text, date);
  if (ParseNumberParts(text, '.', a, b, c)) {
    // Date takes year, month, day, so the parts of 31.12.2024 go in back to front.
    date = {c, b, a};
    return tables::IsValidDate(date);
  }
  if (ParseNumberParts(text, '-', a, b, c)) {
    date = {a, b, c};
    return tables::IsValidDate(date);
  }
  return false;
}

[[noreturn]] void Refuse(const tables::Table& table, int field, std::string_view text, const char* what) {
  throw Exception("field " + table.Field(field).name + ": \"" + std::string(text) + "\" is not " + what);
}

}  // namespace

std::string FieldText(const tables::Table& table, int field) {
  if (table.IsNull(field)) return "";
  switch (table.Field(field).kind) {
    case tables::FieldKind::Text: return table.AsString(field);
    case tables::FieldKind::Integer:
    case tables::FieldKind::Float: {
      char text[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same value,
      // whatever the locale. It adds no terminating zero, hence the string built up to end.
      auto [end, ec] = std::to_chars(text, text + sizeof text, table.AsFloat(field));
      return std::string(text, end);
    }
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime: {
      tables::Date d = table.AsDate(field);
      char text[16];
      std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
      return text;
    }
    case tables::FieldKind::Logical: return table.AsBoolean(field) ? "T" : "F";
  }
  return "";
}

void SetFieldFromText(tables::Table& table, int field, std::string_view text) {
  if (text.empty()) {
    table.Clear(field);
    return;
  }
  const tables::TableField& f = table.Field(field);
  switch (f.type) {
    // Text is stored with its blanks; the other types trim them before parsing.
    case 'C': table.SetString(field, text); return;
    case 'N':
    case 'F': {
      double value = 0;
      if (!tables::ParseFloat(tables::TrimBlanks(text), value)) Refuse(table, field, text, "a number");
      table.SetFloat(field, value);
      return;
    }
    case 'D': {
      tables::Date date{};
      if (!ParseDateText(tables::TrimBlanks(text), date)) Refuse(table, field, text, "a date (dd.mm.yyyy)");
      table.SetDate(field, date);
      return;
    }
    case 'L': {
      std::string word = Lower(tables::TrimBlanks(text));
      if (word == "t" || word == "true" || word == "1" || word == "y" || word == "yes")
        table.SetBoolean(field, true);
      else if (word == "f" || word == "false" || word == "0" || word == "n" || word == "no")
        table.SetBoolean(field, false);
      else
        Refuse(table, field, text, "a logical value (T or F)");
      return;
    }
  }
  // Reached for type letters that have no case above.
  Refuse(table, field, text, "storable in this field");
}

}  // namespace tools
