#pragma once
// Field values as text for people: what the tools print and export, and what
// they accept on import. All text is in the ANSI code page.
//   numbers  shortest form with "." (12.5, -3, 1e+20)
//   dates    dd.mm.yyyy; on import also yyyymmdd and yyyy-mm-dd
//   logical  T or F; on import also true/false, 1/0, yes/no in any case
//   empty    an empty (null) field
#include <string>
#include <string_view>

#include "tables/table.h"

namespace tools {

std::string FieldText(const tables::Table& table, int field);
// Sets a field of the record being appended; throws Exception naming the
// field and the value when the text is not of the field's kind.
void SetFieldFromText(tables::Table& table, int field, std::string_view text);

}  // namespace tools
