// The handheld's side of the exchange: how it turns a table file into the
// lines it uploads, and how it keeps the office tables it receives.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/handheld/received_csv.h"
#include "tools/handheld/upload_table.h"

using handheld::ReadUploadTable;
using handheld::ReceivedTable;
using handheld::UploadTable;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
using tables::FieldKind;

namespace {

// The one byte that parts the values of an uploaded line, and the name from the count in the
// header line. A line of ten values therefore holds nine of them, however many of the values are
// empty.
const std::string kDot = "\xB7";

// One field for MakeFile to define. The kind also decides how a row's text is turned into a value;
// the size is given for Text fields here and left at 0 for the others.
struct Column {
  const char* name;
  FieldKind kind;
  int size;
};

// A table file with the given fields and one record per row of texts (""
// leaves a field empty).
std::string MakeFile(const std::string& path, tables::Flavour flavour, const std::vector<Column>& columns,
                     const std::vector<std::vector<std::string>>& rows) {
  tables::Table table(flavour, path);
  for (const Column& column : columns) table.AddFieldDef(column.name, column.kind, column.size);
  table.CreateTable();
  table.Open();
  for (const std::vector<std::string>& row : rows) {
    table.Append();
    // A row may be shorter than the columns, which leaves its last fields unset, but never longer,
    // because columns[i] is not range-checked.
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i].empty()) continue;
      switch (columns[i].kind) {
        case FieldKind::Text: table.SetString(static_cast<int>(i), row[i]); break;
        // Any text but "T" gives false, so "F" stores a real false while "" leaves the field
        // unset.
        case FieldKind::Logical: table.SetBoolean(static_cast<int>(i), row[i] == "T"); break;
        // The text only says that there is a date: "d" in a row always becomes 25 December 2006.
        case FieldKind::Date: table.SetDate(static_cast<int>(i), {2006, 12, 25}); break;
        // Integer and Float fields both come through here, so "41" is stored from 41.0. Text that
        // does not begin with a number makes std::stod throw.
        default: table.SetFloat(static_cast<int>(i), std::stod(row[i])); break;
      }
    }
    table.Post();
  }
  // Closed before the path goes back, because the tests then have ReadUploadTable open the same
  // file by that path.
  table.Close();
  return path;
}

TEST(HandheldUpload, ValuesTravelInTheAgentTablesFieldOrder) {
  TempDir dir;
  // The file holds some of SALEPAY's fields, out of order, and one it lacks.
  std::string path = MakeFile(dir.File("SALEPAY.dbf"), tables::Flavour::Conduit,
                              {{"PAYMENT", FieldKind::Float, 0},
                               {"SALEPAY_ID", FieldKind::Integer, 0},
                               {"EXTRA", FieldKind::Text, 5},
                               {"PAY_DATE", FieldKind::Date, 0},
                               {"AUTO_PKO", FieldKind::Logical, 0},
                               {"REMARK", FieldKind::Text, 20}},
                              {{"150.5", "41", "x", "d", "T", "  paid  "}, {"", "42", "", "", "F", ""}});
  UploadTable table = ReadUploadTable(path);
  EXPECT_EQ(table.name, "SALEPAY");
  // The line has ten places whatever the file holds. In the second record seven separators lie
  // between SALEPAY_ID and AUTO_PKO, for the six empty places from CLIENT_ID to NUMBER. EXTRA has
  // no place, so its "x" must not appear, and "  paid  " keeps its leading spaces but loses the
  // trailing ones.
  ASSERT_EQ(table.records.size(), 2u);
  // SALEPAY_ID CLIENT_ID PAY_DATE TIMESTAMP PAYMENT REMARK NUMBER AUTO_PKO OLD_DATA REAL_NEW
  EXPECT_EQ(table.records[0], "41" + kDot + kDot + "25.12.2006" + kDot + kDot + "150.5" + kDot + "  paid" + kDot + kDot +
                                  "T" + kDot + kDot);
  EXPECT_EQ(table.records[1], "42" + kDot + kDot + kDot + kDot + kDot + kDot + kDot + "F" + kDot + kDot);
  EXPECT_EQ(handheld::HeaderLine(table), "SALEPAY" + kDot + "2");
}

TEST(HandheldUpload, OtherTablesTravelInTheFilesOrderUnderTheirFileName) {
  TempDir dir;
  std::string path = MakeFile(dir.File("mine.dbf"), tables::Flavour::Server,
                              {{"B", FieldKind::Text, 4}, {"A", FieldKind::Float, 0}}, {{"\xC0\xE1", "-3.75"}});
  // This name has no field order of its own to follow, so B stays ahead of A. The name loses its
  // extension and keeps its lower case, and the two non-ASCII bytes must come through unconverted.
  UploadTable table = ReadUploadTable(path);
  EXPECT_EQ(table.name, "mine");
  EXPECT_EQ(table.records, std::vector<std::string>{"\xC0\xE1" + kDot + "-3.75"});
}

TEST(HandheldUpload, ValuesThatCannotTravelAreRefusedByName) {
  TempDir dir;
  // The first literal is split because a hex escape takes in every hex digit after it, and the "b"
  // would become part of the number.
  for (const char* bad : {"a\xB7" "b", "a\nb", "a\rb"}) {
    SCOPED_TRACE(bad);
    std::string path = dir.File("SALE.dbf");
    // Every pass builds its table at the same path, so the one from the pass before has to go
    // first.
    platform::RemoveFile(path);
    MakeFile(path, tables::Flavour::Server, {{"SALE_ID", FieldKind::Integer, 0}, {"REMARK", FieldKind::Text, 10}},
             {{"1", bad}});
    // A plain EXPECT_THROW would not show the message, which has to name the field that holds the
    // bad value.
    try {
      ReadUploadTable(path);
      FAIL() << "a value holding a separator was taken";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("REMARK"), std::string::npos) << e.what();
    }
  }
}

TEST(HandheldUpload, TablesBeyondTheCountsRangeAreRefused) {
  TempDir dir;
  // Tries both sides of the limit: exactly kMaxRecords must be read in full, and one more must
  // throw rather than be cut short.
  for (std::size_t records : {handheld::kMaxRecords, handheld::kMaxRecords + 1}) {
    SCOPED_TRACE(records);
    std::string path = dir.File("SALEDET.dbf");
    platform::RemoveFile(path);
    tables::Table table(tables::Flavour::Server, path);
    table.AddFieldDef("SALEDET_ID", FieldKind::Integer);
    table.CreateTable();
    table.Open();
    for (std::size_t i = 0; i < records; ++i) {
      // Posted with no value set; such blank records still count, as the size check below expects.
      table.Append();
      table.Post();
    }
    table.Close();
    if (records <= handheld::kMaxRecords) {
      EXPECT_EQ(ReadUploadTable(path).records.size(), records);
    } else {
      EXPECT_THROW(ReadUploadTable(path), Exception);
    }
  }
}

TEST(HandheldUpload, MissingFileIsAnError) {
  TempDir dir;
  // The folder is new and empty, so the path names no file; the answer must be an exception, not a
  // table without records.
  EXPECT_THROW(ReadUploadTable(dir.File("SALE.dbf")), Exception);
}

TEST(HandheldReceive, OfficeTablesBecomeCsvFilesWithTheirColumns) {
  struct Case {
    ReceivedTable table;
    std::string csv;
  };
  // The number after the name does not decide the rows: CLIENT with 3 and no records gives the
  // heading alone. A value with a comma is quoted, and five values under PRICE, which has four
  // known columns, switch the heading to COLUMN1 to COLUMN5.
  const Case cases[] = {
      {{"ARTICLE", 2, {{"5", "10", "2.5"}, {"6", "0", "3"}}}, "ARTICLE_ID,QUANT_ORG,PRICE4\n5,10,2.5\n6,0,3\n"},
      {{"CLIENT", 1, {{"7", "120.5", "A, B", "1"}}}, "CLIENT_ID,DEBT_CASH,NAME,CATEGOR_ID\n7,120.5,\"A, B\",1\n"},
      {{"PRICE", 1, {{"1", "5", "2", "9.5"}}}, "PRICE_ID,ARTICLE_ID,CATEGOR_ID,PRICE4\n1,5,2,9.5\n"},
      // An office PRICE.DBF with other fields than the agent table's.
      {{"PRICE", 1, {{"1", "5", "2", "9.5", "x"}}}, "COLUMN1,COLUMN2,COLUMN3,COLUMN4,COLUMN5\n1,5,2,9.5,x\n"},
      {{"CLIENT", 3, {}}, "CLIENT_ID,DEBT_CASH,NAME,CATEGOR_ID\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    // A new folder for each case, since CLIENT and PRICE occur twice and would otherwise meet the
    // file of an earlier case.
    TempDir dir;
    std::string path = handheld::WriteReceivedTable(dir.Path(), c.table);
    EXPECT_EQ(ReadBytes(path), c.csv);
  }
}

TEST(HandheldReceive, TextIsKeptInTheUsersEncoding) {
  TempDir dir;
  // The name arrives in the ANSI code page on every platform; only the expected bytes in the file
  // differ, ANSI on Windows and UTF-8 elsewhere.
  ReceivedTable client{"CLIENT", 1, {{"7", "0", platform::Utf8ToAnsi("Иванов"), "1"}}};
  std::string csv = ReadBytes(handheld::WriteReceivedTable(dir.Path(), client));
#ifdef _WIN32
  EXPECT_NE(csv.find(platform::Utf8ToAnsi("Иванов")), std::string::npos);
#else
  EXPECT_NE(csv.find("Иванов"), std::string::npos);
#endif
}

TEST(HandheldReceive, EarlierFilesOfTheOfficeTablesAreRemoved) {
  TempDir dir;
  std::string folder = dir.File("received");
  handheld::PrepareReceiveFolder(folder);  // makes it
  for (const char* name : {"ARTICLE.csv", "CLIENT.csv", "PRICE.csv", "mine.csv"})
    WriteBytes(folder + "/" + name, "old\n");
  // The second call finds the folder in place and must delete by name: the three office tables go,
  // while a file of another name stays.
  handheld::PrepareReceiveFolder(folder);
  EXPECT_FALSE(platform::FileExists(folder + "/ARTICLE.csv"));
  EXPECT_FALSE(platform::FileExists(folder + "/CLIENT.csv"));
  EXPECT_FALSE(platform::FileExists(folder + "/PRICE.csv"));
  EXPECT_TRUE(platform::FileExists(folder + "/mine.csv"));
}

}  // namespace
