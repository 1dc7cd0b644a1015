// The download phase as the handheld sees it: which databases are replaced,
// created or left alone, the records the office's rows become, and the
// rows that stop a run.
#include <gtest/gtest.h>

#include "palm/pdb_format.h"
#include "platform/file.h"
#include "tests/conduit/conduit_run.h"
#include "tests/support/file_bytes.h"
#include "tests/tables/dbf_builder.h"

using namespace conduit_test;
using tables::TableId;
using Strings = std::vector<std::string>;

namespace {

// The whole log of a run that worked. Tests compare the log with this one entry, so an extra entry
// fails them as surely as an error does.
const std::string kOk = "[20] 'Ventara' Ok.";

using Download = ConduitRun;

// The three tables stand before, at and after the failure in the order the run loads them, so one
// run shows a finished load, a refused one and one that was not reached.
TEST_F(Download, ATableFileThatCannotBeOpenedStopsTheRunBeforeItsDatabaseIsTouched) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "old")});
  PutDatabase("TRvk_ArticleGrp", {GroupRecord(2, "old")});
  PutDatabase("TRvk_Firm", {});
  PutDownloadTable(TableId::CLNTGRP, {{{"CLNTGRP_ID", "7"}, {"NAME", "new"}}});
  PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "8"}}});
  // Eleven bytes, fewer than the 32 of a DBF header, so the file fails on its length alone, before
  // a field or row could be read.
  testing_support::WriteBytes(DownloadPath("ARTGRP.DBF"), "not a table");

  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{"[21] DBF file header is incorrect (ARTGRP.DBF: 11 bytes, a header has 32)"});
  EXPECT_EQ(run.openConduit, "-1");
  // The clearing text is printed even though the old record survives, so progress tells which
  // table was being handled and not that its records are gone. Being the last text, it also shows
  // that the run went no further.
  EXPECT_EQ(run.progress.back(), "Clearing ARTICLEGRP table...");
  // Loaded before the failure, file gone; the failed one untouched, file kept; the later one not loaded.
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"), std::vector<Bytes>{GroupRecord(7, "new")});
  EXPECT_FALSE(platform::FileExists(DownloadPath("CLNTGRP.DBF")));
  EXPECT_EQ(HandheldRecords("TRvk_ArticleGrp"), std::vector<Bytes>{GroupRecord(2, "old")});
  EXPECT_EQ(testing_support::ReadBytes(DownloadPath("ARTGRP.DBF")), "not a table");
  EXPECT_EQ(HandheldRecords("TRvk_Firm"), std::vector<Bytes>{});
  EXPECT_TRUE(platform::FileExists(DownloadPath("FIRM.DBF")));
}

// Office tables as tools make them: what is refused names the file (and the
// row and field), and the handheld keeps what it had.
TEST_F(Download, AnOfficeTableThatIsRefusedIsNamedInTheLog) {
  using testing_support::MakeDbf;
  // Each field is given as name, type, width and decimals. The table has no rows because the field
  // list alone must get it refused.
  std::string memo = MakeDbf({"CONST_ID:N:9:0", "NAME:C:25:0", "TEXT:M:10:0"}, {});
  memo[0] = static_cast<char>(0x83);  // LibreOffice's save of a text wider than 254
  const std::string number = "SALEPAY_ID:N:9:0", client = "CLIENT_ID:N:9:0", date = "PAY_DATE:D:8:0";
  struct Case {
    const char* file;
    const char* database;
    std::string bytes;
    std::string logEntry;
  };
  // Rows are fixed-width text: a blank deletion flag, then the fields without separators. In the
  // second case the 15 asterisks fill PAYMENT, the usual mark of a number too wide for its field.
  // Row 1 has them too, yet the entry names AUTO_PKO in row 2, so asterisks pass and so does 1 as
  // a boolean, while 2 does not. In the third case the date 20061301 follows the client 7 directly
  // and has month 13.
  const Case cases[] = {
      {"CONSTANT.DBF", "TRvk_Constant", memo,
       "[21] Invalid file format (CONSTANT.DBF: memo fields are not supported; declare TEXT as C 254)"},
      {"SALEPAY.DBF", "TRvk_SalePay",
       MakeDbf({number, client, date, "PAYMENT:N:15:4", "AUTO_PKO:N:1:0", "REMARK:C:2:0", "NUMBER:C:2:0"},
               {"         1        7        " + std::string(15, '*') + "1    ",
                "         2        7        " + std::string(15, '*') + "2    "}),
       "[21] '2' is not a valid boolean value in field AUTO_PKO (row 2 of SALEPAY.DBF)"},
      {"SALEPAY.DBF", "TRvk_SalePay",
       MakeDbf({number, client, date}, {"         1        720061301"}),
       "[21] '20061301' is not a valid date in field PAY_DATE (row 1 of SALEPAY.DBF)"},
  };
  // These files are written as raw bytes and not through PutDownloadTable, so the test makes the
  // folders itself, the parent first.
  platform::MakeDirectory(in_);
  platform::MakeDirectory(DownloadFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logEntry);
    PutDatabase(c.database, {});
    testing_support::WriteBytes(DownloadPath(c.file), c.bytes);
    SyncOutput run = Sync();
    EXPECT_EQ(run.log, Strings{c.logEntry});
    EXPECT_EQ(HandheldRecords(c.database), std::vector<Bytes>{});
    EXPECT_TRUE(platform::FileExists(DownloadPath(c.file)));
    // A refused file stays in the folder, and two cases share the name SALEPAY.DBF. Left here, it
    // would be met again by the next case's run.
    platform::RemoveFile(DownloadPath(c.file));
  }
}

TEST_F(Download, ATableFileWithoutRowsLeavesItsDatabaseExistingAndEmpty) {
  struct Case {
    const char* what;
    bool onHandheld;
  };
  // The first case starts with one record to be cleared. The second removes the database the first
  // one left behind, so that the run has to create it.
  for (const Case& c : {Case{"emptied", true}, Case{"created", false}}) {
    SCOPED_TRACE(c.what);
    if (c.onHandheld)
      PutDatabase("TRvk_Constant", {FromHex("0001 4100 4200 0000")});
    else
      platform::RemoveFile(image_.DatabasePath("TRvk_Constant"));
    PutDownloadTable(TableId::CONSTANT, {});
    SyncOutput run = Sync();
    ASSERT_EQ(run.log, Strings{kOk}) << run.err;
    // HandheldRecords gives an empty list for a missing database as well, so it could not tell the
    // two apart. The optional from Handheld can.
    const auto database = Handheld("TRvk_Constant");
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->records.empty());
    EXPECT_FALSE(platform::FileExists(DownloadPath("CONSTANT.DBF")));
    // The cases share one set of folders, so an upload table of this run must not be there when
    // the next one starts.
    platform::RemoveFile(UploadPath("CONSTANT.DBF"));
  }
}

TEST_F(Download, AMissingDatabaseIsCreatedForTheSalesApplicationThenLoaded) {
  // The second row sets only its id, which shows what fields left null become in a new database.
  PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "3"}, {"NDS", "20"}, {"NAME", "F"}}, {{"FIRM_ID", "4"}}});
  SyncOutput run = Sync();
  ASSERT_EQ(run.log, Strings{kOk}) << run.err;
  const auto firm = Handheld("TRvk_Firm");
  ASSERT_TRUE(firm);
  EXPECT_EQ(palm::FourCharText(firm->creator), "TRvk");
  EXPECT_EQ(palm::FourCharText(firm->type), "TRvk");
  EXPECT_EQ(firm->attributes, 0);  // a record database without the backup flag
  EXPECT_EQ(firm->version, 0);
  // An assertion and not an expectation, because the next lines index both records.
  ASSERT_EQ(firm->records.size(), 2u);
  // NDS is stored in hundredths as a big-endian 32-bit number: 20 becomes 2000, which is 000007d0.
  // The name F is 46 with a closing zero, and the fields that were not given add zeros only.
  EXPECT_EQ(firm->records[0].data, FromHex("0003 000007d0 4600 00 00 00 00 00 00 00 00 0000"));
  EXPECT_EQ(firm->records[1].data, FromHex("0004 00000000 00 00 00 00 00 00 00 00 00 0000"));
  for (const palm::PdbRecord& record : firm->records) EXPECT_EQ(record.attributes, 0);
}

// ClientGrp has records but no table file, so it must keep both of them in order. ArticleGrp has a
// file, so its old record 3 must vanish and not be merged with the new rows.
TEST_F(Download, OnlyTheDatabasesWithATableFileAreReplaced) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "kept"), GroupRecord(2, "kept too")});
  PutDatabase("TRvk_ArticleGrp", {GroupRecord(3, "old")});
  PutDownloadTable(TableId::ARTGRP, {{{"ARTGRP_ID", "4"}, {"NAME", "new"}}, {{"ARTGRP_ID", "5"}, {"NAME", "newer"}}});
  SyncOutput run = Sync();
  ASSERT_EQ(run.log, Strings{kOk}) << run.err;
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"),
            (std::vector<Bytes>{GroupRecord(1, "kept"), GroupRecord(2, "kept too")}));
  EXPECT_EQ(HandheldRecords("TRvk_ArticleGrp"), (std::vector<Bytes>{GroupRecord(4, "new"), GroupRecord(5, "newer")}));
}

// The rows ask for the opposite of what must arrive: OLD_DATA is F and REAL_NEW is T, yet the
// records carry 01 and 00. TIMESTAMP, SALE_SUM, PAYMNT_SUM and QUANT_SOLD are given values so that
// their zeros in the records prove they were dropped and not merely absent.
TEST_F(Download, TheOfficesRowsArriveAsOldDataWithZeroTotalsAndTimestamps) {
  PutDownloadTable(TableId::SALE, {{{"SALE_ID", "10"}, {"CLIENT_ID", "11"}, {"CLNTGRP_ID", "12"}, {"FIRM_ID", "13"},
                                    {"SALE_DATE", "20061225"}, {"COST", "100.25"}, {"TIMESTAMP", "25.12.2006 10:00:00"},
                                    {"NDS", "16.71"}, {"IS_CASH", "T"}, {"OLD_DATA", "F"}, {"REAL_NEW", "T"},
                                    {"REMARK", "R"}, {"CONDITION", "C"}}});
  PutDownloadTable(TableId::SALEDET, {{{"SALEDET_ID", "1"}, {"SALE_ID", "10"}, {"CLIENT_ID", "11"}, {"ARTICLE_ID", "7"},
                                       {"SELL_PRICE", "1.5"}, {"SOLD_QUANT", "2"}, {"RET_QUANT", "0.5"},
                                       {"OLD_DATA", "F"}, {"REAL_NEW", "T"}}});
  PutDownloadTable(TableId::SALEPAY, {{{"SALEPAY_ID", "1"}, {"CLIENT_ID", "11"}, {"PAY_DATE", "20061225"},
                                       {"PAYMENT", "50"}, {"TIMESTAMP", "25.12.2006"}, {"AUTO_PKO", "T"},
                                       {"OLD_DATA", "F"}, {"REAL_NEW", "T"}, {"NUMBER", "7"}}});
  PutDownloadTable(TableId::CLIENT,
                   {{{"CLIENT_ID", "1"}, {"DEBT_CASH", "1"}, {"SALE_SUM", "99"}, {"PAYMNT_SUM", "5"}}});
  PutDownloadTable(TableId::ARTICLE, {{{"ARTICLE_ID", "7"}, {"QUANT_SOLD", "3"}}});

  SyncOutput run = Sync();
  ASSERT_EQ(run.log, Strings{kOk}) << run.err;
  struct Expected {
    const char* database;
    const char* record;
  };
  // Amounts and quantities are in hundredths and prices in ten-thousandths: COST 100.25 is 10025
  // or 00002729, RET_QUANT 0.5 is 50 or 00000032, SELL_PRICE 1.5 is 15000 or 00003a98. The date 25
  // December 2006 is 3249849600 seconds since 1904, or c1b4c500. In TRvk_Sale the zeros right
  // after COST are the dropped TIMESTAMP.
  const Expected expected[] = {
      {"TRvk_Sale", "000a 000b 000c 000d c1b4c500 00002729 00000000 00000000 00000687 01 01 00 5200 00 00 00 4300 00"},
      {"TRvk_SaleDetail", "0001 000a 000b 0007 00003a98 000000c8 00000032 01 00"},
      {"TRvk_SalePay", "0001 000b c1b4c500 00001388 00000000 01 01 00 00 3700 00"},
      {"TRvk_Client", "0001 0000 0000 00000064 00000000 00000000 00 00 00 00 00 00 00 00 00 00 0000"},
      {"TRvk_Article", "0007 0000 00000000 00000000 00000000 00000000 00000000 00000000 00 00 00 0000"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.database);
    const std::vector<Bytes> records = HandheldRecords(e.database);
    ASSERT_EQ(records.size(), 1u);
    // Passing the literal through FromHex and back removes its grouping blanks, so both sides have
    // one form and a failure prints readable hex.
    EXPECT_EQ(ToHex(records[0]), ToHex(FromHex(e.record)));
  }
}

// One bad office value must not cost the handheld the records it has: every
// row is checked before its database is emptied.
TEST_F(Download, ARowTheHandheldCannotHoldStopsTheRunWithItsDatabaseAsItWas) {
  const Bytes oldClient = FromHex("0009 0000 0000 00000000 00000000 00000000 00 00 4f6c6400 00 00 00 00 00 00 00 0000");
  struct Case {
    const char* what;
    TableId table;
    std::vector<Row> rows;
    const char* database;
    std::vector<Bytes> before;
    std::string logEntry;
  };
  // Good rows stand before most of the bad ones, so a run that wrote while it checked would
  // already have lost the old records. The limits are those of the stored form: 30000000 in
  // hundredths is 3000000000, above the signed 32-bit top of 2147483647, and -300000 in
  // ten-thousandths falls below the bottom. Dates are unsigned seconds since 1904, which run out
  // on 6 February 2040.
  const Case cases[] = {
      {"an id above 65535 in the last row", TableId::CLNTGRP,
       {{{"CLNTGRP_ID", "1"}}, {{"CLNTGRP_ID", "3"}}, {{"CLNTGRP_ID", "70000"}}}, "TRvk_ClientGrp",
       {GroupRecord(5, "old"), GroupRecord(6, "older")},
       "[21] Cannot write a TRvk_ClientGrp record: CLNTGRP_ID = 70000 is outside 0..65535 (row 3 of CLNTGRP.DBF)"},
      {"a negative id", TableId::CLNTGRP, {{{"CLNTGRP_ID", "-1"}}, {{"CLNTGRP_ID", "2"}}}, "TRvk_ClientGrp",
       {GroupRecord(5, "old")},
       "[21] Cannot write a TRvk_ClientGrp record: CLNTGRP_ID = -1 is outside 0..65535 (row 1 of CLNTGRP.DBF)"},
      {"an amount past 32 bits", TableId::CLIENT,
       {{{"CLIENT_ID", "1"}}, {{"CLIENT_ID", "2"}, {"DEBT_CASH", "30000000"}}}, "TRvk_Client", {oldClient},
       "[21] Cannot write a TRvk_Client record: DEBT_CASH = 30000000 is outside -21474836.48..21474836.47 "
       "(row 2 of CLIENT.DBF)"},
      {"a price past 32 bits", TableId::PRICE, {{{"PRICE_ID", "1"}, {"PRICE4", "-300000"}}}, "TRvk_Price",
       {FromHex("0001 0002 0003 00002710")},
       "[21] Cannot write a TRvk_Price record: PRICE4 = -300000 is outside -214748.3648..214748.3647 "
       "(row 1 of PRICE.DBF)"},
      {"a date after 2040", TableId::SALEPAY,
       {{{"SALEPAY_ID", "1"}}, {{"SALEPAY_ID", "2"}, {"PAY_DATE", "20410101"}}, {{"SALEPAY_ID", "3"}}},
       "TRvk_SalePay", {FromHex("0007 0000 00000000 00000000 00000000 00 01 00 00 00 00")},
       "[21] Range check error in field PAY_DATE (row 2 of SALEPAY.DBF)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = DownloadPath(std::string(tables::Schema(c.table).fileName));
    PutDatabase(c.database, c.before);
    PutDownloadTable(c.table, c.rows);
    SyncOutput run = Sync();
    EXPECT_EQ(run.log, Strings{c.logEntry});
    EXPECT_EQ(run.openConduit, "-1");
    // The records must match byte for byte, not just in number: neither emptying nor a partial
    // load may have begun.
    EXPECT_EQ(HandheldRecords(c.database), c.before);
    EXPECT_TRUE(platform::FileExists(file));  // loaded in full by the run after the office mends it
    // The kept file would stop the next case's run as well, so it goes, along with an upload table
    // of the same name.
    platform::RemoveFile(file);
    platform::RemoveFile(UploadPath(std::string(tables::Schema(c.table).fileName)));
  }
}

TEST_F(Download, TableFilesAreFoundWhateverTheCaseOfTheirNames) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "old")});
  PutDownloadTable(TableId::FIRM, {});  // makes the download folder
  platform::RemoveFile(DownloadPath("FIRM.DBF"));
  WriteTableFile(DownloadPath("clntgrp.dbf"), TableId::CLNTGRP, {{{"CLNTGRP_ID", "7"}, {"NAME", "new"}}});
  WriteTableFile(DownloadPath("ArtGrp.Dbf"), TableId::ARTGRP, {{{"ARTGRP_ID", "8"}, {"NAME", "art"}}});
  SyncOutput run = Sync();
  ASSERT_EQ(run.log, Strings{kOk}) << run.err;
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"), std::vector<Bytes>{GroupRecord(7, "new")});
  EXPECT_EQ(HandheldRecords("TRvk_ArticleGrp"), std::vector<Bytes>{GroupRecord(8, "art")});
  // An empty folder means each file was removed under the name it was found by. Where file names
  // are case-sensitive, removing CLNTGRP.DBF would leave clntgrp.dbf behind to be loaded again.
  EXPECT_EQ(FolderEntries(DownloadFolder()), std::vector<std::string>{});
}

TEST_F(Download, DeletedRowsOfATableFileAreNotLoaded) {
  PutDownloadTable(TableId::CLNTGRP, {{{"CLNTGRP_ID", "1"}}, {{"CLNTGRP_ID", "2"}}, {{"CLNTGRP_ID", "3"}}});
  // The deletion flag of the second record; the header gives its own length
  // and the record length (little-endian words at 8 and 10).
  std::string bytes = testing_support::ReadBytes(DownloadPath("CLNTGRP.DBF"));
  // Reads two bytes, low one first. The casts to unsigned char keep a byte of 80 hex or more from
  // turning negative and spoiling the sum.
  auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8;
  };
  // Header length plus one record length is where the second record starts, and its first byte is
  // the flag. With a header of 97 bytes and records of 30, for example, that is offset 127. An
  // asterisk there marks the row deleted while its data stays in the file.
  bytes.at(static_cast<std::size_t>(word(8) + word(10))) = '*';
  testing_support::WriteBytes(DownloadPath("CLNTGRP.DBF"), bytes);
  SyncOutput run = Sync();
  ASSERT_EQ(run.log, Strings{kOk}) << run.err;
  // Rows 1 and 3 arrive in file order with no gap or blank record between them.
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"), (std::vector<Bytes>{GroupRecord(1, ""), GroupRecord(3, "")}));
}

}  // namespace
