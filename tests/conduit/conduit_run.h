#pragma once
// A HotSync as a user meets it: the hotsync program, run as its own
// process, loads the conduit library built beside the tests and works on a
// simulated handheld in a fresh folder. The settings file points OutPath and
// InPath at "out" and "in" in that folder, and the HotSync Manager's current
// folder is "cwd" there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "palm/handheld_image.h"
#include "palm/pdb_format.h"
#include "tables/schema.h"
#include "tests/conduit/conduit_rows.h"
#include "tests/conduit/settings_folder.h"
#include "tests/palm/run_program.h"
#include "tests/support/temp_dir.h"

namespace conduit_test {

inline constexpr char kUser[] = "Ivanov";

// A handheld record of TRvk_ClientGrp or TRvk_ArticleGrp: id, name, 0, pad.
Bytes GroupRecord(std::uint16_t id, const std::string& name);

// The current folder of this process for one test, restored afterwards.
class WorkingFolder {
public:
  explicit WorkingFolder(const std::string& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
  std::string previous_;
};

// `name` in `folder`, with the platform's separator.
std::string Join(const std::string& folder, const std::string& name);

// A run's output taken apart.
struct SyncOutput {
  int exitCode;
  std::vector<std::string> progress;  // texts after "Progress: "
  std::vector<std::string> log;       // "[21] text", time stamps checked and dropped
  std::string openConduit;            // the result printed
  std::string all;                    // everything, for failure messages
  std::string err;
};

class ConduitRun : public ::testing::Test {
protected:
  ConduitRun();

  SyncOutput Sync(const std::vector<std::string>& more = {});
  void UseDefaultSettings() const;

  // The handheld.
  void PutDatabase(const std::string& name, const std::vector<Bytes>& records) const;
  std::optional<palm::PdbDatabase> Handheld(const std::string& name) const;
  std::vector<Bytes> HandheldRecords(const std::string& name) const;  // empty when missing

  // The user's folders, and files in them.
  std::string UploadFolder(const std::string& user = kUser) const { return Join(out_, user); }
  std::string DownloadFolder(const std::string& user = kUser) const { return Join(in_, user); }
  std::string UploadPath(const std::string& file, const std::string& user = kUser) const;
  std::string DownloadPath(const std::string& file, const std::string& user = kUser) const;
  void PutDownloadTable(tables::TableId table, const std::vector<Row>& rows, const std::string& user = kUser) const;

  testing_support::TempDir dir_;
  const std::string handheld_ = dir_.File("handheld");
  const std::string out_ = dir_.File("out");
  const std::string in_ = dir_.File("in");
  const std::string cwd_ = dir_.File("cwd");
  const std::string capture_ = dir_.File("capture");  // the program's output
  palm::HandheldImage image_{handheld_};
  SettingsFolder settings_{dir_.File("windows")};
  std::optional<WorkingFolder> working_;
  std::string conduit_ = "ventcond";  // the library's base name
};

// A new conduit table file with these rows.
void WriteTableFile(const std::string& path, tables::TableId table, const std::vector<Row>& rows);
// The rows of a table file, each as the named fields' values joined by '|';
// nullopt when the file does not exist.
std::optional<std::vector<std::string>> TableRows(const std::string& path, const std::vector<std::string>& fields);
// The entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> FolderEntries(const std::string& folder);

std::string SeparatorJoined(const std::vector<std::string>& parts);

}  // namespace conduit_test
