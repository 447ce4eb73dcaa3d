// _robust() over 10^6 observations of one score column and 10 design
// columns in 100 strata of 20 PSUs, each beside the floor it is held to:
// - arrays: within 2 x the engine's _robust command on the same data
//   (BM_RobustArrays / BM_RobustCommand) and within 4 x a plain two-pass
//   loop over the arrays computing the same D (BM_RobustArrays /
//   BM_PlainTwoPass);
// - views onto the dataset: within 1.5 x the same call on arrays
//   (BM_RobustViews / BM_RobustArrays).
// Counters: ns per observation and "ratio" against the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/builtins.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {

constexpr int32_t OBS = 1000000, M = 10, STRATA = 100, PSUS = 20;
// Variables: e, x1..x10, w, s, p.
constexpr int VAR_E = 1, VAR_X = 2, VAR_W = 12, VAR_S = 13, VAR_P = 14;

std::vector<double> sc, X, w, strata, psu;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(512u * 1024 * 1024)) return false;
  data_clear(true);
  for (const char *name : {"e", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "w", "s", "p"})
    if (var_add(name, TYPE_DOUBLE)) return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  sc.resize(OBS), X.resize((size_t)OBS * M), w.resize(OBS), strata.resize(OBS), psu.resize(OBS);
  uint64_t s = BENCH_SEED;
  const int32_t per_psu = OBS / (STRATA * PSUS);
  for (int32_t i = 0; i < OBS; ++i) {
    const auto u = [&] { return (double)(bench_xorshift(s) >> 11) * 0x1p-53; };
    sc[(size_t)i] = u() - 0.5;
    for (int j = 0; j < M; ++j) X[(size_t)i * M + (size_t)j] = u();
    w[(size_t)i] = 1 + (double)(i % 3);
    psu[(size_t)i] = 1 + i / per_psu;
    strata[(size_t)i] = 1 + i / (per_psu * PSUS);
    data_putnum(VAR_E, i + 1, sc[(size_t)i]);
    for (int j = 0; j < M; ++j) data_putnum(VAR_X + j, i + 1, X[(size_t)i * M + (size_t)j]);
    data_putnum(VAR_W, i + 1, w[(size_t)i]);
    data_putnum(VAR_S, i + 1, strata[(size_t)i]);
    data_putnum(VAR_P, i + 1, psu[(size_t)i]);
  }
  (void)tovi_stack_alloc();
  vm_status = 0;
  vm_depth = 0;
  state = 1;
  return true;
}

tovi_value *array(const std::vector<double> &v, int32_t cols) {
  tovi_value *a = tovi_alloc("", TV_REAL, (int32_t)(v.size() / (size_t)cols), cols);
  std::copy(v.begin(), v.end(), tovi_reals(a));
  return a;
}

tovi_value *view(std::initializer_list<int32_t> vars) {
  tovi_value *v = tovi_alloc_view(TV_REAL, TV_VIEW1, OBS, (int32_t)vars.size());
  int32_t *ix = static_cast<int32_t *>(v->data);
  for (int32_t x : vars) *ix++ = x;
  *ix = 1;
  return v;
}

tovi_value *scalar(double x) { return tovi_new_real(x); }

// The 23 arguments, each held once more than the stack holds it.
std::vector<tovi_value *> arguments(bool views) {
  std::vector<tovi_value *> a;
  // D, no SRS matrices (the floors compute D alone), the other outputs.
  for (int k = 0; k < 9; ++k) a.push_back(k == 1 ? tovi_alloc("", TV_REAL, 0, 0) : scalar(0));
  if (views) {
    a.push_back(view({VAR_E}));
    a.push_back(view({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  } else {
    a.push_back(array(sc, 1));
    a.push_back(array(X, M));
  }
  a.push_back(scalar(M));
  a.push_back(tovi_alloc("", TV_REAL, 0, 1));
  a.push_back(views ? view({VAR_W}) : array(std::vector<double>(OBS, 1.0), 1));
  a.push_back(views ? view({VAR_W}) : array(w, 1));
  a.push_back(scalar(0));
  a.push_back(scalar(1));
  a.push_back(tovi_alloc("", TV_REAL, 0, 0));
  a.push_back(views ? view({VAR_S}) : array(strata, 1));
  a.push_back(views ? view({VAR_P}) : array(psu, 1));
  a.push_back(tovi_alloc("", TV_REAL, 0, 0));
  a.push_back(scalar(1));
  a.push_back(scalar(1));
  for (tovi_value *v : a) ++v->refs;
  return a;
}

// One call as compiled code makes it; the status.
int call(const std::vector<tovi_value *> &a) {
  for (tovi_value *v : a) (void)vm_push(v);
  vm_dispatch(OP_LAST + 319, (int)a.size());
  const int st = vm_status;
  vm_status = 0;
  if (st) vm_drop_n((int)a.size());
  else vm_drop();
  return st;
}

// The plain floor: per stratum one pass for the stratum total, one for the
// PSU totals and their centred products, over the arrays.
double plain_two_pass() {
  static double D[M * M], tot[M], u[M], z[M];
  std::fill_n(D, M * M, 0.0);
  int32_t h = 0;
  while (h < OBS) {
    int32_t end = h;
    std::fill_n(tot, M, 0.0);
    double k = 0;
    for (; end < OBS && strata[(size_t)end] == strata[(size_t)h]; ++end) {
      if (end == h || psu[(size_t)end] != psu[(size_t)end - 1]) k += 1;
      for (int j = 0; j < M; ++j) tot[j] += w[(size_t)end] * sc[(size_t)end] * X[(size_t)end * M + (size_t)j];
    }
    const double c = k / (k - 1);
    for (int j = 0; j < M; ++j) tot[j] /= k;
    for (int32_t i = h; i < end;) {
      const int32_t first = i;
      std::fill_n(u, M, 0.0);
      for (; i < end && psu[(size_t)i] == psu[(size_t)first]; ++i) {
        for (int j = 0; j < M; ++j) z[j] = sc[(size_t)i] * X[(size_t)i * M + (size_t)j];
        for (int j = 0; j < M; ++j) u[j] += w[(size_t)i] * z[j];
      }
      for (int a = 0; a < M; ++a) {
        const double da = c * (u[a] - tot[a]);
        for (int b = 0; b <= a; ++b) D[a * M + b] += da * (u[b] - tot[b]);
      }
    }
    h = end;
  }
  benchmark::DoNotOptimize(D);
  return D[0];
}

std::string identity() {
  std::string m = "matrix V = (";
  for (int a = 0; a < M; ++a)
    for (int b = 0; b < M; ++b) m += std::string(a == b ? "1" : "0") + (b + 1 < M ? "," : a + 1 < M ? "\\" : ")");
  return m;
}

void report(benchmark::State &state, double best, double floor) {
  state.counters["ns_per_obs"] = best * 1e9 / OBS;
  state.counters["floor_ns_per_obs"] = floor * 1e9 / OBS;
  state.counters["ratio"] = best / floor;
}

void BM_RobustArrays(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area");
  const std::vector<tovi_value *> a = arguments(false);
  double best = 1e300, cmd = 1e300, plain = 1e300;
  const std::string ident = identity();
  for (auto _ : state) {
    int rc = 0;
    best = std::min(best, bench_seconds([&] { rc = call(a); }));
    if (rc) return state.SkipWithError("_robust() failed");
    if (bench_exec(ident) || bench_exec("matrix colnames V = x1 x2 x3 x4 x5 x6 x7 x8 x9 x10") ||
        bench_exec("matrix rownames V = x1 x2 x3 x4 x5 x6 x7 x8 x9 x10"))
      return state.SkipWithError("no matrix");
    cmd = std::min(cmd, bench_seconds([&] { rc = bench_exec("quietly _robust e [pw=w], strata(s) psu(p) variance(V)"); }));
    if (rc) return state.SkipWithError("the command failed");
    plain = std::min(plain, bench_seconds([&] { plain_two_pass(); }));
  }
  report(state, best, cmd);
  state.counters["plain_ratio"] = best / plain;
  for (tovi_value *v : a) tovi_unref(v);
}

void BM_RobustViews(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area");
  const std::vector<tovi_value *> av = arguments(true), aa = arguments(false);
  double views = 1e300, arrays = 1e300;
  for (auto _ : state) {
    int rc = 0;
    views = std::min(views, bench_seconds([&] { rc = call(av); }));
    arrays = std::min(arrays, bench_seconds([&] { rc |= call(aa); }));
    if (rc) return state.SkipWithError("_robust() failed");
  }
  report(state, views, arrays);
  for (tovi_value *v : av) tovi_unref(v);
  for (tovi_value *v : aa) tovi_unref(v);
}

BENCHMARK(BM_RobustArrays)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RobustViews)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
