// A HotSync of the ten handheld databases with 10 000 records each (and,
// to show how the cost grows, 1 000), upload and download in one run,
// measured against writing and reading the same rows with the table store
// alone. Both report their time per run and the peak memory the run added
// to the process.
//
// The run works through the Sync Manager stand-in on a simulated handheld
// in a scratch folder, with OutPath and InPath both pointing at one folder:
// the upload writes the ten table files there and the download loads them
// straight back, so the handheld ends each run as it began.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conduit/record_layout.h"
#include "conduit/sync_run.h"
#include "palm/handheld_image.h"
#include "palm/pdb_file.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "tables/table.h"

namespace {

#include <map>
#include <memory>

// Writing 5 to clear_refs starts the process's peak resident size afresh.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return 0;
}

// A field value of row `i` that the handheld record holds exactly.
void SetValue(tables::Table& table, int index, int i) {
  const tables::TableField& field = table.Field(index);
  switch (field.kind) {
    case tables::FieldKind::Integer: table.SetInteger(index, (i * 7 + index) % 65536); break;
    case tables::FieldKind::Float: table.SetFloat(index, (i % 2000) * 1.25 - 500 + index * 0.01); break;
    case tables::FieldKind::Date:
    case tables::FieldKind::DateTime: table.SetDate(index, {2000 + i % 30, 1 + i % 12, 1 + i % 28}); break;
    case tables::FieldKind::Logical: table.SetBoolean(index, (i + index) % 2 == 0); break;
    case tables::FieldKind::Text: {
      // Half the width, in Cyrillic letters of the ANSI code page.
      std::string text(static_cast<std::size_t>(field.width / 2), '\0');
      for (std::size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>(0xC0 + (i + k) % 64);
      table.SetString(index, text);
      break;
    }
  }
}

void FillTable(tables::TDBaseTable& table, tables::TableId id, int rows) {
  table.SetFieldDefs(tables::Schema(id).fields);
  table.CreateTable();
  table.Open();
  for (int i = 0; i < rows; ++i) {
    table.Append();
    for (int f = 0; f < table.FieldCount(); ++f) SetValue(table, f, i);
    table.Post();
  }
  table.Close();
}

// Reads every field of every row, as the download does.
std::size_t ReadTable(tables::TDBaseTable& table) {
  std::size_t bytes = 0;
  table.Open();
  for (; !table.Eof(); table.Next())
    for (int f = 0; f < table.FieldCount(); ++f) {
      switch (table.Field(f).kind) {
        case tables::FieldKind::Integer: benchmark::DoNotOptimize(table.AsInteger(f)); break;
        case tables::FieldKind::Float: benchmark::DoNotOptimize(table.AsFloat(f)); break;
        case tables::FieldKind::Date:
        case tables::FieldKind::DateTime: benchmark::DoNotOptimize(table.AsDate(f)); break;
        case tables::FieldKind::Logical: benchmark::DoNotOptimize(table.AsBoolean(f)); break;
        case tables::FieldKind::Text: bytes += table.AsString(f).size(); break;
      }
    }
  table.Close();
  return bytes;
}

// A handheld with `records` records in each database, and the settings
// file that points the run at it.
class Scratch {
public:
  explicit Scratch(int records) : records_(records) {
    char pattern[] = "/tmp/ventcond-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    handheld_ = folder_ + "/handheld";
    platform::MakeDirectory(handheld_);
    platform::MakeDirectory(folder_ + "/windows");
    std::ofstream(folder_ + "/windows/ventcond.ini")
        << "[Setup]\nOutPath=" << folder_ << "/tables\nInPath=" << folder_ << "/tables\n";
    palm::HandheldImage(handheld_).WriteUserName("Bench");
    MakeHandheld();
  }
  ~Scratch() { std::filesystem::remove_all(folder_); }

  const std::string& Folder() const { return folder_; }
  // True when every database holds its records again, as after a good run.
  bool HandheldComplete() const {
    for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases())
      if (palm::ReadPdbFile(palm::HandheldImage(handheld_).DatabasePath(database.name)).records.size() !=
          static_cast<std::size_t>(records_))
        return false;
    return true;
  }
  void Use() const {
    platform::SetEnvironment("VENTARA_WINDIR", folder_ + "/windows");
    platform::SetEnvironment(palm::kHandheldVariable, handheld_);
  }

private:
  // Each database from a table of generated rows, record for row.
  void MakeHandheld() const {
    for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases()) {
      tables::TDBaseTable rows(folder_ + "/source.dbf");
      FillTable(rows, database.table, records_);
      palm::PdbDatabase pdb;
      pdb.name = database.name;
      pdb.type = pdb.creator = palm::FourCharCode("TRvk");
      rows.Open();
      for (std::uint32_t id = 1; !rows.Eof(); rows.Next(), ++id)
        pdb.records.push_back(palm::PdbRecord{0, id, conduit::EncodeRecord(database.table, rows)});
      rows.Close();
      pdb.uniqueIdSeed = static_cast<std::uint32_t>(pdb.records.size());
      palm::WritePdbFile(palm::HandheldImage(handheld_).DatabasePath(database.name), pdb);
      platform::RemoveFile(folder_ + "/source.dbf");
    }
  }

  int records_;
  std::string folder_;
  std::string handheld_;
};

const Scratch& ScratchFor(int records) {
  static std::map<int, std::unique_ptr<Scratch>> scratches;
  auto& scratch = scratches[records];
  if (!scratch) scratch = std::make_unique<Scratch>(records);
  scratch->Use();
  return *scratch;
}

// Records (or rows) written and read per second, both ways together.
void Report(benchmark::State& state, long peakAddedKilobytes) {
  state.counters["peak_added_MB"] = static_cast<double>(peakAddedKilobytes) / 1024.0;
  state.counters["records"] =
      benchmark::Counter(2.0 * 10 * static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void ConduitSync(benchmark::State& state) {
  const Scratch& scratch = ScratchFor(static_cast<int>(state.range(0)));
  conduit::Tdm* dm = nullptr;
  long before = 0, peakAdded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakMemory();
    before = StatusKilobytes("VmRSS");
    state.ResumeTiming();
    const std::int32_t result = conduit::RunSync(nullptr, dm);
    state.PauseTiming();
    peakAdded = std::max(peakAdded, StatusKilobytes("VmHWM") - before);
    state.ResumeTiming();
    if (result != 0) state.SkipWithError("the sync run failed: see the handheld's HotSync.log");
  }
  if (!scratch.HandheldComplete()) state.SkipWithError("the download did not give the handheld its records back");
  Report(state, peakAdded);
}
BENCHMARK(ConduitSync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void TableStoreAlone(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string folder = ScratchFor(rows).Folder() + "/alone";
  platform::MakeDirectory(folder);
  long before = 0, peakAdded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakMemory();
    before = StatusKilobytes("VmRSS");
    state.ResumeTiming();
    for (const tables::TableSchema& schema : tables::AllTables()) {
      tables::TDBaseTable table(folder + "/" + std::string(schema.fileName));
      platform::RemoveFile(table.FileName());
      FillTable(table, static_cast<tables::TableId>(&schema - tables::AllTables().data()), rows);
      benchmark::DoNotOptimize(ReadTable(table));
    }
    state.PauseTiming();
    peakAdded = std::max(peakAdded, StatusKilobytes("VmHWM") - before);
    state.ResumeTiming();
  }
  Report(state, peakAdded);
}
BENCHMARK(TableStoreAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
