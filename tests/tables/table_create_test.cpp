// What each flavour writes: header, descriptors, sizes and field encodings.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tables/dbf_format.h"
#include "tables/field_codec.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace tables;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// Reads a little-endian number. The casts keep bytes above 0x7F from turning negative: E4 01 gives
// 0xE4 | 1 << 8 = 484.
int U16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Makes a table without records. The Table object is gone when the path is returned, so callers
// can read, reopen or remove the file.
std::string CreateEmpty(const TempDir& dir, const TableSchema& schema, Flavour flavour) {
  std::string path = dir.File(std::string(schema.fileName));
  Table table(flavour, path);
  table.SetFieldDefs(schema.fields);
  table.CreateTable();
  return path;
}

// Expected sizes for one table. The header length is the same in both flavours, but a float takes
// 15 bytes in the conduit's records and 18 in the server's. PRICE, with 27 bytes of other fields
// and one float, thus has 1 + 27 + 15 = 43 or 1 + 27 + 18 = 46.
struct SizeCase {
  std::string_view table;
  int headerLength;
  int serverRecord;  // 0: the server never creates it
  int conduitRecord;
};

// A header takes 32 bytes, 32 more for each field and one for the terminator: 161 for PRICE means
// four fields.
const SizeCase kSizes[] = {
    {"ARTGRP", 97, 60, 60},   {"ARTICLE", 321, 191, 179}, {"CLIENT", 545, 484, 475}, {"CLNTGRP", 97, 60, 60},
    {"PRICE", 161, 46, 43},   {"SALE", 577, 312, 306},    {"SALEDET", 321, 93, 84},  {"SALEPAY", 353, 328, 325},
    {"FIRM", 385, 0, 330},    {"CONSTANT", 129, 0, 290},
};

// GoogleTest finds this function by argument-dependent lookup and prints the table's name for a
// parameter instead of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.table; }

class TableSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TableSizes, EmptyFileIsHeaderThenTerminatorAndEndByte) {
  const SizeCase& c = GetParam();
  const TableSchema* schema = FindSchema(c.table);
  ASSERT_NE(schema, nullptr);
  TempDir dir;
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    int expectedRecord = flavour == Flavour::Conduit ? c.conduitRecord : c.serverRecord;
    if (expectedRecord == 0) continue;
    std::string bytes = ReadBytes(CreateEmpty(dir, *schema, flavour));
    // The header length already counts the terminator, so an empty file is longer by the end byte
    // alone.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.headerLength + 1));
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(U16(bytes, 8), c.headerLength);
    EXPECT_EQ(U16(bytes, 10), expectedRecord);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));  // no records
    EXPECT_EQ(bytes[c.headerLength - 1], 0x0D);
    EXPECT_EQ(bytes[c.headerLength], 0x1A);
    // Both flavours use the same file name and CreateTable refuses an existing file, so this one
    // must go before the next turn.
    platform::RemoveFile(dir.File(std::string(schema->fileName)));
  }
}

INSTANTIATE_TEST_SUITE_P(AllTables, TableSizes, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.table); });

TEST(TableCreate, LanguageDriverByFlavour) {
  TempDir dir;
  const TableSchema& client = Schema(TableId::CLIENT);
  std::string conduit = ReadBytes(CreateEmpty(dir, client, Flavour::Conduit));
  EXPECT_EQ(static_cast<unsigned char>(conduit[29]), 0x26);
  platform::RemoveFile(dir.File("CLIENT.DBF"));
  // The test host runs with ANSI 1251 and a Russian locale.
  ASSERT_EQ(platform::AnsiCodePage(), 1251);
  std::string server = ReadBytes(CreateEmpty(dir, client, Flavour::Server));
  EXPECT_EQ(static_cast<unsigned char>(server[29]), 0xC9);
}

TEST(TableCreate, DescriptorsCarryNamesTypesAndWidths) {
  TempDir dir;
  std::string bytes = ReadBytes(CreateEmpty(dir, Schema(TableId::SALE), Flavour::Server));
  struct Expect {
    int index;
    std::string name;
    char type;
    int width, decimals;
  };
  const Expect expected[] = {{0, "SALE_ID", 'N', 9, 0},    {4, "SALE_DATE", 'D', 8, 0}, {5, "COST", 'N', 18, 9},
                             {6, "TIMESTAMP", 'C', 20, 0}, {16, "REAL_NEW", 'L', 1, 0}};
  for (const Expect& e : expected) {
    // Descriptors follow the 32-byte header at 32 bytes each, so field 4 starts at 32 + 128 = 160.
    // Within one, the name is at 0, the type at 11, the width at 16 and the decimals at 17.
    const char* d = bytes.data() + 32 + 32 * e.index;
    EXPECT_EQ(std::string(d), e.name);  // zero-terminated by the server
    EXPECT_EQ(d[11], e.type) << e.name;
    EXPECT_EQ(static_cast<unsigned char>(d[16]), e.width) << e.name;
    EXPECT_EQ(d[17], e.decimals) << e.name;
  }
}

TEST(TableCreate, RefusesAnExistingFileAndKeepsIt) {
  TempDir dir;
  std::string path = CreateEmpty(dir, Schema(TableId::PRICE), Flavour::Conduit);
  // Contents that are no table at all, so any truncation or rewriting by the second CreateTable
  // would show.
  testing_support::WriteBytes(path, "keep me");
  TDBaseTable again(path);
  again.SetFieldDefs(Schema(TableId::PRICE).fields);
  EXPECT_THROW(again.CreateTable(), ESystemError);
  EXPECT_EQ(ReadBytes(path), "keep me");
}

TEST(TableCreate, FailuresNameTheField) {
  TempDir dir;
  struct Case {
    Flavour flavour;
    std::string field;
    std::string message;
  };
  // The name has 11 bytes in the descriptor. The conduit may fill them all, while the server keeps
  // one for the closing zero and so stops at 10 characters. An empty message marks the case that
  // must succeed.
  const Case cases[] = {
      {Flavour::Conduit, "ELEVENCHARS", ""},  // 11 characters fit the conduit's descriptor
      {Flavour::Conduit, "TWELVE_CHARS", "Field name too big in field \"TWELVE_CHARS\""},
      {Flavour::Server, "ELEVENCHARS", "Field name too big in field \"ELEVENCHARS\""},
  };
  for (const Case& c : cases) {
    Table table(c.flavour, dir.File("T.DBF"));
    table.AddFieldDef(c.field, FieldKind::Integer);
    if (c.message.empty()) {
      table.CreateTable();
      std::string bytes = ReadBytes(dir.File("T.DBF"));
      // Compared by length, because a name that fills its slot has no zero behind it and the type
      // byte follows directly.
      EXPECT_EQ(bytes.substr(32, 11), c.field);
      EXPECT_EQ(bytes[32 + 11], 'N');
      platform::RemoveFile(dir.File("T.DBF"));
      continue;
    }
    try {
      table.CreateTable();
      ADD_FAILURE() << c.field;
    } catch (const ETableError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused name must be noticed before the file is made, or at least leave none behind.
    EXPECT_FALSE(platform::FileExists(dir.File("T.DBF")));
  }
  TDBaseTable unnamed;
  try {
    unnamed.CreateTable();
    ADD_FAILURE();
  } catch (const ETableError& e) {
    EXPECT_STREQ(e.what(), "Table name is blank");
  }
}

// One row of CLIENT as each flavour stores it, byte for byte.
TEST(TableCreate, RecordBytesAsStored) {
  TempDir dir;
  for (Flavour flavour : {Flavour::Conduit, Flavour::Server}) {
    std::string path = CreateEmpty(dir, Schema(TableId::SALEPAY), flavour);
    Table table(flavour, path);
    table.Open();
    table.Append();
    table.SetInteger(0, 42);
    table.SetInteger(1, -7);
    table.SetDate(2, Date{2006, 12, 25});
    table.SetString(3, "25.12.2006 10:11:12");
    table.SetFloat(4, 12.5);
    table.SetString(5, std::string(300, 'r'));  // cut at 250
    table.SetBoolean(7, true);
    // False is stored as "F", which differs from a logical field never set: that one stays blank,
    // as the last byte of the expected record shows.
    table.SetBoolean(8, false);
    table.Post();
    table.Close();

    std::string bytes = ReadBytes(path);
    const int headerLength = 353;
    const int recordLength = flavour == Flavour::Conduit ? 325 : 328;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(headerLength + recordLength + 1));
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    std::string record = bytes.substr(headerLength, recordLength);
    // The parts follow the field order: deletion flag, two numbers right-aligned in 9, the date as
    // digits, and text padded on the right to 20. With the rest they add up to 1 + 9 + 9 + 8 + 20
    // + 15 + 250 + 10 + 3 = 325 for the conduit, and 3 more for the server's wider float.
    std::string expected = " " + std::string(7, ' ') + "42" + std::string(7, ' ') + "-7" + "20061225" +
                           "25.12.2006 10:11:12 ";
    expected += flavour == Flavour::Conduit ? std::string(8, ' ') + "12.5000" : std::string(6, ' ') + "12.500000000";
    // Field 6 is never set and stays as ten blanks.
    expected += std::string(250, 'r') + std::string(10, ' ') + "TF ";
    EXPECT_EQ(record, expected);
    platform::RemoveFile(path);
  }
}

TEST(TableCreate, NumbersThatDoNotFitAreRefusedAndNothingIsWritten) {
  TempDir dir;
  struct Case {
    Flavour flavour;
    int field;  // in PRICE: 0 integer, 3 float
    double value;
    bool fits;
  };
  // The limits follow from the widths, with a minus sign costing one digit. An integer has 9
  // places: nine digits, or eight when negative. The conduit's float of 15 with 4 decimals leaves
  // 15 - 5 = 10 whole digits, or nine when negative; the server's 18 with 9 decimals leaves 18 -
  // 10 = 8. Infinity has no digits to store and is refused as well.
  const Case cases[] = {
      {Flavour::Conduit, 0, 999999999, true},      {Flavour::Conduit, 0, 1000000000, false},
      {Flavour::Conduit, 0, -99999999, true},      {Flavour::Conduit, 0, -100000000, false},
      {Flavour::Conduit, 3, 9999999999.0, true},   {Flavour::Conduit, 3, 10000000000.0, false},
      {Flavour::Conduit, 3, -999999999.0, true},   {Flavour::Conduit, 3, -1000000000.0, false},
      {Flavour::Server, 3, 99999999.0, true},      {Flavour::Server, 3, 100000000.0, false},
      {Flavour::Server, 3, 1.0 / 0.0, false},
  };
  for (const Case& c : cases) {
    std::string path = CreateEmpty(dir, Schema(TableId::PRICE), c.flavour);
    Table table(c.flavour, path);
    table.Open();
    table.Append();
    table.SetInteger(1, 5);
    bool stored = true;
    try {
      if (c.field == 0)
        table.SetInteger(0, static_cast<std::int64_t>(c.value));
      else
        table.SetFloat(3, c.value);
    } catch (const ETableError& e) {
      stored = false;
      std::string name = c.field == 0 ? "PRICE_ID" : "PRICE4";
      EXPECT_NE(std::string(e.what()).find("does not fit field \"" + name + "\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(stored, c.fits) << c.value;
    // The failed set left the field as it was: empty.
    if (!stored) {
      EXPECT_TRUE(table.IsNull(c.field));
    }
    // A refused value does not spoil the record being appended: it can still be posted with that
    // field empty.
    table.Post();
    table.Close();
    platform::RemoveFile(path);
  }
}

TEST(TableCreate, RoundsToTheFieldsDecimals) {
  TempDir dir;
  std::string path = CreateEmpty(dir, Schema(TableId::PRICE), Flavour::Conduit);
  TDBaseTable table(path);
  table.Open();
  table.Append();
  table.SetFloat(0, 7.6);        // integer field: no decimals
  table.SetFloat(3, 1.23456);    // N 15.4
  table.Post();
  table.Append();
  table.SetFloat(3, -0.00001);   // rounds to zero, stored without a sign
  table.Post();
  table.Close();
  std::string bytes = ReadBytes(path);
  // Offsets are built from the header length 161, the deletion flag 1 and the 27 bytes of fields
  // before the float. The second record starts a further 43 bytes on.
  EXPECT_EQ(bytes.substr(161 + 1, 9), "        8");
  EXPECT_EQ(bytes.substr(161 + 1 + 27, 15), "         1.2346");
  EXPECT_EQ(bytes.substr(161 + 43 + 1 + 27, 15), "         0.0000");
}

}  // namespace

namespace {

// A negative value that rounds to zero is stored as zero, whatever lies in
// memory beside the digits.
TEST(TableCreate, NegativeValuesRoundingToZeroHaveNoSign) {
  struct Case {
    double value;
    int width, decimals;
    std::string stored;
  };
  // The sign goes only when the rounded digits are all zero: -0.6 becomes -1 and keeps it, while
  // -0.00004 at four decimals loses it. The last case is a negative zero even before rounding.
  const Case cases[] = {
      {-0.4, 9, 0, "        0"},
      {-0.5, 9, 0, "        0"},  // the half goes to the even neighbour
      {-0.6, 9, 0, "       -1"},
      {-0.00004, 15, 4, "         0.0000"},
      {-0.0, 9, 0, "        0"},
  };
  for (const Case& c : cases) {
    // Filled with question marks so that a position EncodeFloat leaves unwritten shows in the
    // comparison.
    std::string out(static_cast<size_t>(c.width), '?');
    ASSERT_TRUE(tables::EncodeFloat(c.value, out.data(), c.width, c.decimals));
    EXPECT_EQ(out, c.stored) << c.value;
  }
}

}  // namespace
