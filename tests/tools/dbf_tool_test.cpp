// The dbf tool as a real process: what an office user types and sees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_builder.h"

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The exit code is -1 when there is no normal exit to report, a value that none of the tests
// expects, so such a run fails its check instead of passing for one of the tool's own codes 0, 1
// and 2.
struct ToolRun {
  int exitCode;
  std::string output;  // standard output and error together
};

// The command line goes through the shell with the arguments pasted in as they are, so a caller
// must quote whatever holds a space or a shell character itself. Joining standard error to
// standard output lets one search find a message whichever stream it went to.
ToolRun Dbf(const std::string& arguments) {
  std::string command = std::string(DBF_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // The pipe is read to its end before this call, so a tool that prints more than the pipe holds
  // is not left blocked. The result is a wait status, not an exit code, and has to be unpacked
  // first.
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DbfTool, ImportExportRoundTripKeepsCyrillicText) {
  TempDir dir;
  const std::string csv =
      "CLIENT_ID,NAME,DEBT_CASH,VISIT,ADRES\n"
      "1,Иванов,120.5,T,\"ул. Ленина, 5\"\n"
      "2,Петров,-3.75,F,\n";
  WriteBytes(dir.File("in.csv"), csv);
  // The table is named in lower case here while the message below says CLIENT: the tool takes
  // either case and reports the schema's name.
  ToolRun import = Dbf("import client " + dir.File("in.csv") + " " + dir.File("CLIENT.DBF"));
  ASSERT_EQ(import.exitCode, 0) << import.output;
  EXPECT_TRUE(Contains(import.output, "wrote 2 records of CLIENT"));

  // Stored as the conduit stores text: OEM 866 ("И" is 0x88 there).
  std::string bytes = ReadBytes(dir.File("CLIENT.DBF"));
  // Byte 29 of a DBF header is the language driver byte, and 0x26 there stands for code page 866.
  // The cast matters for values from 0x80 up, such as the 0xC9 checked for the server, which would
  // compare as negative where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x26);
  // These six bytes are "Иванов" at one byte a letter; the UTF-8 of the CSV would take twelve.
  EXPECT_TRUE(Contains(bytes, "\x88\xA2\xA0\xAD\xAE\xA2"));

  ToolRun dump = Dbf("dump " + dir.File("CLIENT.DBF"));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_TRUE(Contains(dump.output, "NAME=Иванов"));
  EXPECT_TRUE(Contains(dump.output, "DEBT_CASH=-3.75"));
  EXPECT_TRUE(Contains(dump.output, "2 live records shown"));

  ToolRun out = Dbf("export " + dir.File("CLIENT.DBF") + " " + dir.File("out.csv"));
  ASSERT_EQ(out.exitCode, 0) << out.output;
  // The export has all 16 fields in the schema's order, not the five columns imported, so
  // DEBT_CASH now stands before NAME. Fields the CSV did not give come back empty, not as 0 or F:
  // AUTO_PKO is blank in both rows while VISIT keeps its T and F.
  EXPECT_EQ(ReadBytes(dir.File("out.csv")),
            "CLIENT_ID,CLNTGRP_ID,CATEGOR_ID,DEBT_CASH,SALE_SUM,PAYMNT_SUM,NAME,ADRES,CONTACT,PHONE,FULL_NAME,INN,"
            "NOM_NDS,CODE,AUTO_PKO,VISIT\n"
            "1,,,120.5,,,Иванов,\"ул. Ленина, 5\",,,,,,,,T\n"
            "2,,,-3.75,,,Петров,,,,,,,,,F\n");
}

TEST(DbfTool, ServerFlavourWritesWideFloatsAndAnsiText) {
  TempDir dir;
  WriteBytes(dir.File("in.csv"), "PRICE_ID,PRICE4\n7,2.5\n");
  ToolRun import = Dbf("import PRICE " + dir.File("in.csv") + " " + dir.File("PRICE.DBF") + " --flavour server");
  ASSERT_EQ(import.exitCode, 0) << import.output;
  std::string bytes = ReadBytes(dir.File("PRICE.DBF"));
  // The header is 32 bytes, four field descriptors of 32 and a terminator: 32 + 4 * 32 + 1 = 161.
  // The one record is 46 bytes, its deletion mark included, and the end byte closes the file. The
  // CSV names two columns, yet all four fields are stored.
  EXPECT_EQ(bytes.size(), 161u + 46u + 1u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC9);
  // With nine decimals and its padding this text is 17 characters long, more than a number field
  // 15 wide could hold.
  EXPECT_TRUE(Contains(bytes, "      2.500000000"));
}

TEST(DbfTool, FailuresExplainThemselvesAndLeaveFilesAlone) {
  TempDir dir;
  WriteBytes(dir.File("bad.csv"), "CLIENT_ID,VISIT\n1,T\n2,maybe\n");
  WriteBytes(dir.File("unknown.csv"), "CLIENT_ID,COLOUR\n1,red\n");
  WriteBytes(dir.File("EXISTS.DBF"), "keep");
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  // Exit code 2 means the command line itself is wrong; 1 means it was understood but the table or
  // a file would not do. The last case has a bad CSV as well, yet must still tell of the file in
  // the way.
  const Case cases[] = {
      {"", 2, "no command given"},
      {"frobnicate x", 2, "unknown command 'frobnicate'"},
      {"dump", 2, "wrong number of arguments for 'dump'"},
      {"schema CLIENT --flavour odd", 2, "unknown flavour 'odd'"},
      {"schema PARTNER", 1, "'PARTNER' is not an agent table"},
      {"dump " + dir.File("MISSING.DBF"), 1, "MISSING.DBF"},
      {"dump " + dir.File("bad.csv"), 1, "DBF file header is incorrect"},
      {"import CLIENT " + dir.File("bad.csv") + " " + dir.File("NEW.DBF"), 1,
       "CSV line 3: field VISIT: \"maybe\" is not a logical value (T or F)"},
      {"import CLIENT " + dir.File("unknown.csv") + " " + dir.File("NEW.DBF"), 1,
       "CSV line 1: column 'COLOUR' is not a field of the table"},
      {"import CLIENT " + dir.File("bad.csv") + " " + dir.File("EXISTS.DBF"), 1, "give --replace to overwrite it"},
  };
  for (const Case& c : cases) {
    ToolRun run = Dbf(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output, c.message)) << c.arguments << "\n" << run.output;
  }
  // Two of the failing imports name this file. One left by the first would also stand in the way
  // of the second, as EXISTS.DBF does in the last case.
  EXPECT_FALSE(platform::FileExists(dir.File("NEW.DBF")));  // no half-made table
  EXPECT_EQ(ReadBytes(dir.File("EXISTS.DBF")), "keep");
}

TEST(DbfTool, HelpListsEveryCommand) {
  // Asking for help is a success, while giving no command at all exits with 2.
  ToolRun help = Dbf("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"dbf dump", "dbf schema", "dbf import", "dbf export"})
    EXPECT_TRUE(Contains(help.output, command)) << command;
}

}  // namespace

// dbf check: an office table read as each program will, every problem named
// with its outcome; exit 0 only when each program takes it right.
TEST(DbfTool, CheckTellsWhatEachProgramWillDoWithAnOfficeTable) {
  using testing_support::MakeDbf;
  TempDir dir;
  const std::string oemName = "\x88\xA2\xA0\xAD\xAE\xA2";    // Иванов in 866
  const std::string ansiName = "\xC8\xE2\xE0\xED\xEE\xE2";   // and in 1251
  const std::vector<std::string> price = {"PRICE_ID:N:9:0", "ARTICLE_ID:N:9:0", "CATEGOR_ID:N:9:0", "PRICE4:N:15:4"};
  std::string memo = MakeDbf({"CONST_ID:N:9:0", "NAME:C:25:0", "TEXT:M:10:0"}, {});
  // The first byte of a DBF file tells its version, and 0x83 is the one for a table with a memo
  // file, to match the M field.
  memo[0] = static_cast<char>(0x83);
  struct Case {
    const char* what;
    const char* table;
    std::string bytes;
    const char* forProgram;  // "" for both
    int exitCode;
    // Each part must appear somewhere in the output; their order is not checked.
    std::vector<std::string> told;
  };
  // A row is written as the file stores it: in the first case a blank deletion mark, the ID
  // right-aligned in 9 characters, then the six bytes of the name. MakeDbf's last argument is the
  // language driver byte; left out, the label is 0x00.
  const Case cases[] = {
      {"866 text labelled 0x26", "CLNTGRP", MakeDbf({"CLNTGRP_ID:N:9:0", "NAME:C:6:0"}, {"         1" + oemName}, 0x26),
       "", 0, {"ok: the conduit takes it right"}},
      {"1251 text labelled 0xC9", "CLIENT",
       MakeDbf({"CLIENT_ID:N:9:0", "DEBT_CASH:N:15:4", "NAME:C:6:0", "CATEGOR_ID:N:9:0"},
               {"         1         1.5000" + ansiName + "        2"}, 0xC9),
       "server", 0, {"ok: the server takes it right"}},
      {"1251 text under byte 0 for the conduit", "CLNTGRP",
       MakeDbf({"CLNTGRP_ID:N:9:0", "NAME:C:6:0"}, {"         1" + ansiName}), "conduit", 1,
       {"conduit: the label 0x00 (no code page) and the text disagree: the text looks like code page 1251, the "
        "conduit reads it as code page 866",
        "label the file 0x26 over 866 text, or 0xC9 over 1251 text"}},
      {"866 text under byte 0 for the server", "PRICE", MakeDbf(price, {}), "server", 0, {"ok"}},
      {"a memo", "CONSTANT", memo, "conduit", 1,
       {"conduit: Invalid file format (", "memo fields are not supported; declare TEXT as C 254",
        "the HotSync stops at this table, its handheld database untouched, the file kept"}},
      {"PRICE fields out of order", "PRICE",
       MakeDbf({"PRICE_ID:N:9:0", "CATEGOR_ID:N:9:0", "ARTICLE_ID:N:9:0", "PRICE4:N:15:4"}, {}), "server", 1,
       {"server: the fields are not exactly PRICE_ID, ARTICLE_ID, CATEGOR_ID, PRICE4 in this order"}},
      {"a missing field and a wrong kind", "CLIENT",
       MakeDbf({"CLIENT_ID:N:9:0", "NAME:C:6:0", "CATEGOR_ID:C:9:0"}, {}), "server", 1,
       {"server: field DEBT_CASH is missing", "server: field CATEGOR_ID is C 9.0, not integer"}},
      {"a value the handheld cannot hold", "PRICE", MakeDbf(price, {"    70000        1        1         1.0000"}),
       "conduit", 1, {"PRICE_ID = 70000 is outside 0..65535 (row 1)"}},
      {"a table the server never sends", "SALE", MakeDbf({"SALE_ID:N:9:0"}, {}), "server", 1,
       {"the exchange server sends only ARTICLE, CLIENT and PRICE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File(std::string(c.table) + ".DBF");
    WriteBytes(file, c.bytes);
    // Without --for the tool checks for both programs. The first case still exits 0 that way,
    // though CLNTGRP is not a table the server sends; SALE fails because the server is asked for
    // by name.
    ToolRun run = Dbf("check " + std::string(c.table) + " " + file +
                      (*c.forProgram ? std::string(" --for ") + c.forProgram : std::string()));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    for (const std::string& part : c.told) EXPECT_TRUE(Contains(run.output, part)) << run.output;
    // CLNTGRP, CLIENT and PRICE come up in more than one case and so use the same path again;
    // removing the file keeps one case's table from reaching the next.
    platform::RemoveFile(file);
  }
  EXPECT_EQ(Dbf("check PRICE " + dir.File("NONE.DBF")).exitCode, 1);
  // An unknown program is a mistake in the command line, so it exits with 2, not with the 1 of the
  // missing file above, although the test makes no x.dbf either.
  EXPECT_EQ(Dbf("check PRICE x.dbf --for palm").exitCode, 2);
  EXPECT_TRUE(Contains(Dbf("--help").output, "dbf check TABLE FILE [--for conduit|server]"));
}
