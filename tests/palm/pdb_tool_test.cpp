// The pdb tool as a user runs it: table files into handheld databases and
// back, dumps, and the errors it must explain.
#include <gtest/gtest.h>

#include "palm/pdb_file.h"
#include "tables/table.h"
#include "tests/palm/handheld_fixture.h"
#include "tests/palm/run_program.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace palm;
using namespace palm_testing;

namespace {

class PdbTool : public ::testing::Test {
protected:
  // Runs the tool that lies beside the test program. The captured output goes into dir_, and each
  // call replaces that of the call before.
  ProgramRun Pdb(const std::vector<std::string>& arguments) {
    ProgramRun run = RunProgram(ProgramBesideTest("pdb"), arguments, dir_.Path());
    // Carriage returns are dropped so that the expected texts can use a bare line feed on every
    // platform.
    std::erase(run.out, '\r');
    std::erase(run.err, '\r');
    return run;
  }

  // A conduit table file of CLNTGRP with the given groups.
  std::string GroupTable(const std::string& name, const std::vector<std::pair<int, std::string>>& groups) {
    const std::string path = dir_.File(name);
    tables::TDBaseTable table(path);
    // The fields have to be defined before the table is created, and the table opened before rows
    // are added. Each row is then filled between Append and Post.
    table.SetFieldDefs(tables::Schema(tables::TableId::CLNTGRP).fields);
    table.CreateTable();
    table.Open();
    for (const auto& [id, groupName] : groups) {
      table.Append();
      table.SetInteger(table.FieldByName("CLNTGRP_ID"), id);
      table.SetString(table.FieldByName("NAME"), groupName);
      table.Post();
    }
    table.Close();
    return path;
  }

  // Returns the rows in table order, so comparing the result with the input also checks that the
  // order was kept.
  std::vector<std::pair<int, std::string>> Groups(const std::string& path) {
    tables::TDBaseTable table(path);
    table.Open();
    std::vector<std::pair<int, std::string>> groups;
    for (; !table.Eof(); table.Next())
      groups.emplace_back(static_cast<int>(table.AsInteger(table.FieldByName("CLNTGRP_ID"))),
                          table.AsString(table.FieldByName("NAME")));
    table.Close();
    return groups;
  }

  testing_support::TempDir dir_;
};

TEST_F(PdbTool, TableRowsBecomeHandheldRecordsAndComeBack) {
  // 65535 fills both bytes of the handheld's ID and must not come back as -1. The empty name
  // checks that a record without text survives.
  const std::vector<std::pair<int, std::string>> groups = {{5, "\xCE\xEF\xF2"}, {65535, ""}, {7, "Retail"}};
  const std::string dbf = GroupTable("CLNTGRP.DBF", groups);
  const std::string pdb = dir_.File("TRvk_ClientGrp.pdb");

  ProgramRun toPdb = Pdb({"from-dbf", "CLNTGRP", dbf, pdb});
  ASSERT_EQ(toPdb.exitCode, 0) << toPdb.err;
  PdbDatabase db = ReadPdbFile(pdb);
  EXPECT_EQ(db.name, "TRvk_ClientGrp");
  EXPECT_EQ(FourCharText(db.creator), "TRvk");
  EXPECT_EQ(FourCharText(db.type), "TRvk");
  ASSERT_EQ(db.records.size(), 3u);
  // The id, the name with its 0 byte, one pad byte.
  EXPECT_EQ(Text(db.records[0].data), std::string("\x00\x05\xCE\xEF\xF2\x00\x00", 7));
  // The pad byte does not depend on the length: the empty name gives 2 + 1 + 1 = 4 bytes, and the
  // three-letter name above gives 2 + 3 + 1 + 1 = 7.
  EXPECT_EQ(Text(db.records[1].data), std::string("\xFF\xFF\x00\x00", 4));
  EXPECT_NE(db.records[0].uniqueId, db.records[1].uniqueId);

  // The database is named here by its handheld name and above by its table name; the tool takes
  // both.
  ProgramRun toDbf = Pdb({"to-dbf", "TRvk_ClientGrp", pdb, dir_.File("BACK.DBF")});
  ASSERT_EQ(toDbf.exitCode, 0) << toDbf.err;
  EXPECT_EQ(Groups(dir_.File("BACK.DBF")), groups);
}

TEST_F(PdbTool, DumpShowsTheHeaderTheBytesAndTheDecodedFields) {
  // Three two-byte IDs are followed by a four-byte price. 0x3A98 is 15000, which the dump shows
  // with four decimals as 1.5000.
  PdbDatabase db = Database("TRvk_Price", {Record(std::string("\x00\x01\x00\x02\x00\x03\x00\x00\x3A\x98", 10), 9)});
  db.type = FourCharCode("TRvk");
  WritePdbFile(dir_.File("price.pdb"), db);

  ProgramRun run = Pdb({"dump", dir_.File("price.pdb")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Each part is searched for on its own, so other lines may stand between them and their order is
  // not checked.
  const char* expected[] = {
      "Name: TRvk_Price\n",
      "Type: TRvk\nCreator: TRvk\n",
      "Records: 1\n",
      "Record 0: unique ID 9, attributes 0x00, category 0, 10 bytes\n"
      "  0000  00 01 00 02 00 03 00 00 3A 98                    |........:.|\n",
      "  PRICE_ID = 1\n  ARTICLE_ID = 2\n  CATEGOR_ID = 3\n  PRICE4 = 1.5000\n",
  };
  for (const char* part : expected) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
}

TEST_F(PdbTool, DumpDecodesOnlyTheSalesApplicationsDatabases) {
  WritePdbFile(dir_.File("memo.pdb"), Database("MemoDB", {Record("note", 1)}));
  ProgramRun run = Pdb({"dump", dir_.File("memo.pdb")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The raw bytes are shown for any database; only the field lines, recognised by " = ", must be
  // absent.
  EXPECT_NE(run.out.find("|note|\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(" = "), std::string::npos) << run.out;
}

TEST_F(PdbTool, ExplainsWhatItCannotDo) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;  // the start of what it writes to standard error
  };
  const std::string dbf = GroupTable("CLNTGRP.DBF", {{1, "a"}});
  // 50 bytes cannot hold the 78-byte header. The next file is valid but holds a different database
  // from the one asked for below.
  testing_support::WriteBytes(dir_.File("cut.pdb"), std::string(50, 'x'));
  WritePdbFile(dir_.File("client.pdb"), Database("TRvk_Client"));
  // Exit code 2 stands for a wrong command line and 1 for a file the tool could not work with. The
  // unknown database gives 2 although a.pdb does not exist, so the name is checked before the file
  // is opened. In the "output exists" case the input table serves as the output path too.
  const Case cases[] = {
      {"no command", {}, 2, "pdb: No command given"},
      {"unknown command", {"squash"}, 2, "pdb: Unknown command \"squash\""},
      {"dump without file", {"dump"}, 2, "pdb: dump takes one file"},
      {"unknown database", {"to-dbf", "TRvk_Nothing", "a.pdb", "b.dbf"}, 2,
       "pdb: \"TRvk_Nothing\" is not one of the sales application's databases"},
      {"missing file", {"dump", dir_.File("none.pdb")}, 1, "pdb: Cannot open file \""},
      {"corrupt file", {"dump", dir_.File("cut.pdb")}, 1,
       "pdb: " + dir_.File("cut.pdb") + ": Palm database corrupt: header cut short (file size 50, the header needs 78)"},
      {"output exists", {"from-dbf", "CLNTGRP", dbf, dbf}, 1, "pdb: \"" + dbf + "\" exists already; remove it first"},
      {"other database in the file", {"to-dbf", "CLNTGRP", dir_.File("client.pdb"), dir_.File("X.DBF")}, 1,
       "pdb: \"" + dir_.File("client.pdb") + "\" holds the database \"TRvk_Client\", not \"TRvk_ClientGrp\""},
  };
  for (const Case& c : cases) {
    ProgramRun run = Pdb(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    // Only the start is compared, because more text may follow, such as the path after "Cannot
    // open file".
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.what << "\n" << run.err;
  }
  // The refused conversion must not leave an output table behind.
  EXPECT_FALSE(platform::FileExists(dir_.File("X.DBF")));
}

TEST_F(PdbTool, HelpNamesTheCommands) {
  // Asking for help succeeds and writes to standard output, while giving no command at all is an
  // error with exit code 2.
  ProgramRun run = Pdb({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* command : {"pdb dump FILE.pdb", "pdb from-dbf DB TABLE.dbf FILE.pdb", "pdb to-dbf DB FILE.pdb"})
    EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

}  // namespace
