// One field at a time: how values are rounded and where the handheld's
// ranges end when rows are written, and how odd bytes read on upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "conduit/record_layout.h"
#include "tests/conduit/conduit_rows.h"
#include "tests/support/file_bytes.h"

using namespace conduit;
using namespace conduit_test;
using tables::TableId;

namespace {

// ---- Download: one field written, its bytes or the error ------------------

struct WriteCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  std::string_view name;
  TableId table;
  std::string_view field;
  std::string value;      // empty: the field is null
  // Counted from the start of the record. It is not used when writing fails.
  int offset;             // where the field's bytes are
  std::string_view hex;   // the field's bytes; empty when writing fails
  // The complete message, compared as a whole; empty when the write succeeds.
  std::string_view error;
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the bytes
// of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Amounts are scaled by 100 and prices by 10000, then rounded: 0.125 gives 12.5 and so 12 (0c),
// 0.375 gives 37.5 and so 38 (26), and 1.0150 gives 101.5 and so 102 (66), where the double would
// have given 101. Negative values are two's complement, so -12 is fffffff4. Messages drop trailing
// zeros: 21474836.4800 is reported as 21474836.48. The last whole day starts at ffffa500, 23295
// seconds before the counter's end, so the next midnight does not fit.
const WriteCase kWrites[] = {
    // Halves go to the even neighbour.
    {"AmountEighthRoundsDownToEven", TableId::FIRM, "NDS", "0.1250", 2, "0000000c", ""},
    {"AmountThreeEighthsRoundsUpToEven", TableId::FIRM, "NDS", "0.3750", 2, "00000026", ""},
    {"NegativeAmountEighth", TableId::FIRM, "NDS", "-0.1250", 2, "fffffff4", ""},
    {"NegativeAmountThreeEighths", TableId::FIRM, "NDS", "-0.3750", 2, "ffffffda", ""},
    {"AmountHalfHundredthToZero", TableId::FIRM, "NDS", "0.0050", 2, "00000000", ""},
    {"AmountHundredthAndAHalfToTwo", TableId::FIRM, "NDS", "0.0150", 2, "00000002", ""},
    {"PriceOneAndAHalf", TableId::PRICE, "PRICE4", "1.5000", 6, "00003a98", ""},
    // From the stored digits: as a double, 1.015 x 100 is 101.49999999999999.
    {"AmountHalfFromItsDigits", TableId::FIRM, "NDS", "1.0150", 2, "00000066", ""},
    {"AmountBelowHalfFromItsDigits", TableId::FIRM, "NDS", "1.0149", 2, "00000065", ""},
    {"NegativeAmountHalfFromItsDigits", TableId::FIRM, "NDS", "-1.0150", 2, "ffffff9a", ""},
    {"NullAmountIsZero", TableId::FIRM, "NDS", "", 2, "00000000", ""},
    // The ends of each range.
    {"IdTop", TableId::PRICE, "PRICE_ID", "65535", 0, "ffff", ""},
    {"IdAboveTop", TableId::PRICE, "PRICE_ID", "65536", 0, "",
     "Cannot write a TRvk_Price record: PRICE_ID = 65536 is outside 0..65535"},
    {"IdNegative", TableId::CLIENT, "CATEGOR_ID", "-1", 4, "",
     "Cannot write a TRvk_Client record: CATEGOR_ID = -1 is outside 0..65535"},
    {"AmountTop", TableId::FIRM, "NDS", "21474836.4700", 2, "7fffffff", ""},
    {"AmountBottom", TableId::FIRM, "NDS", "-21474836.4800", 2, "80000000", ""},
    {"AmountAboveTop", TableId::FIRM, "NDS", "21474836.4800", 2, "",
     "Cannot write a TRvk_Firm record: NDS = 21474836.48 is outside -21474836.48..21474836.47"},
    {"AmountBelowBottom", TableId::CLIENT, "DEBT_CASH", "-30000000", 6, "",
     "Cannot write a TRvk_Client record: DEBT_CASH = -30000000 is outside -21474836.48..21474836.47"},
    {"PriceTop", TableId::PRICE, "PRICE4", "214748.3647", 6, "7fffffff", ""},
    {"PriceAboveTop", TableId::PRICE, "PRICE4", "214748.3648", 6, "",
     "Cannot write a TRvk_Price record: PRICE4 = 214748.3648 is outside -214748.3648..214748.3647"},
    {"PriceBelowBottom", TableId::SALEDET, "SELL_PRICE", "-214748.3649", 8, "",
     "Cannot write a TRvk_SaleDetail record: SELL_PRICE = -214748.3649 is outside -214748.3648..214748.3647"},
    // Dates: nothing before the handheld's epoch, nothing past its last second.
    {"NullDate", TableId::SALE, "SALE_DATE", "", 8, "00000000", ""},
    {"DateBeforeEpoch", TableId::SALE, "SALE_DATE", "18991231", 8, "00000000", ""},
    {"DateAtEpoch", TableId::SALE, "SALE_DATE", "19040101", 8, "00000000", ""},
    {"DayAfterEpoch", TableId::SALEPAY, "PAY_DATE", "19040102", 4, "00015180", ""},
    {"LastWholeDay", TableId::SALE, "LETR_DATE", "20400206", 20, "ffffa500", ""},
    {"DayPastTheLastSecond", TableId::SALE, "LETR_DATE", "20400207", 20, "", "Range check error in field LETR_DATE"},
    {"FarFuture", TableId::SALEPAY, "PAY_DATE", "99991231", 4, "", "Range check error in field PAY_DATE"},
    // Flags are exactly 1 or 0.
    {"FlagTrue", TableId::CLIENT, "VISIT", "T", 19, "01", ""},
    {"FlagFalse", TableId::CLIENT, "VISIT", "F", 19, "00", ""},
    {"NullFlag", TableId::CLIENT, "VISIT", "", 19, "00", ""},
};

class FieldWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FieldWrites, GiveTheBytesOrNameTheValue) {
  const WriteCase& c = GetParam();
  ConduitTable table(c.table);
  // An empty value adds a row that names no field, which leaves the tested one null. Null is a
  // different input from a zero or an F, although all of them are written as zero bytes.
  table.Add(c.value.empty() ? Row{} : Row{{c.field, c.value}});
  // Empty hex marks a case that must fail, so a new case without its bytes is taken for an
  // expected error.
  if (c.hex.empty()) {
    try {
      EncodeRecord(c.table, *table);
      FAIL() << "written without an error";
    } catch (const Exception& e) {
      // Record errors and range errors are both caught through their base class, so only the text
      // tells them apart. The copy into a string supplies the terminator that EXPECT_STREQ needs
      // and a string_view does not promise.
      EXPECT_STREQ(e.what(), std::string(c.error).c_str());
    }
    return;
  }
  Bytes record = EncodeRecord(c.table, *table);
  Bytes expected = FromHex(c.hex);
  // Checked before the slice is taken, because iterators past the end of a short record would be
  // undefined behaviour.
  ASSERT_GE(record.size(), c.offset + expected.size());
  EXPECT_EQ(ToHex(Bytes(record.begin() + c.offset, record.begin() + c.offset + expected.size())), ToHex(expected));
}

// Names each test after its case, as in Download/FieldWrites.GiveTheBytesOrNameTheValue/IdTop, so
// that one case can be run by a filter.
INSTANTIATE_TEST_SUITE_P(Download, FieldWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Download: a row with every field null --------------------------------

struct EmptyRowCase {
  TableId table;
  std::size_t length;
  std::vector<int> ones;  // offsets of the OLD_DATA flag, the only byte not 0
};

// Each table is encoded from a row with nothing set. The flag still comes out as 1, so it cannot
// have been taken from the row.
TEST(EmptyRows, AreTheFixedPartEmptyStringsAndPadWithOnlyOldDataSet) {
  // The length is the fixed part, one zero for each string and the pad. CLIENT has 20 fixed bytes,
  // 8 strings and 2 of pad, which makes 30; PRICE has three ids and one price, 10 bytes and no
  // strings.
  const EmptyRowCase cases[] = {
      {TableId::CLNTGRP, 4, {}},  {TableId::ARTGRP, 4, {}},  {TableId::CLIENT, 30, {}},
      {TableId::ARTICLE, 33, {}}, {TableId::FIRM, 17, {}},   {TableId::CONSTANT, 6, {}},
      {TableId::PRICE, 10, {}},   {TableId::SALE, 37, {29}}, {TableId::SALEDET, 22, {20}},
      {TableId::SALEPAY, 22, {17}},
  };
  for (const EmptyRowCase& c : cases) {
    SCOPED_TRACE(tables::Schema(c.table).name);
    ConduitTable table(c.table);
    table.Add({});
    Bytes expected(c.length, 0);
    for (int at : c.ones) expected[static_cast<std::size_t>(at)] = 1;
    EXPECT_EQ(ToHex(EncodeRecord(c.table, *table)), ToHex(expected));
  }
}

// ---- Download: text ------------------------------------------------------

TEST(TextWrites, FullWidthClientIsTheLongestRecordAndFits) {
  ConduitTable table(TableId::CLIENT);
  Row row;
  // Fills every text field to the width its schema gives, so widening a CLIENT field in the schema
  // changes the length expected below.
  for (const tables::FieldDef& field : tables::Schema(TableId::CLIENT).fields)
    if (field.kind == tables::FieldKind::Text) row.emplace_back(field.name, std::string(field.size, 'x'));
  table.Add(row);
  Bytes record = EncodeRecord(TableId::CLIENT, *table);
  ASSERT_EQ(record.size(), 430u);
  // The zeros from offset 20 on are the ends of the 8 strings and the 2 pad bytes. The texts are
  // all x, so a further zero would mean a text was cut or padded.
  EXPECT_EQ(std::count(record.begin() + 20, record.end(), 0), 8 + 2);
}

TEST(TextWrites, RowWiderThanTheRecordBufferIsRefused) {
  // A foreign CLIENT file whose text fields are all 255 wide.
  testing_support::TempDir dir;
  // Built field by field and not as a ConduitTable, because the widths have to differ from the
  // schema's.
  tables::TDBaseTable table(dir.File("CLIENT.DBF"));
  for (const tables::FieldDef& field : tables::Schema(TableId::CLIENT).fields)
    table.AddFieldDef(std::string(field.name), field.kind, field.kind == tables::FieldKind::Text ? 255 : 0);
  table.CreateTable();
  table.Open();
  table.Append();
  for (int i = 0; i < table.FieldCount(); ++i)
    if (table.Field(i).kind == tables::FieldKind::Text) table.SetString(i, std::string(255, 'x'));
  table.Post();
  table.First();
  try {
    EncodeRecord(TableId::CLIENT, table);
    FAIL() << "an oversized record was written";
  } catch (const ERecordError& e) {
    // The size follows from the layout: 20 fixed bytes, 8 texts of 255 with a terminator each, and
    // 2 of pad, so 20 + 2048 + 2 = 2070. The message gives the full size needed, not the point at
    // which the buffer ran out.
    EXPECT_STREQ(e.what(), "Cannot write a TRvk_Client record of 2070 bytes: the record buffer holds 1024");
  }
}

TEST(TextWrites, ZeroByteInsideATextEndsItThereAndKeepsTheNextFieldInPlace) {
  ConduitTable table(TableId::CONSTANT);
  // The explicit length 5 keeps the inner zero, at which a plain literal would end. Were it
  // written through, a reader would take NAME as ab and then cd as TEXT; instead cd is dropped and
  // V follows the terminator directly.
  table.Add({{"CONST_ID", "1"}, {"NAME", std::string("ab\0cd", 5)}, {"TEXT", "V"}});
  EXPECT_EQ(ToHex(EncodeRecord(TableId::CONSTANT, *table)), ToHex(FromHex("0001 616200 5600 0000")));
}

TEST(TextWrites, CyrillicTravelsAsAnsiWhileTheFileHoldsOem) {
  const std::string ansi = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in 1251
  const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2";   // the same in 866
  ConduitTable table(TableId::CLNTGRP);
  // The record as the handheld holds it: id 9, the six ANSI bytes, the terminator and one pad
  // byte.
  Bytes record = FromHex("0009");
  record.insert(record.end(), ansi.begin(), ansi.end());
  record.insert(record.end(), {0, 0});
  table->Append();
  DecodeRecord(TableId::CLNTGRP, record.data(), record.size(), UploadFormat{}, *table);
  table->Post();
  // The table is closed before its file is read, so that the row is on disk. Reading the raw bytes
  // is what proves the OEM form, since the table itself converts both ways and would hide a
  // missing conversion.
  table->Close();
  EXPECT_NE(testing_support::ReadBytes(table->FileName()).find(oem), std::string::npos);
  table->Open();
  // Encoding the reopened row must give back the very bytes that were decoded, so the two
  // conversions cancel out.
  EXPECT_EQ(ToHex(EncodeRecord(TableId::CLNTGRP, *table)), ToHex(record));
}

// ---- Upload: records that are short, unterminated or odd -----------------

struct ReadCase {
  std::string_view name;
  TableId table;
  std::string_view hex;
  Row expected;  // fields not named are null, or 0 for numbers
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// What a CLIENT record without any bytes reads as: numbers are 0 and flags are F, not null. The
// text fields are left out because empty strings read as null. Cases override single values
// through With.
const Row kZeroClient = {{"CLIENT_ID", "0"},          {"CLNTGRP_ID", "0"},          {"CATEGOR_ID", "0"},
                         {"DEBT_CASH", "0.0000"},     {"SALE_SUM", "0.0000"},       {"PAYMNT_SUM", "0.0000"},
                         {"AUTO_PKO", "F"},           {"VISIT", "F"}};
const Row kZeroFirm = {{"FIRM_ID", "0"}, {"NDS", "0.0000"}};

// Numbers are big-endian, and missing bytes count as zero at the low end: a lone 07 where an id
// should be reads as 0700, or 1792. The overlong NAME keeps 25 characters, and the rest is skipped
// up to its terminator, so TEXT still reads V. Amounts are signed, so ffffff6a is -150 hundredths
// or -1.5, while the id ffff is 65535. In the last case the same four bytes give a bare day in
// PAY_DATE and day with time in TIMESTAMP.
const ReadCase kReads[] = {
    {"EmptyRecordReadsAsZerosAndEmptyStrings", TableId::CLIENT, "", kZeroClient},
    {"MissingFixedBytesReadAsZero", TableId::CLIENT, "0001 0002 07",
     With(kZeroClient, {{"CLIENT_ID", "1"}, {"CLNTGRP_ID", "2"}, {"CATEGOR_ID", "1792"}})},
    {"StringEndsWithTheRecord", TableId::CLNTGRP, "0001 414243", {{"CLNTGRP_ID", "1"}, {"NAME", "ABC"}}},
    {"StringsAfterTheEndAreEmpty", TableId::CONSTANT, "0001 4b", {{"CONST_ID", "1"}, {"NAME", "K"}}},
    {"BytesAfterTheLastStringAreIgnored", TableId::CLNTGRP, "0001 4100 ffffff", {{"CLNTGRP_ID", "1"}, {"NAME", "A"}}},
    {"StringLongerThanItsFieldIsCut", TableId::CONSTANT,
     "0001 41424344454647484950515253545556575859606162636465666768 00 5600",
     {{"CONST_ID", "1"}, {"NAME", "ABCDEFGHIPQRSTUVWXY`abcde"}, {"TEXT", "V"}}},
    {"IdsAreUnsigned", TableId::FIRM, "ffff 00000000", With(kZeroFirm, {{"FIRM_ID", "65535"}})},
    {"AmountsAreSigned", TableId::FIRM, "0000 ffffff6a", With(kZeroFirm, {{"NDS", "-1.5000"}})},
    {"AnyNonZeroFlagIsTrue", TableId::CLIENT, "0000 0000 0000 00000000 00000000 00000000 7f 80",
     With(kZeroClient, {{"AUTO_PKO", "T"}, {"VISIT", "T"}})},
    {"DateKeepsOnlyTheDay", TableId::SALEPAY, "0000 0000 e74f039f 00000000 e74f039f 00 00 00",
     {{"SALEPAY_ID", "0"}, {"CLIENT_ID", "0"}, {"PAY_DATE", "20261221"}, {"PAYMENT", "0.0000"},
      {"TIMESTAMP", "21.12.2026 16:26:07"}, {"AUTO_PKO", "F"}, {"OLD_DATA", "F"}, {"REAL_NEW", "F"}}},
};

class RecordReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReads, ReadNothingPastTheRecord) {
  const ReadCase& c = GetParam();
  ConduitTable table(c.table);
  // An allocation of exactly the record's size, so that a read past it is caught.
  Bytes hex = FromHex(c.hex);
  // A vector may own spare capacity that hides an overrun. For the empty record this is an array
  // of length zero, which gives a valid pointer that must not be read.
  std::unique_ptr<unsigned char[]> record(new unsigned char[hex.size()]);
  std::copy(hex.begin(), hex.end(), record.get());
  table->Append();
  DecodeRecord(c.table, record.get(), hex.size(), UploadFormat{}, *table);
  table->Post();
  table->First();
  // Expected fills in the fields a case does not name, so the whole row is compared and a value
  // that strays into another field is caught.
  EXPECT_EQ(table.Current(), table.Expected(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Upload, RecordReads, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Upload: TIMESTAMP as text -------------------------------------------

TEST(TimestampReads, DateAndTimeInTheRunsFormsWithoutAMidnightTime) {
  // A time of exactly midnight is left out, and one second later it appears as 0:00:01. Hours have
  // no leading zero unless the form asks for hh, which turns 9:05:03 into 09:05:03. The slash in a
  // date form stands for the separator, so yyyy/mm/dd with a hyphen gives 2026-12-21.
  struct Case {
    std::uint32_t palm;
    UploadFormat format;
    std::string_view text;
  } const cases[] = {
      {0, {}, "01.01.1904"},
      {3249849600u, {}, "25.12.2006"},
      {3249849601u, {}, "25.12.2006 0:00:01"},
      {3880715167u, {}, "21.12.2026 16:26:07"},
      {3880688703u, {}, "21.12.2026 9:05:03"},
      {4294967295u, {}, "06.02.2040 6:28:15"},
      {3880688703u, {.longTimeFormat = "hh:nn:ss"}, "21.12.2026 09:05:03"},
      {3880688703u, {.shortDateFormat = "yyyy/mm/dd", .dateSeparator = '-'}, "2026-12-21 9:05:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palm);
    ConduitTable table(TableId::SALE);
    // The 31 bytes are the fixed part of a SALE record without any strings, which then read as
    // empty.
    unsigned char record[31] = {};
    // Stores the number at offset 16, the place of TIMESTAMP, high byte first: 3249849600 is
    // c1b4c500 and goes in as c1, b4, c5, 00.
    for (int i = 0; i < 4; ++i) record[16 + i] = static_cast<unsigned char>(c.palm >> (24 - 8 * i));
    table->Append();
    DecodeRecord(TableId::SALE, record, sizeof record, c.format, *table);
    table->Post();
    table->First();
    EXPECT_EQ(table->AsString(table->FieldByName("TIMESTAMP")), c.text);
  }
}

TEST(TableFields, MissingFieldIsNamedInTheError) {
  testing_support::TempDir dir;
  tables::TDBaseTable table(dir.File("CLNTGRP.DBF"));
  // NAME is left out on purpose. The record below does hold a name, so decoding has a value with
  // no field to put it in and must throw instead of dropping it.
  table.AddFieldDef("CLNTGRP_ID", tables::FieldKind::Integer);
  table.CreateTable();
  table.Open();
  table.Append();
  const unsigned char record[] = {0, 1, 'A', 0};
  try {
    DecodeRecord(TableId::CLNTGRP, record, sizeof record, UploadFormat{}, table);
    FAIL() << "decoded into a table without NAME";
  } catch (const tables::ETableError& e) {
    EXPECT_STREQ(e.what(), "Field 'NAME' not found");
  }
}

// A layout matched once serves every record of that opening, and fields are
// found by name, not by where the agent table's own schema puts them.
TEST(TableFields, LayoutMatchedOnceFollowsTheFieldOrderOfTheOpenedTable) {
  testing_support::TempDir dir;
  tables::TDBaseTable table(dir.File("CLNTGRP.DBF"));
  // REMARK is not part of the record and comes first, and the id comes last, so matching fields by
  // position would put values in the wrong columns.
  table.AddFieldDef("REMARK", tables::FieldKind::Text, 4);
  table.AddFieldDef("NAME", tables::FieldKind::Text, 20);
  table.AddFieldDef("CLNTGRP_ID", tables::FieldKind::Integer);
  table.CreateTable();
  table.Open();
  // The ids are 7, 65534 and 258, with the names ABC, none and X. The lengths 7, 4 and 5 differ so
  // that a reused buffer is put to the test.
  const Bytes records[] = {FromHex("0007 41424300 00"), FromHex("fffe 00 00"), FromHex("0102 5800 00")};
  const ResolvedLayout upload(TableId::CLNTGRP, table);
  for (const Bytes& record : records) {
    table.Append();
    DecodeRecord(upload, record.data(), record.size(), UploadFormat{}, table);
    table.Post();
  }
  table.Close();

  table.Open();
  // Matched again after the reopening, since a layout belongs to the opening it was made from.
  const ResolvedLayout download(TableId::CLNTGRP, table);
  // One buffer serves all rows. The second record is shorter than the first, so bytes left over
  // from the row before would show up in the comparison.
  Bytes written;
  std::vector<std::string> read;
  for (table.First(); !table.Eof(); table.Next()) {
    // Decoding must leave a field that the record does not know as null, not as an empty or stray
    // value.
    EXPECT_TRUE(table.IsNull(table.FieldByName("REMARK")));
    EncodeRecordInto(download, table, written);
    read.push_back(ToHex(written));
  }
  table.Close();
  EXPECT_EQ(read, (std::vector<std::string>{ToHex(records[0]), ToHex(records[1]), ToHex(records[2])}));
}

}  // namespace
