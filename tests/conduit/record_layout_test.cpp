// Each handheld layout in both directions: a row written as a record gives
// the record's exact bytes, and those bytes read back give the row, except
// for the fields the office always writes as constants.
#include <gtest/gtest.h>

#include "conduit/record_layout.h"
#include "tests/conduit/conduit_rows.h"

using namespace conduit;
using namespace conduit_test;
using tables::TableId;

namespace {

// One database's row and its record, used in both directions: row is encoded and must give bytes,
// and bytes are decoded and must give row with the fields in uploaded laid over it.
struct LayoutCase {
  std::string_view name;
  TableId table;
  Row row;
  std::string_view bytes;  // as written
  Row uploaded;            // how the upload differs from `row`
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it a failure would show the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Numbers are stored high byte first: ids in two bytes, amounts and quantities in four as
// hundredths, prices in four as ten-thousandths. So DEBT_CASH 1234.56 and SELL_PRICE 12.3456 both
// give 0001e240. Each text ends with a zero byte, and an empty one is that byte alone. SaleDetail
// shows what rounding loses: 0.1250 is 12.5 hundredths, written as 0000000c and read back as
// 0.1200.
const LayoutCase kLayouts[] = {
    {"ClientGrp", TableId::CLNTGRP, {{"CLNTGRP_ID", "258"}, {"NAME", "AB"}}, "0102 414200 00", {}},
    {"ArticleGrp", TableId::ARTGRP, {{"ARTGRP_ID", "65535"}, {"NAME", "Tea"}}, "ffff 54656100 00", {}},
    {"Client",
     TableId::CLIENT,
     {{"CLIENT_ID", "1"}, {"CLNTGRP_ID", "2"}, {"CATEGOR_ID", "3"}, {"DEBT_CASH", "1234.5600"},
      {"SALE_SUM", "99.0000"}, {"PAYMNT_SUM", "5.0000"}, {"NAME", "N"}, {"CONTACT", "C"},
      {"FULL_NAME", "F"}, {"CODE", "Z"}, {"AUTO_PKO", "T"}, {"VISIT", "F"}},
     "0001 0002 0003 0001e240 00000000 00000000 01 00  4e00 00 4300 00 4600 00 00 5a00  0000",
     {{"SALE_SUM", "0.0000"}, {"PAYMNT_SUM", "0.0000"}}},
    {"Article",
     TableId::ARTICLE,
     {{"ARTICLE_ID", "7"}, {"ARTGRP_ID", "8"}, {"PRICE4", "1.5000"}, {"QUANT_ORG", "10.0000"},
      {"QUANT_SOLD", "3.0000"}, {"NAME", "A"}, {"UNIT", "kg"}, {"QNT_ORDER", "-2.5000"}},
     "0007 0008 00003a98 000003e8 00000000 00000000 00000000 ffffff06  4100 6b6700 00  0000",
     {{"QUANT_SOLD", "0.0000"}}},
    {"Firm",
     TableId::FIRM,
     {{"FIRM_ID", "3"}, {"NDS", "20.0000"}, {"NAME", "F"}, {"MFO", "M"}, {"FIO_BUH", "B"}},
     "0003 000007d0  4600 00 00 00 00 00 4d00 00 4200  0000",
     {}},
    {"Constant", TableId::CONSTANT, {{"CONST_ID", "300"}, {"NAME", "K"}, {"TEXT", "V"}}, "012c 4b00 5600 0000", {}},
    {"Price",
     TableId::PRICE,
     {{"PRICE_ID", "1"}, {"ARTICLE_ID", "2"}, {"CATEGOR_ID", "3"}, {"PRICE4", "0.0001"}},
     "0001 0002 0003 00000001",
     {}},
    {"Sale",
     TableId::SALE,
     {{"SALE_ID", "10"}, {"CLIENT_ID", "11"}, {"CLNTGRP_ID", "12"}, {"FIRM_ID", "13"}, {"SALE_DATE", "20061225"},
      {"COST", "100.2500"}, {"TIMESTAMP", "25.12.2006 10:00:00"}, {"NDS", "16.7100"}, {"REMARK", "R"},
      {"CONDITION", "C"}, {"IS_CASH", "T"}, {"OLD_DATA", "F"}, {"REAL_NEW", "T"}},
     "000a 000b 000c 000d c1b4c500 00002729 00000000 00000000 00000687 01 01 00  5200 00 00 00 4300  00",
     {{"TIMESTAMP", "01.01.1904"}, {"LETR_DATE", "19040101"}, {"OLD_DATA", "T"}, {"REAL_NEW", "F"}}},
    {"SaleDetail",
     TableId::SALEDET,
     {{"SALEDET_ID", "1"}, {"SALE_ID", "2"}, {"CLIENT_ID", "3"}, {"ARTICLE_ID", "4"}, {"SELL_PRICE", "12.3456"},
      {"SOLD_QUANT", "0.1250"}, {"RET_QUANT", "0.3750"}, {"OLD_DATA", "F"}, {"REAL_NEW", "T"}},
     "0001 0002 0003 0004 0001e240 0000000c 00000026 01 00",
     {{"SOLD_QUANT", "0.1200"}, {"RET_QUANT", "0.3800"}, {"OLD_DATA", "T"}, {"REAL_NEW", "F"}}},
    {"SalePay",
     TableId::SALEPAY,
     {{"SALEPAY_ID", "5"}, {"CLIENT_ID", "6"}, {"PAY_DATE", "19040102"}, {"TIMESTAMP", "x"}, {"PAYMENT", "-1.5000"},
      {"NUMBER", "7"}, {"AUTO_PKO", "T"}, {"OLD_DATA", "F"}, {"REAL_NEW", "T"}},
     "0005 0006 00015180 ffffff6a 00000000 01 01 00  00 3700  00",
     {{"TIMESTAMP", "01.01.1904"}, {"OLD_DATA", "T"}, {"REAL_NEW", "F"}}},
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, RowIsWrittenAsTheRecordBytes) {
  const LayoutCase& c = GetParam();
  ConduitTable table(c.table);
  table.Add(c.row);
  // Passing the expected text through FromHex and ToHex removes the spaces that group the fields
  // in the table, and a mismatch is shown as hex.
  EXPECT_EQ(ToHex(EncodeRecord(c.table, *table)), ToHex(FromHex(c.bytes)));
}

TEST_P(Layouts, RecordBytesAreReadIntoTheRow) {
  const LayoutCase& c = GetParam();
  ConduitTable table(c.table);
  Bytes record = FromHex(c.bytes);
  // DecodeRecord sets the fields of the row begun by Append, so Post has to follow it; First then
  // returns to the stored row for the comparison.
  table->Append();
  DecodeRecord(c.table, record.data(), record.size(), UploadFormat{}, *table);
  table->Post();
  table->First();
  EXPECT_EQ(table.Current(), table.Expected(With(c.row, c.uploaded)));
}

// These names end up in the test names, such as
// EachDatabase/Layouts.RowIsWrittenAsTheRecordBytes/Sale, so each must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachDatabase, Layouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The order puts a database after those whose ids it carries: Client after ClientGrp, Sale after
// Client and Firm, SaleDetail after Sale and Article.
TEST(HandheldDatabases, TenInUploadOrderEachFoundByNameAndTable) {
  const std::string_view expected[] = {"TRvk_ClientGrp", "TRvk_Client",   "TRvk_ArticleGrp", "TRvk_Article",
                                       "TRvk_Firm",      "TRvk_Constant", "TRvk_Price",      "TRvk_Sale",
                                       "TRvk_SaleDetail", "TRvk_SalePay"};
  // The lookups must return pointers into the very storage seen here, so HandheldDatabases has to
  // give a view of one lasting list and not a fresh copy.
  auto databases = HandheldDatabases();
  ASSERT_EQ(databases.size(), std::size(expected));
  for (std::size_t i = 0; i < databases.size(); ++i) {
    EXPECT_EQ(databases[i].name, expected[i]);
    EXPECT_EQ(FindHandheldDatabase(expected[i]), &databases[i]);
    EXPECT_EQ(FindHandheldDatabaseForTable(databases[i].table), &databases[i]);
  }
  EXPECT_EQ(FindHandheldDatabase("trvk_client"), nullptr);  // handheld names are exact
  EXPECT_EQ(FindHandheldDatabase("TRvk_Clients"), nullptr);
}

}  // namespace
