// Fisher's exact test by the network algorithm on sparse tables of n rows,
// n = 20, 40 and 80: an id by binary table (every row one observation in
// one of two columns, the table behind `tabulate id yr, exact`) and an
// r x 3 table of small cells.  Each is timed beside its floor, the same
// shape at n = 20.  Counters: seconds, the nodes expanded, the distinct
// columns visited and the past paths made, and "ratio" = time / floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/data_area.h"
#include "engine/multivar/fexact.h"

namespace {

constexpr int STRIDE = 21;

// The table of n rows and k columns, margins included, in the test's layout.
std::vector<int64_t> sparse_table(int n, int k) {
  std::vector<int64_t> t((size_t)(n + 1) * STRIDE, 0);
  uint64_t s = BENCH_SEED + (uint64_t)n;
  for (int i = 0; i < n; ++i) {
    int64_t *row = &t[(size_t)i * STRIDE];
    if (k == 2) {
      // id by binary: the row's one observation in column 0 or 1
      row[bench_xorshift(s) % 2] = 1;
      continue;
    }
    // r x 3: each cell 1 with chance 1/3, else 0; no row empty
    while (row[0] + row[1] + row[2] == 0)
      for (int j = 0; j < k; ++j) row[j] = bench_xorshift(s) % 3 == 0;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < k; ++j) {
      const int64_t x = t[(size_t)(i * STRIDE + j)];
      t[(size_t)(i * STRIDE + k)] += x;
      t[(size_t)(n * STRIDE + j)] += x;
      t[(size_t)(n * STRIDE + k)] += x;
    }
  return t;
}

// Seconds of one run of the network algorithm on a copy of the table.
double run(const std::vector<int64_t> &table, int n, int k, FexactWork *work, int *rc) {
  std::vector<int64_t> t = table;
  t.resize(std::max(t.size(), (size_t)STRIDE * STRIDE), 0);  // room to transpose
  return bench_seconds([&] { *rc = fexact_rxc(t.data(), n, k, 1000, true, work); });
}

void compare(benchmark::State &state, int k) {
  if (!bench_engine(0)) return state.SkipWithError("no engine");
  const int n = (int)state.range(0);
  const std::vector<int64_t> table = sparse_table(n, k), floor_table = sparse_table(20, k);
  double best = 1e300, best_floor = 1e300;
  FexactWork work, floor_work;
  for (auto _ : state) {
    int rc = 0;
    best = std::min(best, run(table, n, k, &work, &rc));
    if (rc) return state.SkipWithError("the test failed");
    best_floor = std::min(best_floor, run(floor_table, 20, k, &floor_work, &rc));
    if (rc) return state.SkipWithError("the floor failed");
  }
  state.counters["seconds"] = best;
  state.counters["floor_seconds"] = best_floor;
  state.counters["nodes"] = (double)work.nodes;
  state.counters["columns"] = (double)work.children;
  state.counters["paths"] = (double)work.paths;
  state.counters["ratio"] = best / best_floor;
}

void BM_FexactIdByBinary(benchmark::State &state) { compare(state, 2); }
void BM_FexactSparseRowsBy3(benchmark::State &state) { compare(state, 3); }

BENCHMARK(BM_FexactIdByBinary)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_FexactSparseRowsBy3)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
