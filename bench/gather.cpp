// Passes over records out of order, and the gather that puts them back in
// order.  Over 10^6 (or 10^7) observations of 16 variables: summarize,
// _regress, tabulate, generate and _logit after `sort x1` against the same
// command before it, with the gather that follows the sort and with it held
// off (what the passes cost over records scattered by the sort); and the
// gather of a shuffled map against a memcpy of the records as floor, at 1
// thread and at the pool's default (the copy then by ranges of 1 MB over
// the pool).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

namespace {

// y (0/1), x1..x13 doubles, g a byte of 100 levels, id the order made.
constexpr int XS = 13;
constexpr const char *commands[] = {
    "quietly summarize x1 x2 x3 x4 x5 x6",
    "quietly _regress x1 x2 x3 x4 x5 x6",
    "quietly tabulate g",
    "quietly generate double z = x2 * x3 + x4",
    "quietly _logit y x2 x3 x4 x5",
};

// A dataset of n observations; false when the data area refuses.
bool data_ready(int32_t n) {
  // 10^7 records of 118 bytes.
  if (!bench_engine(1600u * 1024 * 1024)) return false;
  if (dataset.N == n) return true;
  data_clear(true);
  if (var_add("y", TYPE_BYTE)) return false;
  for (int j = 1; j <= XS; ++j) {
    char name[16];
    snprintf(name, sizeof name, "x%d", j);
    if (var_add(name, TYPE_DOUBLE)) return false;
  }
  if (var_add("g", TYPE_BYTE) || var_add("id", TYPE_LONG)) return false;
  if (n > dataset.maxobs && data_growobs(n - dataset.maxobs)) return false;
  dataset.N = n;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= n; ++i) {
    double xb = -0.5;
    for (int j = 1; j <= XS; ++j) {
      const double x = (double)(bench_xorshift(s) >> 11) * 0x1p-53;
      data_putnum(j + 1, i, x);
      if (j >= 2 && j <= 5) xb += x * (double)(j - 3);
    }
    data_putnum(1, i, xb + (double)(bench_xorshift(s) >> 11) * 0x1p-53 > 0 ? 1 : 0);
    data_putnum(XS + 2, i, (double)(bench_xorshift(s) % 100));
    data_putnum(XS + 3, i, i);
  }
  return true;
}

// args: command, gather after the sort (0: held off), observations.
void BM_PassAfterSort(benchmark::State &state) {
  const char *cmd = commands[state.range(0)];
  const bool gather = state.range(1) != 0;
  const int32_t n = (int32_t)state.range(2);
  if (!data_ready(n)) return state.SkipWithError("no data area");
  const int64_t saved = data_gather_min_bytes;
  data_gather_min_bytes = gather ? 0 : INT64_MAX;
  const bool makes_z = strstr(cmd, "generate") != nullptr;
  double best_after = 1e300, best_before = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_before = std::min(best_before, bench_seconds([&] { rc = bench_exec(cmd); }));
    if (rc) break;
    if (makes_z) (void)bench_exec("drop z");
    if ((rc = bench_exec("sort x1"))) break;
    best_after = std::min(best_after, bench_seconds([&] { rc = bench_exec(cmd); }));
    if (rc) break;
    if (makes_z) (void)bench_exec("drop z");
    // Back to the order made, with the records back in it too.
    data_gather_min_bytes = 0;
    rc = bench_exec("sort id");
    data_gather_min_bytes = gather ? 0 : INT64_MAX;
    if (rc) break;
  }
  data_gather_min_bytes = saved;
  if (best_after == 1e300) return state.SkipWithError("a command failed");
  state.counters["ns_per_obs"] = best_after * 1e9 / n;
  state.counters["floor_ns_per_obs"] = best_before * 1e9 / n;
  state.counters["ratio"] = best_after / best_before;
}

// args: observations, threads (0: the default).  The map shuffled, then
// gathered; the floor copies the records of the observations once, in
// order.
void BM_Gather(benchmark::State &state) {
  const int32_t n = (int32_t)state.range(0);
  BenchThreads threads(state.range(1));
  state.counters["threads"] = BenchThreads::count();
  if (!data_ready(n)) return state.SkipWithError("no data area");
  const size_t bytes = (size_t)n * (size_t)dataset.width;
  std::vector<unsigned char> copy(bytes, 1);
  const int64_t grain = pool_threads() > 1 ? int64_t{1} << 20 : (int64_t)bytes;
  auto floor = [&] {
    (void)pool_for_each((int64_t)bytes, grain, [&](int64_t, int64_t b, int64_t e) {
      memcpy(copy.data() + b, dataset.base + b, (size_t)(e - b));
      return 0;
    });
  };
  double best = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    bench_map_order(n, true);
    dataset.scattered = true;
    bool moved = false;
    best = std::min(best, bench_seconds([&] { moved = data_gather(); }));
    if (!moved) return state.SkipWithError("the gather refused");
    best_floor = std::min(best_floor, bench_seconds(floor));
    benchmark::DoNotOptimize(copy.data());
  }
  const int64_t saved = data_gather_min_bytes;
  data_gather_min_bytes = 0;
  (void)bench_exec("sort id");
  data_gather_min_bytes = saved;
  state.counters["ns_per_obs"] = best * 1e9 / n;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / n;
  state.counters["ratio"] = best / best_floor;
}

void pass_args(benchmark::internal::Benchmark *b) {
  for (int64_t n : {1000000, 10000000})
    for (int64_t c = 0; c < (int64_t)(sizeof commands / sizeof commands[0]); ++c)
      for (int64_t g : {1, 0}) b->Args({c, g, n});
}

BENCHMARK(BM_PassAfterSort)->Apply(pass_args)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Gather)
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1000000, 10000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
