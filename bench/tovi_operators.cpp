// Cost of the Tovi operators.  The 1000 x 1000 product A * B against
// OpenBLAS's dgemm_ on one thread (floor: within 4 x, BM_ToviProduct /
// BM_Dgemm) and against a plain i-k-j loop (BM_PlainProduct); A :+ B and
// A :* B over 10^7 elements, with a fresh result and with a temporary left
// operand overwritten in place, against a plain loop over two
// std::vector<double> (floor: within 1.3 x of BM_PlainAdd and BM_PlainMul;
// the "allocs" counter of the temporary case must be 0).  The product also
// reports how many of its elements disagree with dgemm_'s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/memory.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/operators.h"
#include "tovi/compiler/vm/vm.h"

extern "C" {
void dgemm_(const char *ta, const char *tb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
void openblas_set_num_threads(int n);
}

namespace {

constexpr int N = 1000;
constexpr int64_t ELEMENTS = 10000000;

long allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

// An anonymous real matrix held by the benchmark (one reference).
tovi_value *random_matrix(int32_t r, int32_t c, unsigned seed) {
  (void)tovi_stack_alloc();
  vm_status = 0;
  vm_depth = -1;
  tovi_value *v = tovi_alloc("", TV_REAL, r, c);
  v->refs = 1;
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int64_t k = 0; k < (int64_t)r * c; ++k) tovi_reals(v)[k] = u(g);
  return v;
}

// Runs op on a and b held by the benchmark, and drops the result.
void run(void (*op)(), tovi_value *a, tovi_value *b) {
  (void)vm_push(a);
  (void)vm_push(b);
  op();
  vm_drop();
}

// Elements of the product farther from dgemm_'s than 1000 * 2^-53 *
// (|A| |B|)[i, j]: the "dgemm_disagree" counter, which must be 0.
int64_t disagreements(const tovi_value *a, const tovi_value *b, const tovi_value *p) {
  openblas_set_num_threads(1);
  std::vector<double> c((size_t)N * N), abs_a((size_t)N * N), abs_b((size_t)N * N), bound((size_t)N * N);
  for (size_t k = 0; k < c.size(); ++k) {
    abs_a[k] = std::fabs(tovi_reals(a)[k]);
    abs_b[k] = std::fabs(tovi_reals(b)[k]);
  }
  const double one = 1, zero = 0;
  const int n = N;
  dgemm_("N", "N", &n, &n, &n, &one, tovi_reals(b), &n, tovi_reals(a), &n, &zero, c.data(), &n);
  dgemm_("N", "N", &n, &n, &n, &one, abs_b.data(), &n, abs_a.data(), &n, &zero, bound.data(), &n);
  int64_t bad = 0;
  for (size_t k = 0; k < c.size(); ++k)
    bad += std::fabs(tovi_reals(p)[k] - c[k]) > 1000 * 0x1p-53 * bound[k];
  return bad;
}

void BM_ToviProduct(benchmark::State &state) {
  tovi_value *a = random_matrix(N, N, 1), *b = random_matrix(N, N, 2);
  for (auto _ : state) run(op_mul, a, b);
  state.SetItemsProcessed((int64_t)state.iterations() * N * N * N);
  (void)vm_push(a);
  (void)vm_push(b);
  op_mul();
  state.counters["dgemm_disagree"] = (double)disagreements(a, b, *vm_top);
  vm_drop();
  tovi_unref(a);
  tovi_unref(b);
}
BENCHMARK(BM_ToviProduct)->Unit(benchmark::kMillisecond);

void BM_Dgemm(benchmark::State &state) {
  openblas_set_num_threads(1);
  std::vector<double> a((size_t)N * N), b((size_t)N * N), c((size_t)N * N);
  std::mt19937_64 g(1);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double &x : a) x = u(g);
  for (double &x : b) x = u(g);
  const double one = 1, zero = 0;
  const int n = N;
  for (auto _ : state) {
    // Row-major A * B is column-major B * A.
    dgemm_("N", "N", &n, &n, &n, &one, b.data(), &n, a.data(), &n, &zero, c.data(), &n);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed((int64_t)state.iterations() * N * N * N);
}
BENCHMARK(BM_Dgemm)->Unit(benchmark::kMillisecond);

void BM_PlainProduct(benchmark::State &state) {
  std::vector<double> a((size_t)N * N, 0.5), b((size_t)N * N, 0.25), c((size_t)N * N);
  for (auto _ : state) {
    std::fill(c.begin(), c.end(), 0.0);
    for (int i = 0; i < N; ++i)
      for (int k = 0; k < N; ++k) {
        const double x = a[(size_t)i * N + k];
        for (int l = 0; l < N; ++l) c[(size_t)i * N + l] += x * b[(size_t)k * N + l];
      }
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed((int64_t)state.iterations() * N * N * N);
}
BENCHMARK(BM_PlainProduct)->Unit(benchmark::kMillisecond);

// A :+ B or A :* B, a fresh result each time (range 0) or the left operand
// a temporary that takes every result (range 1).
void colon(benchmark::State &state, void (*op)()) {
  tovi_value *a = random_matrix(1, (int32_t)ELEMENTS, 3), *b = random_matrix(1, (int32_t)ELEMENTS, 4);
  const bool in_place = state.range(0) == 1;
  if (in_place) {
    (void)vm_push(a);
    tovi_unref(a);  // now held by the stack only
  }
  allocations = 0;
  for (auto _ : state) {
    if (!in_place) {
      mem_fail_hook = nullptr;
      run(op, a, b);
      continue;
    }
    mem_fail_hook = count_allocation;
    (void)vm_push(b);
    op();  // the result stays on the stack, in a's block
    mem_fail_hook = nullptr;
  }
  if (in_place) vm_drop();
  else tovi_unref(a);
  state.counters["allocs"] = (double)allocations;
  state.SetItemsProcessed((int64_t)state.iterations() * ELEMENTS);
  tovi_unref(b);
}
void BM_ColonAdd(benchmark::State &state) { colon(state, op_colon_add); }
void BM_ColonMul(benchmark::State &state) { colon(state, op_colon_mul); }
BENCHMARK(BM_ColonAdd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColonMul)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void plain(benchmark::State &state, bool mul) {
  std::vector<double> a((size_t)ELEMENTS, 0.5), b((size_t)ELEMENTS, 0.25), c((size_t)ELEMENTS);
  for (auto _ : state) {
    if (mul)
      for (size_t k = 0; k < c.size(); ++k) c[k] = a[k] * b[k];
    else
      for (size_t k = 0; k < c.size(); ++k) c[k] = a[k] + b[k];
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed((int64_t)state.iterations() * ELEMENTS);
}
void BM_PlainAdd(benchmark::State &state) { plain(state, false); }
void BM_PlainMul(benchmark::State &state) { plain(state, true); }
BENCHMARK(BM_PlainAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMul)->Unit(benchmark::kMillisecond);

}  // namespace
