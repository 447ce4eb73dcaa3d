// Cost of _KDE with no binning: 2,000 evaluation points against a sample of
// 2,000 observations, the Epanechnikov kernel.  The floor is a plain double
// loop of the same 4 million kernel sums over dense arrays; _KDE is judged
// by its ratio to the floor (at most 2 times: the cell reads, the sample
// marker and the kernel called through its table are the extra).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/data_area.h"

namespace {

constexpr int32_t OBS = 2000;
constexpr double WIDTH = 0.1;

const std::vector<double> *dense() { return bench_dense_once(2, OBS, {"generate double d = ."}); }

double epan(double u) {
  constexpr double r5 = 2.23606797749979;
  return std::fabs(u) < r5 ? 0.75 * (1 - u * u / 5) / r5 : 0;
}

// The density of x1 at every x2, stored in a dense array; one of them is
// returned so that nothing is optimised away.
double kernel_floor() {
  const double *v = dense()->data();
  static std::vector<double> out(OBS);
  for (int32_t i = 0; i < OBS; ++i) {
    const double a = v[i * 2 + 1];
    double sum = 0;
    for (int32_t k = 0; k < OBS; ++k) sum += epan((v[k * 2] - a) / WIDTH);
    out[(size_t)i] = sum / (OBS * WIDTH);
  }
  return out[OBS / 3];
}

void BM_Kde(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state)
    if (bench_exec("_KDE x1, at(x2) kde(d) width(0.1)") != 0)
      return state.SkipWithError("_KDE failed");
}

void BM_KdeFloor(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state) benchmark::DoNotOptimize(kernel_floor());
}

}  // namespace

BENCHMARK(BM_Kde)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdeFloor)->Unit(benchmark::kMillisecond);
