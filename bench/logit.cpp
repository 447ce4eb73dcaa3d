// quietly _logit y x1-x5 over 10^6 observations of double variables, run
// through the dispatcher, beside its floor: the same number of Newton
// steps done directly with OpenBLAS on one thread over the same data held
// as one column-major array (dgemv for the index, a plain loop for the
// probabilities and weights, dgemv for the gradient, dsyrk for X'WX and a
// 6 x 6 solve).  Counters: ns per observation of the command and of the
// floor, the Newton steps, and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/estim/mlcontrol.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"

extern "C" {
void openblas_set_num_threads(int n);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc);
void dposv_(const char *uplo, const int *n, const int *nrhs, double *a, const int *lda, double *b,
            const int *ldb, int *info);
}

namespace {

constexpr int32_t OBS = 1000000;
constexpr int K = 6;  // five covariates and the constant
std::vector<double> X, Xw, yv;  // column-major copies for the floor

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(512u * 1024 * 1024, K, OBS)) return false;
  X.resize((size_t)OBS * K);
  Xw.resize((size_t)OBS * K);
  yv.resize((size_t)OBS);
  std::mt19937_64 gen(12345);
  std::normal_distribution<double> nd;
  std::uniform_real_distribution<double> ud;
  for (int32_t i = 1; i <= OBS; ++i) {
    double xb = -0.3;
    for (int j = 1; j < K; ++j) {
      const double x = nd(gen);
      data_putnum(j + 1, i, x);
      X[(size_t)(j - 1) * OBS + (size_t)(i - 1)] = x;
      xb += 0.2 * j * x;
    }
    X[(size_t)(K - 1) * OBS + (size_t)(i - 1)] = 1;
    const double y = ud(gen) < 1 / (1 + std::exp(-xb)) ? 1 : 0;
    data_putnum(1, i, y);
    yv[(size_t)(i - 1)] = y;
  }
  openblas_set_num_threads(1);
  state = 1;
  return true;
}

// Newton steps of the logit likelihood straight from the column-major copy.
double floor_newton(int steps) {
  std::vector<double> b(K, 0.0), xb((size_t)OBS), r((size_t)OBS), g(K), H(K * K);
  const int n = OBS, k = K, one_i = 1;
  const double one = 1, zero = 0;
  for (int s = 0; s < steps; ++s) {
    dgemv_("N", &n, &k, &one, X.data(), &n, b.data(), &one_i, &zero, xb.data(), &one_i);
    double ll = 0;
    for (int32_t i = 0; i < OBS; ++i) {
      const double e = std::exp(xb[(size_t)i]), p = e / (1 + e);
      ll += yv[(size_t)i] ? std::log(p) : std::log(1 - p);
      r[(size_t)i] = yv[(size_t)i] - p;
      const double sw = std::sqrt(p * (1 - p));
      for (int j = 0; j < K; ++j) Xw[(size_t)j * OBS + (size_t)i] = sw * X[(size_t)j * OBS + (size_t)i];
    }
    benchmark::DoNotOptimize(ll);
    dgemv_("T", &n, &k, &one, X.data(), &n, r.data(), &one_i, &zero, g.data(), &one_i);
    dsyrk_("L", "T", &k, &n, &one, Xw.data(), &n, &zero, H.data(), &k);
    int info = 0;
    dposv_("L", &k, &one_i, H.data(), &k, g.data(), &k, &info);
    for (int j = 0; j < K; ++j) b[(size_t)j] += g[(size_t)j];
  }
  return b[0];
}

void BM_LogitFiveCovariates(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  double best_cmd = 1e300, best_floor = 1e300;
  int steps = 0;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec("quietly _logit y x1-x5"); }));
    if (rc) return state.SkipWithError("the command failed");
    MlControl ctl;
    const void *p = obj_lookup("probit", 5);
    if (!p) return state.SkipWithError("no fit record");
    memcpy(&ctl, p, sizeof ctl);
    steps = ctl.iter + 1;  // each iteration evaluates once, with the start
    best_floor = std::min(best_floor, bench_seconds([&] { floor_newton(steps); }));
  }
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["steps"] = steps;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_LogitFiveCovariates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
