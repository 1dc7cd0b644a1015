#pragma once
// A table file made for a test from field values given as text, the way the
// tools take them.
#include <string>
#include <vector>

#include "tables/schema.h"
#include "tables/table.h"
#include "tools/common/typed_value_text.h"

namespace testing_support {

struct FieldValue {
  int field;
  std::string text;  // ANSI
};

inline void MakeTable(const std::string& path, tables::Flavour flavour, tables::TableId id,
                      const std::vector<std::vector<FieldValue>>& records) {
  tables::Table table(flavour, path);
  table.SetFieldDefs(tables::Schema(id).fields);
  table.CreateTable();
  table.Open();
  for (const std::vector<FieldValue>& record : records) {
    table.Append();
    for (const FieldValue& value : record) tools::SetFieldFromText(table, value.field, value.text);
    table.Post();
  }
  table.Close();
}

}  // namespace testing_support
