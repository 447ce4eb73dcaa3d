// Cost of the data sort over 10^6 and 10^7 observations by one key: random
// doubles, 10 distinct values, already sorted, reversed, constant and
// random 20-character strings, stable or not; once on a thread with an
// 8 MiB stack, which the quicksort's depth must fit; and a byte key of 100
// levels and a long key of 1,000 levels over 10^7 records of 30 bytes,
// beside a floor that counting-sorts the same records (counts the keys,
// computes the positions and moves every record once); and two keys, an
// int and a double, beside the library's sort of the same keys.  The sorts
// of random doubles, the byte and long keys and the two keys run at 1
// thread and at the pool's default, each floor at the same count: the
// counting sort by ranges of records over the pool, the library's sort of
// 64 equal parts of the rows side by side (less work than one sort of all).
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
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

// args: kind, stable, observations, threads (0: the default).
void BM_Sort(benchmark::State &state) {
  int key = (int)state.range(0);
  bool stable = state.range(1) != 0;
  int32_t n = (int32_t)state.range(2);
  BenchThreads threads(state.range(3));
  state.counters["threads"] = BenchThreads::count();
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

// 10^7 records of 30 bytes: a byte key of 100 levels, a long key of 1,000
// levels, two doubles and a str9.
enum { SMALL_B = 1, SMALL_L, SMALL_VARS = 5 };
constexpr int32_t SMALL_N = 10000000;
std::vector<int32_t> small_map;

bool small_ready() {
  if (!bench_data_area(2200u * 1024 * 1024)) return false;
  if (dataset.N == SMALL_N && var_table.count == SMALL_VARS) return true;
  data_clear(true);
  if (var_add("b", TYPE_BYTE) || var_add("l", TYPE_LONG) || var_add("x", TYPE_DOUBLE) ||
      var_add("y", TYPE_DOUBLE) || var_add("s", 9) || data_growobs(SMALL_N))
    return false;
  dataset.N = SMALL_N;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= SMALL_N; ++i) {
    const uint64_t r = bench_xorshift(s);
    data_putnum(SMALL_B, i, (double)(r % 100));
    data_putnum(SMALL_L, i, (double)((r >> 8) % 1000));
    data_putnum(3, i, (double)i);
    data_putnum(4, i, (double)(r >> 11));
    data_putstr(5, i, "abcdefghi");
  }
  small_map.assign(dataset.map, dataset.map + dataset.tmaxobs);
  return true;
}

// The floor: the records counting-sorted by key v (levels values from 0)
// into out, through the observation map: counted by ranges of records, the
// ranges' starting positions taken level by level in range order, then
// moved by ranges (one range on one thread).
void counting_sort(int v, int levels, std::vector<unsigned char> &out) {
  const size_t w = (size_t)dataset.width;
  const int32_t off = var_table.offsets[v - 1];
  const bool byte = var_table.types[v - 1] == TYPE_BYTE;
  auto key = [&](const unsigned char *rec) {
    if (byte) return (int32_t)(int8_t)rec[off];
    int32_t a;
    memcpy(&a, rec + off, 4);
    return a;
  };
  const int64_t grain = pool_threads() > 1 ? int64_t{1} << 18 : SMALL_N;
  const size_t ranges = (size_t)pool_range_count(SMALL_N, grain);
  std::vector<std::vector<int64_t>> pos(ranges, std::vector<int64_t>((size_t)levels, 0));
  (void)pool_for_each(SMALL_N, grain, [&](int64_t k, int64_t b, int64_t e) {
    for (int64_t i = b; i < e; ++i) ++pos[(size_t)k][(size_t)key(dataset.base + (size_t)dataset.map[i] * w)];
    return 0;
  });
  int64_t at = 0;
  for (int l = 0; l < levels; ++l)
    for (size_t k = 0; k < ranges; ++k) {
      const int64_t c = pos[k][(size_t)l];
      pos[k][(size_t)l] = at;
      at += c;
    }
  (void)pool_for_each(SMALL_N, grain, [&](int64_t k, int64_t b, int64_t e) {
    std::vector<int64_t> &p = pos[(size_t)k];
    for (int64_t i = b; i < e; ++i) {
      const unsigned char *rec = dataset.base + (size_t)dataset.map[i] * w;
      memcpy(out.data() + (size_t)p[(size_t)key(rec)]++ * w, rec, w);
    }
    return 0;
  });
  benchmark::DoNotOptimize(out.data());
}

// args: the key (1 byte, 2 long), threads (0: the default).  Counters: ns
// per observation of the sort and of the floor, and "ratio" = sort / floor.
void BM_SortSmallRange(benchmark::State &state) {
  const int key = (int)state.range(0);
  BenchThreads threads(state.range(1));
  state.counters["threads"] = BenchThreads::count();
  if (!small_ready()) return state.SkipWithError("no data area");
  std::vector<unsigned char> out((size_t)SMALL_N * (size_t)dataset.width);
  double best_sort = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    memcpy(dataset.map, small_map.data(), small_map.size() * sizeof(int32_t));
    var_table.sort_list[0] = 0;
    int rc = 0;
    best_sort = std::min(best_sort, bench_seconds([&] { rc = sort_cmd_stable(&key, 1, 1, SMALL_N, false); }));
    if (rc) return state.SkipWithError("sort failed");
    memcpy(dataset.map, small_map.data(), small_map.size() * sizeof(int32_t));
    best_floor = std::min(best_floor, bench_seconds([&] { counting_sort(key, key == SMALL_B ? 100 : 1000, out); }));
  }
  state.counters["ns_per_obs"] = best_sort * 1e9 / SMALL_N;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / SMALL_N;
  state.counters["ratio"] = best_sort / best_floor;
}

// Two keys, an int of 1,000 levels and a random double, as sort g1000 x2
// meets them after a sort by another key (the records scattered by the
// map), over n observations of 100-byte records.
enum { PAIR_G = 1, PAIR_X, PAIR_ID, PAIR_VARS = 12 };
std::vector<int32_t> pair_map;

bool pair_ready(int32_t n) {
  if (!bench_data_area(2200u * 1024 * 1024)) return false;
  if (dataset.N == n && var_table.count == PAIR_VARS) return true;
  data_clear(true);
  if (var_add("g", TYPE_INT) || var_add("x", TYPE_DOUBLE) || var_add("id", TYPE_LONG)) return false;
  for (int k = PAIR_ID + 1; k <= PAIR_VARS; ++k) {
    char name[8];
    snprintf(name, sizeof name, "v%d", k);
    if (var_add(name, TYPE_DOUBLE)) return false;
  }
  if (dataset.maxobs < n && data_growobs(n - dataset.maxobs)) return false;
  dataset.N = n;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= n; ++i) {
    const uint64_t r = bench_xorshift(s);
    data_putnum(PAIR_G, i, (double)(1 + r % 1000));
    data_putnum(PAIR_X, i, (double)(bench_xorshift(s) >> 11) / 9007199254740992.0);
    data_putnum(PAIR_ID, i, i);
  }
  bench_map_order(n, true);
  pair_map.assign(dataset.map, dataset.map + dataset.tmaxobs);
  return true;
}

// The floor: the library's sort of the same two keys copied out with their
// map entries, as rows of 16 bytes; over the pool the rows are copied by
// ranges and 64 equal parts of them sorted side by side.
struct PairFloorRow {
  double x;
  int32_t g, map;
};
void pair_floor(std::vector<PairFloorRow> &rows) {
  const int32_t n = dataset.N;
  const bool pooled = pool_threads() > 1;
  (void)pool_for_each(n, pooled ? int64_t{1} << 16 : n, [&](int64_t, int64_t b, int64_t e) {
    for (int64_t i = b + 1; i <= e; ++i)
      rows[(size_t)i - 1] = {data_getnum(PAIR_X, (int)i), (int32_t)data_getnum(PAIR_G, (int)i), dataset.map[i - 1]};
    return 0;
  });
  const int64_t parts = pooled ? 64 : 1;
  (void)pool_for_each(parts, 1, [&](int64_t k, int64_t, int64_t) {
    std::sort(rows.begin() + k * n / parts, rows.begin() + (k + 1) * n / parts,
              [](const PairFloorRow &a, const PairFloorRow &b) { return a.g != b.g ? a.g < b.g : a.x < b.x; });
    return 0;
  });
  benchmark::DoNotOptimize(rows.data());
}

// args: observations, threads (0: the default).  Counters: ns per
// observation of sort g x and of the floor, and "ratio" = sort / floor.
void BM_SortTwoKeys(benchmark::State &state) {
  const int32_t n = (int32_t)state.range(0);
  BenchThreads threads(state.range(1));
  state.counters["threads"] = BenchThreads::count();
  if (!pair_ready(n)) return state.SkipWithError("no data area");
  const int keys[] = {PAIR_G, PAIR_X};
  std::vector<PairFloorRow> rows((size_t)n);
  double best_sort = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    memcpy(dataset.map, pair_map.data(), pair_map.size() * sizeof(int32_t));
    var_table.sort_list[0] = 0;
    int rc = 0;
    best_sort = std::min(best_sort, bench_seconds([&] { rc = sort_cmd_stable(keys, 2, 1, n, false); }));
    if (rc) return state.SkipWithError("sort failed");
    memcpy(dataset.map, pair_map.data(), pair_map.size() * sizeof(int32_t));
    best_floor = std::min(best_floor, bench_seconds([&] { pair_floor(rows); }));
  }
  state.counters["ns_per_obs"] = best_sort * 1e9 / n;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / n;
  state.counters["ratio"] = best_sort / best_floor;
}

}  // namespace

BENCHMARK(BM_SortTwoKeys)
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1000000, 10000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Sort)
    ->ArgNames({"kind", "stable", "n", "threads"})
    ->ArgsProduct({{RANDOM, TEN_VALUES, SORTED, REVERSED, CONSTANT, STR20}, {0, 1}, {1000000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Sort)
    ->ArgNames({"kind", "stable", "n", "threads"})
    ->ArgsProduct({{RANDOM, TEN_VALUES, SORTED, REVERSED, CONSTANT, STR20}, {0, 1}, {10000000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Sort)
    ->ArgNames({"kind", "stable", "n", "threads"})
    ->ArgsProduct({{RANDOM, TEN_VALUES, SORTED, STR20}, {0}, {1000000, 10000000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SortSmallStack)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortSmallRange)
    ->ArgNames({"key", "threads"})
    ->ArgsProduct({{SMALL_B, SMALL_L}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
