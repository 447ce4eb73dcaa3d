// _merge and append of 10^6 sorted observations from a saved file, run
// through the dispatcher with their output discarded.  The floor is one
// sequential read of the using file in blocks; "ratio" is command / floor.
// "rss_growth_kb" is how much the peak resident size grew over the runs
// beyond the data area's own records: the using file is streamed, so it
// stays near zero whatever the file's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr uint32_t MEMORY = 200u << 20;

std::string dir;

int exec(const std::string &line) { return bench_exec(line); }

// k = 1..OBS sorted and a double named value, saved as name.dta.
bool save_sorted(const char *name, const char *value, uint64_t seed) {
  data_clear(true);
  if (var_add("k", TYPE_LONG) || var_add(value, TYPE_DOUBLE) || data_growobs(OBS)) return false;
  dataset.N = OBS;
  for (int32_t i = 1; i <= OBS; ++i) {
    data_putnum(1, i, i);
    data_putnum(2, i, (double)(bench_xorshift(seed) >> 11));
  }
  return exec("sort k") == 0 && exec("save " + dir + "/" + name + ", replace") == 0;
}

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY)) return false;
  const char *t = getenv("TMPDIR");
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-merge-XXXXXX";
  std::vector<char> b(tmpl.begin(), tmpl.end());
  b.push_back(0);
  if (!mkdtemp(b.data())) return false;
  dir = b.data();
  atexit([] {
    unlink((dir + "/m.dta").c_str());
    unlink((dir + "/u.dta").c_str());
    rmdir(dir.c_str());
  });
  if (!save_sorted("m", "x", BENCH_SEED) || !save_sorted("u", "y", BENCH_SEED + 1)) return false;
  state = 1;
  return true;
}

// One sequential pass over the using file, as the floor of both commands.
void read_using() {
  const int fd = open((dir + "/u.dta").c_str(), O_RDONLY);
  static std::vector<char> block(24000);
  while (read(fd, block.data(), block.size()) > 0) benchmark::DoNotOptimize(block.data());
  close(fd);
}

// command is the line with "@" standing for the folder of the files.
void run(benchmark::State &state, std::string command) {
  if (!ready()) return state.SkipWithError("no data area");
  command.replace(command.find('@'), 1, dir);
  double best = 1e300, best_floor = 1e300;
  long before = -1, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (exec("use " + dir + "/m, clear")) return state.SkipWithError("use failed");
    // The master's own records are touched before the peak is taken, and
    // the bytes a command adds to the records (new observations, wider
    // records) are counted apart.
    if (before < 0) before = bench_peak_rss_kb();
    const int64_t bytes0 = (int64_t)dataset.N * dataset.width;
    state.ResumeTiming();
    int rc = 0;
    best = std::min(best, bench_seconds([&] { rc = exec(command); }));
    if (rc) return state.SkipWithError(("the command failed, rc " + std::to_string(rc)).c_str());
    state.PauseTiming();
    records = std::max(records, (long)(((int64_t)dataset.N * dataset.width - bytes0) / 1024));
    state.ResumeTiming();
    best_floor = std::min(best_floor, bench_seconds(read_using));
  }
  state.counters["command_ms"] = best * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best / best_floor;
  state.counters["rss_growth_kb"] = (double)std::max(0L, bench_peak_rss_kb() - before - records);
}

void BM_MergeByKey(benchmark::State &state) { run(state, "_merge k using @/u"); }
void BM_MergeByObservation(benchmark::State &state) { run(state, "_merge using @/u"); }
void BM_Append(benchmark::State &state) { run(state, "append using @/u"); }

BENCHMARK(BM_MergeByKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeByObservation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
