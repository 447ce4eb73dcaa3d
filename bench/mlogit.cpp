// _mlogit y x1-x5 over 10^6 observations with 4 outcomes (K = 18), run
// through the dispatcher under quietly, beside its floor: the same number
// of Newton steps with OpenBLAS on one thread over a column-major copy
// (dgemm for the indexes, a loop for the probabilities and lnL, dgemm for
// the gradient, dsyrk or dgemm per block of the Hessian, an 18 x 18 dposv).
// Counters: ms of the command and of the floor, "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/estim/mlcontrol.h"

extern "C" {
void openblas_set_num_threads(int n);
void dgemm_(const char *ta, const char *tb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc);
void dposv_(const char *uplo, const int *n, const int *nrhs, double *a, const int *lda, double *b,
            const int *ldb, int *info);
}

namespace {

constexpr int32_t OBS = 1000000;
constexpr int P = 6;    // x1-x5 and the constant
constexpr int NEQ = 3;  // 4 outcomes
constexpr int K = P * NEQ;
std::vector<double> X;   // column-major OBS x P
std::vector<int> yeq;    // equation of each outcome, -1 the base

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(768u * 1024 * 1024, P, OBS)) return false;
  X.resize((size_t)OBS * P);
  yeq.resize(OBS);
  std::mt19937_64 gen(2718);
  std::normal_distribution<double> nd;
  std::uniform_real_distribution<double> ud;
  for (int32_t i = 1; i <= OBS; ++i) {
    double eta[4] = {0, 0, 0, 0};
    for (int j = 1; j < P; ++j) {
      const double x = nd(gen);
      data_putnum(j + 1, i, x);
      X[(size_t)(j - 1) * OBS + (size_t)(i - 1)] = x;
      for (int q = 1; q < 4; ++q) eta[q] += 0.1 * q * (j % 2 ? 1 : -1) * x;
    }
    X[(size_t)(P - 1) * OBS + (size_t)(i - 1)] = 1;
    double s = 0, e[4];
    for (int q = 0; q < 4; ++q) s += e[q] = std::exp(eta[q]);
    double u = ud(gen) * s;
    int y = 0;
    while (y < 3 && u > e[y]) u -= e[y++];
    data_putnum(1, i, y + 1);
    yeq[(size_t)(i - 1)] = y - 1;  // outcome 1 is the most frequent: the base
  }
  openblas_set_num_threads(1);
  state = 1;
  return true;
}

// steps Newton steps from b = 0.
double floor_newton(int steps) {
  const int n = OBS, p = P, neq = NEQ, k = K;
  static std::vector<double> b(K), eta((size_t)OBS * NEQ), R((size_t)OBS * NEQ), W((size_t)OBS * P),
      g((size_t)P * NEQ), H((size_t)K * K), Hb((size_t)P * P);
  std::fill(b.begin(), b.end(), 0.0);
  const double one = 1, zero = 0;
  double ll = 0;
  for (int s = 0; s < steps; ++s) {
    dgemm_("N", "N", &n, &neq, &p, &one, X.data(), &n, b.data(), &p, &zero, eta.data(), &n);
    ll = 0;
    for (int i = 0; i < n; ++i) {
      double S = 1;
      for (int q = 0; q < neq; ++q) S += R[(size_t)q * n + i] = std::exp(eta[(size_t)q * n + i]);
      const int y = yeq[(size_t)i];
      ll += (y >= 0 ? eta[(size_t)y * n + i] : 0) - std::log(S);
      for (int q = 0; q < neq; ++q) R[(size_t)q * n + i] /= S;
    }
    std::vector<double> resid(R);
    for (int i = 0; i < n; ++i)
      if (yeq[(size_t)i] >= 0) resid[(size_t)yeq[(size_t)i] * n + i] -= 1;
    dgemm_("T", "N", &p, &neq, &n, &one, X.data(), &n, resid.data(), &n, &zero, g.data(), &p);
    for (int q = 0; q < neq; ++q)
      for (int r = q; r < neq; ++r) {
        for (int j = 0; j < p; ++j)
          for (int i = 0; i < n; ++i) {
            const double pq = R[(size_t)q * n + i], pr = R[(size_t)r * n + i];
            const double w = pq * ((q == r ? 1 : 0) - pr);
            W[(size_t)j * n + i] = X[(size_t)j * n + i] * (q == r ? std::sqrt(w) : w);
          }
        if (q == r)
          dsyrk_("L", "T", &p, &n, &one, W.data(), &n, &zero, Hb.data(), &p);
        else
          dgemm_("T", "N", &p, &p, &n, &one, W.data(), &n, X.data(), &n, &zero, Hb.data(), &p);
        // Column-major blocks: dsyrk leaves the lower triangle.
        for (int a = 0; a < p; ++a)
          for (int c = 0; c < p; ++c) {
            const double v = q == r ? Hb[(size_t)std::max(a, c) + (size_t)std::min(a, c) * p]
                                    : Hb[(size_t)a + (size_t)c * p];
            H[(size_t)(r * p + c) * k + (q * p + a)] = H[(size_t)(q * p + a) * k + (r * p + c)] = v;
          }
      }
    int info = 0, nrhs = 1;
    std::vector<double> step(g);
    dposv_("L", &k, &nrhs, H.data(), &k, step.data(), &k, &info);
    for (int j = 0; j < k; ++j) b[(size_t)j] -= step[(size_t)j];
  }
  benchmark::DoNotOptimize(b.data());
  return ll;
}

void BM_MlogitFiveCovariatesFourOutcomes(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec("quietly _mlogit y x1-x5"); }));
    if (rc) return state.SkipWithError("the command failed");
    const auto *ctl = static_cast<const MlControl *>(obj_lookup("probit", 5));
    const int steps = ctl ? ctl->iter + 1 : 5;
    best_floor = std::min(best_floor, bench_seconds([&] { floor_newton(steps); }));
    state.counters["steps"] = steps;
  }
  state.counters["ms"] = best_cmd * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_MlogitFiveCovariatesFourOutcomes)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
