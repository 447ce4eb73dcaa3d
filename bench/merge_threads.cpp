// _merge on the worker pool, at one thread and at the default count (arg
// threads 0), on the side-by-side workload's two merges at 10^6
// observations: m:1 on a key of 1,000 values against a file of one record
// per key, and 1:1 on the observation's id against a file of one record per
// id, each adding one double variable.  The floor makes what the command
// must: the using file read once (in ranges at their offsets, on as many
// threads) and, for every master observation, the new variable's cell and
// the _merge code written, in ranges.  "ratio" is command / floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "bench/text_files.h"
#include "engine/core/cells.h"
#include "engine/core/workpool.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr uint32_t MEMORY = 600u << 20;

std::string stem;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY)) return false;
  stem = bench_text_path("merge-threads");
  if (!bench_workload_data(false)) return false;
  if (bench_exec("save " + stem + "-master, replace") || bench_exec("keep g1000") || bench_exec("sort g1000") ||
      bench_exec("by g1000: keep if _n == 1") || bench_exec("generate double gm = g1000 / 7") ||
      bench_exec("save " + stem + "-keys, replace") || bench_exec("use " + stem + "-master, clear") ||
      bench_exec("keep id") || bench_exec("generate double w = id / 3") || bench_exec("sort id") ||
      bench_exec("save " + stem + "-ids, replace"))
    return false;
  atexit([] {
    for (const char *end : {"-master.dta", "-keys.dta", "-ids.dta"}) unlink((stem + end).c_str());
  });
  state = 1;
  return true;
}

// The using file read once, in ranges of 256 KiB at their offsets; then a
// double and a byte written into every master observation's record.
void merge_floor(const std::string &file) {
  const int fd = open(file.c_str(), O_RDONLY);
  const off_t size = lseek(fd, 0, SEEK_END);
  constexpr int64_t RANGE = 256 << 10;
  std::vector<std::vector<char>> buffers((size_t)pool_threads(), std::vector<char>(RANGE));
  pool_for_whole(size, RANGE, [&](int64_t, int64_t b, int64_t e) {
    std::vector<char> &buf = buffers[(size_t)pool_worker()];
    if (pread(fd, buf.data(), (size_t)(e - b), b) < 0) return 0;
    benchmark::DoNotOptimize(buf.data());
    return 0;
  });
  close(fd);
  // The cells of the variable the merge added and of _merge, the last two.
  const size_t cell = (size_t)var_table.offsets[var_table.count - 2],
               code = (size_t)var_table.offsets[var_table.count - 1];
  pool_for_whole(OBS, 16384, [&](int64_t, int64_t b, int64_t e) {
    for (int64_t i = b; i < e; ++i) {
      unsigned char *rec = data_recordptr((int32_t)i + 1);
      const double x = (double)i / 7;
      memcpy(rec + cell, &x, 8);
      rec[code] = 3;
    }
    return 0;
  });
}

void compare(benchmark::State &state, const std::string &sort, const std::string &command, const std::string &file) {
  if (!ready()) return state.SkipWithError("no data area or data");
  pool_set_threads((int)state.range(0));
  double best = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    if (bench_exec("use " + stem + "-master, clear") || bench_exec(sort))
      return state.SkipWithError("the setup failed");
    int rc = 0;
    best = std::min(best, bench_seconds([&] { rc = bench_exec(command); }));
    if (rc != 0) return state.SkipWithError(("the command failed, rc " + std::to_string(rc)).c_str());
    best_floor = std::min(best_floor, bench_seconds([&] { merge_floor(file); }));
  }
  pool_set_threads(0);
  state.counters["threads"] = state.range(0) ? (double)state.range(0) : (double)pool_threads();
  state.counters["command_ms"] = best * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best / best_floor;
}

void BM_MergeManyToOne(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  compare(state, "sort g1000", "_merge g1000 using " + stem + "-keys", stem + "-keys.dta");
}

void BM_MergeOneToOne(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  compare(state, "sort id", "_merge id using " + stem + "-ids", stem + "-ids.dta");
}

}  // namespace

BENCHMARK(BM_MergeManyToOne)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MergeOneToOne)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
