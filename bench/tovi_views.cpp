// Cost of reading the dataset through Tovi views, each beside the floor it
// is held to: summing 10^7 double cells with tovi_view_get_at through a
// View1 within 1.5 x, and through a View2 of the same observations within
// 2 x, a plain loop of data_getnum over the same cells (BM_View1, BM_View2 /
// BM_PlainGetnum), with the observation map in record order and shuffled,
// and no allocation while summing ("allocs", per pass).  BM_SumView1 and
// BM_SumView2 sum the same views with the sum() built-in, which reads a
// view a column run at a time, against the same floor.  nv_view() of a
// View1 over the 10^7 observations reads no cell and allocates (cols + 1)
// x 4 bytes for its index ("view_bytes", BM_MakeView1).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/data_area.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/numeric/sums.h"
#include "tovi/system/dataset.h"

namespace {

constexpr int32_t NOBS = 10000000;

// The dataset: one double x, NOBS observations; map in record order or
// shuffled.
bool data_ready(bool shuffled) {
  static int state = 0;  // 0 not tried, 1 laid out, -1 refused
  static bool is_shuffled = false;
  if (!bench_data_area(320u * 1024 * 1024)) return false;
  if (state == 0) {
    state = -1;
    if (var_add("x", TYPE_DOUBLE) != 0 || data_growobs(NOBS + 1) != 0) return false;
    dataset.N = NOBS;
    for (int32_t i = 1; i <= NOBS; ++i) data_putnum(1, i, i % 100);
    (void)tovi_stack_alloc();
    vm_status = 0;
    vm_depth = 0;
    state = 1;
  }
  if (state < 0) return false;
  if (shuffled != is_shuffled) {
    bench_map_order(NOBS, shuffled);
    is_shuffled = shuffled;
  }
  return true;
}

int64_t allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

tovi_value *real_of(double x) {
  tovi_value *v = tovi_alloc("", TV_REAL, 1, 1);
  tovi_reals(v)[0] = x;
  return v;
}

// nv_view(V, i, 1) into v: a View1 for the one-row selector (., .) read as
// all observations, a View2 for two rows covering the same observations.
bool make_view(tovi_value *v, bool view2) {
  tovi_value *i;
  if (view2) {
    i = tovi_alloc("", TV_REAL, 2, 2);
    double *p = tovi_reals(i);
    p[0] = 1, p[1] = NOBS / 2, p[2] = NOBS / 2 + 1, p[3] = NOBS;
  } else {
    i = real_of(sys_missing);
  }
  (void)vm_push(v);
  (void)vm_push(i);
  (void)vm_push(real_of(1));
  tovi_bi_nv_view(3);
  const bool ok = vm_status == 0;
  vm_status = 0;
  vm_drop();
  return ok && v->rows == NOBS;
}

void BM_PlainGetnum(benchmark::State &state) {
  if (!data_ready(state.range(0) != 0)) return state.SkipWithError("no data area");
  for (auto _ : state) {
    double sum = 0;
    for (int32_t i = 1; i <= NOBS; ++i) sum += data_getnum(1, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * NOBS);
}

// The sum of the view's elements: each through tovi_view_get_at, or with
// builtin through sum(V) as Tovi code calls it.
void view_sum(benchmark::State &state, bool view2, bool builtin) {
  if (!data_ready(state.range(0) != 0)) return state.SkipWithError("no data area");
  tovi_value *v = real_of(0);
  v->refs = 1;
  if (!make_view(v, view2)) return state.SkipWithError("no view");
  allocations = 0;
  mem_fail_hook = count_allocation;
  for (auto _ : state) {
    if (builtin) {
      (void)vm_push(v);
      tovi_bi_sum(1);
      benchmark::DoNotOptimize(tovi_reals(*vm_top)[0]);
      vm_drop();
      continue;
    }
    double sum = 0;
    for (int64_t k = 0; k < NOBS; ++k) sum += tovi_view_get_at(v, k);
    benchmark::DoNotOptimize(sum);
  }
  mem_fail_hook = nullptr;
  state.counters["allocs"] = benchmark::Counter((double)allocations, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed((int64_t)state.iterations() * NOBS);
  tovi_unref(v);
}

void BM_View1(benchmark::State &state) { view_sum(state, false, false); }
void BM_View2(benchmark::State &state) { view_sum(state, true, false); }
void BM_SumView1(benchmark::State &state) { view_sum(state, false, true); }
void BM_SumView2(benchmark::State &state) { view_sum(state, true, true); }

void BM_MakeView1(benchmark::State &state) {
  if (!data_ready(false)) return state.SkipWithError("no data area");
  tovi_value *v = real_of(0);
  v->refs = 1;
  for (auto _ : state)
    if (!make_view(v, false)) return state.SkipWithError("no view");
  state.counters["view_bytes"] = v->size;
  tovi_unref(v);
}

}  // namespace

BENCHMARK(BM_PlainGetnum)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View1)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View2)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumView1)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumView2)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeView1)->Unit(benchmark::kMicrosecond);
