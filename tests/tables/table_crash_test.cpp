// What a program that dies with a table open leaves in the file: every
// record posted outside a batch, and every committed batch, which the
// header counts as well. The program is a forked child that ends without
// closing anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace tables;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

constexpr std::size_t kHeaderLength = 32 + 32 + 1;
constexpr std::size_t kRecordLength = 1 + 9;

// Steps: P posts the next record (1, 2, ...), B begins a batch, C commits it.
void RunThenDie(const std::string& path, const std::string& steps) {
  TDBaseTable table(path);
  table.AddFieldDef("ID", FieldKind::Integer);
  table.CreateTable();
  table.Open();
  int next = 1;
  for (char step : steps) {
    if (step == 'B') table.BeginBatch();
    if (step == 'C') table.CommitBatch();
    if (step == 'P') {
      table.Append();
      table.SetInteger(0, next++);
      table.Post();
    }
  }
  std::_Exit(0);
}

TEST(TableCrash, PostedRecordsAreInTheFile) {
  struct Case {
    const char* steps;
    int inFile;
    std::uint8_t counted;  // by the header
  };
  const Case cases[] = {
      {"PPP", 3, 0},     // each record goes to the file as it is posted; the count at close
      {"BPPPC", 3, 3},   // a committed batch, counted as it reaches the file
      {"BPPP", 0, 0},    // a batch still open is lost with the program
      {"BPPCBP", 2, 2},  // the committed part of a later batch stays
      {"BPPCP", 3, 2},   // after a commit records go straight to the file again
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    TempDir dir;
    const std::string number = std::to_string(file++);
    const std::string path = dir.File("T" + number + ".DBF");
    EXPECT_EXIT(RunThenDie(path, c.steps), ::testing::ExitedWithCode(0), "");

    std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kHeaderLength + c.inFile * kRecordLength + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(bytes.substr(4, 4), std::string(1, static_cast<char>(c.counted)) + std::string(3, '\0'));

    TDBaseTable table(path);
    table.Open();
    std::vector<std::int64_t> ids;
    for (; !table.Eof(); table.Next()) ids.push_back(table.AsInteger(0));
    std::vector<std::int64_t> expected;
    for (int i = 1; i <= c.inFile; ++i) expected.push_back(i);
    EXPECT_EQ(ids, expected);
  }
}

}  // namespace
