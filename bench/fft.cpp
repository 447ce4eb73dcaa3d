// Cost of fft on 4,096 real observations.  The floor is a plain double loop
// of the unfolded direct transform over one dense array: every one of the N
// frequencies summed over all N observations, with the cosines and sines
// taken from tables as fft does.  fft is judged by its ratio to the floor
// (at most 0.6 times: folding k with N - k and mirroring the upper half of
// a real input's frequencies are what it saves).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/data_area.h"

namespace {

constexpr int32_t OBS = 4096;

// The series, with the time variable declared as the data's own and
// sorted on.
const std::vector<double> *dense() {
  return bench_dense_once(1, OBS, {"generate t = _n", "sort t", "char _dta[_TStvar] t"});
}

// The transform written the plain way; the sum of the results keeps it
// from being optimised away.
double direct_floor() {
  const double *x = dense()->data();
  const size_t n = OBS;
  static std::vector<double> cs, sn;
  if (cs.empty()) {
    cs.resize(n);
    sn.resize(n);
    for (size_t k = 0; k < n; ++k) {
      cs[k] = std::cos(2 * M_PI * (double)k / (double)n);
      sn[k] = -std::sin(2 * M_PI * (double)k / (double)n);
    }
  }
  static std::vector<double> re(n), im(n);
  for (size_t m = 0; m < n; ++m) {
    double r = 0, i = 0;
    size_t j = 0;
    for (size_t k = 0; k < n; ++k) {
      r += x[k] * cs[j];
      i += x[k] * sn[j];
      j += m;
      if (j >= n) j -= n;
    }
    re[m] = r;
    im[m] = i;
  }
  return re[n / 3] + im[n / 5];
}

void BM_Fft(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    if (bench_exec("fft x1, generate(re im)") != 0) return state.SkipWithError("fft failed");
    state.PauseTiming();
    if (bench_exec("drop re im") != 0) return state.SkipWithError("drop failed");
    state.ResumeTiming();
  }
}

void BM_FftFloor(benchmark::State &state) {
  if (!dense()) return state.SkipWithError("no data area");
  for (auto _ : state) benchmark::DoNotOptimize(direct_floor());
}

}  // namespace

BENCHMARK(BM_Fft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftFloor)->Unit(benchmark::kMillisecond);
