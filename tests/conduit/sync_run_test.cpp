// Whole HotSyncs through the conduit library: the order of a run, the
// user's folders, what the upload leaves in the upload folder and what the
// download makes of the handheld.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "palm/pdb_format.h"
#include "platform/file.h"
#include "tests/conduit/conduit_run.h"
#include "tests/support/file_bytes.h"

using namespace conduit_test;
using tables::TableId;
using Strings = std::vector<std::string>;

namespace {

const Strings kGroupFields = {"CLNTGRP_ID", "NAME"};
const Strings kArticleGroupFields = {"ARTGRP_ID", "NAME"};
const std::string kSuccess = "[20] 'Ventara' Ok.";

// "Петров" and "Чай" in the ANSI code page.
const std::string kPetrovAnsi = "\xCF\xE5\xF2\xF0\xEE\xE2";
const std::string kTeaAnsi = "\xD7\xE0\xE9";

using ConduitRunTest = ConduitRun;

TEST_F(ConduitRunTest, ARunCopiesTheHandheldOutAndTheDownloadFolderIn) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "Retail"), GroupRecord(2, kPetrovAnsi)});
  // Group 9 shows that the upload comes before the clearing: it must appear in the uploaded
  // ARTGRP.DBF although the handheld ends up with groups 5 and 6 alone.
  PutDatabase("TRvk_ArticleGrp", {GroupRecord(9, "Old")});
  PutDownloadTable(TableId::ARTGRP, {{{"ARTGRP_ID", "5"}, {"NAME", kTeaAnsi}}, {{"ARTGRP_ID", "6"}, {"NAME", ""}}});

  SyncOutput run = Sync();
  EXPECT_EQ(run.exitCode, 0) << run.all << run.err;
  EXPECT_EQ(run.progress, (Strings{"Uploading ClientGrp...", "Uploading ArticleGrp...", "Clearing ARTICLEGRP table...",
                                   "Loadig data to ARTICLEGRP...", "Finishing..."}));
  EXPECT_EQ(run.log, Strings{kSuccess});
  EXPECT_EQ(run.openConduit, "0");

  EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF"), kGroupFields), (Strings{"1|Retail", "2|" + kPetrovAnsi}));
  EXPECT_EQ(TableRows(UploadPath("ARTGRP.DBF"), kArticleGroupFields), Strings{"9|Old"});
  EXPECT_EQ(HandheldRecords("TRvk_ArticleGrp"), (std::vector<Bytes>{GroupRecord(5, kTeaAnsi), GroupRecord(6, "")}));
  // No CLNTGRP.DBF was put into the download folder, so this database must be neither cleared nor
  // loaded and keeps both records.
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"),
            (std::vector<Bytes>{GroupRecord(1, "Retail"), GroupRecord(2, kPetrovAnsi)}));
  EXPECT_FALSE(platform::FileExists(DownloadPath("ARTGRP.DBF")));
}

TEST_F(ConduitRunTest, TellsTheHotSyncManagerItsNameVersionAndInformation) {
  SyncOutput run = Sync();
  // "Вентара": a Windows program prints the ANSI bytes, hotsync on Linux UTF-8.
#ifdef _WIN32
  const std::string name = "\xC2\xE5\xED\xF2\xE0\xF0\xE0";
#else
  const std::string name = "\xD0\x92\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB0\xD1\x80\xD0\xB0";
#endif
  // Compares just what is printed before the user line. If that line is missing, find returns
  // npos, substr yields the whole output and the comparison shows it. The version 258 is 0x0102,
  // hence 1.2: high byte 1, low byte 2.
  EXPECT_EQ(run.all.substr(0, run.all.find("HotSync user:")),
            "GetConduitName: " + name + "\n"
            "GetConduitVersion: 258 (1.2)\n"
            "GetConduitInfo(0): " + name + "\n"
            "GetConduitInfo(1): 0x10000000\n"
            "GetConduitInfo(2): 0x00000001\n");
}

TEST_F(ConduitRunTest, AUserWithoutANameWorksInTheFoldersUnknown) {
  // The user name file exists but is empty, which is a different case from a failed read of the
  // user, tested next.
  testing_support::WriteBytes(image_.UserNamePath(), "");
  PutDatabase("TRvk_ClientGrp", {GroupRecord(3, "x")});
  PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "4"}}}, "Unknown");

  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{kSuccess}) << run.err;
  EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF", "Unknown"), kGroupFields), Strings{"3|x"});
  EXPECT_EQ(HandheldRecords("TRvk_Firm").size(), 1u);
  EXPECT_FALSE(platform::FileExists(DownloadPath("FIRM.DBF", "Unknown")));
}

TEST_F(ConduitRunTest, AFailedUserReadGivesTheUserUnknown) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(3, "x")});
  // The first SyncReadUserID call returns 5. Unlike the database calls, this failure neither stops
  // the run nor reaches the log; only the folder name shows it.
  SyncOutput run = Sync({"--fail", "SyncReadUserID:1:5"});
  EXPECT_EQ(run.log, Strings{kSuccess}) << run.err;
  EXPECT_EQ(FolderEntries(out_), Strings{"Unknown"});
}

TEST_F(ConduitRunTest, WithoutASettingsFileBothRootsAreTheCurrentFolder) {
  settings_.Remove();
  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{kSuccess}) << run.err;
  EXPECT_TRUE(platform::DirectoryExists(Join(cwd_, kUser)));
  EXPECT_FALSE(platform::DirectoryExists(out_));
}

TEST_F(ConduitRunTest, TakesEachRootFromTheSettingsFileOrItsDefault) {
  // The handheld has one group; the current folder and "in" each hold a
  // FIRM table, firm 1 and firm 2. Where the group's table appears and which
  // firm reaches the handheld tell the roots. When both roots are the same,
  // the run deletes the download folder's tables with the upload folder's
  // and then loads what it has just uploaded.
  enum Where { BelowOut, BelowCurrent, LoadedBack };
  struct Case {
    const char* what;
    std::string settings;
    Where groupTable;
    int firmLoaded;  // 0: none
  };
  // The second case, for example, leaves InPath at its default: the group goes to "out", while
  // firm 1 is loaded from the current folder. In the third the roots swap: the group's table lands
  // in the current folder, whose own FIRM.DBF is cleared before the upload, and firm 2 comes from
  // "in".
  const Case cases[] = {
      {"both", "[Setup]\nOutPath=" + out_ + "\nInPath=" + in_ + "\n", BelowOut, 2},
      {"only OutPath, names in another case", "[setup]\noutpath = " + out_ + "\n", BelowOut, 1},
      {"quoted, other sections around", "[Other]\nInPath=x\n[Setup]\nInPath=\"" + in_ + "\"\n[More]\n", BelowCurrent,
       2},
      {"empty values", "[Setup]\nOutPath=\nInPath=\n", LoadedBack, 0},
      {"the wrong section", "[Setup2]\nOutPath=" + out_ + "\n", LoadedBack, 0},
  };
  const std::string here = Join(cwd_, kUser);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.Write(c.settings);
    PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "g")});
    // Without this, a firm loaded by the previous case would still be on the handheld, and a case
    // that expects firm 0 would find it.
    platform::RemoveFile(image_.DatabasePath("TRvk_Firm"));
    platform::MakeDirectory(here);
    WriteTableFile(Join(here, "FIRM.DBF"), TableId::FIRM, {{{"FIRM_ID", "1"}}});
    PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "2"}}});

    SyncOutput run = Sync();
    ASSERT_EQ(run.log, Strings{kSuccess}) << run.err;
    // With LoadedBack both of these checks expect no file: CLNTGRP.DBF was uploaded into the
    // current folder, then loaded from there and deleted as any loaded table is. The progress line
    // below is what tells this case from a table that was never written.
    EXPECT_EQ(platform::FileExists(UploadPath("CLNTGRP.DBF")), c.groupTable == BelowOut);
    EXPECT_EQ(platform::FileExists(Join(here, "CLNTGRP.DBF")), c.groupTable == BelowCurrent);
    const bool groupsLoaded =
        std::find(run.progress.begin(), run.progress.end(), "Clearing CLIENTGRP table...") != run.progress.end();
    EXPECT_EQ(groupsLoaded, c.groupTable == LoadedBack);
    const std::vector<Bytes> firms = HandheldRecords("TRvk_Firm");
    // A record starts with its id as two bytes, high byte first, so byte 1 is the whole id for
    // values this small: firm 2 begins 00 02.
    EXPECT_EQ(firms.empty() ? 0 : firms.at(0).at(1), c.firmLoaded);

    // Both roots are emptied because FileExists above would otherwise be satisfied by a table an
    // earlier case left behind.
    std::filesystem::remove_all(here);
    std::filesystem::remove_all(UploadFolder());
    std::filesystem::remove_all(DownloadFolder());
  }
}

TEST_F(ConduitRunTest, ARefusedRegistrationReturnsItsCodeAndTouchesNothing) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "kept")});
  PutDownloadTable(TableId::CLNTGRP, {{{"CLNTGRP_ID", "2"}}});
  platform::MakeDirectory(out_);
  platform::MakeDirectory(UploadFolder());
  // A table left from an earlier run. A run that gets going deletes such tables before it uploads,
  // so its survival shows that the refusal came before any folder was touched.
  WriteTableFile(UploadPath("SALE.DBF"), TableId::SALE, {{{"SALE_ID", "7"}}});

  SyncOutput run = Sync({"--fail", "SyncRegisterConduit:1:7"});
  EXPECT_EQ(run.openConduit, "7");
  // The conduit's code 7 is printed by the program as OpenConduit's result, while the program's
  // own exit code is 1.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.log.empty());
  EXPECT_TRUE(run.progress.empty());
  EXPECT_EQ(TableRows(UploadPath("SALE.DBF"), {"SALE_ID"}), Strings{"7"});
  EXPECT_TRUE(platform::FileExists(DownloadPath("CLNTGRP.DBF")));
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"), std::vector<Bytes>{GroupRecord(1, "kept")});
  EXPECT_FALSE(platform::FileExists(image_.LogPath()));
}

TEST_F(ConduitRunTest, AHandheldWithoutTheDatabasesUploadsNothingAndStillDownloads) {
  PutDownloadTable(TableId::PRICE, {{{"PRICE_ID", "1"}, {"ARTICLE_ID", "2"}, {"CATEGOR_ID", "3"}, {"PRICE4", "1.5"}}});
  SyncOutput run = Sync();
  EXPECT_EQ(run.progress, (Strings{"Clearing PRICE table...", "Loadig data to PRICE...", "Finishing..."}));
  EXPECT_EQ(run.log, Strings{kSuccess});
  EXPECT_TRUE(platform::DirectoryExists(UploadFolder()));
  EXPECT_EQ(FolderEntries(UploadFolder()), Strings{});
  // Three two-byte ids are followed by the price as a four-byte number of ten-thousandths, high
  // byte first: 1.5 * 10000 = 15000 = 0x3a98. The handheld had no TRvk_Price, so the download had
  // to create it too.
  EXPECT_EQ(HandheldRecords("TRvk_Price"), std::vector<Bytes>{FromHex("0001 0002 0003 00003a98")});
}

TEST_F(ConduitRunTest, EveryDatabaseBecomesItsTableFileInUploadOrder) {
  const Strings names = {"ClientGrp", "Client", "ArticleGrp", "Article", "Firm",
                         "Constant",  "Price",  "Sale",       "SaleDetail", "SalePay"};
  // The databases exist but hold no records. Each must still give a table file with no rows,
  // whereas a missing database gives no file at all.
  for (const std::string& name : names) PutDatabase("TRvk_" + name, {});
  SyncOutput run = Sync();
  Strings expected;
  for (const std::string& name : names) expected.push_back("Uploading " + name + "...");
  expected.push_back("Finishing...");
  EXPECT_EQ(run.progress, expected);
  // FolderEntries lists the names sorted, so the order of the uploads is checked by the progress
  // lines above and not here.
  EXPECT_EQ(FolderEntries(UploadFolder()),
            (Strings{"ARTGRP.DBF", "ARTICLE.DBF", "CLIENT.DBF", "CLNTGRP.DBF", "CONSTANT.DBF", "FIRM.DBF", "PRICE.DBF",
                     "SALE.DBF", "SALEDET.DBF", "SALEPAY.DBF"}));
  EXPECT_EQ(TableRows(UploadPath("CLIENT.DBF"), {"CLIENT_ID"}), Strings{});
}

TEST_F(ConduitRunTest, EveryTableFileIsLoadedInDownloadOrder) {
  // A table's id is taken from its position: the schema's address minus the start of the array.
  // This needs AllTables to refer to the same contiguous array on every call, in the order of the
  // TableId values.
  for (const tables::TableSchema& schema : tables::AllTables())
    PutDownloadTable(static_cast<TableId>(&schema - tables::AllTables().data()), {});
  platform::MakeDirectory(in_);
  testing_support::WriteBytes(DownloadPath("notes.txt"), "not a table");
  SyncOutput run = Sync();
  Strings expected;
  // The order differs from that of the upload: both group tables, firms and constants come before
  // clients and articles. Each table is cleared and loaded before the next one is cleared.
  for (const char* table : {"CLIENTGRP", "ARTICLEGRP", "FIRM", "CONSTANT", "CLIENT", "ARTICLE", "PRICE", "SALE",
                            "SALEDETAIL", "SALEPAY"}) {
    expected.push_back("Clearing " + std::string(table) + " table...");
    expected.push_back("Loadig data to " + std::string(table) + "...");
  }
  expected.push_back("Finishing...");
  EXPECT_EQ(run.progress, expected);
  EXPECT_EQ(run.log, Strings{kSuccess});
  EXPECT_EQ(FolderEntries(DownloadFolder()), Strings{"notes.txt"});
}

TEST_F(ConduitRunTest, RecordsBecomeRowsInIndexOrder) {
  std::vector<Bytes> records;
  Strings expected;
  // The ids run downwards, so rows sorted by id would fail the comparison, and 300 records take
  // both the index and the id past what one byte holds. The unsigned counter stops at 0, leaving 1
  // as the last id.
  for (std::uint16_t id = 300; id > 0; --id) {
    records.push_back(GroupRecord(id, "group " + std::to_string(id)));
    expected.push_back(std::to_string(id) + "|group " + std::to_string(id));
  }
  PutDatabase("TRvk_ArticleGrp", records);
  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{kSuccess}) << run.err;
  EXPECT_EQ(TableRows(UploadPath("ARTGRP.DBF"), kArticleGroupFields), expected);
}

TEST_F(ConduitRunTest, TheSecondRunLeavesOnlyWhatItUploaded) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "a"), GroupRecord(2, "b")});
  PutDatabase("TRvk_ArticleGrp", {GroupRecord(3, "c")});
  ASSERT_EQ(Sync().log, Strings{kSuccess});

  // ARTGRP.DBF from the first run now has no database behind it. It must vanish because the second
  // run clears the upload folder, not because something overwrites it.
  platform::RemoveFile(image_.DatabasePath("TRvk_ArticleGrp"));
  PutDatabase("TRvk_ClientGrp", {GroupRecord(4, "d")});
  ASSERT_EQ(Sync().log, Strings{kSuccess});
  EXPECT_EQ(FolderEntries(UploadFolder()), Strings{"CLNTGRP.DBF"});
  EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF"), kGroupFields), Strings{"4|d"});
}

TEST_F(ConduitRunTest, UploadedSalesKeepTheirHandheldDatesAndFlags) {
  // SALE_DATE 25.12.2006; TIMESTAMP 21.12.2026 16:26:07; LETR_DATE 0; flags 1, 0x80, 0.
  PutDatabase("TRvk_Sale", {FromHex("000a 000b 000c 000d c1b4c500 00002729 e74f039f 00000000 00000687 01 80 00"
                                    "5200 4e3100 00 00 4300 00")});
  // The payment is signed: 0xffffff6a is -150 hundredths, so -1.50. The zero TIMESTAMP is written
  // as its day alone, without a time of day.
  PutDatabase("TRvk_SalePay", {FromHex("0001 0002 c1b4c500 ffffff6a 00000000 00 00 01 00 00 00")});
  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{kSuccess}) << run.err;
  EXPECT_EQ(TableRows(UploadPath("SALE.DBF"), {"SALE_ID", "SALE_DATE", "COST", "TIMESTAMP", "LETR_DATE", "IS_CASH",
                                                "OLD_DATA", "REAL_NEW", "REMARK", "INVC_NUMBR", "CONDITION"}),
            Strings{"10|20061225|100.2500|21.12.2026 16:26:07|19040101|T|T|F|R|N1|C"});
  EXPECT_EQ(TableRows(UploadPath("SALEPAY.DBF"), {"PAY_DATE", "PAYMENT", "TIMESTAMP", "REAL_NEW", "REMARK"}),
            Strings{"20061225|-1.5000|01.01.1904|T|"});
}

TEST_F(ConduitRunTest, AUserNameWindowsCanHoldIsTheFolderAsItStands) {
  // A percent sign is left as it is in "50%off", where it is not followed by two hex digits and
  // nothing else in the name needs an escape. Dots and spaces inside a name and a leading dot also
  // stay.
  const Strings users = {"50%off", "a.b c", "#1 & co; (x) [y] {z} ~!@$^+=,'`", "\xCF\xE5\xF2\xF0\xEE\xE2 \xC8.\xC8",
                         ".profile"};
  for (std::size_t i = 0; i < users.size(); ++i) {
    const std::string& user = users[i];
    SCOPED_TRACE(user);
    image_.WriteUserName(user);
    PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "g")});
    platform::RemoveFile(image_.DatabasePath("TRvk_Firm"));
    PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "1"}}}, user);
    SyncOutput run = Sync();
    ASSERT_EQ(run.log, Strings{kSuccess}) << run.err;
    // One more folder below the root, named as the user is (ANSI bytes).
    EXPECT_EQ(FolderEntries(out_).size(), i + 1);
    EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF", user), kGroupFields), Strings{"1|g"});
    EXPECT_FALSE(platform::FileExists(DownloadPath("FIRM.DBF", user)));  // loaded from the user's own folder
  }
}

// "." cannot be a folder and is escaped as "%2E"; a user really named "%2E"
// must not land in that folder with it.
TEST_F(ConduitRunTest, AUserNamedLikeAnotherUsersEscapeKeepsAFolderOfItsOwn) {
  struct Case {
    std::string user, folder, group;
  };
  // The second user's percent sign is itself escaped as %25, giving "%252E". Left alone, it would
  // share the folder of ".", and the second run would replace the table holding "dot". Both
  // folders are therefore checked after both runs.
  const Case cases[] = {{".", "%2E", "dot"}, {"%2E", "%252E", "look-alike"}};
  for (const Case& c : cases) {
    image_.WriteUserName(c.user);
    PutDatabase("TRvk_ClientGrp", {GroupRecord(1, c.group)});
    ASSERT_EQ(Sync().log, Strings{kSuccess});
  }
  EXPECT_EQ(FolderEntries(out_), (Strings{"%252E", "%2E"}));
  for (const Case& c : cases)
    EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF", c.folder), kGroupFields), Strings{"1|" + c.group}) << c.user;
}

TEST_F(ConduitRunTest, UnusableUserNamesStayOneFolderBelowEachRoot) {
  struct Case {
    std::string user;
    std::string folder;
  };
  // An escape is a percent sign and the character's code in hex. Separators and colons are escaped
  // wherever they stand, dots and spaces at the end of a name, and device names by their first
  // letter: "nul" becomes "%6Eul". Once something is escaped, a percent sign in the name is too,
  // as in "100%.".
  const Case cases[] = {
      {"..", "%2E%2E"},
      {"../evil", "..%2Fevil"},
      {"a\\b", "a%5Cb"},
      {"C:x", "C%3Ax"},
      {"nul", "%6Eul"},
      {"com1.txt", "%63om1.txt"},
      {"tab\there", "tab%09here"},
      {"dots. ", "dots%2E%20"},
      {"100%.", "100%25%2E"},
      {"%2E", "%252E"},  // reads like the escape of "."
  };
  platform::MakeDirectory(out_);
  platform::MakeDirectory(in_);
  // Taken after both roots are made, so that they belong to the listing. A user name such as ".."
  // or "../evil" that climbed out of a root would add an entry here.
  const Strings before = FolderEntries(dir_.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    image_.WriteUserName(c.user);
    PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "g")});
    platform::RemoveFile(image_.DatabasePath("TRvk_Firm"));
    PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "1"}}}, c.folder);
    SyncOutput run = Sync();
    ASSERT_EQ(run.log, Strings{kSuccess}) << run.err;
    EXPECT_EQ(FolderEntries(out_), Strings{c.folder});
    EXPECT_EQ(FolderEntries(UploadFolder(c.folder)), Strings{"CLNTGRP.DBF"});
    EXPECT_EQ(FolderEntries(DownloadFolder(c.folder)), Strings{});  // FIRM.DBF was loaded from there
    EXPECT_EQ(FolderEntries(dir_.Path()), before);
    // Each case expects its folder to be the only one below the root, so the previous one has to
    // go first.
    std::filesystem::remove_all(UploadFolder(c.folder));
    std::filesystem::remove_all(DownloadFolder(c.folder));
  }
}

}  // namespace
