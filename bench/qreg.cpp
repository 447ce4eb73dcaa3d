// _qreg y x1-x5 over 10^5 observations beside its floor: as many iterations
// as the fit took of three plain passes over column-major copies (the
// directions x'delta, the ratio test r/u, the residual update).  Counters:
// ms of both, the iterations, and "ratio" = _qreg / floor (aim: 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/interp/errcmds.h"

namespace {

constexpr int32_t OBS = 100000;
constexpr int NREG = 5;

bool data_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(64u * 1024 * 1024, NREG + 1, OBS)) return false;
  bench_fill_linear(NREG, OBS);
  state = 1;
  return true;
}

double floor_passes(const std::vector<std::vector<double>> &X, int iters, std::vector<double> &r,
                    std::vector<double> &u) {
  std::vector<double> delta(NREG + 1, 0.001);
  double sink = 0;
  for (int t = 0; t < iters; ++t) {
    for (int32_t i = 0; i < OBS; ++i) {
      double v = delta[NREG];
      for (int j = 0; j < NREG; ++j) v += X[(size_t)j][(size_t)i] * delta[(size_t)j];
      u[(size_t)i] = v;
    }
    double tmin = 1e38;
    for (int32_t i = 0; i < OBS; ++i)
      if (u[(size_t)i] > 1e-12) tmin = std::min(tmin, r[(size_t)i] / u[(size_t)i]);
    for (int32_t i = 0; i < OBS; ++i) r[(size_t)i] -= u[(size_t)i] * 1e-9;
    sink += tmin;
  }
  return sink;
}

void BM_QregFiveRegressors(benchmark::State &state) {
  if (!data_ready()) return state.SkipWithError("no data area");
  std::vector<std::vector<double>> X(NREG, std::vector<double>((size_t)OBS));
  std::vector<double> r((size_t)OBS), u((size_t)OBS);
  for (int j = 0; j < NREG; ++j)
    for (int32_t i = 0; i < OBS; ++i) X[(size_t)j][(size_t)i] = data_getnum(j + 2, i + 1);
  for (int32_t i = 0; i < OBS; ++i) r[(size_t)i] = data_getnum(1, i + 1);
  double best_cmd = 1e300, best_floor = 1e300, sink = 0;
  int iters = 0;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec("quietly _qreg y x1-x5"); }));
    if (rc) return state.SkipWithError("the command failed");
    iters = (int)ret_result_slots[7];
    best_floor = std::min(best_floor, bench_seconds([&] { sink += floor_passes(X, iters, r, u); }));
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ms"] = best_cmd * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["iterations"] = iters;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_QregFiveRegressors)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
