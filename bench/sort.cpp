// Cost of the data sort over 10^6 and 10^7 observations by one key: random
// doubles, 10 distinct values, already sorted, reversed, constant and
// random 20-character strings, stable or not; and once on a thread with an
// 8 MiB stack, which the quicksort's depth must fit.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/sortcmd.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

namespace {

// The key variables, one per kind, in this order.
enum Kind { RANDOM = 1, TEN_VALUES, SORTED, REVERSED, CONSTANT, STR20, KINDS = STR20 };
constexpr const char *kind_names[] = {"", "random", "ten", "sorted", "reversed", "constant", "s20"};

std::vector<int32_t> original_map;  // the order before every sort

// A dataset of n observations holding every kind of key; false when the
// data area refuses.
bool data_ready(int32_t n) {
  // 10^7 records of the initial 200-byte width.
  if (!bench_data_area(2200u * 1024 * 1024)) return false;
  if (dataset.N == n && var_table.count == KINDS) return true;
  data_clear(true);
  for (int k = RANDOM; k <= KINDS; ++k)
    if (var_add(kind_names[k], k == STR20 ? 20 : TYPE_DOUBLE) != 0) return false;
  if (data_growobs(n) != 0) return false;
  dataset.N = n;
  uint64_t s = BENCH_SEED;
  auto next = [&s] { return bench_xorshift(s); };
  char text[21] = {};
  for (int32_t i = 1; i <= n; ++i) {
    data_putnum(RANDOM, i, (double)(next() >> 11) / 9007199254740992.0);
    data_putnum(TEN_VALUES, i, (double)(next() % 10));
    data_putnum(SORTED, i, i);
    data_putnum(REVERSED, i, n - i);
    data_putnum(CONSTANT, i, 7);
    for (int c = 0; c < 20; ++c) text[c] = (char)('a' + next() % 26);
    data_putstr(STR20, i, text);
  }
  original_map.assign(dataset.map, dataset.map + dataset.tmaxobs);
  return true;
}

void restore_order() {
  memcpy(dataset.map, original_map.data(), original_map.size() * sizeof(int32_t));
  var_table.sort_list[0] = 0;
}

bool in_order(int key) {
  for (int32_t i = 1; i < dataset.N; ++i)
    if (sort_cmp_keys(&key, 1, i, i + 1) > 0) return false;
  return true;
}

// args: kind, stable, observations.
void BM_Sort(benchmark::State &state) {
  int key = (int)state.range(0);
  bool stable = state.range(1) != 0;
  int32_t n = (int32_t)state.range(2);
  if (!data_ready(n)) return state.SkipWithError("no data area");
  for (auto _ : state) {
    state.PauseTiming();
    restore_order();
    state.ResumeTiming();
    if (sort_cmd_stable(&key, 1, 1, n, stable) != 0) return state.SkipWithError("sort failed");
  }
  if (!in_order(key)) return state.SkipWithError("not sorted");
  state.counters["ns_per_obs"] = benchmark::Counter(
      (double)state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct ThreadSort {
  int key;
  int32_t n;
  int rc;
};

void *sort_on_thread(void *arg) {
  auto *t = static_cast<ThreadSort *>(arg);
  t->rc = sort_cmd_stable(&t->key, 1, 1, t->n, false);
  return nullptr;
}

// Random doubles over 10^7 observations, sorted on a thread of 8 MiB stack.
void BM_SortSmallStack(benchmark::State &state) {
  constexpr int32_t n = 10000000;
  if (!data_ready(n)) return state.SkipWithError("no data area");
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  for (auto _ : state) {
    state.PauseTiming();
    restore_order();
    state.ResumeTiming();
    ThreadSort t{RANDOM, n, -1};
    pthread_t id;
    if (pthread_create(&id, &attr, sort_on_thread, &t) != 0) {
      pthread_attr_destroy(&attr);
      return state.SkipWithError("no thread");
    }
    pthread_join(id, nullptr);
    if (t.rc != 0) {
      pthread_attr_destroy(&attr);
      return state.SkipWithError("sort failed");
    }
  }
  pthread_attr_destroy(&attr);
  if (!in_order(RANDOM)) state.SkipWithError("not sorted");
}

}  // namespace

BENCHMARK(BM_Sort)
    ->ArgNames({"kind", "stable", "n"})
    ->ArgsProduct({{RANDOM, TEN_VALUES, SORTED, REVERSED, CONSTANT, STR20}, {0, 1}, {1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Sort)
    ->ArgNames({"kind", "stable", "n"})
    ->ArgsProduct({{RANDOM, TEN_VALUES, SORTED, REVERSED, CONSTANT, STR20}, {0, 1}, {10000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SortSmallStack)->Unit(benchmark::kMillisecond)->Iterations(1);
