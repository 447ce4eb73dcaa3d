// Cost of the Tovi built-in frame, each beside the floor it is held to,
// over 10^7 elements (1000 x 10000) with a trivial kernel kept out of line,
// as the function library's kernels are:
// - tovi_apply_numeric overwriting an unshared temporary: within 1.3 x a
//   plain loop applying the kernel in place (BM_NumericReused / BM_PlainInPlace);
// - tovi_apply1 into a fresh result: within 1.5 x a plain loop writing a
//   fresh std::vector<double> (BM_Apply1Fresh / BM_PlainFresh);
// - tovi_apply1 over a view of 10^6 observations: within 2 x a plain loop
//   over data_getnum (BM_Apply1View / BM_PlainDataGetnum), the result's
//   block from the engine's allocator as in BM_PlainDataGetnumEngineBlock;
// - J(1000, 10000, 0): within 1.5 x std::fill into a fresh block
//   (BM_J / BM_PlainFill).
// - sum() within 1.2 x a plain loop (BM_Sum / BM_PlainSum); quadsum()
//   within 1.5 x a plain loop of accum_add_dev (BM_QuadSum / BM_PlainQuadSum);
// - exp() overwriting a temporary within 1.1 x a plain math_exp loop in
//   place (BM_ExpReused / BM_PlainExp);
// - uniform(1e4, 1e3) within 1.3 x rng_uniform() into a fresh vector
//   (BM_Uniform / BM_PlainUniform);
// - _transposeonly() of 3000 x 2000 within 4 x a plain out-of-place
//   transpose (BM_TransposeOnly / BM_PlainTranspose);
// - normal() and invnormal() within 1.1 x a plain loop of the kernel into a
//   fresh vector (BM_Normal / BM_PlainNormal, BM_Invnormal / BM_PlainInvnormal),
//   mdy() of 10^7 months within 1.2 x its plain loop (BM_Mdy / BM_PlainMdy);
// - order() of 10^6 rows within 3 x std::sort of (key, index) pairs, on a
//   real key (BM_OrderReal / BM_PlainSortReal) and a string key with the
//   same byte comparison (BM_OrderString / BM_PlainSortString);
// - select() of half the rows of 10^6 x 10 within 1.5 x memcpy of the kept
//   rows (BM_Select / BM_PlainSelect).
// The poll costs one counter increment per row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "data_area.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vm.h"
#include "engine/expr/dates.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/shuffle.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/builtins.h"
#include "engine/expr/random.h"
#include "tovi/numeric/construct.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/inplace.h"
#include "tovi/numeric/mathfns.h"
#include "tovi/numeric/sums.h"
#include "tovi/numeric/uniform.h"

namespace {

constexpr int32_t ROWS = 1000, COLS = 10000;
constexpr int64_t ELEMENTS = (int64_t)ROWS * COLS;
constexpr int32_t OBS = 1000000;

[[gnu::noinline]] double kernel(double x) { return 0.5 * x + 1; }

void machine() {
  (void)tovi_stack_alloc();
  vm_status = 0;
  vm_depth = 0;
}

tovi_value *matrix(int32_t r, int32_t c) {
  tovi_value *v = tovi_alloc("", TV_REAL, r, c);
  std::fill_n(tovi_reals(v), tovi_count(v), 1.0);
  return v;
}

void BM_NumericReused(benchmark::State &state) {
  machine();
  tovi_value *v = matrix(ROWS, COLS);
  (void)vm_push(v);  // held by its slot alone: overwritten every time
  for (auto _ : state) {
    tovi_apply_numeric("f()", kernel, nullptr);
    benchmark::ClobberMemory();
  }
  vm_drop();
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_NumericReused)->Unit(benchmark::kMillisecond);

void BM_PlainInPlace(benchmark::State &state) {
  std::vector<double> x((size_t)ELEMENTS, 1.0);
  for (auto _ : state) {
    for (double &e : x) e = kernel(e);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainInPlace)->Unit(benchmark::kMillisecond);

void BM_Apply1Fresh(benchmark::State &state) {
  machine();
  tovi_value *v = matrix(ROWS, COLS);
  v->refs = 1;  // held by the benchmark: every result is a new value
  for (auto _ : state) {
    (void)vm_push(v);
    tovi_apply1(kernel);
    vm_drop();
  }
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_Apply1Fresh)->Unit(benchmark::kMillisecond);

void BM_PlainFresh(benchmark::State &state) {
  std::vector<double> x((size_t)ELEMENTS, 1.0);
  for (auto _ : state) {
    std::vector<double> out(x.size());
    for (size_t k = 0; k < x.size(); ++k) out[k] = kernel(x[k]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainFresh)->Unit(benchmark::kMillisecond);

// One double variable of OBS observations.
bool view_data() {
  static bool made = false;
  if (made) return true;
  if (!bench_data_area(64u << 20) || data_addcolumn(TYPE_DOUBLE) || data_growobs(OBS)) return false;
  dataset.N = OBS;
  for (int32_t i = 1; i <= OBS; ++i) data_putnum(1, i, i);
  return made = true;
}

void BM_Apply1View(benchmark::State &state) {
  if (!view_data()) return state.SkipWithError("no data area");
  machine();
  tovi_value *v = tovi_alloc_view(TV_REAL, TV_VIEW1, OBS, 1);
  static_cast<int32_t *>(v->data)[0] = 1;
  static_cast<int32_t *>(v->data)[1] = 1;
  v->refs = 1;
  for (auto _ : state) {
    (void)vm_push(v);
    tovi_apply1(kernel);
    vm_drop();
  }
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_Apply1View)->Unit(benchmark::kMillisecond);

void BM_PlainDataGetnum(benchmark::State &state) {
  if (!view_data()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    std::vector<double> out((size_t)OBS);
    for (int32_t i = 0; i < OBS; ++i) out[(size_t)i] = kernel(data_getnum(1, i + 1));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_PlainDataGetnum)->Unit(benchmark::kMillisecond);

// The same loop into a block of the engine's allocator, which maps a block
// of 4 MB or more from the system afresh on every call: the part of
// BM_Apply1View that is the result's memory.
void BM_PlainDataGetnumEngineBlock(benchmark::State &state) {
  if (!view_data()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    auto *out = static_cast<double *>(mem_alloc((uint32_t)OBS * 8));
    for (int32_t i = 0; i < OBS; ++i) out[i] = kernel(data_getnum(1, i + 1));
    benchmark::DoNotOptimize(out);
    mem_free(out);
  }
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_PlainDataGetnumEngineBlock)->Unit(benchmark::kMillisecond);

void BM_J(benchmark::State &state) {
  machine();
  for (auto _ : state) {
    (void)tovi_push_real(ROWS);
    (void)tovi_push_real(COLS);
    (void)tovi_push_real(0);
    tovi_bi_J(3);
    vm_drop();
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_J)->Unit(benchmark::kMillisecond);

void BM_PlainFill(benchmark::State &state) {
  for (auto _ : state) {
    std::unique_ptr<double[]> x(new double[(size_t)ELEMENTS]);
    std::fill_n(x.get(), ELEMENTS, 0.0);
    benchmark::DoNotOptimize(x.get());
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

// ---- sums, exp(), uniform() and transposition --------------------------------------

// A matrix of the benchmark's whose elements are spread over some orders
// of magnitude, held by it.
tovi_value *spread(int32_t r, int32_t c) {
  tovi_value *v = tovi_alloc("", TV_REAL, r, c);
  for (int64_t k = 0; k < tovi_count(v); ++k) tovi_reals(v)[k] = (double)(k % 1000) * 1.25 - 300;
  v->refs = 1;
  return v;
}

void run_on(void (*bi)(int), int argc, tovi_value *v) {
  (void)vm_push(v);
  bi(argc);
  vm_drop();
}

void BM_Sum(benchmark::State &state) {
  machine();
  tovi_value *v = spread(ROWS, COLS);
  for (auto _ : state) run_on(tovi_bi_sum, 1, v);
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_Sum)->Unit(benchmark::kMillisecond);

void BM_PlainSum(benchmark::State &state) {
  machine();
  tovi_value *v = spread(ROWS, COLS);
  const double *x = tovi_reals(v);
  for (auto _ : state) {
    double s = 0;
    for (int64_t k = 0; k < ELEMENTS; ++k)
      if (x[k] < sys_missing) s += x[k];
    benchmark::DoNotOptimize(s);
  }
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);

void BM_QuadSum(benchmark::State &state) {
  machine();
  tovi_value *v = spread(ROWS, COLS);
  for (auto _ : state) run_on(tovi_bi_quadsum, 1, v);
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_QuadSum)->Unit(benchmark::kMillisecond);

void BM_PlainQuadSum(benchmark::State &state) {
  machine();
  tovi_value *v = spread(ROWS, COLS);
  const double *x = tovi_reals(v);
  for (auto _ : state) {
    double s = 0, c = 0;
    for (int64_t k = 0; k < ELEMENTS; ++k) {
      const double old = s;
      s += x[k];
      accum_add_dev(&c, s, old, x[k]);
    }
    benchmark::DoNotOptimize(s + c);
  }
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainQuadSum)->Unit(benchmark::kMillisecond);

void BM_ExpReused(benchmark::State &state) {
  machine();
  tovi_value *v = matrix(ROWS, COLS);
  (void)vm_push(v);  // held by its slot alone: overwritten every time
  for (auto _ : state) {
    std::fill_n(tovi_reals(v), ELEMENTS, 0.5);
    tovi_bi_exp(1);
    benchmark::ClobberMemory();
  }
  vm_drop();
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_ExpReused)->Unit(benchmark::kMillisecond);

void BM_PlainExp(benchmark::State &state) {
  std::vector<double> x((size_t)ELEMENTS);
  for (auto _ : state) {
    std::fill(x.begin(), x.end(), 0.5);
    for (double &e : x) e = e < sys_missing ? math_exp(e) : sys_missing;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainExp)->Unit(benchmark::kMillisecond);

void BM_Uniform(benchmark::State &state) {
  machine();
  for (auto _ : state) {
    (void)tovi_push_real(1e4);
    (void)tovi_push_real(1e3);
    tovi_bi_uniform(2);
    vm_drop();
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_Uniform)->Unit(benchmark::kMillisecond);

void BM_PlainUniform(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<double> x((size_t)ELEMENTS);
    for (double &e : x) e = rng_uniform();
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainUniform)->Unit(benchmark::kMillisecond);

constexpr int32_t TR = 3000, TC = 2000;

void BM_TransposeOnly(benchmark::State &state) {
  machine();
  tovi_value *v = spread(TR, TC);
  for (auto _ : state) run_on(tovi_bi_transposeonly, 1, v);  // back and forth
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * (int64_t)TR * TC);
}
BENCHMARK(BM_TransposeOnly)->Unit(benchmark::kMillisecond);

void BM_PlainTranspose(benchmark::State &state) {
  std::vector<double> a((size_t)TR * TC, 1.0), b(a.size());
  for (auto _ : state) {
    for (int32_t i = 0; i < TR; ++i)
      for (int32_t j = 0; j < TC; ++j) b[(size_t)j * TR + i] = a[(size_t)i * TC + j];
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)TR * TC);
}
BENCHMARK(BM_PlainTranspose)->Unit(benchmark::kMillisecond);

// Built-in k on the arguments (held by the benchmark), the result dropped.
void call_builtin(int k, std::initializer_list<tovi_value *> args) {
  for (tovi_value *a : args) (void)vm_push(a);
  vm_builtin_entry(k)((int)args.size());
  vm_drop();
}

tovi_value *filled(int32_t r, int32_t c, double (*f)(int64_t)) {
  tovi_value *v = tovi_alloc("", TV_REAL, r, c);
  for (int64_t k = 0; k < tovi_count(v); ++k) tovi_reals(v)[k] = f(k);
  v->refs = 1;
  return v;
}
double z_of(int64_t k) { return (double)(k % 2000) / 250 - 4; }
double p_of(int64_t k) { return ((double)(k % 999) + 0.5) / 1000; }
double month_of(int64_t k) { return (double)(k % 14); }

template <int K, double (*F)(double), double (*X)(int64_t)>
void tovi_one(benchmark::State &state) {
  machine();
  tovi_value *v = filled(ROWS, COLS, X);
  for (auto _ : state) call_builtin(K, {v});
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
template <double (*F)(double), double (*X)(int64_t)>
void plain_one(benchmark::State &state) {
  std::vector<double> x((size_t)ELEMENTS);
  for (size_t k = 0; k < x.size(); ++k) x[k] = X((int64_t)k);
  for (auto _ : state) {
    std::vector<double> out(x.size());
    for (size_t k = 0; k < x.size(); ++k) out[k] = tovi_miss_dot<F>(x[k]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
void BM_Normal(benchmark::State &s) { tovi_one<211, fn_normal, z_of>(s); }
void BM_PlainNormal(benchmark::State &s) { plain_one<fn_normal, z_of>(s); }
void BM_Invnormal(benchmark::State &s) { tovi_one<204, fn_invnormal, p_of>(s); }
void BM_PlainInvnormal(benchmark::State &s) { plain_one<fn_invnormal, p_of>(s); }
BENCHMARK(BM_Normal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invnormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInvnormal)->Unit(benchmark::kMillisecond);

void BM_Mdy(benchmark::State &state) {
  machine();
  tovi_value *m = filled(ROWS, COLS, month_of), *d = filled(1, 1, [](int64_t) { return 15.0; }),
             *y = filled(1, 1, [](int64_t) { return 2007.0; });
  for (auto _ : state) call_builtin(352, {m, d, y});
  for (tovi_value *v : {m, d, y}) tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_Mdy)->Unit(benchmark::kMillisecond);

void BM_PlainMdy(benchmark::State &state) {
  std::vector<double> x((size_t)ELEMENTS);
  for (size_t k = 0; k < x.size(); ++k) x[k] = month_of((int64_t)k);
  for (auto _ : state) {
    std::vector<double> out(x.size());
    for (size_t k = 0; k < x.size(); ++k) out[k] = date_mdy(x[k], 15, 2007);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_PlainMdy)->Unit(benchmark::kMillisecond);

// Keys of the sorts: reals with ties and texts of a few bytes.
double key_of(int64_t k) { return (double)((k * 2654435761LL) % 100003); }
std::string text_of(int64_t k) { return "k" + std::to_string((k * 2654435761LL) % 100003); }

void BM_OrderReal(benchmark::State &state) {
  machine();
  tovi_value *x = filled(OBS, 1, key_of), *one = filled(1, 1, [](int64_t) { return 1.0; });
  for (auto _ : state) call_builtin(42, {x, one});
  tovi_unref(x);
  tovi_unref(one);
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_OrderReal)->Unit(benchmark::kMillisecond);

void BM_PlainSortReal(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<std::pair<double, int64_t>> v((size_t)OBS);
    for (int64_t k = 0; k < OBS; ++k) v[(size_t)k] = {key_of(k), k};
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_PlainSortReal)->Unit(benchmark::kMillisecond);

void BM_OrderString(benchmark::State &state) {
  machine();
  tovi_value *x = tovi_alloc("", TV_STRING, OBS, 1);
  for (int64_t k = 0; k < OBS; ++k) {
    const std::string t = text_of(k);
    (void)tovi_str_set(tovi_strs(x), k, t.data(), (int32_t)t.size());
  }
  x->refs = 1;
  tovi_value *one = filled(1, 1, [](int64_t) { return 1.0; });
  for (auto _ : state) call_builtin(42, {x, one});
  tovi_unref(x);
  tovi_unref(one);
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_OrderString)->Unit(benchmark::kMillisecond);

void BM_PlainSortString(benchmark::State &state) {
  std::vector<std::string> keys((size_t)OBS);
  for (int64_t k = 0; k < OBS; ++k) keys[(size_t)k] = text_of(k);
  for (auto _ : state) {
    std::vector<std::pair<const std::string *, int64_t>> v((size_t)OBS);
    for (int64_t k = 0; k < OBS; ++k) v[(size_t)k] = {&keys[(size_t)k], k};
    std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) {
      const size_t n = std::min(a.first->size(), b.first->size());
      const int c = memcmp(a.first->data(), b.first->data(), n);
      return c < 0 || (c == 0 && a.first->size() < b.first->size());
    });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_PlainSortString)->Unit(benchmark::kMillisecond);

constexpr int32_t SC = 10;

void BM_Select(benchmark::State &state) {
  machine();
  tovi_value *x = filled(OBS, SC, [](int64_t k) { return (double)k; });
  tovi_value *v = filled(OBS, 1, [](int64_t k) { return (double)(k % 2); });
  for (auto _ : state) call_builtin(353, {x, v});
  tovi_unref(x);
  tovi_unref(v);
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_Select)->Unit(benchmark::kMillisecond);

void BM_PlainSelect(benchmark::State &state) {
  std::vector<double> x((size_t)OBS * SC, 1.0), v((size_t)OBS);
  for (int64_t k = 0; k < OBS; ++k) v[(size_t)k] = (double)(k % 2);
  for (auto _ : state) {
    std::vector<double> out((size_t)OBS / 2 * SC);
    double *o = out.data();
    for (int64_t k = 0; k < OBS; ++k)
      if (v[(size_t)k] != 0) {
        memcpy(o, &x[(size_t)k * SC], SC * sizeof(double));
        o += SC;
      }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * OBS);
}
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond);

}  // namespace
