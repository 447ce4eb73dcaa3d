// The file commands that run on the worker pool, each at one thread and at
// the default count (arg threads 0), on 10^6 observations of the side-by-side
// workload's 13 columns (a long id, ten doubles, an int and a byte), sorted
// so that the records are scattered: outsheet and outfile against the same
// bytes written in blocks of 1 MiB, flushed and renamed, as the commands
// make their files; save against the same for its bytes; use of the saved
// file into the wider records of the data area, and append of it, each
// against one read of the file in blocks.  "ratio" is command / floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/text_files.h"
#include "engine/core/workpool.h"

namespace {

constexpr int ROWS = 1000000;
constexpr uint32_t MEMORY = 800u << 20;

std::string stem;  // the files' names without their extensions

// The workload's columns, sorted so that the records are scattered.
bool make_data() { return bench_workload_data() && bench_exec("sort g1000 x2") == 0; }

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY)) return false;
  stem = bench_text_path("threads-io");
  if (!make_data() || bench_exec("save " + stem + ", replace") != 0) return false;
  atexit([] {
    for (const char *ext : {".dta", ".csv", ".raw", ".floor", "-saved.dta"}) unlink((stem + ext).c_str());
  });
  state = 1;
  return true;
}

std::vector<char> file_bytes(const std::string &path) {
  std::vector<char> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::vector<char> block(1 << 20);
  for (size_t n; (n = fread(block.data(), 1, block.size(), f)) > 0;) bytes.insert(bytes.end(), block.data(), block.data() + n);
  fclose(f);
  return bytes;
}

// The floor of a writer: bytes into a new file in blocks of 1 MiB, flushed
// to the disk and renamed over the old one.
void write_floor(const std::vector<char> &bytes) {
  const std::string tmp = stem + ".floor.new";
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (size_t at = 0; at < bytes.size(); at += 1 << 20) {
    const size_t n = std::min(bytes.size() - at, size_t(1) << 20);
    if (write(fd, bytes.data() + at, n) != (ssize_t)n) break;
  }
  (void)fsync(fd);
  close(fd);
  (void)rename(tmp.c_str(), (stem + ".floor").c_str());
}

// The floor of a reader: the file read once in blocks of 1 MiB.
void read_floor(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY);
  static std::vector<char> block(1 << 20);
  while (read(fd, block.data(), block.size()) > 0) benchmark::DoNotOptimize(block.data());
  close(fd);
}

// The command (after setup, untimed) against the floor, at the thread
// count of the benchmark's argument.
template <class Setup, class Floor>
void compare(benchmark::State &state, const std::string &command, Setup setup, Floor floor) {
  if (!ready()) return state.SkipWithError("no data area or data");
  pool_set_threads((int)state.range(0));
  double best = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    if (!setup()) return state.SkipWithError("the setup failed");
    int rc = 0;
    best = std::min(best, bench_seconds([&] { rc = bench_exec(command); }));
    if (rc != 0) return state.SkipWithError(("the command failed, rc " + std::to_string(rc)).c_str());
    best_floor = std::min(best_floor, bench_seconds(floor));
  }
  pool_set_threads(0);
  state.counters["threads"] = state.range(0) ? (double)state.range(0) : (double)pool_threads();
  state.counters["command_ms"] = best * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best / best_floor;
  state.counters["rows_per_s"] = ROWS / best;
}

// A text writer: its own file read back once for the floor's bytes.
void text_writer(benchmark::State &state, const std::string &command, const std::string &file) {
  if (!make_data() || bench_exec(command) != 0) return state.SkipWithError("the command failed");
  const std::vector<char> bytes = file_bytes(file);
  compare(state, command, [] { return true; }, [&] { write_floor(bytes); });
}

// Each names its files only once ready() has made their stem.
void BM_Outsheet(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  text_writer(state, "outsheet using " + stem + ".csv, comma replace", stem + ".csv");
}

void BM_Outfile(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  text_writer(state, "outfile id x1 x2 g1000 using " + stem + ".raw, comma replace", stem + ".raw");
}

void BM_Save(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  const std::string saved = stem + "-saved.dta";
  if (!make_data() || bench_exec("save " + saved + ", replace") != 0) return state.SkipWithError("the save failed");
  const std::vector<char> bytes = file_bytes(saved);
  compare(state, "save " + saved + ", replace", [] { return true; }, [&] { write_floor(bytes); });
}

void BM_Use(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  compare(state, "use " + stem + ", clear", [] { return true; }, [] { read_floor(stem + ".dta"); });
}

void BM_Append(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  compare(
      state, "append using " + stem, [] { return bench_exec("use " + stem + ", clear") == 0; },
      [] { read_floor(stem + ".dta"); });
}

}  // namespace

BENCHMARK(BM_Outsheet)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Outfile)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Save)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Use)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Append)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
