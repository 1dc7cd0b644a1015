/*
 * Builds a handheld on disk from generated table rows and keeps the encoded bytes of its records
 * in memory as the reference. The constructor lays out the folders and settings, then writes the
 * databases. Use sets process-wide environment variables, so the handheld used last is the one in
 * force. After a sync, Difference reads the database files again and compares them with the kept
 * bytes.
 */
#include "bench/conduit/bench_handheld.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/conduit/generated_rows.h"
#include "conduit/record_layout.h"
#include "palm/handheld_image.h"
#include "palm/pdb_file.h"
#include "platform/environment.h"
#include "platform/file.h"

namespace bench {

BenchHandheld::BenchHandheld(int records) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ventcond-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder like " + pattern);
  folder_ = pattern;
  handheld_ = folder_ + "/handheld";
  platform::MakeDirectory(handheld_);
  platform::MakeDirectory(folder_ + "/windows");
  std::ofstream(folder_ + "/windows/ventcond.ini")
      << "[Setup]\nOutPath=" << folder_ << "/tables\nInPath=" << folder_ << "/tables\n";
  palm::HandheldImage(handheld_).WriteUserName("Bench");
  MakeDatabases(records);
}

BenchHandheld::~BenchHandheld() { std::filesystem::remove_all(folder_); }

void BenchHandheld::Use() const {
  platform::SetEnvironment("VENTARA_WINDIR", folder_ + "/windows");
  platform::SetEnvironment(palm::kHandheldVariable, handheld_);
}

// Each database from a table of generated rows, record for row.
void BenchHandheld::MakeDatabases(int records) {
  for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases()) {
    tables::TDBaseTable rows(folder_ + "/source.dbf");
    FillTable(rows, database.table, records, Posting::Batch);
    conduit::EncodedRows& made = records_.emplace_back();
    palm::PdbDatabase pdb;
    pdb.name = database.name;
    pdb.type = pdb.creator = palm::FourCharCode("TRvk");
    rows.Open();
    // Ids start at 1, so the seed set below equals the last id given: 1000 rows take ids 1 to
    // 1000.
    for (std::uint32_t id = 1; !rows.Eof(); rows.Next(), ++id) {
      std::vector<unsigned char> bytes = conduit::EncodeRecord(database.table, rows);
      // The reference copy is taken first, because the next line moves the bytes away.
      made.Add(bytes);
      pdb.records.push_back(palm::PdbRecord{0, id, std::move(bytes)});
    }
    rows.Close();
    pdb.uniqueIdSeed = static_cast<std::uint32_t>(pdb.records.size());
    palm::WritePdbFile(palm::HandheldImage(handheld_).DatabasePath(database.name), pdb);
    // The next database builds its rows under this same name.
    platform::RemoveFile(folder_ + "/source.dbf");
  }
}

std::string BenchHandheld::Difference() const {
  std::size_t d = 0;
  for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases()) {
    const std::string name(database.name);
    const palm::PdbDatabase pdb = palm::ReadPdbFile(palm::HandheldImage(handheld_).DatabasePath(name));
    const conduit::EncodedRows& made = records_[d++];
    // Equal counts keep the index below within both lists.
    if (pdb.records.size() != made.Count())
      return name + " holds " + std::to_string(pdb.records.size()) + " records, not " + std::to_string(made.Count());
    for (std::size_t i = 0; i < made.Count(); ++i)
      if (!std::ranges::equal(pdb.records[i].data, made.At(i)))
        return name + ": record " + std::to_string(i) + " differs";
  }
  return {};
}

const BenchHandheld& BenchHandheldFor(int records) {
  static std::map<int, std::unique_ptr<BenchHandheld>> handhelds;
  // A new count gets an empty pointer here, filled just below. The static map keeps each handheld,
  // and so its folder, until the program exits.
  auto& handheld = handhelds[records];
  if (!handheld) handheld = std::make_unique<BenchHandheld>(records);
  handheld->Use();
  return *handheld;
}

}  // namespace bench
