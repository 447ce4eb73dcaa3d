// generate, replace and the grouped mean (by g: generate of sum(), then
// replace by the group's last value over _N) over 10^7 observations of a
// double x and an int g of 1000 groups in order, through the dispatcher,
// at one thread and at the default thread count (Arg 1 and 0), each beside
// its floor at the same thread count: plain loops over the records that
// store the same values, on the pool in ranges when the threads are more
// than one.  Counters: ns per observation of the command and of the floor,
// and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/workpool.h"

namespace {

constexpr int32_t OBS = 10000000;
constexpr int64_t RANGE = 16384;
enum { X = 1, G = 2, F = 3, Z = 4 };

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(1024u * 1024 * 1024)) return false;
  data_clear(true);
  if (var_add("x", TYPE_DOUBLE) || var_add("g", TYPE_INT) || var_add("f", TYPE_DOUBLE) ||
      var_add("z", TYPE_DOUBLE) || data_growobs(OBS))
    return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i) {
    data_putnum(X, i, (double)(bench_xorshift(s) >> 11) * 0x1p-53);
    data_putnum(G, i, (int64_t)(i - 1) * 1000 / OBS);
    data_putnum(Z, i, 0);
  }
  if (bench_exec("sort g") != 0) return false;
  state = 1;
  return true;
}

// The cell of variable v in observation i's record.
double *cell(int v, int32_t i) { return reinterpret_cast<double *>(data_cellptr(v, i)); }

// f(b, e) over observations [b, e) (1-based), in ranges on the pool.
template <class F>
void over_ranges(F &&f) {
  (void)pool_for_each(OBS, RANGE, [&](int64_t, int64_t b, int64_t e) {
    f((int32_t)b + 1, (int32_t)e + 1);
    return 0;
  });
}

void floor_generate() {
  over_ranges([](int32_t b, int32_t e) {
    for (int32_t i = b; i < e; ++i) *cell(F, i) = 2 * *cell(X, i) + 1;
  });
}

void floor_replace() {
  over_ranges([](int32_t b, int32_t e) {
    for (int32_t i = b; i < e; ++i) {
      const double x = *cell(Z, i) + 1;
      if (x != *cell(Z, i)) *cell(Z, i) = x;
    }
  });
}

// The groups found, then each group's running sum and its mean stored, a
// range taking the groups that start in it.
void floor_grouped_mean() {
  std::vector<std::vector<int32_t>> found((size_t)pool_range_count(OBS, RANGE));
  (void)pool_for_each(OBS, RANGE, [&](int64_t k, int64_t b, int64_t e) {
    for (int32_t i = (int32_t)b + 1; i < (int32_t)e + 1; ++i)
      if (i == 1 || data_getnum(G, i) != data_getnum(G, i - 1)) found[(size_t)k].push_back(i);
    return 0;
  });
  std::vector<int32_t> starts;
  for (auto &f : found) starts.insert(starts.end(), f.begin(), f.end());
  starts.push_back(OBS + 1);
  over_ranges([&](int32_t b, int32_t e) {
    for (size_t g = (size_t)(std::lower_bound(starts.begin(), starts.end() - 1, b) - starts.begin());
         g + 1 < starts.size() && starts[g] < e; ++g) {
      double s = 0;
      for (int32_t i = starts[g]; i < starts[g + 1]; ++i) *cell(F, i) = s += *cell(X, i);
      const double mean = s / (starts[g + 1] - starts[g]);
      for (int32_t i = starts[g]; i < starts[g + 1]; ++i) *cell(F, i) = mean;
    }
  });
}

template <class Floor>
void compare(benchmark::State &state, std::initializer_list<const char *> lines, const char *undo, Floor floor) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  pool_set_threads((int)state.range(0));
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] {
      for (const char *line : lines) rc = rc ? rc : bench_exec(line);
    }));
    if (rc) return state.SkipWithError("the command failed");
    if (undo && bench_exec(undo) != 0) return state.SkipWithError("the undo failed");
    best_floor = std::min(best_floor, bench_seconds(floor));
  }
  state.counters["threads"] = pool_threads();
  pool_set_threads(0);
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

void BM_GenerateDouble(benchmark::State &state) {
  compare(state, {"generate double y = 2*x + 1"}, "drop y", floor_generate);
}
void BM_ReplaceDouble(benchmark::State &state) { compare(state, {"replace z = z + 1"}, nullptr, floor_replace); }
void BM_GroupedMean(benchmark::State &state) {
  compare(state, {"by g: generate double m = sum(x)", "by g: replace m = m[_N]/_N"}, "drop m",
          floor_grouped_mean);
}

// Arg: the thread count, 0 for the default.
BENCHMARK(BM_GenerateDouble)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ReplaceDouble)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_GroupedMean)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
