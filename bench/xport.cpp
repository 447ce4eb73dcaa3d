// Transport files: the IBM float conversion each way (per call, no
// allocation), and fdasave and fdause of 10^6 observations of 10 doubles
// through the dispatcher beside save and use of the same data (counter
// "ratio" = transport command / dataset-file command by the clock, and
// "cpu_ratio" the same by the processor time of the process, which a busy
// machine disturbs less; the floor is 3), with the growth of the peak resident size across fdause ("rss_rise_kb", which
// should stay a constant beyond the data area).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

double cpu_now() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// Seconds of one run of the line by the clock and by the processor; -1
// when it fails.
struct Timing {
  double wall, cpu;
};
Timing seconds(const std::string &line) {
  int rc = 0;
  const double c0 = cpu_now();
  const double t = bench_seconds([&] { rc = exec(line); });
  const double c = cpu_now() - c0;
  return rc ? Timing{-1, -1} : Timing{t, c};
}

// The best of the runs of a command and of its floor, both ways.
struct Best {
  Timing cmd{1e9, 1e9}, floor{1e9, 1e9};
  void add(Timing a, Timing b) {
    cmd = {std::min(cmd.wall, a.wall), std::min(cmd.cpu, a.cpu)};
    floor = {std::min(floor.wall, b.wall), std::min(floor.cpu, b.cpu)};
  }
  void post(benchmark::State &state, const char *cmd_name, const char *floor_name) const {
    state.counters[std::string(cmd_name) + "_s"] = cmd.wall;
    state.counters[std::string(floor_name) + "_s"] = floor.wall;
    state.counters[std::string(cmd_name) + "_cpu_s"] = cmd.cpu;
    state.counters[std::string(floor_name) + "_cpu_s"] = floor.cpu;
    state.counters["ratio"] = cmd.wall / floor.wall;
    state.counters["cpu_ratio"] = cmd.cpu / floor.cpu;
  }
};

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
  // The input changes as a whole word (a byte stored into it would stall
  // the next 8-byte load), its top fraction nibble running through all
  // sixteen values so that every shift is met.
  unsigned char in[8], out[8];
  uint64_t w = UINT64_C(0x401999999999999A);
  const int64_t allocs = heap_allocations;
  for (auto _ : state) {
    const uint64_t be = __builtin_bswap64(w);
    memcpy(in, &be, 8);
    benchmark::DoNotOptimize(fp_convert(in, FP_IBM, out, FP_NATIVE));
    benchmark::DoNotOptimize(out);
    w += UINT64_C(0x0010000000000001);
  }
  if (heap_allocations != allocs) state.SkipWithError("the conversion allocated");
}

void BM_FdaSave(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no engine");
  Best best;
  for (auto _ : state) {
    unlink((dir + "/t.xpt").c_str());
    const Timing a = seconds("fdasave " + dir + "/t.xpt");
    const Timing b = seconds("save " + dir + "/t.dta, replace");
    if (a.wall < 0 || b.wall < 0) return state.SkipWithError("a command failed");
    best.add(a, b);
  }
  best.post(state, "fdasave", "save");
}

void BM_FdaUse(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no engine");
  unlink((dir + "/t.xpt").c_str());
  if (exec("fdasave " + dir + "/t.xpt") || exec("save " + dir + "/t.dta, replace"))
    return state.SkipWithError("the files were not written");
  Best best;
  const long rss0 = bench_peak_rss_kb();
  for (auto _ : state) {
    const Timing a = seconds("fdause " + dir + "/t.xpt, clear");
    if (dataset.N != OBS || var_table.count != NVAR) return state.SkipWithError("not loaded whole");
    const Timing b = seconds("use " + dir + "/t.dta, clear");
    if (a.wall < 0 || b.wall < 0) return state.SkipWithError("a command failed");
    best.add(a, b);
  }
  best.post(state, "fdause", "use");
  state.counters["rss_rise_kb"] = (double)(bench_peak_rss_kb() - rss0);
}

}  // namespace

BENCHMARK(BM_FpToIbm)->Iterations(100000000);
BENCHMARK(BM_FpFromIbm)->Iterations(100000000);
BENCHMARK(BM_FdaSave)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FdaUse)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
