// A file that an earlier crash left with a torn last record (part of a
// record after the last whole one, no end byte), and the header's count
// while a table is being filled: what the office or a program after a crash
// finds in the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_builder.h"

using namespace tables;
using testing_support::MakeDbf;
using testing_support::DbfHeaderRecordCount;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

constexpr std::size_t kHeaderLength = 32 + 32 + 1;
const std::vector<std::string> kFields = {"ID:N:4:0"};
const std::string kOne = " " + std::string("   1"), kTwo = " " + std::string("   2");

std::vector<std::int64_t> Ids(Table& table) {
  std::vector<std::int64_t> ids;
  for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.AsInteger(0));
  return ids;
}

TEST(TableTornTail, TornBytesAreLeftOutToldAndOverwrittenByTheNextAppend) {
  // Two whole records, then what follows them in the file.
  const std::string whole = MakeDbf(kFields, {kOne, kTwo});
  const std::string body = whole.substr(0, whole.size() - 1);  // without its end byte
  struct Case {
    const char* what;
    std::string tail;
    std::uint64_t torn;
  };
  const Case cases[] = {
      {"a sound file", "\x1A", 0},
      {"no end byte", "", 0},
      {"one byte of a record", " ", 1},
      {"all but the last byte of a record", "   3", 4},
      {"a torn record that ends in the end byte's value", "  \x1A", 3},
      {"the end byte and something after it", "\x1A  ", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File(std::string("T").append(std::to_string(n++)).append(".DBF"));
    WriteBytes(path, body + c.tail);

    Table table(Flavour::Server, path);
    table.Open();
    EXPECT_EQ(table.TornTailBytes(), c.torn);
    EXPECT_EQ(Ids(table), (std::vector<std::int64_t>{1, 2}));
    table.Append();
    table.SetInteger(0, 7);
    table.Post();
    table.Close();
    // The new record sits right after the whole ones; nothing torn is left.
    const std::string after = ReadBytes(path);
    EXPECT_EQ(DbfHeaderRecordCount(after), 3u);
    EXPECT_EQ(after.substr(8), body.substr(8) + " " + "   7" + "\x1A");
  }
}

TEST(TableTornTail, HeaderCountsEachBatchAsItReachesTheFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets no other program read a file while a table holds it";
#endif
  TempDir dir;
  const std::string path = dir.File("T.DBF");
  Table table(Flavour::Server, path);
  table.AddFieldDef("ID", FieldKind::Integer);
  table.CreateTable();
  table.Open();
  table.BeginBatch();
  for (int i = 1; i <= 3; ++i) {
    table.Append();
    table.SetInteger(0, i);
    table.Post();
  }
  EXPECT_EQ(DbfHeaderRecordCount(ReadBytes(path)), 0u);  // still in memory
  table.CommitBatch();
  // While the table is open, as another program reads the file.
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(DbfHeaderRecordCount(bytes), 3u);
  EXPECT_EQ(bytes.size(), kHeaderLength + 3 * 10 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  table.Close();
  EXPECT_EQ(DbfHeaderRecordCount(ReadBytes(path)), 3u);
}

}  // namespace
