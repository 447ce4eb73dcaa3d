// Transport files: the IBM float conversion each way (per call, no
// allocation), and fdasave and fdause of 10^6 observations of 10 doubles
// through the dispatcher beside save and use of the same data (counter
// "ratio" = transport command / dataset-file command; the floor is 3), with
// the growth of the peak resident size across fdause ("rss_rise_kb", which
// should stay a constant beyond the data area).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interchange/xport/ibmfloat.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr int NVAR = 10;
constexpr uint32_t MEMORY = 200u << 20;

std::string dir;

int exec(const std::string &line) { return bench_exec(line); }

bool fill() {
  data_clear(true);
  for (int j = 1; j <= NVAR; ++j) {
    std::string name = "x" + std::to_string(j);
    if (var_add(name.c_str(), TYPE_DOUBLE)) return false;
  }
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i)
    for (int j = 1; j <= NVAR; ++j)
      data_putnum(j, i, (double)(bench_xorshift(s) >> 11) / 9007199254740992.0 * 1000.0);
  return true;
}

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY) || !fill()) return false;
  const char *t = getenv("TMPDIR");
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-xport-XXXXXX";
  std::vector<char> b(tmpl.begin(), tmpl.end());
  b.push_back(0);
  if (!mkdtemp(b.data())) return false;
  dir = b.data();
  atexit([] {
    for (const char *f : {"/t.xpt", "/t.dta"}) unlink((dir + f).c_str());
    rmdir(dir.c_str());
  });
  state = 1;
  return true;
}

// Seconds of one run of the line; -1 when it fails.
double seconds(const std::string &line) {
  int rc = 0;
  const double t = bench_seconds([&] { rc = exec(line); });
  return rc ? -1 : t;
}

void BM_FpToIbm(benchmark::State &state) {
  unsigned char in[8], out[8];
  double x = 0.1;
  const int64_t allocs = heap_allocations;
  for (auto _ : state) {
    memcpy(in, &x, 8);
    benchmark::DoNotOptimize(fp_convert(in, FP_NATIVE, out, FP_IBM));
    benchmark::DoNotOptimize(out);
    x += 1.0;
  }
  if (heap_allocations != allocs) state.SkipWithError("the conversion allocated");
}

void BM_FpFromIbm(benchmark::State &state) {
  unsigned char in[8] = {0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}, out[8];
  const int64_t allocs = heap_allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fp_convert(in, FP_IBM, out, FP_NATIVE));
    benchmark::DoNotOptimize(out);
    ++in[7];
  }
  if (heap_allocations != allocs) state.SkipWithError("the conversion allocated");
}

void BM_FdaSave(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no engine");
  double best = 1e9, floor = 1e9;
  for (auto _ : state) {
    unlink((dir + "/t.xpt").c_str());
    const double a = seconds("fdasave " + dir + "/t.xpt");
    const double b = seconds("save " + dir + "/t.dta, replace");
    if (a < 0 || b < 0) return state.SkipWithError("a command failed");
    best = std::min(best, a);
    floor = std::min(floor, b);
  }
  state.counters["fdasave_s"] = best;
  state.counters["save_s"] = floor;
  state.counters["ratio"] = best / floor;
}

void BM_FdaUse(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no engine");
  unlink((dir + "/t.xpt").c_str());
  if (exec("fdasave " + dir + "/t.xpt") || exec("save " + dir + "/t.dta, replace"))
    return state.SkipWithError("the files were not written");
  double best = 1e9, floor = 1e9;
  const long rss0 = bench_peak_rss_kb();
  for (auto _ : state) {
    const double a = seconds("fdause " + dir + "/t.xpt, clear");
    if (dataset.N != OBS || var_table.count != NVAR) return state.SkipWithError("not loaded whole");
    const double b = seconds("use " + dir + "/t.dta, clear");
    if (a < 0 || b < 0) return state.SkipWithError("a command failed");
    best = std::min(best, a);
    floor = std::min(floor, b);
  }
  state.counters["fdause_s"] = best;
  state.counters["use_s"] = floor;
  state.counters["ratio"] = best / floor;
  state.counters["rss_rise_kb"] = (double)(bench_peak_rss_kb() - rss0);
}

}  // namespace

BENCHMARK(BM_FpToIbm)->Iterations(100000000);
BENCHMARK(BM_FpFromIbm)->Iterations(100000000);
BENCHMARK(BM_FdaSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FdaUse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
