// The evaluator sums over 10^6 observations: mlsum of an expression,
// mlvecsum of 10 terms and mlmatsum of 20 terms.  Floors beside them:
// `generate double` of the same expression (mlsum should stay within 1.2
// times it), and a plain loop of the k(k+1)/2 multiply-adds per observation
// of the 20-term triangle (mlmatsum should stay within 2 times generate
// plus that loop).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/session/settings.h"

namespace {

constexpr int N = 1000000;
constexpr int K = 20;  // terms of the matrix sum, the constant included

// 19 float variables x1..x19, s, and the sample marker, once.
bool make_data() {
  static int state = 0;
  if (state) return state == 1;
  state = -1;
  if (!bench_engine(128u << 20)) return false;
  matsize = 200;
  if (bench_exec("set obs " + std::to_string(N))) return false;
  for (int j = 1; j < K; ++j)
    if (bench_exec("generate float x" + std::to_string(j) + " = mod(_n * " + std::to_string(j) +
                   ", 17) / 7"))
      return false;
  for (const char *line :
       {"generate double s = mod(_n, 13) / 11 - 0.5", "generate byte touse = 1",
        "global ML_samp touse", "global ML_n 2", "global ML_x1 x1-x9", "global ML_x2 x1-x19",
        "scalar lnf = 0"})
    if (bench_exec(line)) return false;
  state = 1;
  return true;
}

void run_line(benchmark::State &state, const char *line, const char *after = nullptr) {
  if (!make_data()) return state.SkipWithError("no data");
  for (auto _ : state) {
    if (bench_exec(line)) return state.SkipWithError(line);
    if (after) {
      state.PauseTiming();
      (void)bench_exec(after);
      state.ResumeTiming();
    }
  }
}

void BM_Mlsum(benchmark::State &state) { run_line(state, "mlsum lnf = s * 2 + 1"); }
void BM_GenerateDouble(benchmark::State &state) {
  run_line(state, "generate double z = s * 2 + 1", "drop z");
}
void BM_Mlvecsum10(benchmark::State &state) { run_line(state, "mlvecsum lnf g = s, eq(1)"); }
void BM_Mlmatsum20(benchmark::State &state) { run_line(state, "mlmatsum lnf H = s, eq(2)"); }

// The floor of the matrix sum: the lower triangle of K terms per
// observation, read from plain arrays.
void BM_PlainTriangle20(benchmark::State &state) {
  std::vector<double> x((size_t)N * K), s((size_t)N), h((size_t)K * (K + 1) / 2);
  for (size_t i = 0; i < (size_t)N; ++i) {
    s[i] = (double)(i % 13) / 11 - 0.5;
    for (size_t j = 0; j < (size_t)K; ++j) x[i * K + j] = (double)((i * (j + 1)) % 17) / 7;
  }
  for (auto _ : state) {
    std::fill(h.begin(), h.end(), 0.0);
    for (size_t i = 0; i < (size_t)N; ++i) {
      const double *xi = &x[i * K];
      double *row = h.data();
      for (size_t a = 0; a < (size_t)K; ++a) {
        const double f = s[i] * xi[a];
        for (size_t b = 0; b <= a; ++b) row[b] += f * xi[b];
        row += a + 1;
      }
    }
    benchmark::DoNotOptimize(h.data());
  }
}

}  // namespace

BENCHMARK(BM_Mlsum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mlvecsum10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mlmatsum20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTriangle20)->Unit(benchmark::kMillisecond);
