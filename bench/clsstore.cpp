// Cost of the class store's two hot paths against their floors: finding a
// top-level name among 100,000 (beside a std::unordered_map lookup of the
// same names), and storing 10^6 ascending array indices (beside
// std::vector::push_back with the count updates the store makes).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"

namespace {

constexpr int NNAMES = 100000;
constexpr int32_t NPUT = 1000000;

// Freed memory stays with the process and blocks of up to 32 MB come from
// the heap, so that neither side of a ratio pays for fresh pages that the
// other found left over by the benchmark before it: the vector's growth
// costs 1.5 ms warm and 8 ms when every iteration faults its pages in.
const bool warm_heap = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

// The names in a scattered order for the lookups.
const std::vector<std::string> &names() {
  static std::vector<std::string> v = [] {
    std::vector<std::string> n;
    for (int i = 0; i < NNAMES; ++i) n.push_back("obj" + std::to_string(i));
    uint64_t s = 88172645463325252ull;
    for (int i = NNAMES - 1; i > 0; --i) {
      s ^= s << 13;
      s ^= s >> 7;
      s ^= s << 17;
      std::swap(n[i], n[s % (uint64_t)(i + 1)]);
    }
    return n;
  }();
  return v;
}

void BM_cls_find_name(benchmark::State &state) {
  (void)cls_reset();
  for (const std::string &n : names()) {
    cls_key k;
    (void)cls_new_double(&k, n.c_str(), 1);
  }
  size_t i = 0;
  for (auto _ : state) {
    cls_key k;
    benchmark::DoNotOptimize(cls_find_name(names()[i].c_str(), nullptr, nullptr, &k));
    if (++i == names().size()) i = 0;
  }
  cls_free_all();
}
BENCHMARK(BM_cls_find_name);

void BM_floor_unordered_map_find(benchmark::State &state) {
  std::unordered_map<std::string, uint32_t> m;
  uint32_t key = 1;
  for (const std::string &n : names()) m.emplace(n, key++);
  size_t i = 0;
  for (auto _ : state) {
    auto it = m.find(names()[i].c_str());
    benchmark::DoNotOptimize(it);
    if (++i == names().size()) i = 0;
  }
}
BENCHMARK(BM_floor_unordered_map_find);

void BM_cls_array_put(benchmark::State &state) {
  (void)cls_reset();
  cls_key e;
  (void)cls_new_double(&e, nullptr, 1);
  cls_incref(e);
  for (auto _ : state) {
    cls_key a;
    (void)cls_array_new(&a, nullptr, CLS_FANOUT);
    for (int32_t i = 0; i < NPUT; ++i) (void)cls_array_put(a, i, e);
    state.PauseTiming();
    (void)cls_array_free(a);
    state.ResumeTiming();
  }
  cls_free_all();
}
BENCHMARK(BM_cls_array_put)->Unit(benchmark::kMillisecond);

// The floor's loop is a handful of instructions whose speed depends on
// where it falls against the fetch boundaries (0.7 against 1.1 ms by
// layout alone): the function starts on a cache line, so that the loop
// falls in the same place whatever the code before it.  The element's
// count and the highest index are kept in memory, as the store keeps them
// in the element's item and the array's record: a plain local would be
// folded out of the loop by the compiler, leaving push_back alone.  The
// empty statement makes each turn's count raise and highest store happen
// in memory and costs no instruction.
struct FloorCounts {
  int32_t count;
  int32_t highest;
};
[[gnu::aligned(64)]] void BM_floor_vector_push_back(benchmark::State &state) {
  auto *c = new FloorCounts{0, -1};
  for (auto _ : state) {
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < NPUT; ++i) {
      ++c->count;
      v.push_back(7);
      c->highest = i;
      asm volatile("" : "+m"(c->count), "+m"(c->highest));
    }
    benchmark::DoNotOptimize(v.data());
  }
  benchmark::DoNotOptimize(c->count);
  delete c;
}
BENCHMARK(BM_floor_vector_push_back)->Unit(benchmark::kMillisecond);

}  // namespace
