// Cost of one call of the distribution functions across their branches,
// and the distribution evaluations each inverse spends on its search.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/timing.h"
#include "engine/expr/distrib.h"
#include "graphics/core/binormal.h"
#include "w/console.h"

template <class F>
static void run(benchmark::State &state, F f) {
  for (auto _ : state) benchmark::DoNotOptimize(f());
}

static void BM_Invnormal(benchmark::State &s) { run(s, [] { return fn_invnormal(0.975); }); }
static void BM_InvnormalTail(benchmark::State &s) { run(s, [] { return fn_invnormal(1e-300); }); }
static void BM_Lngamma(benchmark::State &s) { run(s, [] { return fn_lngamma(7.3); }); }
static void BM_LngammaLarge(benchmark::State &s) { run(s, [] { return fn_lngamma(1234.5); }); }
static void BM_Normal(benchmark::State &s) { run(s, [] { return fn_normal(1.3); }); }
static void BM_NormalTail(benchmark::State &s) { run(s, [] { return fn_normal(-8.2); }); }
static void BM_GammapSeries(benchmark::State &s) { run(s, [] { return fn_gammap(2.5, 1.5); }); }
static void BM_GammapFraction(benchmark::State &s) { run(s, [] { return fn_gammap(2.5, 12); }); }
static void BM_GammapTemme(benchmark::State &s) { run(s, [] { return fn_gammap(100, 95); }); }
static void BM_IbetaSeries(benchmark::State &s) { run(s, [] { return fn_ibeta(2, 3, 0.1); }); }
static void BM_IbetaFraction(benchmark::State &s) { run(s, [] { return fn_ibeta(50, 60, 0.45); }); }
static void BM_IbetaAsymptotic(benchmark::State &s) { run(s, [] { return fn_ibeta(2000, 2000, 0.5); }); }
static void BM_Ftail(benchmark::State &s) { run(s, [] { return fn_Ftail(3.2, 4, 12); }); }
static void BM_Ttail(benchmark::State &s) { run(s, [] { return fn_ttail(1.5, 7); }); }
// binormal() over the grid of the reference values (h and k each of eight
// points, six correlations), against a floor of one normal() per call at
// the same points: the ratio is the cost of a call in normal() calls.
static void BM_BinormalGrid(benchmark::State &s) {
  static constexpr double hk[] = {-8.0, -2.5, -0.3, 0.0, 0.7, 1.5, 3.0, 8.0};
  static constexpr double rs[] = {-0.999999, -0.9, -0.5, 0.0, 0.8, 0.99999};
  BenchTook bin, nor;
  int64_t calls = 0;
  for (auto _ : s) {
    double sum = 0;
    bin.keep_best(bench_time_of([&] {
      for (double h : hk)
        for (double k : hk)
          for (double r : rs) sum += binormal_prob(h, k, r);
    }));
    nor.keep_best(bench_time_of([&] {
      for (double h : hk)
        for (double k : hk)
          for (double r : rs) sum += fn_normal(h + k * r);
    }));
    benchmark::DoNotOptimize(sum);
    calls += 8 * 8 * 6;
  }
  s.counters["ratio"] = bin.cpu / nor.cpu;
  s.SetItemsProcessed(calls);
}
BENCHMARK(BM_BinormalGrid);
BENCHMARK(BM_Invnormal);
BENCHMARK(BM_InvnormalTail);
BENCHMARK(BM_Lngamma);
BENCHMARK(BM_LngammaLarge);
BENCHMARK(BM_Normal);
BENCHMARK(BM_NormalTail);
BENCHMARK(BM_GammapSeries);
BENCHMARK(BM_GammapFraction);
BENCHMARK(BM_GammapTemme);
BENCHMARK(BM_IbetaSeries);
BENCHMARK(BM_IbetaFraction);
BENCHMARK(BM_IbetaAsymptotic);
BENCHMARK(BM_Ftail);
BENCHMARK(BM_Ttail);

// The inverses, with the evaluations of the distribution per call.
template <class F>
static void run_inverse(benchmark::State &state, F f) {
  dist_search_evaluations = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f());
  state.counters["evals_per_call"] = (double)dist_search_evaluations / (double)state.iterations();
}
static void BM_InvFtail(benchmark::State &s) { run_inverse(s, [] { return fn_invFtail(4, 12, 0.05); }); }
static void BM_Invttail(benchmark::State &s) { run_inverse(s, [] { return fn_invttail(0.025, 7); }); }
static void BM_Invchi2(benchmark::State &s) { run_inverse(s, [] { return fn_invchi2(1, 0.95); }); }
static void BM_Invibeta(benchmark::State &s) { run_inverse(s, [] { return fn_invibeta(2, 3, 0.25); }); }
BENCHMARK(BM_InvFtail);
BENCHMARK(BM_Invttail);
BENCHMARK(BM_Invchi2);
BENCHMARK(BM_Invibeta);

// The noncentral family at its largest noncentrality, and the reciprocal
// counts at a large sample.
static void BM_Nchi2(benchmark::State &s) { run(s, [] { return fn_nchi2(200, 1000, 1200); }); }
static void BM_Nchi2Logs(benchmark::State &s) { run(s, [] { return fn_nchi2(200, 1000, 1500); }); }
static void BM_Nibeta(benchmark::State &s) { run(s, [] { return fn_nibeta(3, 7, 1000, 0.5); }); }
static void BM_E1overkHyp(benchmark::State &s) {
  run(s, [] { return fn_E1overkHyp(100000, 30000, 50000); });
}
BENCHMARK(BM_Nchi2);
BENCHMARK(BM_Nchi2Logs);
BENCHMARK(BM_Nibeta);
BENCHMARK(BM_E1overkHyp);
static void BM_InvnFtail(benchmark::State &s) {
  run_inverse(s, [] { return fn_invnFtail(3, 10, 1000, 0.3); });
}
BENCHMARK(BM_InvnFtail);
// How long a search runs on once a Break is pending: the time from SIGINT
// to r(1) in a generate of invnFtail at noncentrality 900.
static void BM_BreakLatencyInvnFtail(benchmark::State &s) {
  break_pending = 1;
  run(s, [] { return fn_invnFtail(3, 10, 900, 0.3); });
  break_pending = 0;
}
BENCHMARK(BM_BreakLatencyInvnFtail);
