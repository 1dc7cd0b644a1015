// Files whose bytes disagree with their header: the reader reports the
// corruption it finds, or reads only what is really there.
#include <gtest/gtest.h>

#include "tables/table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_builder.h"

using namespace tables;
using namespace testing_support;

namespace {

// Two integer fields, three live records: header length 97, record length 9.
std::string GoodFile() { return MakeDbf({"A:N:4:0", "B:N:4:0"}, {"    1  10", "    2  20", "    3  30"}); }

// Returns field 0 of each record the conduit's walk reaches. The table is closed before returning,
// so a test can open the same path again.
std::vector<std::int64_t> ReadAll(const std::string& path) {
  TDBaseTable table(path);
  table.Open();
  std::vector<std::int64_t> values;
  for (; !table.Eof(); table.Next()) values.push_back(table.AsInteger(0));
  table.Close();
  return values;
}

class TableCorrupt : public ::testing::Test {
protected:
  std::string Write(const std::string& bytes) {
    std::string path = dir_.File(std::string("C").append(std::to_string(files_++)).append(".DBF"));
    WriteBytes(path, bytes);
    return path;
  }
  TempDir dir_;
  int files_ = 0;
};

// The expected messages contain the file names, and Write numbers files in the order it is called.
// A case added or moved in the table shifts the names C0 to C5 of those after it.
TEST_F(TableCorrupt, BrokenHeadersAreReportedWithTheirCheck) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  std::string good = GoodFile();
  std::string shortHeaderLength = good, hugeHeaderLength = good, badRecordLength = good, noTerminator = good;
  // The header length is the 16-bit number at offset 8 and the record length the one at offset 10.
  // 32 leaves no room for a field descriptor, 0xFFFF runs past the end of the file, and a record
  // length of 10 contradicts the flag and two 4-wide fields, 1 + 4 + 4 = 9.
  SetU16(shortHeaderLength, 8, 32);
  SetU16(hugeHeaderLength, 8, 0xFFFF);
  SetU16(badRecordLength, 10, 10);
  const Case cases[] = {
      {"empty file", "", "DBF file header is incorrect (C0.DBF: 0 bytes, a header has 32)"},
      {"header cut", good.substr(0, 31), "DBF file header is incorrect (C1.DBF: 31 bytes, a header has 32)"},
      {"header length 32", shortHeaderLength, "File corrupted (C2.DBF: header length 32)"},
      {"header length past the file", hugeHeaderLength,
       "File corrupted (C3.DBF: the file ends inside its header of 65535 bytes)"},
      {"descriptors cut", good.substr(0, 70), "File corrupted (C4.DBF: the file ends inside its header of 97 bytes)"},
      {"record length disagrees", badRecordLength, "File corrupted (C5.DBF: record length 10, the fields take 9)"},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.bytes);
    TDBaseTable table(path);
    try {
      table.Open();
      ADD_FAILURE() << c.what;
    } catch (const ETableError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
    EXPECT_FALSE(table.Active()) << c.what;
    // The failed open let go of the file.
    EXPECT_TRUE(platform::RemoveFile(path)) << c.what;
  }
}

// The count sits at offset 4 as a 32-bit number. Whatever it says, the walk gives the three
// records that lie before the end byte.
TEST_F(TableCorrupt, RecordCountNeverInventsOrHidesRecords) {
  struct Case {
    const char* what;
    std::uint32_t count;
  };
  const Case cases[] = {{"count larger", 1000000000u}, {"count smaller", 1}, {"count zero", 0}};
  for (const Case& c : cases) {
    std::string bytes = GoodFile();
    SetU32(bytes, 4, c.count);
    EXPECT_EQ(ReadAll(Write(bytes)), (std::vector<std::int64_t>{1, 2, 3})) << c.what;
  }
}

TEST_F(TableCorrupt, MissingEndByteReadsToTheEnd) {
  std::string bytes = GoodFile();
  bytes.pop_back();
  std::string path = Write(bytes);
  EXPECT_EQ(ReadAll(path), (std::vector<std::int64_t>{1, 2, 3}));

  // Appending to such a file puts the record at its end, then the end byte.
  TDBaseTable table(path);
  table.Open();
  table.Append();
  table.SetInteger(0, 4);
  table.Post();
  table.Close();
  std::string good = GoodFile();
  std::string after = ReadBytes(path);
  // The comparison starts at offset 32 because the header's date and count change. Of the good
  // file it takes all but the first 32 bytes and the end byte, hence size - 33. The new record is
  // the flag, "   4" and four blanks for B, which was never set.
  EXPECT_EQ(after.substr(32), good.substr(32, good.size() - 33) + "    4    \x1A");
  EXPECT_EQ(after[4], 4);
  EXPECT_EQ(ReadAll(path), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(TableCorrupt, PartialLastRecordIsNotRead) {
  std::string bytes = GoodFile();
  bytes.pop_back();
  // 27 bytes of records become 23: two whole records of 9 and 5 bytes of the third, too few for a
  // record.
  bytes.resize(bytes.size() - 4);  // the third record loses its last bytes
  EXPECT_EQ(ReadAll(Write(bytes)), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(TableCorrupt, EndByteInsideTheDataEndsTheWalk) {
  std::string bytes = GoodFile();
  // The records start at 97 and are 9 bytes long, so 106 is where the second one starts. The third
  // record is whole and the header still counts three, yet the walk stops here.
  bytes[97 + 9] = 0x1A;  // over the second record's flag
  EXPECT_EQ(ReadAll(Write(bytes)), (std::vector<std::int64_t>{1}));
}

}  // namespace
