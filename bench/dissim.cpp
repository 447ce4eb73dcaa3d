// Cost of matrix dissimilarity with L2: between 199 observations of 50
// double variables, and between 199 variables over 10,000 observations.
// The floor of each is a plain double loop over the same values held as
// one dense array, pair by pair; the ratio of the command's time to the
// floor's is what the kernels (which read every cell through the data
// area) are judged by: at most 3 times the floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/data_area.h"

namespace {

constexpr int32_t OBS = 10000;
constexpr int VARS = 199;

const std::vector<double> *dense() { return bench_dense_once(VARS, OBS, {"set matsize 200"}); }

// L2 between m objects of K attributes, object i's attribute k at
// x[i * si + k * sk], into a dense m x m array.
void l2_floor(const double *x, int m, int K, size_t si, size_t sk, std::vector<double> &out) {
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j) {
      double s = 0;
      for (int k = 0; k < K; ++k) {
        const double d = x[i * si + k * sk] - x[j * si + k * sk];
        s += d * d;
      }
      out[(size_t)i * m + j] = out[(size_t)j * m + i] = std::sqrt(s);
    }
}

void BM_DissimObservations(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  const std::string line = "matrix dissimilarity D = x1-x50 in 1/199, L2";
  if (bench_exec(line) != 0) return state.SkipWithError("matrix dissimilarity failed");
  for (auto _ : state) benchmark::DoNotOptimize(bench_exec(line));
}

void BM_DissimObservationsFloor(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  std::vector<double> out((size_t)199 * 199);
  for (auto _ : state) {
    l2_floor(dense()->data(), 199, 50, VARS, 1, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_DissimVariables(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  const std::string line = "matrix dissimilarity D = x1-x199, L2 variables";
  if (bench_exec(line) != 0) return state.SkipWithError("matrix dissimilarity failed");
  for (auto _ : state) benchmark::DoNotOptimize(bench_exec(line));
}

void BM_DissimVariablesFloor(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  std::vector<double> out((size_t)VARS * VARS);
  for (auto _ : state) {
    l2_floor(dense()->data(), VARS, OBS, 1, VARS, out);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_DissimObservations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissimObservationsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissimVariables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissimVariablesFloor)->Unit(benchmark::kMillisecond);
