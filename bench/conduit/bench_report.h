#pragma once
// The counters every conduit benchmark reports: the peak memory a run added
// and the records (or rows) written and read per second, both ways together,
// over the ten tables of state.range(0) records.
#include <benchmark/benchmark.h>

namespace bench {

inline void ReportRecords(benchmark::State& state, long peakAddedKilobytes) {
  state.counters["peak_added_MB"] = static_cast<double>(peakAddedKilobytes) / 1024.0;
  state.counters["records"] =
      benchmark::Counter(2.0 * 10 * static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace bench
