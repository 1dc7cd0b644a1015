#include "server/wire_field_text.h"

#include "platform/codepage.h"
#include "platform/local_time.h"
#include "server/wire_value_text.h"

namespace server {
namespace {

[[noreturn]] void Reject(std::string_view value, const char* what) {
  throw tables::EConvertError("'" + std::string(value) + "' is not a valid " + what);
}

}  // namespace

std::string SentFieldText(const tables::Table& table, int index) {
  // Tested before the kind, so a null number goes out as empty text and not as 0.
  if (table.IsNull(index)) return std::string();
  switch (table.Field(index).kind) {
    case tables::FieldKind::Integer:
    case tables::FieldKind::Float: return NumberText(table.AsFloat(index));
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime: return DateText(table.AsDate(index));
    case tables::FieldKind::Logical: return LogicalText(table.AsBoolean(index));
    case tables::FieldKind::Text: return table.AsString(index);
  }
  return table.AsString(index);
}

void SetFieldFromText(tables::Table& table, int index, std::string_view ansiValue) {
  switch (table.Field(index).kind) {
    case tables::FieldKind::Integer:
    case tables::FieldKind::Float: {
      double value = 0;
      if (!ParseNumberText(ansiValue, value)) Reject(ansiValue, "floating point value");
      // Rounded from the digits as received: through a double, 21474836.47
      // would be stored as 21474836.469999999.
      std::string_view text = ansiValue;
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      table.SetNumberText(index, text);
      return;
    }
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime: {
      tables::Date date{};
      if (!ParseDateText(ansiValue, platform::NowLocal().year, date)) Reject(ansiValue, "date");
      table.SetDate(index, date);
      return;
    }
    case tables::FieldKind::Logical: {
      bool value = false;
      if (!ParseLogicalText(ansiValue, value)) Reject(ansiValue, "boolean value");
      table.SetBoolean(index, value);
      return;
    }
    case tables::FieldKind::Text:
      // Received text is stored as OEM text. A file labelled with the ANSI
      // page stores these bytes as they are, so they are converted here; one
      // labelled OEM converts them itself.
      table.SetString(index, table.ConvertsText() ? std::string(ansiValue) : platform::AnsiToOem(ansiValue));
      return;
  }
}

}  // namespace server
