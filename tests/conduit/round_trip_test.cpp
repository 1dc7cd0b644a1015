// The office's tables go to the handheld and come back: handheld images
// made from table files with the pdb tool, uploaded by one HotSync into the
// upload folder, put into the download folder and loaded by the next
// HotSync, give the handheld the same records byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "conduit/record_layout.h"
#include "palm/pdb_file.h"
#include "platform/file.h"
#include "tests/conduit/conduit_run.h"
#include "tests/support/file_bytes.h"

using namespace conduit_test;
using tables::FieldKind;
using tables::TableId;
using Strings = std::vector<std::string>;

namespace {

constexpr int kRows = 3;

// What the office always sends in these fields, whatever its tables hold:
// the handheld keeps running totals and stamps of its own.
const std::map<std::string, std::string> kSentAsConstants = {{"SALE_SUM", "0"}, {"PAYMNT_SUM", "0"},
                                                              {"QUANT_SOLD", "0"}, {"OLD_DATA", "T"},
                                                              {"REAL_NEW", "F"}, {"TIMESTAMP", ""}};

// A value of every field that both the table and the handheld record hold
// exactly: ids, hundredths, whole days, ANSI text within the field's width.
std::string ValueOf(const tables::FieldDef& field, int row, int column) {
  if (auto constant = kSentAsConstants.find(std::string(field.name)); constant != kSentAsConstants.end())
    return constant->second;
  switch (field.kind) {
    case FieldKind::Integer: return std::to_string(row * 1000 + column + (row == 2 ? 60000 : 1));
    case FieldKind::Float: return std::to_string((row % 2 ? -1 : 1) * (row * 1234 + column)) + ".25";
    case FieldKind::Date:
    case FieldKind::DateTime: return "200612" + std::to_string(10 + row * 5 + column % 5);
    case FieldKind::Logical: return (row + column) % 2 ? "T" : "F";
    case FieldKind::Text: {
      if (row == 1 && column % 3 == 0) return "";
      std::string text = "\xC6\xFE";  // "Жю", the row and the field's name
      text += std::to_string(row);
      text += field.name;
      text.resize(std::min(text.size(), static_cast<std::size_t>(field.size)));
      return text;
    }
  }
  return "";
}

std::vector<Row> RowsOf(TableId table) {
  std::vector<Row> rows;
  for (int row = 0; row < kRows; ++row) {
    Row values;
    int column = 0;
    for (const tables::FieldDef& field : tables::Schema(table).fields)
      values.emplace_back(field.name, ValueOf(field, row, column++));
    rows.push_back(values);
  }
  return rows;
}

Strings FieldNames(TableId table) {
  Strings names;
  for (const tables::FieldDef& field : tables::Schema(table).fields) names.emplace_back(field.name);
  return names;
}

class RoundTrip : public ConduitRun {
protected:
  void Pdb(const Strings& arguments) {
    const palm_testing::ProgramRun run =
        palm_testing::RunProgram(palm_testing::ProgramBesideTest("pdb"), arguments, capture_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  const std::string source_ = dir_.File("office");
};

TEST_F(RoundTrip, TablesBecomeHandheldRecordsAndComeBackUnchanged) {
  platform::MakeDirectory(source_);
  std::map<std::string, std::vector<Bytes>> original;
  for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases()) {
    const std::string table = Join(source_, std::string(tables::Schema(database.table).fileName));
    WriteTableFile(table, database.table, RowsOf(database.table));
    Pdb({"from-dbf", std::string(database.name), table, image_.DatabasePath(database.name)});
    original[std::string(database.name)] = HandheldRecords(std::string(database.name));
    ASSERT_EQ(original[std::string(database.name)].size(), static_cast<std::size_t>(kRows)) << database.name;
  }

  SyncOutput upload = Sync();
  ASSERT_EQ(upload.log, Strings{"[20] 'Ventara' Ok."}) << upload.all << upload.err;
  platform::MakeDirectory(in_);
  platform::MakeDirectory(DownloadFolder());
  for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases()) {
    SCOPED_TRACE(database.name);
    const std::string file(tables::Schema(database.table).fileName);
    Strings fields = FieldNames(database.table);
    if (std::erase(fields, "TIMESTAMP") > 0) {  // the handheld's own stamp of 0 arrives as its day
      EXPECT_EQ(TableRows(UploadPath(file), {"TIMESTAMP"}), Strings(kRows, "01.01.1904"));
    }
    EXPECT_EQ(TableRows(UploadPath(file), fields), TableRows(Join(source_, file), fields));
    testing_support::WriteBytes(DownloadPath(file), testing_support::ReadBytes(UploadPath(file)));
  }
  // What the download must replace: half the databases missing, the others
  // holding something else.
  bool keep = false;
  for (const auto& [database, records] : original) {
    if ((keep = !keep))
      PutDatabase(database, {Bytes(40, 0x7F)});
    else
      platform::RemoveFile(image_.DatabasePath(database));
  }

  SyncOutput download = Sync();
  ASSERT_EQ(download.log, Strings{"[20] 'Ventara' Ok."}) << download.all << download.err;
  for (const auto& [database, records] : original) {
    SCOPED_TRACE(database);
    const std::vector<Bytes> loaded = HandheldRecords(database);
    ASSERT_EQ(loaded.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(ToHex(loaded[i]), ToHex(records[i])) << "record " << i;
  }
  EXPECT_EQ(FolderEntries(DownloadFolder()), Strings{});
}

}  // namespace
