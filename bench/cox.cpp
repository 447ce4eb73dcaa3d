// quietly cox t x1-x5, dead(d) over 10^6 observations (Breslow ties, about
// one exit time in ten shared, the data already sorted by t so that the
// shuffle before the sort is what keeps it fast), run through the
// dispatcher, beside its floor: the same number of Newton steps written
// plainly over column-major copies of the data, the events sorted once
// beforehand, running sums S0, S1, S2 of the risk set from the last exit
// back, and a 5 x 5 solve.  Counters: ns per observation of the command and
// of the floor, the Newton steps, "ratio" = command / floor, and the ns per
// event of the efron and exactp fits.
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
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/estim/mlcontrol.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr int K = 5;
std::vector<double> X, T, D;  // column-major copies for the floor

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(512u * 1024 * 1024, K + 1, OBS)) return false;
  if (var_add("d", TYPE_DOUBLE)) return false;
  if (data_growobs(0)) return false;
  X.resize((size_t)OBS * K);
  T.resize((size_t)OBS);
  D.resize((size_t)OBS);
  std::mt19937_64 gen(2468);
  std::normal_distribution<double> nd;
  std::uniform_real_distribution<double> ud;
  for (int32_t i = 1; i <= OBS; ++i) {
    const double t = i - std::floor(i / 10.0);  // every tenth time repeats the one before
    data_putnum(1, i, t);
    T[(size_t)i - 1] = t;
    for (int j = 0; j < K; ++j) {
      const double x = nd(gen);
      data_putnum(j + 2, i, x);
      X[(size_t)j * OBS + (size_t)i - 1] = x;
    }
    const double d = ud(gen) < 0.8 ? 1 : 0;
    data_putnum(K + 2, i, d);
    D[(size_t)i - 1] = d;
  }
  if (var_add("t", TYPE_DOUBLE)) return false;
  for (int32_t i = 1; i <= OBS; ++i) data_putnum(K + 3, i, data_getnum(1, i));
  state = 1;
  return true;
}

// Newton steps of the Breslow partial likelihood over the sorted copies.
double floor_newton(int steps) {
  std::vector<double> b(K, 0.0), g(K), H(K * K), S1(K), S2(K * K), X1(K), x(K);
  for (int s = 0; s < steps; ++s) {
    double ll = 0, S0 = 0;
    std::fill(g.begin(), g.end(), 0);
    std::fill(H.begin(), H.end(), 0);
    std::fill(S1.begin(), S1.end(), 0);
    std::fill(S2.begin(), S2.end(), 0);
    for (int32_t i = OBS - 1; i >= 0;) {
      // The observations of one exit time join the risk set together.
      const double t = T[(size_t)i];
      double W = 0, XB = 0;
      std::fill(X1.begin(), X1.end(), 0);
      for (; i >= 0 && T[(size_t)i] == t; --i) {
        double xb = 0;
        for (int j = 0; j < K; ++j) x[(size_t)j] = X[(size_t)j * OBS + (size_t)i], xb += x[(size_t)j] * b[(size_t)j];
        const double r = std::exp(xb);
        S0 += r;
        for (int j = 0; j < K; ++j) {
          const double c = r * x[(size_t)j];
          S1[(size_t)j] += c;
          for (int h = 0; h <= j; ++h) S2[(size_t)j * K + h] += c * x[(size_t)h];
        }
        if (D[(size_t)i]) {
          W += 1;
          XB += xb;
          for (int j = 0; j < K; ++j) X1[(size_t)j] += x[(size_t)j];
        }
      }
      if (W == 0) continue;
      ll += XB - W * std::log(S0);
      for (int j = 0; j < K; ++j) {
        const double e = S1[(size_t)j] / S0;
        g[(size_t)j] += X1[(size_t)j] - W * e;
        for (int h = 0; h <= j; ++h)
          H[(size_t)j * K + h] += W * (S2[(size_t)j * K + h] / S0 - e * S1[(size_t)h] / S0);
      }
    }
    benchmark::DoNotOptimize(ll);
    // H b_step = g by Cholesky of the lower triangle.
    for (int j = 0; j < K; ++j) {
      for (int h = 0; h < j; ++h) H[(size_t)j * K + j] -= H[(size_t)j * K + h] * H[(size_t)j * K + h];
      H[(size_t)j * K + j] = std::sqrt(H[(size_t)j * K + j]);
      for (int r = j + 1; r < K; ++r) {
        for (int h = 0; h < j; ++h) H[(size_t)r * K + j] -= H[(size_t)r * K + h] * H[(size_t)j * K + h];
        H[(size_t)r * K + j] /= H[(size_t)j * K + j];
      }
    }
    for (int j = 0; j < K; ++j) {
      for (int h = 0; h < j; ++h) g[(size_t)j] -= H[(size_t)j * K + h] * g[(size_t)h];
      g[(size_t)j] /= H[(size_t)j * K + j];
    }
    for (int j = K - 1; j >= 0; --j) {
      for (int h = j + 1; h < K; ++h) g[(size_t)j] -= H[(size_t)h * K + j] * g[(size_t)h];
      g[(size_t)j] /= H[(size_t)j * K + j];
    }
    for (int j = 0; j < K; ++j) b[(size_t)j] += g[(size_t)j];
  }
  return b[0];
}

void BM_CoxFiveCovariates(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  double best_cmd = 1e300, best_floor = 1e300;
  int steps = 0;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec("quietly cox t x1-x5, dead(d)"); }));
    if (rc) return state.SkipWithError("the command failed");
    MlControl ctl;
    const void *p = obj_lookup("probit", 5);
    if (!p) return state.SkipWithError("no fit record");
    memcpy(&ctl, p, sizeof ctl);
    // The start, each iteration's evaluation with derivatives, and the
    // evaluation of the starting value without them.
    steps = ctl.iter + 2;
    best_floor = std::min(best_floor, bench_seconds([&] { floor_newton(steps); }));
  }
  state.counters["ns_per_obs"] = best_cmd * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / OBS;
  state.counters["steps"] = steps;
  state.counters["ratio"] = best_cmd / best_floor;
}

// The per-event cost of the efron fit on the first 10^5 observations and
// of the exactp fit on the first 2 x 10^4 (its cost grows with the square
// of the sample: every tie group walks its whole risk set).
void BM_CoxTiesPerEvent(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  const bool efron = state.range(0) == 0;
  const double n = efron ? 100000 : 20000;
  const char *line = efron ? "quietly cox t x1-x5 in 1/100000, dead(d) efron"
                           : "quietly cox t x1-x5 in 1/20000, dead(d) exactp";
  double best = 1e300;
  int evals = 0;
  for (auto _ : state) {
    int rc = 0;
    best = std::min(best, bench_seconds([&] { rc = bench_exec(line); }));
    if (rc) return state.SkipWithError("the command failed");
    MlControl ctl;
    memcpy(&ctl, obj_lookup("probit", 5), sizeof ctl);
    evals = ctl.iter + 2;
  }
  state.counters["ns_per_event"] = best * 1e9 / (2.0 * n * evals);
  state.counters["evaluations"] = evals;
}

BENCHMARK(BM_CoxFiveCovariates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CoxTiesPerEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
