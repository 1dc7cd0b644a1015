#pragma once
// Between a table field and its text on the wire.
#include <string>
#include <string_view>

#include "tables/table.h"

namespace server {

// The sent text of field `index` of the current record: empty for a null
// field, else the value's wire form (text in the ANSI code page, trailing
// blanks removed).
std::string SentFieldText(const tables::Table& table, int index);

// Sets field `index` of the record being appended from a received value in
// the ANSI code page (not empty). Text is stored in the OEM code page, cut
// at the field's width; numbers are rounded to the field's decimals. A value
// that does not convert raises EConvertError naming it.
void SetFieldFromText(tables::Table& table, int index, std::string_view ansiValue);

}  // namespace server
