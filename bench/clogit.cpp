// quietly _clogit y x1-x5, group(g) over 10^6 observations in groups of
// ten, with one positive outcome per group and with three, run through the
// dispatcher, beside its floor: the same number of Newton steps written
// plainly over column-major copies of the data (the closed form for one
// positive, the elementary-symmetric recursion in local arrays for three,
// a 5 x 5 Cholesky solve).  Counters: ns per observation of the command and
// of the floor, the Newton steps, and "ratio" = command / floor.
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
#include "engine/core/variables.h"
#include "engine/estim/mlcontrol.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr int K = 5, GSIZE = 10;
std::vector<double> X, yv;  // column-major copies for the floor
int made_for = 0;           // positives per group of the data in memory

bool engine_ready(int positives) {
  if (made_for == positives) return true;
  made_for = -1;
  if (!bench_yx_dataset(512u * 1024 * 1024, K + 1, OBS)) return false;
  if (var_add("g", TYPE_LONG)) return false;
  const int gv = var_table.count;
  X.assign((size_t)OBS * K, 0);
  yv.assign((size_t)OBS, 0);
  std::mt19937_64 gen(12345);
  std::normal_distribution<double> nd;
  std::extreme_value_distribution<double> gumbel;
  std::vector<std::pair<double, int>> key(GSIZE);
  for (int32_t s = 0; s < OBS; s += GSIZE) {
    for (int m = 0; m < GSIZE; ++m) {
      const int32_t i = s + m;
      double xb = 0;
      for (int j = 0; j < K; ++j) {
        const double x = nd(gen);
        data_putnum(j + 2, i + 1, x);
        X[(size_t)j * OBS + (size_t)i] = x;
        xb += 0.2 * (j + 1) * x;
      }
      data_putlong(gv, i + 1, s / GSIZE + 1);
      // The positives are the largest of xb plus Gumbel noise: a draw of
      // the conditional logit itself.
      key[(size_t)m] = {xb + gumbel(gen), m};
    }
    std::sort(key.begin(), key.end(), std::greater<>());
    for (int m = 0; m < GSIZE; ++m) {
      const double y = m < positives ? 1 : 0;
      data_putnum(1, s + key[(size_t)m].second + 1, y);
      yv[(size_t)(s + key[(size_t)m].second)] = y;
    }
  }
  made_for = positives;
  return true;
}

// Solves H s = g (K x K, lower triangle used) by Cholesky, in place in g.
void solve(double *H, double *g) {
  for (int j = 0; j < K; ++j) {
    double d = H[j * K + j];
    for (int c = 0; c < j; ++c) d -= H[j * K + c] * H[j * K + c];
    d = std::sqrt(d);
    H[j * K + j] = d;
    for (int i = j + 1; i < K; ++i) {
      double v = H[i * K + j];
      for (int c = 0; c < j; ++c) v -= H[i * K + c] * H[j * K + c];
      H[i * K + j] = v / d;
    }
  }
  for (int i = 0; i < K; ++i) {
    for (int c = 0; c < i; ++c) g[i] -= H[i * K + c] * g[c];
    g[i] /= H[i * K + i];
  }
  for (int i = K - 1; i >= 0; --i) {
    for (int c = i + 1; c < K; ++c) g[i] -= H[c * K + i] * g[c];
    g[i] /= H[i * K + i];
  }
}

// Newton steps of the conditional likelihood straight from the copies:
// per group the indices shifted by the largest, then the closed form
// (positives 1) or the recursion of orders 0..positives of the sums of
// products of w, of w times the covariate sums and of their cross
// products.
double floor_newton(int steps, int positives) {
  double b[K] = {}, g[K], H[K * K];
  double x[GSIZE][K], w[GSIZE];
  const int kp = positives;
  for (int step = 0; step < steps; ++step) {
    double ll = 0;
    std::fill(g, g + K, 0.0);
    std::fill(H, H + K * K, 0.0);
    for (int32_t s = 0; s < OBS; s += GSIZE) {
      double emax = -1e300, pos = 0, xpos[K] = {};
      for (int m = 0; m < GSIZE; ++m) {
        double eta = 0;
        for (int j = 0; j < K; ++j) {
          x[m][j] = X[(size_t)j * OBS + (size_t)(s + m)];
          eta += x[m][j] * b[j];
        }
        w[m] = eta;
        emax = std::max(emax, eta);
        if (yv[(size_t)(s + m)] != 0) {
          pos += eta;
          for (int j = 0; j < K; ++j) xpos[j] += x[m][j];
        }
      }
      for (int m = 0; m < GSIZE; ++m) w[m] = std::exp(w[m] - emax);
      if (kp == 1) {
        double S = 0, mx[K] = {};
        for (int m = 0; m < GSIZE; ++m) {
          S += w[m];
          for (int j = 0; j < K; ++j) mx[j] += w[m] * x[m][j];
        }
        for (int j = 0; j < K; ++j) mx[j] /= S;
        ll += pos - emax - std::log(S);
        for (int m = 0; m < GSIZE; ++m) {
          const double pw = w[m] / S;
          for (int i = 0; i < K; ++i) {
            const double di = x[m][i] - mx[i];
            for (int j = 0; j <= i; ++j) H[i * K + j] += pw * di * (x[m][j] - mx[j]);
          }
        }
        for (int j = 0; j < K; ++j) g[j] += xpos[j] - mx[j];
      } else {
        double B[4] = {1, 0, 0, 0}, A[4][K] = {}, Q[4][K][K] = {};
        for (int m = 0; m < GSIZE; ++m) {
          for (int r = std::min(kp, m + 1); r >= 1; --r) {
            const double wm = w[m];
            for (int i = 0; i < K; ++i) {
              for (int j = 0; j <= i; ++j)
                Q[r][i][j] += wm * (Q[r - 1][i][j] + x[m][i] * A[r - 1][j] +
                                    A[r - 1][i] * x[m][j] + x[m][i] * x[m][j] * B[r - 1]);
            }
            for (int i = 0; i < K; ++i) A[r][i] += wm * (A[r - 1][i] + x[m][i] * B[r - 1]);
            B[r] += wm * B[r - 1];
          }
        }
        const double D = B[kp];
        ll += pos - kp * emax - std::log(D);
        for (int i = 0; i < K; ++i) {
          const double Ei = A[kp][i] / D;
          g[i] += xpos[i] - Ei;
          for (int j = 0; j <= i; ++j) H[i * K + j] += Q[kp][i][j] / D - Ei * A[kp][j] / D;
        }
      }
    }
    benchmark::DoNotOptimize(ll);
    solve(H, g);
    for (int j = 0; j < K; ++j) b[j] += g[j];
  }
  return b[0];
}

void run(benchmark::State &state, int positives) {
  if (!engine_ready(positives)) return state.SkipWithError("no data area");
  double best_cmd = 1e300, best_floor = 1e300;
  int steps = 0;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_time_of([&] { rc = bench_exec("quietly _clogit y x1-x5, group(g)"); }).wall);
    if (rc) return state.SkipWithError("the command failed");
    MlControl ctl;
    const void *p = obj_lookup("probit", 5);
    if (!p) return state.SkipWithError("no fit record");
    memcpy(&ctl, p, sizeof ctl);
    steps = ctl.iter + 1;  // each iteration evaluates once, with the start
    best_floor = std::min(best_floor, bench_time_of([&] { floor_newton(steps, positives); }).wall);
  }
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["steps"] = steps;
  state.counters["ratio"] = best_cmd / best_floor;
}

void BM_ClogitOnePositive(benchmark::State &state) { run(state, 1); }
void BM_ClogitThreePositives(benchmark::State &state) { run(state, 3); }

BENCHMARK(BM_ClogitOnePositive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClogitThreePositives)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
