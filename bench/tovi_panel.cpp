// The dynamic-panel block product, the GHK simulator and the Halton
// sequences, each called as compiled code calls it and beside its floor:
// - _xtdpd_inmult3i() accumulating Z_i' Z_i over 1,000 panels of 10 rows of
//   block-diagonal lag instruments (45 columns) within 2 x a plain loop
//   skipping zeros the same way (BM_Inmult3i), with no allocation inside
//   the panel loop, the empty result every call returns included
//   ("engine_allocs", "heap_allocs", per pass of 1,000 calls);
// - _ghk() for m = 5 and N = 1,000 draws over 10^4 observations within
//   1.5 x a plain loop of the same recursion without derivatives
//   (BM_Ghk/0), and with derivatives within 3 x the same floor (BM_Ghk/1);
// - ghalton() of 10^7 points within 1.2 x a plain radical-inverse loop
//   (BM_Ghalton/base; the floor's cost grows with the digits of the point
//   in that base, the step's does not).
// Counters: seconds of the call and of its floor per pass, and "ratio".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/data_area.h"
#include "engine/core/memory.h"
#include "engine/expr/distrib.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/builtins.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {

constexpr int GHK = 297, GHALTON = 322, INMULT3 = 425;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(16u * 1024 * 1024)) return false;
  (void)tovi_stack_alloc();
  vm_status = 0;
  vm_depth = 0;
  state = 1;
  return true;
}

// A value held once more than the stack holds it.
tovi_value *held(int32_t rows, int32_t cols, const double *v) {
  tovi_value *a = tovi_alloc("", TV_REAL, rows, cols);
  std::copy_n(v, (size_t)rows * (size_t)cols, tovi_reals(a));
  ++a->refs;
  return a;
}
tovi_value *held_scalar(double x) { return held(1, 1, &x); }

// One call of built-in k; the status.  The result stays on the stack.
int call(int k, const tovi_value *const *args, int n) {
  for (int i = 0; i < n; ++i) (void)vm_push(const_cast<tovi_value *>(args[i]));
  vm_dispatch(OP_LAST + k, n);
  const int st = vm_status;
  vm_status = 0;
  if (st) vm_drop_n(n);
  return st;
}

void report(benchmark::State &state, double kernel, double floor) {
  const double passes = (double)state.iterations();
  state.counters["kernel_s"] = kernel / passes;
  state.counters["floor_s"] = floor / passes;
  state.counters["ratio"] = kernel / floor;
}

// ---- _xtdpd_inmult3i() ----

constexpr int32_t PANELS = 1000, T = 10, Q = T * (T - 1) / 2;

// Panel after panel, row t (from 0) holds the levels 1 .. t of the panel's
// series in its own block of columns: the lag instruments of one period.
std::vector<double> instruments() {
  std::vector<double> Z((size_t)PANELS * T * Q, 0.0);
  uint64_t s = BENCH_SEED;
  for (int32_t i = 0; i < PANELS; ++i) {
    double y[T];
    for (double &v : y) v = (double)(bench_xorshift(s) >> 11) * 0x1p-53 + 0.5;
    for (int32_t t = 1; t < T; ++t)
      for (int32_t l = 0; l < t; ++l) Z[((size_t)i * T + (size_t)t) * Q + (size_t)(t * (t - 1) / 2 + l)] = y[l];
  }
  return Z;
}

// out += Z_i' Z_i for rows r0 .. r0 + T - 1, zeros of Z_i' skipped.
void plain_cross(const double *Z, int64_t r0, double *out) {
  for (int64_t a = 0; a < Q; ++a) {
    double *o = out + a * Q;
    for (int64_t r = r0; r < r0 + T; ++r) {
      const double x = Z[r * Q + a];
      if (x == 0) continue;
      const double *z = Z + r * Q;
      for (int64_t k = 0; k < Q; ++k) o[k] += x * z[k];
    }
  }
}

int64_t engine_allocations = 0;
bool count_engine_allocation(uint32_t) {
  ++engine_allocations;
  return false;
}

void BM_Inmult3i(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no engine");
  const std::vector<double> z = instruments();
  tovi_value *Z = held(PANELS * T, Q, z.data());
  const std::vector<double> zero((size_t)Q * Q, 0.0);
  tovi_value *Out = held(Q, Q, zero.data());
  tovi_value *one = held_scalar(1), *q = held_scalar(Q), *nought = held_scalar(0);
  // Each panel's first and last rows, made before the loop as a caller
  // keeps them in scalars it updates.
  std::vector<tovi_value *> first, last, scalars;
  std::vector<std::vector<tovi_value *>> args((size_t)PANELS);
  for (int32_t i = 0; i < PANELS; ++i) {
    tovi_value *r0 = held_scalar(i * T + 1), *r1 = held_scalar(i * T + T);
    scalars.push_back(r0), scalars.push_back(r1);
    // Out[1..Q, 1..Q] += Z[r0..r1, 1..Q]' Z[r0..r1, 1..Q].
    args[(size_t)i] = {Z, r0, one, r1, q, Z, r0, one, r1, q, Out, one, one, q, q, one, one, nought};
  }
  std::vector<double> plain((size_t)Q * Q);
  double kernel = 0, floor = 0, worst = 0;
  int64_t engine = 0, heap = 0;
  for (auto _ : state) {
    std::fill_n(tovi_reals(Out), Q * Q, 0.0);
    int rc = 0;
    engine_allocations = 0;
    const int64_t heap0 = heap_allocations;
    mem_fail_hook = count_engine_allocation;
    kernel += bench_seconds([&] {
      for (int32_t i = 0; i < PANELS && !rc; ++i) {
        rc = call(INMULT3, args[(size_t)i].data(), 18);
        if (!rc) vm_drop();
      }
    });
    mem_fail_hook = nullptr;
    engine += engine_allocations;
    heap += heap_allocations - heap0;
    if (rc) return state.SkipWithError("_xtdpd_inmult3i() failed");
    std::fill(plain.begin(), plain.end(), 0.0);
    floor += bench_seconds([&] {
      for (int32_t i = 0; i < PANELS; ++i) plain_cross(z.data(), (int64_t)i * T, plain.data());
      benchmark::DoNotOptimize(plain.data());
    });
    for (int k = 0; k < Q * Q; ++k) worst = std::max(worst, std::fabs(tovi_reals(Out)[k] - plain[(size_t)k]));
  }
  report(state, kernel, floor);
  state.counters["engine_allocs"] = benchmark::Counter((double)engine, benchmark::Counter::kAvgIterations);
  state.counters["heap_allocs"] = benchmark::Counter((double)heap, benchmark::Counter::kAvgIterations);
  state.counters["max_diff"] = worst;
  for (tovi_value *v : scalars) tovi_unref(v);
  for (tovi_value *v : {Z, Out, one, q, nought}) tovi_unref(v);
}

// ---- _ghk() ----

constexpr int32_t GM = 5, DRAWS = 1000, GOBS = 10000;
constexpr double primes[GM - 1] = {2, 3, 5, 7};

// The covariance: standard deviations 1, 1.25, .. and correlations
// 0.5^|i - j|.
std::vector<double> covariance() {
  std::vector<double> V((size_t)GM * GM);
  for (int i = 0; i < GM; ++i)
    for (int j = 0; j < GM; ++j) V[(size_t)(i * GM + j)] = (1 + 0.25 * i) * (1 + 0.25 * j) * std::pow(0.5, std::abs(i - j));
  return V;
}

// The radical inverse of i in base b.
inline double radinv(uint64_t i, uint64_t b) {
  const double inv = 1.0 / (double)b;
  double f = inv, r = 0;
  for (; i; i /= b, f *= inv) r += (double)(i % b) * f;
  return r;
}

// The same simulation in plain code: the variables ordered by their
// standardised limits, the Cholesky factor, and per draw the recursion of
// normal probabilities and inverse normals over the same draws (first
// coordinate (2r + 1) / 2N, then the Halton points in bases 2, 3, 5, 7).
double plain_ghk(const double *x, const double *V) {
  int ord[GM];
  std::iota(ord, ord + GM, 0);
  std::stable_sort(ord, ord + GM, [&](int a, int b) {
    return x[a] / std::sqrt(V[a * GM + a]) < x[b] / std::sqrt(V[b * GM + b]);
  });
  double L[GM][GM] = {}, lim[GM];
  for (int i = 0; i < GM; ++i) {
    lim[i] = x[ord[i]];
    for (int k = 0; k <= i; ++k) {
      double s = V[ord[i] * GM + ord[k]];
      for (int p = 0; p < k; ++p) s -= L[i][p] * L[k][p];
      L[i][k] = i == k ? std::sqrt(s) : s / L[k][k];
    }
  }
  double sum = 0, u[GM], e[GM];
  for (int32_t r = 0; r < DRAWS; ++r) {
    u[0] = (2.0 * r + 1) / (2.0 * DRAWS);
    for (int j = 1; j < GM - 1; ++j) u[j] = radinv((uint64_t)r + 1, (uint64_t)primes[j - 1]);
    double p = 1;
    for (int j = 0; j < GM; ++j) {
      double s = 0;
      for (int i = 0; i < j; ++i) s += L[j][i] * e[i];
      const double d = std::clamp((lim[j] - s) / L[j][j], -30.0, 30.0);
      const double P = fn_normal(d);
      p *= P;
      if (j + 1 < GM) e[j] = fn_invnormal(u[j] * P);
    }
    sum += p;
  }
  return sum / DRAWS;
}

void BM_Ghk(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no engine");
  const bool deriv = state.range(0) != 0;
  const std::vector<double> V = covariance();
  std::vector<double> x((size_t)GOBS * GM);
  uint64_t s = BENCH_SEED;
  for (int32_t i = 0; i < GOBS; ++i)
    for (int j = 0; j < GM; ++j)
      x[(size_t)(i * GM + j)] = ((double)(bench_xorshift(s) >> 11) * 0x1p-53 * 3 - 1) * (1 + 0.25 * j);
  std::vector<tovi_value *> xs;
  for (int32_t i = 0; i < GOBS; ++i) xs.push_back(held(1, GM, &x[(size_t)i * GM]));
  const double opt[3] = {deriv ? 1.0 : 0.0, 2, DRAWS};
  tovi_value *Vv = held(GM, GM, V.data()), *ov = held(1, 3, opt);
  std::vector<double> pk((size_t)GOBS), pf((size_t)GOBS);
  double kernel = 0, floor = 0;
  for (auto _ : state) {
    int rc = 0;
    kernel += bench_seconds([&] {
      for (int32_t i = 0; i < GOBS && !rc; ++i) {
        const tovi_value *a[3] = {xs[(size_t)i], Vv, ov};
        if ((rc = call(GHK, a, 3))) break;
        pk[(size_t)i] = tovi_reals(tovi_slots(*vm_top)[0])[0];
        vm_drop();
      }
    });
    if (rc) return state.SkipWithError("_ghk() failed");
    floor += bench_seconds([&] {
      for (int32_t i = 0; i < GOBS; ++i) pf[(size_t)i] = plain_ghk(&x[(size_t)i * GM], V.data());
      benchmark::DoNotOptimize(pf.data());
    });
  }
  double worst = 0;
  for (int32_t i = 0; i < GOBS; ++i) worst = std::max(worst, std::fabs(pk[(size_t)i] - pf[(size_t)i]) / pf[(size_t)i]);
  report(state, kernel, floor);
  state.counters["max_reldif"] = worst;
  for (tovi_value *v : xs) tovi_unref(v);
  tovi_unref(Vv);
  tovi_unref(ov);
}

// ---- ghalton() ----

constexpr int32_t POINTS = 10000000;

void BM_Ghalton(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no engine");
  const uint64_t base = (uint64_t)state.range(0);
  tovi_value *n = held_scalar(POINTS), *b = held_scalar((double)base), *u0 = held_scalar(0);
  const tovi_value *args[3] = {n, b, u0};
  std::vector<double> plain((size_t)POINTS);
  double kernel = 0, floor = 0, worst = 0;
  for (auto _ : state) {
    int rc = 0;
    kernel += bench_seconds([&] {
      rc = call(GHALTON, args, 3);
      if (!rc) benchmark::DoNotOptimize(tovi_reals(*vm_top)[0]);
    });
    if (rc) return state.SkipWithError("ghalton() failed");
    floor += bench_seconds([&] {
      for (int32_t i = 0; i < POINTS; ++i) plain[(size_t)i] = radinv((uint64_t)i + 1, base);
      benchmark::DoNotOptimize(plain.data());
    });
    const double *h = tovi_reals(*vm_top);
    for (int32_t i = 0; i < POINTS; i += 997) worst = std::max(worst, std::fabs(h[i] - plain[(size_t)i]));
    vm_drop();
  }
  report(state, kernel, floor);
  state.counters["max_diff"] = worst;
  for (tovi_value *v : {n, b, u0}) tovi_unref(v);
}

BENCHMARK(BM_Inmult3i)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Ghk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Ghalton)->Arg(2)->Arg(3)->Arg(7)->Arg(71)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
