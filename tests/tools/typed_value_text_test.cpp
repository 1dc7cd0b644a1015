/*
 * Puts text into fields of a SALE table with SetFieldFromText and takes it out again with
 * FieldText. Accepted input comes back in one form per kind of field, whichever spelling went in.
 * Rejected input throws a message with the field, the value and, for dates and logicals, the
 * expected form.
 */
#include <gtest/gtest.h>

#include "platform/exception.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/support/temp_dir.h"
#include "tools/common/typed_value_text.h"

namespace {

TEST(ValueText, ImportedTextReadsBackInTheSameForm) {
  struct Case {
    std::string field;  // of SALE
    std::string text;
    std::string shown;  // empty: the same as text
  };
  // Three spellings of one date come back as 25.12.2006, and 1e3 comes back as 1000.
  const Case cases[] = {
      {"SALE_ID", "42", ""},           {"COST", "12.5", ""},          {"COST", "-3.75", ""},
      {"COST", "1e3", "1000"},         {"SALE_DATE", "25.12.2006", ""}, {"SALE_DATE", "20061225", "25.12.2006"},
      {"SALE_DATE", "2006-12-25", "25.12.2006"}, {"IS_CASH", "true", "T"}, {"IS_CASH", "0", "F"},
      {"REMARK", "\xC0\xE1", ""},      {"REMARK", "", ""},
  };
  testing_support::TempDir dir;
  tables::TDBaseTable table(dir.File("SALE.DBF"));
  table.SetFieldDefs(tables::Schema(tables::TableId::SALE).fields);
  table.CreateTable();
  table.Open();
  for (const Case& c : cases) {
    int field = table.FieldByName(c.field);
    table.Append();
    tools::SetFieldFromText(table, field, c.text);
    table.Post();
    // An empty shown falls back to text, which also covers the empty REMARK, where both are empty.
    EXPECT_EQ(tools::FieldText(table, field), c.shown.empty() ? c.text : c.shown) << c.field << " " << c.text;
  }
}

TEST(ValueText, WrongTextNamesFieldAndValue) {
  struct Case {
    std::string field, text, message;
  };
  const Case cases[] = {
      {"COST", "12,5", "field COST: \"12,5\" is not a number"},
      {"SALE_DATE", "31.02.2006", "field SALE_DATE: \"31.02.2006\" is not a date (dd.mm.yyyy)"},
      {"IS_CASH", "maybe", "field IS_CASH: \"maybe\" is not a logical value (T or F)"},
  };
  testing_support::TempDir dir;
  tables::TDBaseTable table(dir.File("SALE.DBF"));
  table.SetFieldDefs(tables::Schema(tables::TableId::SALE).fields);
  table.CreateTable();
  table.Open();
  // One Append serves all cases: a rejected text leaves the table in its update state, and the
  // record is never posted.
  table.Append();
  for (const Case& c : cases) {
    try {
      tools::SetFieldFromText(table, table.FieldByName(c.field), c.text);
      ADD_FAILURE() << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
