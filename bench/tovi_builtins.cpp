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
//   transpose (BM_TransposeOnly / BM_PlainTranspose).
// The poll costs one counter increment per row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data_area.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vm.h"
#include "engine/expr/mathfuncs.h"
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

}  // namespace
