// The ten tables of the sync benchmark written and read back by the table
// store alone, the measure of what the conduit adds: once posting each
// record straight to the file, once writing each table in one batch (as the
// conduit's upload does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/conduit/bench_handheld.h"
#include "bench/conduit/bench_report.h"
#include "bench/conduit/generated_rows.h"
#include "bench/conduit/peak_memory.h"
#include "platform/file.h"

namespace bench {
namespace {

void TableStore(benchmark::State& state, Posting posting) {
  const int rows = static_cast<int>(state.range(0));
  const std::string folder = BenchHandheldFor(rows).Folder() + "/alone";
  platform::MakeDirectory(folder);
  PeakMemory memory;
  long peakAdded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    memory.Start();
    state.ResumeTiming();
    for (const tables::TableSchema& schema : tables::AllTables()) {
      tables::TDBaseTable table(folder + "/" + std::string(schema.fileName));
      platform::RemoveFile(table.FileName());
      FillTable(table, static_cast<tables::TableId>(&schema - tables::AllTables().data()), rows, posting);
      if (ReadTable(table).rows != rows) {
        state.SkipWithError(("the table store read back another number of rows from " + table.FileName()).c_str());
        return;
      }
    }
    state.PauseTiming();
    peakAdded = std::max(peakAdded, memory.AddedKilobytes());
    state.ResumeTiming();
  }
  ReportRecords(state, peakAdded);
}

void TableStoreEachRecord(benchmark::State& state) { TableStore(state, Posting::EachRecord); }
void TableStoreBatch(benchmark::State& state) { TableStore(state, Posting::Batch); }
BENCHMARK(TableStoreEachRecord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TableStoreBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bench
