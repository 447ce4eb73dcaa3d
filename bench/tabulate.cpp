// tabulate over 10^7 observations: the byte b = mod(_n, 100) and two bytes
// r and c of 10 levels each, `quietly tabulate b` and `quietly tabulate r c`
// run through the dispatcher at one thread and at the default thread count
// (Arg 1 and 0), each beside its floor at the same count, a plain loop
// counting the same byte columns of the data area into an array (an array
// per thread, in ranges on the pool, when the threads are more than one).
// Counters: ns per observation of the command and of the floor, and
// "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/workpool.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"

namespace {

constexpr int32_t OBS = 10000000;
enum { B = 1, R = 2, C = 3 };

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(256u * 1024 * 1024)) return false;
  data_clear(true);
  if (var_add("b", TYPE_BYTE) || var_add("r", TYPE_BYTE) || var_add("c", TYPE_BYTE) ||
      data_growobs(OBS))
    return false;
  dataset.N = OBS;
  for (int32_t i = 1; i <= OBS; ++i) {
    data_putnum(B, i, i % 100);
    data_putnum(R, i, (i / 7) % 10);
    data_putnum(C, i, (i / 3) % 10);
  }
  state = 1;
  return true;
}

// The floor: the byte cells of the variables read through the observation
// map and counted into an array of the thread's, the arrays added up.
double floor_count(int v1, int v2) {
  static std::vector<std::vector<double>> counts;
  counts.assign((size_t)pool_threads(), {});
  const unsigned char *b1 = dataset.base + var_table.offsets[v1 - 1];
  const unsigned char *b2 = v2 ? dataset.base + var_table.offsets[v2 - 1] : nullptr;
  const size_t w = (size_t)dataset.width;
  (void)pool_for_each(OBS, 65536, [&](int64_t, int64_t b, int64_t e) {
    std::vector<double> &mine = counts[(size_t)pool_worker()];
    if (mine.empty()) mine.assign(256 * 256, 0.0);
    for (int64_t i = b; i < e; ++i) {
      const size_t rec = (size_t)dataset.map[i] * w;
      const unsigned k = b2 ? (unsigned)b1[rec] * 256 + b2[rec] : b1[rec];
      mine[k] += 1;
    }
    return 0;
  });
  double total = 0;
  for (const auto &c : counts)
    if (!c.empty()) total += c[0];
  benchmark::DoNotOptimize(total);
  return total;
}

void compare(benchmark::State &state, const char *line, int v1, int v2) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  pool_set_threads((int)state.range(0));
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec(line); }));
    if (rc) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, bench_seconds([&] { floor_count(v1, v2); }));
  }
  state.counters["threads"] = pool_threads();
  pool_set_threads(0);
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

void BM_TabulateOneWay(benchmark::State &state) { compare(state, "quietly tabulate b", B, 0); }
void BM_TabulateTwoWay(benchmark::State &state) { compare(state, "quietly tabulate r c", R, C); }

// Arg: the thread count, 0 for the default.
BENCHMARK(BM_TabulateOneWay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TabulateTwoWay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
