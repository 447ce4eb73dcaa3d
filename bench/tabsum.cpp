// tabulate g, summarize(y) with 300 groups over 10^7 observations (g an int
// variable, y float), run through the dispatcher under quietly, beside its
// floor: tabulate g over the same data, the one-way count.  Counters: ns
// per observation of both, and "ratio" = summarize() / count.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/cmdratio.h"
#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int32_t OBS = 10000000;

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(256u * 1024 * 1024)) return false;
  data_clear(true);
  if (var_add("g", TYPE_INT) || var_add("y", TYPE_FLOAT)) return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i) {
    data_putnum(1, i, (double)(bench_xorshift(s) % 300));
    data_putnum(2, i, (double)(bench_xorshift(s) % 1000) / 8);
  }
  state = 1;
  return true;
}

void BM_TabulateSummarize300Groups(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  bench_cmd_against_cmd(state, "quietly tabulate g, summarize(y)", "quietly tabulate g", OBS);
}

BENCHMARK(BM_TabulateSummarize300Groups)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
