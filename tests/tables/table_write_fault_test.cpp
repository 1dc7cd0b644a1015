// A write the disk refuses, at each place the table store writes: the
// operation raises the system's message naming the file, and the file left
// behind opens and holds every record that was in it before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tables/table.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

using namespace tables;
using testing_support::DiskFullAt;
using testing_support::DiskFullMessage;
using testing_support::FileFaults;
using testing_support::TempDir;

namespace {

// A new, empty table of one integer field ID.
void CreateIdTable(const std::string& path) {
  TDBaseTable table(path);
  table.AddFieldDef("ID", FieldKind::Integer);
  table.CreateTable();
}

void PostId(Table& table, std::int64_t id) {
  table.Append();
  table.SetInteger(0, id);
  table.Post();
}

struct Contents {
  std::uint32_t count;  // the header's record count
  std::vector<std::int64_t> ids;
};

Contents Read(const std::string& path) {
  TDBaseTable table(path);
  table.Open();
  Contents contents{table.RecordCount(), {}};
  for (; !table.Eof(); table.Next()) contents.ids.push_back(table.AsInteger(0));
  table.Close();
  return contents;
}

struct Case {
  const char* name;
  std::string rule;
  // From an open table holding records 1 and 2, the steps up to the one that
  // meets the fault, which must throw.
  std::function<void(Table&)> failing;
  const char* what;  // the operation the message names
  // Then the table is closed, unless the failing step was the close.
  Contents after;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"AppendedRecordPost", DiskFullAt("FileWrite", 1), [](Table& t) { PostId(t, 3); }, "write", {2, {1, 2}}},
    {"EditedRecordPost", DiskFullAt("FileWrite", 1),
     [](Table& t) {
       t.Edit();
       t.SetInteger(0, 10);
       t.Post();
     },
     "write", {2, {1, 2}}},
    // The batch stays open after a failed commit: the close writes it.
    {"BatchCommit", DiskFullAt("FileWrite", 1),
     [](Table& t) {
       t.BeginBatch();
       PostId(t, 3);
       PostId(t, 4);
       t.CommitBatch();
     },
     "write", {4, {1, 2, 3, 4}}},
    // A batch that the close cannot write is lost, and only it.
    {"CloseWritingTheBatch", DiskFullAt("FileWrite", 1),
     [](Table& t) {
       t.BeginBatch();
       PostId(t, 3);
       t.Close();
     },
     "write", {2, {1, 2}}},
    // The record is in the file; the count in the header is the old one.
    {"CloseWritingTheHeader", DiskFullAt("FileWrite", 2),
     [](Table& t) {
       PostId(t, 3);
       t.Close();
     },
     "write", {2, {1, 2, 3}}},
    {"CloseItself", DiskFullAt("FileClose", 1),
     [](Table& t) {
       PostId(t, 3);
       t.Close();
     },
     "close", {3, {1, 2, 3}}},
};

class TableWriteFault : public ::testing::TestWithParam<Case> {};

TEST_P(TableWriteFault, RaisesTheSystemsMessageAndLeavesAFileThatOpens) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("T.DBF");
  CreateIdTable(path);
  TDBaseTable table(path);
  table.Open();
  PostId(table, 1);
  PostId(table, 2);
  table.Close();
  table.Open();
  {
    FileFaults faults(c.rule);
    try {
      c.failing(table);
      ADD_FAILURE() << "the fault was not met";
    } catch (const ESystemError& error) {
      EXPECT_EQ(error.what(), DiskFullMessage(c.what, path));
      EXPECT_EQ(error.Code(), testing_support::kDiskFull);
    }
  }
  if (table.Active()) table.Close();
  EXPECT_FALSE(table.Active());

  const Contents after = Read(path);
  EXPECT_EQ(after.ids, c.after.ids);
  EXPECT_EQ(after.count, c.after.count);
  // The table opens again for more records where it ended.
  table.Open();
  PostId(table, 5);
  table.Close();
  std::vector<std::int64_t> more = c.after.ids;
  more.push_back(5);
  EXPECT_EQ(Read(path).ids, more);
}

INSTANTIATE_TEST_SUITE_P(EachWrite, TableWriteFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new table whose header the disk refuses, or whose close fails, is not
// left behind: a file without its whole header would never open.
TEST(TableWriteFault, CreateThatFailsLeavesNoFile) {
  struct Step {
    std::string rule;
    const char* what;
  };
  for (const Step& step : {Step{DiskFullAt("FileCreate", 1), "create"}, Step{DiskFullAt("FileWrite", 1), "write"},
                           Step{DiskFullAt("FileClose", 1), "close"}}) {
    SCOPED_TRACE(step.rule);
    TempDir dir;
    const std::string path = dir.File("T.DBF");
    TDBaseTable table(path);
    table.AddFieldDef("ID", FieldKind::Integer);
    {
      FileFaults faults(step.rule);
      try {
        table.CreateTable();
        ADD_FAILURE() << "the fault was not met";
      } catch (const ESystemError& error) {
        EXPECT_EQ(error.what(), DiskFullMessage(step.what, path));
      }
    }
    EXPECT_FALSE(platform::FileExists(path));
    // Made again once the disk takes it.
    table.CreateTable();
    EXPECT_EQ(Read(path).ids, std::vector<std::int64_t>{});
  }
}

// A batch's records reach the file a block at a time; a block the disk
// refuses fails the post that filled it, and that record is not kept.
TEST(TableWriteFault, BatchBlockTheDiskRefusesFailsItsPost) {
  TempDir dir;
  const std::string path = dir.File("T.DBF");
  CreateIdTable(path);
  TDBaseTable table(path);
  table.Open();
  table.BeginBatch();
  std::int64_t failedAt = 0;
  {
    FileFaults faults(DiskFullAt("FileWrite", 1));
    // A block is far fewer records than this.
    for (std::int64_t id = 1; id <= 1'000'000 && failedAt == 0; ++id) {
      try {
        PostId(table, id);
      } catch (const ESystemError& error) {
        EXPECT_EQ(error.what(), DiskFullMessage("write", path));
        failedAt = id;
      }
    }
  }
  ASSERT_GT(failedAt, 1);
  table.Cancel();
  table.Close();

  const Contents after = Read(path);
  EXPECT_EQ(after.count, after.ids.size()) << "the header counts the records in the file";
  ASSERT_EQ(after.ids.size(), static_cast<std::size_t>(failedAt - 1));
  for (std::size_t i = 0; i < after.ids.size(); ++i) ASSERT_EQ(after.ids[i], static_cast<std::int64_t>(i + 1));
}

}  // namespace
