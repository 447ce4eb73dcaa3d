// Cost of the clustering engines: single linkage (SLINK) with L2 over 5,000
// observations of 5 double variables, and complete linkage over 1,000 of
// them.  The floor of each is a plain double loop computing the same
// n(n - 1)/2 distances from one dense array; SLINK is judged by its ratio
// to its floor (at most 4 times: the cell reads and the pointer updates are
// the extra), complete linkage is shown in ms beside its floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/data_area.h"

namespace {

constexpr int32_t OBS = 5000;
constexpr int VARS = 5;

const std::vector<double> *dense() { return bench_dense_once(VARS, OBS); }

// The n(n - 1)/2 L2 distances of the first n observations, summed so that
// nothing is optimised away.
double distance_floor(int n) {
  const double *x = dense()->data();
  double total = 0;
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      double s = 0;
      for (int k = 0; k < VARS; ++k) {
        const double d = x[i * VARS + k] - x[j * VARS + k];
        s += d * d;
      }
      total += std::sqrt(s);
    }
  return total;
}

void run_command(benchmark::State &state, const std::string &line, const char *drop) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    if (bench_exec(line) != 0) return state.SkipWithError("the command failed");
    state.PauseTiming();
    if (bench_exec(drop) != 0) return state.SkipWithError("drop failed");
    state.ResumeTiming();
  }
}

void BM_Slink(benchmark::State &state) {
  run_command(state, "_cluster x1-x5, L2 single idvar(id) ordvar(o) hgtvar(h) pivar(p) lamvar(l)",
              "drop id o h p l");
}

void BM_SlinkFloor(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state) benchmark::DoNotOptimize(distance_floor(OBS));
}

void BM_Complete(benchmark::State &state) {
  run_command(state,
              "_cluster x1-x5 in 1/1000, L2 complete idvar(id) ordvar(o) hgtvar(h) phtvar(p)",
              "drop id o h p");
}

void BM_CompleteFloor(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state) benchmark::DoNotOptimize(distance_floor(1000));
}

}  // namespace

BENCHMARK(BM_Slink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlinkFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Complete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteFloor)->Unit(benchmark::kMillisecond);
