// quietly _XTRENORM y x1-x5, probit i(id) w(w) b(b0) quad(12) on 10^4
// panels of 10 observations, run through the dispatcher, beside its floor:
// the same start search and the same number of full evaluations of the
// same quadrature likelihood, gradient and Hessian written plainly over
// std::vector copies of the columns.  Counters: ms of the command and of
// the floor, the full evaluations, and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/estim/mlcontrol.h"
#include "engine/expr/distrib.h"

namespace {

// Times a random-effects probit fit in the engine against plain code that does a comparable amount
// of likelihood work. engine_ready builds the data once; each iteration then runs the command,
// reads its iteration count from the stored fit record, and gives floor_fit that many evaluations
// plus one. The order matters, since the floor's workload comes from the command just run.
// floor_fit searches for a starting rho with floor_start_ll and then repeats floor_eval at that
// one point, so the floor contains no solver steps.
constexpr int32_t OBS = 100000, T = 10, Q = 12;
constexpr int NX = 5, K = NX + 1, P = K + 1;  // covariates, + constant, + variance
std::vector<double> X, yv, wv, A, W;          // X: row-major OBS x K

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(256u * 1024 * 1024, K, OBS)) return false;
  // One weight per panel, not per observation, matching the variable w, which is 1 throughout.
  wv.assign((size_t)OBS / T, 1.0);
  bench_fill_panel_probit(NX, OBS, T, X, yv);
  if (bench_exec("generate id = ceil(_n / 10)") || bench_exec("generate w = 1") ||
      bench_exec("matrix b0 = (.1, .2, .3, .4, .5, -.2, 0)"))
    return false;
  // The 12-point rule (positive half, from numpy's hermgauss).
  static const double a[Q / 2] = {3.889724897869782,  3.0206370251208896, 2.2795070805010598,
                                  1.5976826351526048, 0.9477883912401638, 0.31424037625435913};
  static const double w[Q / 2] = {2.6585516843563044e-07, 8.573687043587868e-05,
                                  0.00390539058462906,    0.05160798561588398,
                                  0.2604923102641611,     0.5701352362624795};
  for (int j = 0; j < Q; ++j) {
    const int h = j < Q / 2 ? j : Q - 1 - j;
    A.push_back(j < Q / 2 ? a[h] : -a[h]);
    W.push_back(w[h]);
  }
  state = 1;
  return true;
}

constexpr double SQRT_2PI = 2.5066282746310002, SQRT_PI = 1.7724538509055160;

// The start search's likelihood at rho.
double floor_start_ll(const std::vector<double> &xb, double rho) {
  // At rho = 0 the shift is zero, all nodes coincide and, as the weights sum to sqrt(pi), the
  // result is the pooled probit likelihood.
  const double s = std::sqrt(2 * rho / (1 - rho));
  double total = 0;
  for (int32_t p = 0; p < OBS / T; ++p) {
    double r = 0;
    for (int j = 0; j < Q; ++j) {
      double S = 0;
      for (int t = 0; t < T; ++t) {
        const size_t i = (size_t)p * T + (size_t)t;
        const double q = yv[i] == 0 ? -1 : 1;
        S += fn_lnnormal(q * (xb[i] + A[(size_t)j] * s));
      }
      r += W[(size_t)j] * std::exp(S);
    }
    total += wv[(size_t)p] * std::log(r / SQRT_PI);
  }
  return total;
}

// One full evaluation: ll, gradient and Hessian in (b, ln sigma_u^2).
double floor_eval(const std::vector<double> &b, std::vector<double> &g, std::vector<double> &H) {
  std::vector<double> xb((size_t)OBS);
  // The index is rebuilt on every call, as a fit with moving coefficients would need, although
  // floor_fit passes the same b each time.
  for (size_t i = 0; i < (size_t)OBS; ++i) {
    double v = 0;
    for (int r = 0; r < K; ++r) v += X[i * K + (size_t)r] * b[(size_t)r];
    xb[i] = v;
  }
  // em equals rho / (1 - rho), so p gives back the rho of the start search and s its node scale:
  // rho = .4 gives em = .667 and s = 1.155.
  const double m = b[K], em = std::exp(m), p = em / (em + 1), p1 = 1 / (em + 1);
  // Ad and A2 are the first and second derivatives in rho of the node scale s; v and Z are those
  // of rho in the last parameter.
  const double s = std::sqrt(2 * em), Ad = 1 / std::sqrt(2 * p * p1 * p1 * p1);
  const double A2 = (4 * p - 1) / std::sqrt(8 * p * p * p * std::pow(p1, 5));
  const double v = p * p1, Z = (em - em * em) / std::pow(em + 1, 3);
  g.assign(P, 0.0);
  H.assign(P * P, 0.0);
  // The rows of S hold weighted node sums per observation: lam, kap, the second-derivative term in
  // rho, lam times d, and kap times d. Collecting them first lets the covariate products run once
  // per observation instead of once per node.
  double ll = 0, lam[T], kap[T], S[5][T], M[K], Pm[K][K], Qv[K];
  for (int32_t pn = 0; pn < OBS / T; ++pn) {
    const size_t o = (size_t)pn * T;
    for (auto &row : S)
      for (double &e : row) e = 0;
    for (auto &row : Pm)
      for (double &e : row) e = 0;
    for (double &e : Qv) e = 0;
    double L = 0, R = 0;
    for (int j = 0; j < Q; ++j) {
      const double aj = A[(size_t)j], sh = aj * s;
      double Tj = 1;
      for (int t = 0; t < T; ++t) {
        const double q = yv[o + (size_t)t] == 0 ? -1 : 1, z = xb[o + (size_t)t] + sh;
        const double F = fn_normal(q * z);
        // The normal density is even, so z serves without its sign q; F does need it. kap is minus
        // the derivative of lam in z.
        const double l = q * std::exp(-z * z / 2) / SQRT_2PI / F;
        lam[t] = l, kap[t] = l * (z + l);
        Tj *= F;
      }
      const double c = W[(size_t)j] * Tj, d = aj * Ad;
      L += c;
      double Lam = 0;
      for (double &e : M) e = 0;
      for (int t = 0; t < T; ++t) {
        S[0][t] += c * lam[t], S[1][t] += c * kap[t];
        S[2][t] += c * (kap[t] * d * d - lam[t] * aj * A2);
        S[3][t] += c * lam[t] * d, S[4][t] += c * kap[t] * d;
        Lam += lam[t];
        for (int r = 0; r < K; ++r) M[r] += X[(o + (size_t)t) * K + (size_t)r] * lam[t];
      }
      for (int r = 0; r < K; ++r) {
        for (int q = r; q < K; ++q) Pm[r][q] += c * M[r] * M[q];
        Qv[r] += c * M[r] * d * Lam;
      }
      R += c * d * Lam * d * Lam;
    }
    const double om = wv[(size_t)pn];
    // L lacks the factor 1 / sqrt(pi). It cancels in the ratios to L used for the derivatives, so
    // the log likelihood alone needs it.
    ll += om * std::log(L / SQRT_PI);
    double G[K] = {}, X5[K] = {}, Gp = 0, S3 = 0;
    for (int t = 0; t < T; ++t) {
      const double *xt = &X[(o + (size_t)t) * K];
      for (int r = 0; r < K; ++r) {
        G[r] += xt[r] * S[0][t], X5[r] += xt[r] * S[4][t];
        // H receives the upper triangle, q >= r; the lower one stays zero.
        for (int q = r; q < K; ++q) H[(size_t)r * P + (size_t)q] += om * xt[r] * xt[q] * S[1][t] / L;
      }
      Gp += S[3][t], S3 += S[2][t];
    }
    for (double &e : G) e /= L;
    Gp /= L;
    for (int r = 0; r < K; ++r) {
      for (int q = r; q < K; ++q) H[(size_t)r * P + (size_t)q] += om * (G[r] * G[q] - Pm[r][q] / L);
      // g and H are accumulated for minus the log likelihood, while the returned ll keeps its own
      // sign.
      g[(size_t)r] -= om * G[r];
      H[(size_t)r * P + K] += om * v * (X5[r] / L + Gp * G[r]) - om * v * Qv[r] / L;
    }
    g[K] -= om * v * Gp;
    // The corner takes v squared for the two derivatives in rho, and Z * Gp for the curvature of
    // rho in the last parameter.
    H[(size_t)K * P + K] -= om * ((-(S3 / L + Gp * Gp) + R / L) * v * v + Z * Gp);
  }
  return ll;
}

double floor_fit(int evals) {
  std::vector<double> b = {.1, .2, .3, .4, .5, -.2, 0}, g, H, xb((size_t)OBS);
  for (size_t i = 0; i < (size_t)OBS; ++i) {
    double v = 0;
    for (int r = 0; r < K; ++r) v += X[i * K + (size_t)r] * b[(size_t)r];
    xb[i] = v;
  }
  double ll = floor_start_ll(xb, 0), prev = 0, rho = 0;
  // Steps rho by 0.1 until the likelihood stops rising. The bound 0.75 lies between two steps, so
  // rounding in the repeated sum cannot change the last one, 0.8.
  do {
    prev = ll;
    rho += 0.1;
    ll = floor_start_ll(xb, rho);
  } while (!(prev >= ll || rho >= 0.75));
  // Goes back to the step before the stop: stopping at 0.5 gives 0.4 and a last parameter of ln(.4
  // / .6) = -0.405. The lower limit 0.1 matters when the first step already fails to improve, as
  // rho = 0 would give the log of zero.
  const double r0 = std::max(0.1, rho - 0.1);
  b[K] = std::log(r0 / (1 - r0));
  double sum = 0;
  // b does not change between the evaluations; the sum is returned so that the caller can keep the
  // work from being optimized away.
  for (int e = 0; e < evals; ++e) sum += floor_eval(b, g, H);
  return sum;
}

void BM_XtreProbitTenThousandPanels(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  BenchTook cmd, floor;
  int evals = 0;
  for (auto _ : state) {
    int rc = 0;
    cmd.keep_best(bench_time_of(
        [&] { rc = bench_exec("quietly _XTRENORM y x1-x5, probit i(id) w(w) b(b0) quad(12)"); }));
    if (rc) return state.SkipWithError("the command failed");
    // The record must be looked up after the command has run and before the floor is timed.
    const void *p = obj_lookup("probit", 5);
    if (!p) return state.SkipWithError("no fit record");
    evals = static_cast<const MlControl *>(p)->iter + 1;
    floor.keep_best(bench_time_of([&] { benchmark::DoNotOptimize(floor_fit(evals)); }));
  }
  state.counters["cmd_ms"] = cmd.cpu * 1e3;
  state.counters["floor_ms"] = floor.cpu * 1e3;
  state.counters["evals"] = evals;
  state.counters["ratio"] = cmd.cpu / floor.cpu;
}

BENCHMARK(BM_XtreProbitTenThousandPanels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
