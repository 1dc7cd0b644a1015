/*
 * Drives a sync program from tests: it prepares handheld databases and download tables, runs the
 * program, and turns its output and the files on disk into values a test can compare. Constructing
 * a ConduitRun sets up folders, user name and settings, then moves the process into a working
 * folder. PutDatabase and PutDownloadTable supply input before Sync; HandheldRecords, TableRows
 * and FolderEntries read back what is there afterwards. The current folder belongs to the whole
 * process, so WorkingFolder puts the previous one back when it is destroyed.
 */
#include "tests/conduit/conduit_run.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "palm/pdb_file.h"
#include "platform/file.h"
#include "tables/table.h"
#include "tests/conduit/loaded_library.h"
#include "tests/palm/time_stamp.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

namespace conduit_test {
namespace {

#ifdef _WIN32
const char kSeparator[] = "\\";
#else
const char kSeparator[] = "/";
#endif

std::string CurrentFolder() {
#ifdef _WIN32
  char path[MAX_PATH];
  return std::string(path, GetCurrentDirectoryA(MAX_PATH, path));
#else
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? path : ".";
#endif
}

bool ChangeFolder(const std::string& folder) {
#ifdef _WIN32
  return SetCurrentDirectoryA(folder.c_str()) != 0;
#else
  return chdir(folder.c_str()) == 0;
#endif
}

SyncOutput TakeApart(palm_testing::ProgramRun run) {
  // Must come before the split: getline cuts at the line feed alone and would leave a carriage
  // return at the end of a line, where comparisons would trip over it.
  std::erase(run.out, '\r');
  std::erase(run.err, '\r');
  SyncOutput output{run.exitCode, {}, {}, "", run.out, run.err};
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Progress: ")) {
      output.progress.push_back(line.substr(10));
    } else if (line.starts_with("HotSync log: [")) {
      // "HotSync log: [21] 2026-12-21 16:26:07 text"
      const std::string entry = line.substr(13);
      // The stamp changes from run to run, so it is checked for form and then cut out. In "[21]
      // 2026-12-21 16:26:07 text" close is 3, the 19 stamp characters start at 5 and the text at
      // 25, which leaves "[21] text". An entry without a stamp is marked, so that a test sees the
      // difference.
      const std::size_t close = entry.find("] ");
      const bool stamped = close != std::string::npos && palm_testing::IsTimeStamp(entry.substr(close + 2, 19));
      output.log.push_back(stamped ? entry.substr(0, close + 2) + entry.substr(close + 22) : "unstamped " + entry);
    } else if (line.starts_with("OpenConduit: ")) {
      output.openConduit = line.substr(13);
    }
  }
  return output;
}

}  // namespace

// The id goes high byte first: 0x0102 with the name "AB" gives 01 02 41 42 00 00. The zero fill
// already supplies the last two bytes.
Bytes GroupRecord(std::uint16_t id, const std::string& name) {
  Bytes record(name.size() + 4, 0);  // the id, the name, its 0 byte and a pad byte
  record[0] = static_cast<unsigned char>(id >> 8);
  record[1] = static_cast<unsigned char>(id & 0xFF);
  std::copy(name.begin(), name.end(), record.begin() + 2);
  return record;
}

// previous_ is taken before the change. If the change fails, the constructor throws and the
// destructor does not run, so there is nothing to restore.
WorkingFolder::WorkingFolder(const std::string& folder) : previous_(CurrentFolder()) {
  platform::MakeDirectory(folder);
  if (!ChangeFolder(folder)) throw std::runtime_error("cannot change to " + folder);
}

WorkingFolder::~WorkingFolder() { ChangeFolder(previous_); }

ConduitRun::ConduitRun() {
  platform::MakeDirectory(handheld_);
  platform::MakeDirectory(capture_);
  image_.WriteUserName(kUser);
  UseDefaultSettings();
  working_.emplace(cwd_);
}

void ConduitRun::UseDefaultSettings() const {
  settings_.Write("[Setup]\r\nOutPath=" + out_ + "\r\nInPath=" + in_ + "\r\n");
}

SyncOutput ConduitRun::Sync(const std::vector<std::string>& more) {
  std::vector<std::string> arguments{"--handheld", handheld_, "--conduit", ConduitLibraryPath(conduit_)};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return TakeApart(palm_testing::RunProgram(palm_testing::ProgramBesideTest("hotsync"), arguments, capture_));
}

void ConduitRun::PutDatabase(const std::string& name, const std::vector<Bytes>& records) const {
  palm::PdbDatabase database;
  database.name = name;
  database.type = palm::FourCharCode("TRvk");
  database.creator = palm::FourCharCode("TRvk");
  // Unique ids count from 1 in the order given, and the seed below is the last one used: three
  // records get 1, 2, 3 and the seed 3.
  for (const Bytes& data : records)
    database.records.push_back(palm::PdbRecord{0, static_cast<std::uint32_t>(database.records.size() + 1), data});
  database.uniqueIdSeed = static_cast<std::uint32_t>(records.size());
  palm::WritePdbFile(image_.DatabasePath(name), database);
}

// A missing file gives no value, which a test can tell from a database without records;
// HandheldRecords returns an empty list for both.
std::optional<palm::PdbDatabase> ConduitRun::Handheld(const std::string& name) const {
  const std::string path = image_.DatabasePath(name);
  if (!platform::FileExists(path)) return std::nullopt;
  return palm::ReadPdbFile(path);
}

std::vector<Bytes> ConduitRun::HandheldRecords(const std::string& name) const {
  std::vector<Bytes> records;
  if (auto database = Handheld(name))
    for (const palm::PdbRecord& record : database->records) records.push_back(record.data);
  return records;
}

std::string Join(const std::string& folder, const std::string& name) { return folder + kSeparator + name; }

std::string ConduitRun::UploadPath(const std::string& file, const std::string& user) const {
  return Join(UploadFolder(user), file);
}

std::string ConduitRun::DownloadPath(const std::string& file, const std::string& user) const {
  return Join(DownloadFolder(user), file);
}

void ConduitRun::PutDownloadTable(tables::TableId table, const std::vector<Row>& rows, const std::string& user) const {
  platform::MakeDirectory(in_);
  platform::MakeDirectory(DownloadFolder(user));
  WriteTableFile(DownloadPath(std::string(tables::Schema(table).fileName), user), table, rows);
}

// CreateTable fails on an existing file, so a path can be written once. It also leaves the table
// closed, hence the Open. Fields a row leaves out keep the blanks from Append and read as null.
void WriteTableFile(const std::string& path, tables::TableId table, const std::vector<Row>& rows) {
  tables::TDBaseTable file(path);
  file.SetFieldDefs(tables::Schema(table).fields);
  file.CreateTable();
  file.Open();
  for (const Row& row : rows) {
    file.Append();
    for (const auto& [field, value] : row) SetField(file, file.FieldByName(field), value);
    file.Post();
  }
  // Closed by hand because the destructor would not report a failure.
  file.Close();
}

std::optional<std::vector<std::string>> TableRows(const std::string& path, const std::vector<std::string>& fields) {
  if (!platform::FileExists(path)) return std::nullopt;
  tables::TDBaseTable file(path);
  file.Open();
  std::vector<std::string> rows;
  // Open already stands on the first live record, so deleted ones do not appear in the rows.
  for (; !file.Eof(); file.Next()) {
    std::vector<std::string> values;
    for (const std::string& field : fields) values.push_back(file.AsString(file.FieldByName(field)));
    rows.push_back(SeparatorJoined(values));
  }
  file.Close();
  return rows;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> entries;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    entries.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes the list comparable.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string SeparatorJoined(const std::vector<std::string>& parts) {
  std::string joined;
  // Empty parts keep their place: "a", "", "b" gives "a||b", so a null field still shows in a row.
  for (std::size_t i = 0; i < parts.size(); ++i) joined += (i == 0 ? "" : "|") + parts[i];
  return joined;
}

}  // namespace conduit_test
