// quietly _tobit y x1-x5, ll(0) over 10^6 observations of double variables
// (about 30% censored at 0), run through the dispatcher, beside its floor:
// the same number of likelihood evaluations done directly with OpenBLAS on
// one thread over the same data held as one column-major array (dgemv for
// the index, a plain loop for the censored-normal terms, dsyrk for the
// Hessian block of the coefficients, dgemv for the gradient and the
// coefficient-sigma column, and a 7 x 7 solve).  Counters: ns per
// observation of the command and of the floor, the evaluations, and
// "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/estim/mlcontrol.h"
#include "engine/expr/distrib.h"

extern "C" {
void openblas_set_num_threads(int n);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc);
void dgesv_(const int *n, const int *nrhs, double *a, const int *lda, int *ipiv, double *b,
            const int *ldb, int *info);
}

namespace {

constexpr int32_t OBS = 1000000;
constexpr int K = 6;  // five covariates and the constant; sigma is the seventh parameter
std::vector<double> X, Xw, yv;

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
  for (int32_t i = 1; i <= OBS; ++i) {
    double xb = 0.94;
    for (int j = 1; j < K; ++j) {
      const double x = nd(gen);
      data_putnum(j + 1, i, x);
      X[(size_t)(j - 1) * OBS + (size_t)(i - 1)] = x;
      xb += 0.2 * j * x;
    }
    X[(size_t)(K - 1) * OBS + (size_t)(i - 1)] = 1;
    const double y = std::max(0.0, xb + nd(gen));
    data_putnum(1, i, y);
    yv[(size_t)(i - 1)] = y;
  }
  openblas_set_num_threads(1);
  state = 1;
  return true;
}

// Evaluations of the censored-normal likelihood with its derivatives and a
// Newton step each, straight from the column-major copy.
double floor_newton(int steps) {
  std::vector<double> b(K, 0.0), xb((size_t)OBS), r((size_t)OBS), c((size_t)OBS), g(K + 1),
      H((K + 1) * (K + 1)), Hb(K * K), hc(K);
  std::vector<int> piv(K + 1);
  double sigma = 1.5;
  b[K - 1] = 1;
  const int n = OBS, k = K, k1 = K + 1, one_i = 1;
  const double one = 1, zero = 0;
  for (int s = 0; s < steps; ++s) {
    dgemv_("N", &n, &k, &one, X.data(), &n, b.data(), &one_i, &zero, xb.data(), &one_i);
    double f = 0, gs = 0, hss = 0;
    for (int32_t i = 0; i < OBS; ++i) {
      const double y = yv[(size_t)i];
      const double z = ((y <= 0 ? 0 : y) - xb[(size_t)i]) / sigma;
      double l, m, o;
      if (y > 0) {
        l = -0.5 * (1.8378770664093453 + z * z) - std::log(sigma), m = -z, o = -1;
      } else {
        const double P = fn_normal(z);
        l = std::log(P), m = fn_normalden(z) / P, o = -m * (z + m);
      }
      f -= l;
      const double v = -m * z / sigma - (y > 0 ? 1 / sigma : 0);
      r[(size_t)i] = m / sigma;
      c[(size_t)i] = -(o * z + m) / (sigma * sigma);
      gs -= v;
      hss -= (-v + (o * z + m) * z / sigma) / sigma;
      const double sw = std::sqrt(-o) / sigma;
      for (int j = 0; j < K; ++j) Xw[(size_t)j * OBS + (size_t)i] = sw * X[(size_t)j * OBS + (size_t)i];
    }
    benchmark::DoNotOptimize(f);
    dgemv_("T", &n, &k, &one, X.data(), &n, r.data(), &one_i, &zero, g.data(), &one_i);
    dgemv_("T", &n, &k, &one, X.data(), &n, c.data(), &one_i, &zero, hc.data(), &one_i);
    dsyrk_("L", "T", &k, &n, &one, Xw.data(), &n, &zero, Hb.data(), &k);
    g[K] = gs;
    for (int a = 0; a < K; ++a) {
      for (int d = 0; d < K; ++d)
        H[(size_t)a * k1 + d] = Hb[(size_t)std::min(a, d) * K + (size_t)std::max(a, d)];
      H[(size_t)a * k1 + K] = H[(size_t)K * k1 + a] = hc[(size_t)a];
    }
    H[(size_t)K * k1 + K] = hss;
    int info = 0;
    dgesv_(&k1, &one_i, H.data(), &k1, piv.data(), g.data(), &k1, &info);
    for (int j = 0; j < K; ++j) b[(size_t)j] -= 1e-3 * g[(size_t)j];
    sigma = std::max(0.5, sigma - 1e-3 * g[K]);
  }
  return b[0];
}

void BM_TobitFiveCovariates(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  BenchTook cmd, floor;
  int steps = 0;
  for (auto _ : state) {
    int rc = 0;
    cmd.keep_best(bench_time_of([&] { rc = bench_exec("quietly _tobit y x1-x5, ll(0)"); }));
    if (rc) return state.SkipWithError("the command failed");
    const void *p = obj_lookup("probit", 5);
    if (!p) return state.SkipWithError("no fit record");
    // Each iteration of the full model evaluates once, with the start.
    steps = static_cast<const MlControl *>(p)->iter + 1;
    floor.keep_best(bench_time_of([&] { floor_newton(steps); }));
  }
  state.counters["ns_per_obs"] = cmd.cpu * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = floor.cpu * 1e9 / OBS;
  state.counters["steps"] = steps;
  state.counters["ratio"] = cmd.cpu / floor.cpu;
}

BENCHMARK(BM_TobitFiveCovariates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
