// _regress y x1-x10 over 10^6 observations of double variables, run through
// the dispatcher under quietly, beside its floor: OpenBLAS's dsyrk forming
// the cross products of the same eleven columns held as one contiguous
// column-major array, on one thread.  Counters: ns per observation of the
// command and of the floor, and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

extern "C" {
void openblas_set_num_threads(int n);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc);
}

namespace {

constexpr int32_t OBS = 1000000;
constexpr int NCOL = 11;  // y and ten regressors
std::vector<double> columns;  // the floor's copy, column-major

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(512u * 1024 * 1024, NCOL, OBS)) return false;
  columns.resize((size_t)OBS * NCOL);
  std::mt19937_64 gen(12345);
  std::normal_distribution<double> nd;
  for (int32_t i = 1; i <= OBS; ++i) {
    double y = 1;
    for (int j = 1; j < NCOL; ++j) {
      const double x = nd(gen);
      data_putnum(j + 1, i, x);
      columns[(size_t)j * OBS + (size_t)(i - 1)] = x;
      y += 0.1 * j * x;
    }
    y += nd(gen);
    data_putnum(1, i, y);
    columns[(size_t)(i - 1)] = y;
  }
  openblas_set_num_threads(1);
  state = 1;
  return true;
}

double floor_syrk() {
  static double c[NCOL * NCOL];
  const int n = NCOL, k = OBS;
  const double one = 1, zero = 0;
  dsyrk_("L", "T", &n, &k, &one, columns.data(), &k, &zero, c, &n);
  benchmark::DoNotOptimize(c);
  return c[0];
}

void BM_RegressTenRegressors(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec("quietly _regress y x1-x10"); }));
    if (rc) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, bench_seconds([&] { floor_syrk(); }));
  }
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_RegressTenRegressors)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
