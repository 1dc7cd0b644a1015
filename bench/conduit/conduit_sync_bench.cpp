// A HotSync of the ten handheld databases with 10 000 records each (and,
// to show how the cost grows, 1 000), upload and download in one run,
// through the Sync Manager stand-in on a simulated handheld (see
// bench_handheld.h). It reports its time per run and the peak memory the
// run added to the process; table_store_bench.cpp measures the same rows
// with the table store alone, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/conduit/bench_handheld.h"
#include "bench/conduit/bench_report.h"
#include "bench/conduit/peak_memory.h"
#include "conduit/sync_run.h"

namespace bench {
namespace {

void ConduitSync(benchmark::State& state) {
  const BenchHandheld& handheld = BenchHandheldFor(static_cast<int>(state.range(0)));
  conduit::Tdm* dm = nullptr;
  PeakMemory memory;
  long peakAdded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    memory.Start();
    state.ResumeTiming();
    const std::int32_t result = conduit::RunSync(nullptr, dm);
    state.PauseTiming();
    peakAdded = std::max(peakAdded, memory.AddedKilobytes());
    state.ResumeTiming();
    if (result != 0) {
      state.SkipWithError("the sync run failed: see the handheld's HotSync.log");
      return;
    }
  }
  const std::string difference = handheld.Difference();
  if (!difference.empty()) state.SkipWithError(("the download did not give the handheld its records back: " +
                                                difference).c_str());
  ReportRecords(state, peakAdded);
}
BENCHMARK(ConduitSync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bench
