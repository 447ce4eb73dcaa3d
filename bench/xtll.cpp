// quietly _XTLLCalc y x1-x5, ... logit todo(1) quad(12) on 10^4 panels of 10
// observations, by the ordinary rule (noadapt) and the adaptive rule (each
// panel's scale and location in shat() and hh()), run through the
// dispatcher, beside its floor: the same log likelihood, gradient and
// negative Hessian written plainly over std::vector copies of the columns.
// Counters: ms of the command and of the floor, and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"

namespace {

// Sets up one panel dataset both in the engine and in plain vectors, then times a likelihood
// command against a direct evaluation of the same quantities. engine_ready fills the shared
// vectors once, and run must see it succeed before anything reads them. Both benchmarks go through
// run, which alternates command and floor and compares the two log likelihoods after the timing.
// The coefficients stand in B, in the matrix b0 and in the xb expression, and the three must
// change together or that comparison fails.
constexpr int32_t OBS = 100000, T = 10, Q = 12;
constexpr int NX = 5, K = NX + 1, P = K + 1;  // covariates, + constant, + variance
std::vector<double> X, yv, xbv, Sv, Hv, A, W;  // X: row-major OBS x K
const double B[P] = {.1, .2, .3, .4, .5, -.2, -.4};

// state is 0 before the first call, -1 after a failure and 1 when ready. It turns -1 before any
// work, so a failed setup is not tried again, and a finished one does not push the nodes into A
// and W twice.
bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(256u * 1024 * 1024, K, OBS)) return false;
  xbv.resize((size_t)OBS);
  Sv.resize((size_t)OBS / T);
  Hv.resize((size_t)OBS / T);
  bench_fill_panel_probit(NX, OBS, T, X, yv);
  if (bench_exec("generate id = ceil(_n / 10)") || bench_exec("generate w = 1") ||
      bench_exec("matrix b0 = (.1, .2, .3, .4, .5, -.2, -.4)") ||
      bench_exec("generate double xb = .1*x1 + .2*x2 + .3*x3 + .4*x4 + .5*x5 - .2") ||
      bench_exec("generate double lnf = .") ||
      bench_exec("generate double sh = .7 + .02 * mod(id, 7)") ||
      bench_exec("generate double hh = .1 * mod(id, 5) - .2"))
    return false;
  // sh and hh depend on id alone, so the first observation of a panel gives its value: p = 1 reads
  // observation 11, where id is 2. The divisor 10 in id has to equal T.
  for (int32_t p = 0; p < OBS / T; ++p) {
    Sv[(size_t)p] = data_getnum(var_index("sh"), p * T + 1);
    Hv[(size_t)p] = data_getnum(var_index("hh"), p * T + 1);
  }
  for (int32_t i = 0; i < OBS; ++i) xbv[(size_t)i] = data_getnum(var_index("xb"), i + 1);
  // The 12-point rule (positive half, from numpy's hermgauss).
  static const double a[Q / 2] = {3.889724897869782,  3.0206370251208896, 2.2795070805010598,
                                  1.5976826351526048, 0.9477883912401638, 0.31424037625435913};
  static const double w[Q / 2] = {2.6585516843563044e-07, 8.573687043587868e-05,
                                  0.00390539058462906,    0.05160798561588398,
                                  0.2604923102641611,     0.5701352362624795};
  // The second half mirrors the first with the sign turned: j = 6 takes h = 5 and node -0.314, j =
  // 11 takes h = 0 and node -3.890. The weights are symmetric.
  for (int j = 0; j < Q; ++j) {
    const int h = j < Q / 2 ? j : Q - 1 - j;
    A.push_back(j < Q / 2 ? a[h] : -a[h]);
    W.push_back(w[h]);
  }
  state = 1;
  return true;
}

constexpr double SQRT_PI = 1.7724538509055160, SQRT2 = 1.4142135623730951;

// One evaluation: ll, gradient and negative Hessian in (b, ln sigma_u^2) by
// the ordinary rule (through rho) or the adaptive rule (through the node
// factors), the per-observation node sums and the node outer products.
double floor_eval(bool adapt, std::vector<double> &g, std::vector<double> &H) {
  // With th = -.4, E is about .670, rho .401 and tau 1.158.
  const double th = B[K], E = std::exp(th), rho = E / (E + 1), r1 = 1 / (E + 1);
  const double tau = std::sqrt(2 * E), su = std::sqrt(E), vu = E;
  // First and second derivatives of sqrt(2 rho / (1 - rho)) in rho; times a node they tell how
  // that node's shift moves.
  const double t1 = 1 / std::sqrt(2 * rho * r1 * r1 * r1);
  const double t2 = (4 * rho - 1) / std::sqrt(8 * rho * rho * rho * std::pow(r1, 5));
  // First and second derivatives of rho in th, for the chain rule at the end of each panel.
  const double rp = rho * r1, rpp = (E - E * E) * r1 * r1 * r1;
  g.assign(P, 0.0);
  H.assign(P * P, 0.0);
  double ll = 0, lam[T], kap[T], S0[T], S1[T], S2[T], U[P], PR[P][P], SC[P];
  for (int32_t pn = 0; pn < OBS / T; ++pn) {
    const size_t o = (size_t)pn * T;
    const double S = Sv[(size_t)pn], h = Hv[(size_t)pn];
    for (int t = 0; t < T; ++t) S0[t] = S1[t] = S2[t] = 0;
    for (auto &row : PR)
      for (double &e : row) e = 0;
    for (double &e : SC) e = 0;
    double L = 0, VV = 0, NKK = 0;
    for (int k = 0; k < Q; ++k) {
      const double ak = A[(size_t)k], nu = adapt ? SQRT2 * S * ak + h : tau * ak;
      // The adaptive nodes are fixed by S and h, not by the variance, so their shift has no
      // derivative and the S1 and VV terms stay zero.
      const double c = adapt ? 0 : t1 * ak, c2 = adapt ? 0 : t2 * ak;
      double u = 0;
      for (int t = 0; t < T; ++t) {
        const double q = yv[o + (size_t)t] == 0 ? -1 : 1, z = xbv[o + (size_t)t] + nu;
        const double e = std::exp(q * z), l = q / (e + 1);
        // lam is the derivative of ln F(qz) in z, and kap is minus the derivative of lam, which
        // for the logit is F(1 - F) whatever the outcome.
        lam[t] = l, kap[t] = l * (l + std::tanh(z / 2));
        u += std::log(1 / (1 + 1 / e));
      }
      double ck = W[(size_t)k] * std::exp(u), r = 0, rr = 0;
      if (adapt) {
        // exp(ak * ak) cancels the Hermite weight function, and the normal density of nu enters
        // explicitly. The constant 1 / sqrt(pi) is already in ck here, unlike in the ordinary
        // rule.
        ck = S * W[(size_t)k] * std::exp(ak * ak) * std::exp(-nu * nu / (2 * vu)) * std::exp(u) /
             (SQRT_PI * su);
        // First and second derivatives of the log normal density in su, turned into derivatives in
        // ln su^2 below by the factors su / 2 and su / 4.
        r = nu * nu / (vu * su) - 1 / su;
        rr = -3 * nu * nu / (vu * vu) + 1 / vu;
      }
      L += ck;
      for (double &e : U) e = 0;
      for (int t = 0; t < T; ++t) {
        S0[t] += ck * kap[t];
        S1[t] += ck * c * kap[t];
        VV += ck * (c * c * kap[t] - c2 * lam[t]);
        const double *xt = &X[(o + (size_t)t) * K];
        for (int q = 0; q < K; ++q) U[q] += xt[q] * lam[t];
        U[K] += c * lam[t];
      }
      if (adapt) {
        U[K] += su / 2 * r;
        NKK -= ck * (su * su / 4 * rr + su / 4 * r);
      }
      for (int i = 0; i < P; ++i) {
        SC[i] += ck * U[i];
        for (int q = i; q < P; ++q) PR[i][q] += ck * U[i] * U[q];
      }
    }
    ll += std::log(adapt ? L : L / SQRT_PI);
    // The outer products enter the negative Hessian with a minus sign, so they are turned before
    // the curvature terms from S0, S1, VV and NKK are added.
    for (int i = 0; i < P; ++i)
      for (int q = i; q < P; ++q) PR[i][q] = -PR[i][q];
    for (int t = 0; t < T; ++t) {
      const double *xt = &X[(o + (size_t)t) * K];
      for (int r = 0; r < K; ++r) {
        for (int q = r; q < K; ++q) PR[r][q] += xt[r] * xt[q] * S0[t];
        PR[r][K] += xt[r] * S1[t];
      }
    }
    PR[K][K] += VV + NKK;
    for (double &e : SC) e /= L;
    for (int i = 0; i < P; ++i) {
      // The ordinary rule differentiated in rho, so the last parameter still needs the factor rp;
      // the adaptive one worked in ln sigma_u^2 directly.
      const double ci = i < K || adapt ? 1 : rp;
      g[(size_t)i] += ci * SC[i];
      for (int q = i; q < P; ++q) {
        const double cq = q < K || adapt ? 1 : rp;
        double x = ci * cq * (SC[i] * SC[q] + PR[i][q] / L);
        // The second-order part of the chain rule: rho is not linear in th, so its curvature times
        // the score in rho comes off the corner.
        if (i == K && q == K && !adapt) x -= rpp * SC[K];
        H[(size_t)i * P + (size_t)q] += x;
      }
    }
  }
  return ll;
}

void run(benchmark::State &state, bool adapt) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  BenchTook cmd, floor;
  const char *line = adapt ? "quietly _XTLLCalc y x1-x5, xbeta(xb) w(w) lnf(lnf) b(b0) g(g) "
                             "negH(H) ivar(id) logit shat(sh) hh(hh)"
                           : "quietly _XTLLCalc y x1-x5, xbeta(xb) w(w) lnf(lnf) b(b0) g(g) "
                             "negH(H) ivar(id) logit noadapt";
  std::vector<double> g, H;
  for (auto _ : state) {
    int rc = 0;
    cmd.keep_best(bench_time_of([&] { rc = bench_exec(line); }));
    if (rc) return state.SkipWithError("the command failed");
    floor.keep_best(bench_time_of([&] { benchmark::DoNotOptimize(floor_eval(adapt, g, H)); }));
  }
  // The last observation of lnf is taken as the total over the panels, and agreement is judged
  // relative to its size.
  const double total = data_getnum(var_index("lnf"), OBS);
  const double fl = floor_eval(adapt, g, H);
  state.counters["agrees"] = std::fabs(total - fl) < 1e-9 * std::fabs(total);
  state.counters["cmd_ms"] = cmd.cpu * 1e3;
  state.counters["floor_ms"] = floor.cpu * 1e3;
  state.counters["ratio"] = cmd.cpu / floor.cpu;
}

void BM_XtllLogitOrdinary(benchmark::State &state) { run(state, false); }
void BM_XtllLogitAdaptive(benchmark::State &state) { run(state, true); }

BENCHMARK(BM_XtllLogitOrdinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_XtllLogitAdaptive)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
