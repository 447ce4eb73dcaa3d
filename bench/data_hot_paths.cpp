// Cost per observation of the data commands' passes over 10^7 observations
// of a double x = _n and a byte b = mod(_n, 100), each command run through
// the dispatcher with its output discarded: summarize of each, summarize
// with meanonly, and generate of a new double (dropped again between runs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

constexpr int32_t OBS = 10000000;

// The engine with the dataset laid out once; false when the data area or
// the line buffers are refused.
bool engine_ready() {
  static int state = 0;  // 0 not tried, 1 ready, -1 refused
  if (state != 0) return state > 0;
  state = -1;
  // Records narrowed to what 10^7 observations leave.
  if (!bench_engine(512u * 1024 * 1024)) return false;
  data_clear(true);
  if (var_add("x", TYPE_DOUBLE) || var_add("b", TYPE_BYTE) || data_growobs(OBS)) return false;
  dataset.N = OBS;
  for (int32_t i = 1; i <= OBS; ++i) {
    data_putnum(1, i, i);
    data_putnum(2, i, i % 100);
  }
  state = 1;
  return true;
}

int exec(const std::string &line) { return bench_exec(line); }

void per_observation(benchmark::State &state) {
  state.counters["ns_per_obs"] = benchmark::Counter(
      (double)OBS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_command(benchmark::State &state, const char *line) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  if (exec(line) != 0) return state.SkipWithError("the command failed");
  for (auto _ : state) benchmark::DoNotOptimize(exec(line));
  per_observation(state);
}

void BM_SummarizeDouble(benchmark::State &state) { run_command(state, "summarize x"); }
void BM_SummarizeByte(benchmark::State &state) { run_command(state, "summarize b"); }
void BM_SummarizeMeanonly(benchmark::State &state) { run_command(state, "summarize x, meanonly"); }

void BM_GenerateDouble(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    if (exec("generate double y = 2*x + 1") != 0) return state.SkipWithError("generate failed");
    state.PauseTiming();
    const int rc = exec("drop y");
    state.ResumeTiming();
    if (rc != 0) return state.SkipWithError("drop failed");
  }
  per_observation(state);
}

BENCHMARK(BM_SummarizeDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummarizeByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummarizeMeanonly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateDouble)->Unit(benchmark::kMillisecond);

}  // namespace
