// _GEEBT in estimation mode over 10^6 observations in balanced panels of
// five, exchangeable working correlation, six regressors and a constant,
// logit link and binomial family, beside its floor: the same sums written
// plainly over column-major copies with R^-1 computed once.  Also
// _vuduze_fl with logit and binom over 10^6 observations beside `generate
// double` of the same log likelihood.  Counters: ns per observation of the
// command and of the floor, and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"

namespace {

constexpr int32_t OBS = 1000000;
// OBS is a multiple of T (1,000,000 / 5 = 200,000 panels), so the floor can step by T and fill
// x[T] without reading past the last observation.
constexpr int K = 6, T = 5;
// Slopes come first and the constant last, in B[K]. The same seven numbers are typed again in the
// `matrix B` command, so the two must change together.
constexpr double B[K + 1] = {0.3, -0.2, 0.1, 0.25, -0.15, 0.05, -0.4};
// Regressor j occupies X[j * OBS] up to X[(j + 1) * OBS - 1]. The constant has no column here; the
// floor supplies it itself.
std::vector<double> X, yv, wv, nv, eta;  // column-major copies for the floor
int vid = 0, vw = 0, vn = 0, vmu = 0, vzu = 0;
bool made = false;

bool engine_ready() {
  if (made) return true;
  if (!bench_yx_dataset(512u * 1024 * 1024, K + 1, OBS)) return false;
  for (const char *n : {"id", "w", "N", "mui", "zu"})
    if (var_add(n, TYPE_DOUBLE)) return false;
  // Variable numbers count from 1: y is 1 and x1-x6 are 2 to 7, so the five added variables take 8
  // to 12 in the order of the list above.
  vid = K + 2, vw = K + 3, vn = K + 4, vmu = K + 5, vzu = K + 6;
  X.assign((size_t)OBS * K, 0);
  yv.assign(OBS, 0);
  wv.assign(OBS, 0);
  nv.assign(OBS, 1);
  eta.assign(OBS, 0);
  std::mt19937_64 gen(777);
  std::normal_distribution<double> nd;
  std::uniform_real_distribution<double> ud(0.5, 1.5);
  for (int32_t i = 0; i < OBS; ++i) {
    double e = B[K];
    for (int j = 0; j < K; ++j) {
      const double x = nd(gen);
      data_putnum(j + 2, i + 1, x);
      X[(size_t)j * OBS + (size_t)i] = x;
      e += B[j] * x;
    }
    eta[(size_t)i] = e;
    // ud lies in [0.5, 1.5), so ud - 0.5 is uniform on [0, 1) and y is 1 with probability 1 / (1 +
    // exp(-e)).
    const double y = ud(gen) - 0.5 < 1 / (1 + std::exp(-e)) ? 1 : 0;
    yv[(size_t)i] = y;
    wv[(size_t)i] = ud(gen);
    data_putnum(1, i + 1, y);
    // Integer division gives rows 0-4 id 1 and rows 5-9 id 2, the same consecutive blocks of T
    // that the floor walks.
    data_putnum(vid, i + 1, i / T + 1);
    data_putnum(vw, i + 1, wv[(size_t)i]);
    data_putnum(vn, i + 1, 1);
    data_putnum(vzu, i + 1, 0.1);
  }
  // R gets 0.3 + 0.7 = 1 on the diagonal and 0.3 elsewhere, which has to agree with `a` in
  // floor_pass.
  if (bench_exec("matrix B = (0.3, -0.2, 0.1, 0.25, -0.15, 0.05, -0.4)") ||
      bench_exec("matrix R = J(5, 5, 0.3) + 0.7*I(5)") || bench_exec("global S_X_link \"logit\"") ||
      bench_exec("global S_X_mvar \"binom\"") || bench_exec("global S_X_corr \"exchan\"") ||
      bench_exec("global S_X_con \"1\""))
    return false;
  made = true;
  return true;
}

// Puts the linear predictor back into mui, so that a timed command starts from the same values
// whatever an earlier one stored there. The floor reads eta directly.
void reset_mui() {
  for (int32_t i = 0; i < OBS; ++i) data_putnum(vmu, i + 1, eta[(size_t)i]);
}

// The pass written plainly: R^-1 once, then per panel the means, the
// scaled rows, X'R^-1 and the sums.
double floor_pass() {
  constexpr int k = K + 1;
  const double a = 0.3;
  // The inverse of the exchangeable matrix in closed form.
  const double dgn = (1 + (T - 2) * a) / ((1 - a) * (1 + (T - 1) * a));
  const double off = -a / ((1 - a) * (1 + (T - 1) * a));
  double Ri[T][T];
  for (int i = 0; i < T; ++i)
    for (int j = 0; j < T; ++j) Ri[i][j] = i == j ? dgn : off;
  double xx[k][k] = {}, xy[k] = {};
  double x[T][k], r[T], Z[k][T], w[T];
  for (int32_t s = 0; s < OBS; s += T) {
    for (int i = 0; i < T; ++i) {
      const size_t o = (size_t)(s + i);
      const double e = std::exp(eta[o]);
      const double N = nv[o];
      const double mu = N * e / (e + 1);
      const double d = (1 - mu / N) * mu;
      // The lower bound keeps v above zero when mu / N rounds to 1, so c stays finite.
      const double v = N * std::max((1 - mu / N) * (mu / N), 1e-24);
      const double c = 1 / std::sqrt(v);
      for (int j = 0; j < K; ++j) x[i][j] = X[(size_t)j * OBS + o] * d * c;
      x[i][K] = d * c;
      // Adding d * eta makes this the scaled working response rather than a residual, so solving
      // xx against xy would give coefficients, not a step. For eta = 0, N = 1, y = 1: mu = 0.5, d
      // = 0.25, c = 2, r = 1.
      r[i] = (yv[o] + d * eta[o] - mu) * c;
      w[i] = wv[o];
    }
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < T; ++i) {
        double sum = 0;
        for (int l = 0; l < T; ++l) sum += Ri[l][i] * x[l][j];
        Z[j][i] = sum;
      }
    for (int j = 0; j < k; ++j) {
      double sum = 0;
      for (int i = 0; i < T; ++i) sum += w[i] * Z[j][i] * r[i];
      xy[j] += sum;
      // Only the lower triangle, j2 >= j, is summed, because the full matrix is not needed for the
      // timing.
      for (int j2 = j; j2 < k; ++j2) {
        double t = 0;
        for (int i = 0; i < T; ++i) t += w[i] * Z[j2][i] * x[i][j];
        xx[j2][j] += t;
      }
    }
  }
  // Only xy[0] is returned, so xx needs its own guard against being optimised away.
  benchmark::DoNotOptimize(xx);
  return xy[0];
}

void BM_GeeEstimationPass(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    // Stays outside the timed lambda, so the million stores are not charged to the command.
    reset_mui();
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_time_of([&] {
      rc = bench_exec("_GEEBT x1-x6, mui(mui) N(N) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(B) R(R) n(5)");
    }).wall);
    if (rc) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, bench_time_of([&] { benchmark::DoNotOptimize(floor_pass()); }).wall);
  }
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

void BM_MlevelLogitBinom(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  reset_mui();
  // Clears what an earlier call of this function may have left, since generate has to create both
  // names afresh.
  if (bench_exec("capture drop llv") || bench_exec("capture drop muv") ||
      bench_exec("generate double llv = .") || bench_exec("generate double muv = ."))
    return state.SkipWithError("no variables");
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_time_of([&] {
      rc = bench_exec("_vuduze_fl llv muv, y(y) xb(mui) zu(zu) denom(N) link(logit) family(binom)");
    }).wall);
    if (rc) {
      char msg[48];
      snprintf(msg, sizeof msg, "the command failed: %d", rc);
      return state.SkipWithError(msg);
    }
    (void)bench_exec("capture drop L");
    best_floor = std::min(best_floor, bench_time_of([&] {
      // N is 1 throughout, so one term vanishes per row: ln(p) remains for y = 1 and ln(1 - p) for
      // y = 0, with p taken at mui + 0.1.
      rc = bench_exec("generate double L = y*ln(1/(1+exp(-(mui+zu)))) + (N-y)*ln(1-1/(1+exp(-(mui+zu))))");
    }).wall);
    if (rc) return state.SkipWithError("generate failed");
  }
  // Best time in seconds to ns per row: 0.05 s over 10^6 rows is 50.
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_GeeEstimationPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MlevelLogitBinom)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
