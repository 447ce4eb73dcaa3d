// Costs of the Tovi value layer, each beside the floor it is held to:
// - a real scalar made and released: no allocator call after warm-up (the
//   "allocs" counter, per 10^7 pairs, is at most 1);
// - tovi_assign of a 1000 x 1000 real: at most 1.2 x a memcpy of 8 MB
//   (compare BM_AssignReal1000 with BM_Memcpy8MB);
// - tovi_flopin of a 2000 x 2000 real in speed mode: at most 3 x a plain
//   out-of-place transpose loop (compare BM_FlopinSpeed with BM_PlainTranspose).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/values/transfer.h"

namespace {

long allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

void BM_ScalarMakeRelease(benchmark::State &state) {
  tovi_free_value(tovi_new_real(0));  // warm-up: one header, one block
  allocations = 0;
  mem_fail_hook = count_allocation;
  double x = 0;
  for (auto _ : state) {
    tovi_value *v = tovi_new_real(x);
    benchmark::DoNotOptimize(v);
    tovi_free_value(v);
    x += 1;
  }
  mem_fail_hook = nullptr;
  state.counters["allocs"] = (double)allocations;
  tovi_caches_empty();
}
BENCHMARK(BM_ScalarMakeRelease)->Iterations(10000000);

void BM_AssignReal1000(benchmark::State &state) {
  tovi_value *a = tovi_alloc("", TV_REAL, 1000, 1000);
  tovi_value *b = tovi_alloc("", TV_REAL, 1000, 1000);
  std::memset(a->data, 1, (size_t)a->size);
  std::memset(b->data, 0, (size_t)b->size);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovi_assign(b, a, false));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * a->size);
  tovi_free_value(a);
  tovi_free_value(b);
  tovi_caches_empty();
}
BENCHMARK(BM_AssignReal1000)->Unit(benchmark::kMicrosecond);

void BM_Memcpy8MB(benchmark::State &state) {
  std::vector<double> a(1000000, 1.0), b(1000000, 0.0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(double));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * 8000000);
}
BENCHMARK(BM_Memcpy8MB)->Unit(benchmark::kMicrosecond);

constexpr int N = 2000;

void BM_FlopinSpeed(benchmark::State &state) {
  const unsigned char saved = tovifavor;
  tovifavor = 1;
  tovi_value *v = tovi_alloc("", TV_REAL, N, N);
  for (int64_t k = 0; k < (int64_t)N * N; ++k) tovi_reals(v)[k] = (double)k;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovi_flopin(v));
    benchmark::ClobberMemory();
  }
  tovifavor = saved;
  tovi_free_value(v);
  tovi_caches_empty();
}
BENCHMARK(BM_FlopinSpeed)->Unit(benchmark::kMillisecond);

void BM_PlainTranspose(benchmark::State &state) {
  std::vector<double> a((size_t)N * N), b((size_t)N * N);
  for (size_t k = 0; k < a.size(); ++k) a[k] = (double)k;
  for (auto _ : state) {
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) b[(size_t)i + (size_t)N * j] = a[(size_t)i * N + j];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainTranspose)->Unit(benchmark::kMillisecond);

}  // namespace
