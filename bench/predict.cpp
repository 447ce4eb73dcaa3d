// _predict double s, stdp after _regress y x1-x10 over 10^6 observations,
// beside its floor: a plain loop over column-major copies of the regressors
// computing x'b and x'Vx; and _pctile of 10^6 values beside std::sort of a
// copy.  Counters: ns per observation of each, and "ratio" = command / floor
// (aims: 3 for both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr int NREG = 10;

bool data_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(256u * 1024 * 1024, NREG + 1, OBS)) return false;
  bench_fill_linear(NREG, OBS);
  state = bench_exec("quietly _regress y x1-x10") == 0 ? 1 : -1;
  return state > 0;
}

// x'b and x'Vx per observation over column-major copies: what one pass of
// the statistic needs at the least.
double floor_pass(const std::vector<std::vector<double>> &X, const std::vector<double> &b,
                  const std::vector<double> &V, std::vector<double> &out) {
  const int k = NREG + 1;
  std::vector<double> x((size_t)k, 1.0);
  for (int32_t i = 0; i < OBS; ++i) {
    for (int j = 0; j < NREG; ++j) x[(size_t)j] = X[(size_t)j][(size_t)i];
    double xb = 0, h = 0;
    for (int a = 0; a < k; ++a) {
      xb += b[(size_t)a] * x[(size_t)a];
      double t = V[(size_t)(a * k + a)] * x[(size_t)a];
      for (int c = a + 1; c < k; ++c) t += 2 * V[(size_t)(a * k + c)] * x[(size_t)c];
      h += t * x[(size_t)a];
    }
    out[(size_t)i] = std::sqrt(h) + xb * 0;
  }
  return out[0];
}

void BM_PredictStdpAfterRegress(benchmark::State &state) {
  if (!data_ready()) return state.SkipWithError("no data area");
  std::vector<std::vector<double>> X(NREG, std::vector<double>((size_t)OBS));
  for (int j = 0; j < NREG; ++j)
    for (int32_t i = 0; i < OBS; ++i) X[(size_t)j][(size_t)i] = data_getnum(j + 2, i + 1);
  const int k = NREG + 1;
  std::vector<double> b((size_t)k, 0.5), V((size_t)k * k, 0.01), out((size_t)OBS);
  double best_cmd = 1e300, best_floor = 1e300, sink = 0;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] {
      rc = bench_exec("quietly _predict double s, stdp");
    }));
    if (rc) return state.SkipWithError("the command failed");
    (void)bench_exec("drop s");
    best_floor = std::min(best_floor, bench_seconds([&] { sink += floor_pass(X, b, V, out); }));
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

void BM_PctileOfOneVariable(benchmark::State &state) {
  if (!data_ready()) return state.SkipWithError("no data area");
  std::vector<double> y((size_t)OBS);
  for (int32_t i = 0; i < OBS; ++i) y[(size_t)i] = data_getnum(1, i + 1);
  double best_cmd = 1e300, best_floor = 1e300, sink = 0;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] {
      rc = bench_exec("quietly _pctile y, percentiles(10 25 50 75 90)");
    }));
    if (rc) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, bench_seconds([&] {
      std::vector<double> c = y;
      std::sort(c.begin(), c.end());
      sink += c[(size_t)OBS / 2];
    }));
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_PredictStdpAfterRegress)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PctileOfOneVariable)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
