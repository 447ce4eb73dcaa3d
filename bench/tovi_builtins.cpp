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
// The poll costs one counter increment per row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data_area.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/numeric/construct.h"
#include "tovi/numeric/frame.h"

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

}  // namespace
