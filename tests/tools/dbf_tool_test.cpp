// The dbf tool as a real process: what an office user types and sees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

struct ToolRun {
  int exitCode;
  std::string output;  // standard output and error together
};

ToolRun Dbf(const std::string& arguments) {
  // The shell splits the arguments, so a path with blanks would arrive in pieces. 2>&1 joins the
  // two streams, which lets a test look for error text in the same string as results.
  std::string command = std::string(DBF_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = pclose(pipe);
  // A tool killed by a signal has no exit code; -1 stands for that and matches none of the
  // expected codes.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DbfTool, ImportExportRoundTripKeepsCyrillicText) {
  TempDir dir;
  // The columns stand in another order than in the table, and only five of its 16 fields are
  // given. Import places them by header name, and export below writes all 16 in table order with
  // the rest empty.
  const std::string csv =
      "CLIENT_ID,NAME,DEBT_CASH,VISIT,ADRES\n"
      "1,Иванов,120.5,T,\"ул. Ленина, 5\"\n"
      "2,Петров,-3.75,F,\n";
  WriteBytes(dir.File("in.csv"), csv);
  ToolRun import = Dbf("import client " + dir.File("in.csv") + " " + dir.File("CLIENT.DBF"));
  ASSERT_EQ(import.exitCode, 0) << import.output;
  EXPECT_TRUE(Contains(import.output, "wrote 2 records of CLIENT"));

  // Stored as the conduit stores text: OEM 866 ("И" is 0x88 there).
  std::string bytes = ReadBytes(dir.File("CLIENT.DBF"));
  // Byte 29 of the header is the language driver id; 0x26 means page 866.
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x26);
  EXPECT_TRUE(Contains(bytes, "\x88\xA2\xA0\xAD\xAE\xA2"));

  ToolRun dump = Dbf("dump " + dir.File("CLIENT.DBF"));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_TRUE(Contains(dump.output, "NAME=Иванов"));
  EXPECT_TRUE(Contains(dump.output, "DEBT_CASH=-3.75"));
  EXPECT_TRUE(Contains(dump.output, "2 live records shown"));

  ToolRun out = Dbf("export " + dir.File("CLIENT.DBF") + " " + dir.File("out.csv"));
  ASSERT_EQ(out.exitCode, 0) << out.output;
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
  // The 161 bytes of header are 32, plus 32 for each of four fields, plus the terminator. Then
  // come one record of 46, deletion flag included, and the end byte.
  EXPECT_EQ(bytes.size(), 161u + 46u + 1u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC9);
  // 2.5 is stored with nine decimals, aligned right behind blanks.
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
  // Exit code 2 is for a command line the tool cannot make sense of, 1 for a well-formed command
  // that fails in its work. With EXISTS.DBF the CSV is bad as well, yet the message expected is
  // the one about the existing file.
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
  EXPECT_FALSE(platform::FileExists(dir.File("NEW.DBF")));  // no half-made table
  EXPECT_EQ(ReadBytes(dir.File("EXISTS.DBF")), "keep");
}

TEST(DbfTool, HelpListsEveryCommand) {
  // Asking for help is a success, unlike giving no command, which ends with 2.
  ToolRun help = Dbf("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"dbf dump", "dbf schema", "dbf import", "dbf export"})
    EXPECT_TRUE(Contains(help.output, command)) << command;
}

}  // namespace
