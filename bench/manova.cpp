// manova y1 y2 y3 = a b a*b over 10^6 observations (a with 10 levels, b
// with 5, byte variables, responses double), run through the dispatcher
// under quietly, beside its floor: anova y1 a b a*b over the same data.
// Counters: ns per observation of both, and "ratio" = manova / anova.  Per
// observation manova accumulates (q + terms)^2 / 2 products where anova
// accumulates (1 + terms)^2 / 2, so the ratio should stay near (3 + 3)^2 /
// (1 + 3)^2 or below.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/cmdratio.h"
#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int32_t OBS = 1000000;

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(128u * 1024 * 1024)) return false;
  data_clear(true);
  if (var_add("y1", TYPE_DOUBLE) || var_add("y2", TYPE_DOUBLE) || var_add("y3", TYPE_DOUBLE) ||
      var_add("a", TYPE_BYTE) || var_add("b", TYPE_BYTE))
    return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i) {
    const int a = 1 + (int)(bench_xorshift(s) % 10), b = 1 + (int)(bench_xorshift(s) % 5);
    data_putnum(1, i, a + 0.5 * b + (double)(bench_xorshift(s) % 1000) / 250);
    data_putnum(2, i, b - 0.2 * a + (double)(bench_xorshift(s) % 1000) / 300);
    data_putnum(3, i, a * b * 0.1 + (double)(bench_xorshift(s) % 1000) / 200);
    data_putnum(4, i, a);
    data_putnum(5, i, b);
  }
  state = 1;
  return true;
}

void BM_ManovaTwoWayWithInteraction(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  bench_cmd_against_cmd(state, "quietly manova y1 y2 y3 = a b a*b", "quietly anova y1 a b a*b", OBS);
}

BENCHMARK(BM_ManovaTwoWayWithInteraction)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
