// anova y a b a*b over 10^6 observations (a with 10 levels, b with 5, byte
// variables, y double), run through the dispatcher under quietly, beside
// its floor: summarize y over the same data, one pass that reads y alone.
// Counters: ns per observation of both, and "ratio" = anova / summarize.
// The fit makes three passes (centring, accumulation, none for weights);
// per observation it reads three variables and searches the 66 levels of
// its three terms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/cmdratio.h"
#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"

namespace {

constexpr int32_t OBS = 1000000;

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(128u * 1024 * 1024)) return false;
  data_clear(true);
  if (var_add("y", TYPE_DOUBLE) || var_add("a", TYPE_BYTE) || var_add("b", TYPE_BYTE)) return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i) {
    const int a = 1 + (int)(bench_xorshift(s) % 10), b = 1 + (int)(bench_xorshift(s) % 5);
    data_putnum(1, i, a + 0.5 * b + (double)(bench_xorshift(s) % 1000) / 250);
    data_putnum(2, i, a);
    data_putnum(3, i, b);
  }
  state = 1;
  return true;
}

void BM_AnovaTwoWayWithInteraction(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  bench_cmd_against_cmd(state, "quietly anova y a b a*b", "quietly summarize y", OBS);
}

BENCHMARK(BM_AnovaTwoWayWithInteraction)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
