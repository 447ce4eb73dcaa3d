// Cost of matrix accum over 1,000,000 observations of 10 double variables
// (the lower triangle of the 11 x 11 cross products with the constant, one
// pass).  The floor is the library's dsyrk_ (one thread) on the same values
// as one contiguous column-major array with a column of ones; the ratio of
// the two times is what the accumulator is judged by.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/session/settings.h"

extern "C" {
void openblas_set_num_threads(int n);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc);
}

namespace {

constexpr int32_t OBS = 1000000;
constexpr int K = 10;

// The value of variable j at observation i, the same for both sides.
double value(uint64_t &s) { return (double)(bench_xorshift(s) >> 11) * 0x1p-53; }

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(256u * 1024 * 1024)) return false;
  data_clear(true);
  for (int j = 1; j <= K; ++j)
    if (var_add(("x" + std::to_string(j)).c_str(), TYPE_DOUBLE)) return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i)
    for (int j = 1; j <= K; ++j) data_putnum(j, i, value(s));
  state = 1;
  return true;
}

void BM_MatrixAccum(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  const std::string line = "matrix accum A = x1-x10";
  if (bench_exec(line) != 0) return state.SkipWithError("matrix accum failed");
  for (auto _ : state) benchmark::DoNotOptimize(bench_exec(line));
}

void BM_DsyrkFloor(benchmark::State &state) {
  openblas_set_num_threads(1);
  const int n = K + 1, k = OBS;
  std::vector<double> a((size_t)n * k), c((size_t)n * n);
  uint64_t s = BENCH_SEED;
  for (int32_t i = 0; i < OBS; ++i)
    for (int j = 0; j < K; ++j) a[(size_t)j * k + i] = value(s);
  for (int32_t i = 0; i < OBS; ++i) a[(size_t)K * k + i] = 1.0;
  const double one = 1.0, zero = 0.0;
  for (auto _ : state) {
    // C = A'A with A k x n column-major: the n x n cross products.
    dsyrk_("L", "T", &n, &k, &one, a.data(), &k, &zero, c.data(), &n);
    benchmark::DoNotOptimize(c.data());
  }
}

}  // namespace

BENCHMARK(BM_MatrixAccum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DsyrkFloor)->Unit(benchmark::kMillisecond);
