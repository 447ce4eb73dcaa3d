// The index sorts and the commands that use them, over copied rows (as the
// engine sorts them) and over the index itself (as when the rows cannot be
// had, sort_key_rows_max 0: the way every index sort ran before the rows).
//
// BM_SumDetail: `quietly summarize r, detail` over n distinct doubles (r)
// or a key of 977 values (k977), at one thread and at the pool's default,
// beside the data sort `sort` of the same variable on the same data (the
// order put back before every run).  Counters: ns per observation of each,
// "ratio" = summarize / sort, and "in_place_ratio" = summarize with the
// index sorted in place / summarize over rows (the speed-up).
// bench/indexsort_vs_r.sh sets the one-thread times against R's sort and
// quantile(type = 2), mean and var of the same values.
//
// BM_Caller: each command that sorts an index, over rows and in place;
// "ratio" = rows / in place (below 1: faster now).  The commands that do
// not reach the index sorts (percentiles, quantile regression, robust and
// survey variances, lowess, encode: they sort values of their own) show a
// ratio near 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/sortcmd.h"
#include "engine/core/sortlist.h"
#include "engine/core/variables.h"

namespace {

// The variables, in this order.
enum { R = 1, K977, X, Y, G, B, S, ID, V, NVARS = V };

int32_t made_n = 0;

// n observations: id 1..n, r uniform, k977 of 977 values, x and y normal-ish with
// y = x + noise, g groups of ten with one positive b each, s a text of 1000
// values; false when anything is refused.
bool data_ready(int32_t n) {
  if (made_n == n) return true;
  made_n = 0;
  if (!bench_engine(2400u * 1024 * 1024)) return false;  // 10^7 records of 200 bytes
  data_clear(true);
  const std::pair<const char *, int> vars[] = {{"r", TYPE_DOUBLE}, {"k977", TYPE_DOUBLE}, {"x", TYPE_DOUBLE},
                                               {"y", TYPE_DOUBLE}, {"g", TYPE_LONG},      {"b", TYPE_BYTE},
                                               {"s", 8},           {"id", TYPE_LONG},   {"v", TYPE_DOUBLE}};
  for (auto [name, type] : vars)
    if (var_add(name, type)) return false;
  if (data_growobs(n)) return false;
  dataset.N = n;
  uint64_t st = BENCH_SEED;
  auto unif = [&st] { return (double)(bench_xorshift(st) >> 11) / 9007199254740992.0; };
  char text[9];
  for (int32_t i = 1; i <= n; ++i) {
    data_putnum(R, i, unif());
    data_putnum(K977, i, (double)(bench_xorshift(st) % 977));
    const double x = unif() + unif() + unif() - 1.5;
    data_putnum(X, i, x);
    data_putnum(Y, i, x + unif() - 0.5);
    data_putlong(G, i, (i - 1) / 10 + 1);
    data_putnum(B, i, (i - 1) % 10 == (int32_t)(bench_xorshift(st) % 10) ? 1 : 0);
    snprintf(text, sizeof text, "t%05d", (int)(bench_xorshift(st) % 1000));
    data_putstr(S, i, text);
    data_putlong(ID, i, i);
    data_putnum(V, i, sys_missing);
  }
  // Every group has exactly one positive.
  for (int32_t s = 1; s <= n; s += 10) {
    int pos = 0;
    for (int32_t i = s; i < s + 10 && i <= n; ++i) pos += data_getnum(B, i) != 0;
    if (pos != 1) {
      for (int32_t i = s; i < s + 10 && i <= n; ++i) data_putnum(B, i, i == s ? 1 : 0);
    }
  }
  made_n = n;
  return true;
}

// The observations in the order data_ready made them (the data sort, and
// the gather after it, may have moved them), the sort list empty.
void order_back() {
  if (bench_exec("sort id") == 0) var_table.sort_list[0] = 0;
}

double run_once(const std::string &cmd, bool in_place, int &rc) {
  const int64_t saved = sort_key_rows_max;
  if (in_place) sort_key_rows_max = 0;
  order_back();
  const double t = bench_seconds([&] { rc = bench_exec(cmd); });
  sort_key_rows_max = saved;
  return t;
}

// args: observations, 0 r / 1 k977, threads (0: the default).
void BM_SumDetail(benchmark::State &state) {
  const int32_t n = (int32_t)state.range(0);
  const char *var = state.range(1) ? "k977" : "r";
  BenchThreads threads(state.range(2));
  if (!data_ready(n)) return state.SkipWithError("no room for the data");
  const std::string cmd = std::string("quietly summarize ") + var + ", detail";
  const std::string floor = std::string("sort ") + var;
  double best = 1e300, best_floor = 1e300, best_in_place = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best = std::min(best, run_once(cmd, false, rc));
    if (rc) return state.SkipWithError("summarize failed");
    best_floor = std::min(best_floor, run_once(floor, false, rc));
    if (rc) return state.SkipWithError("sort failed");
    best_in_place = std::min(best_in_place, run_once(cmd, true, rc));
    if (rc) return state.SkipWithError("summarize in place failed");
  }
  order_back();
  state.counters["threads"] = BenchThreads::count();
  state.counters["cpu_s"] = best;
  state.counters["ns_per_obs"] = best * 1e9 / n;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / n;
  state.counters["ratio"] = best / best_floor;
  state.counters["in_place_ratio"] = best_in_place / best;
}
// The largest first: the data area is laid out for it.
BENCHMARK(BM_SumDetail)
    ->ArgNames({"n", "k977", "threads"})
    ->Args({10000000, 0, 1})
    ->Args({10000000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SumDetail)
    ->ArgNames({"n", "k977", "threads"})
    ->Args({500000, 0, 1})
    ->Args({1000000, 0, 1})
    ->Args({2000000, 0, 1})
    ->Args({2000000, 0, 0})
    ->Args({500000, 1, 1})
    ->Args({1000000, 1, 1})
    ->Args({2000000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

struct Caller {
  const char *name;
  const char *cmd;
  // Run before each, untimed: drops what the last run made, puts back the
  // centres kmeans starts from.
  std::vector<const char *> before;
};
constexpr const char *CENTRES_X = "replace x = (_N - _n) / 5 - 0.4 if _n > _N - 5";
constexpr const char *CENTRES_Y = "replace y = (_N - _n) / 4 - 0.4 if _n > _N - 5";
const Caller callers[] = {
    {"summarize x y, detail", "quietly summarize x y, detail", {}},
    {"_pctile", "_pctile r, p(1 10 50 90 99)", {}},
    {"_qreg", "quietly _qreg y x", {}},
    {"_regress, robust", "quietly _regress y x, robust", {}},
    {"_svy", "quietly _svy x [pw=k977], strata(b)", {}},
    {"_clogit", "quietly _clogit b x, group(g)", {}},
    // The last 5 observations hold the centres; the groups of 200,000
    // observations take tens of passes.
    {"_cluster kmeans", "_cluster x y if _n <= 200000, L2 kmeans(5) generate(cg) means",
     {"capture drop cg", CENTRES_X, CENTRES_Y}},
    {"_cluster kmedians", "_cluster x y if _n <= 200000, L1 kmeans(5) generate(cg) medians",
     {"capture drop cg", CENTRES_X, CENTRES_Y}},
    {"_LOWESS", "quietly _LOWESS y x in 1/20000, lowess(v) bwidth(0.05)", {"replace v = ."}},
    {"encode", "encode s, generate(e)", {"capture drop e", "capture label drop e"}},
    {"serset sort()", "serset create x y, sort(x)", {"serset clear"}},
    {"graph7 sort", "graph7 y x, connect(l) sort saving(bench_indexsort_g7, replace)", {}},
};

// args: the caller, observations.
void BM_Caller(benchmark::State &state) {
  const Caller &c = callers[state.range(0)];
  const int32_t n = (int32_t)state.range(1);
  state.SetLabel(c.name);
  if (!data_ready(n)) return state.SkipWithError("no room for the data");
  double best = 1e300, best_in_place = 1e300;
  auto before = [&c] {
    for (const char *line : c.before) (void)bench_exec(line);
  };
  for (auto _ : state) {
    int rc = 0;
    before();
    best = std::min(best, run_once(c.cmd, false, rc));
    if (rc) return state.SkipWithError((std::string("failed: ") + c.cmd).c_str());
    before();
    best_in_place = std::min(best_in_place, run_once(c.cmd, true, rc));
    if (rc) return state.SkipWithError((std::string("failed in place: ") + c.cmd).c_str());
  }
  before();
  order_back();
  state.counters["s"] = best;
  state.counters["in_place_s"] = best_in_place;
  state.counters["ratio"] = best / best_in_place;
}
BENCHMARK(BM_Caller)
    ->ArgNames({"caller", "n"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, (int)std::size(callers) - 1, 1), {1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
