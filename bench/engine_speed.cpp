// The data engine against the machine: 10^7 observations of two uniform
// doubles x1, x2 and a byte b of 100 levels; generate, replace, sort, save
// and use (of x1, x2, b and the generated z, 250 MB) run through the
// dispatcher with their output discarded, each beside a floor in plain C++
// over the same data area or file.  Every benchmark reports the best time
// of the command, the best time of its floor and their ratio (counter
// "ratio" = command / floor; "cpu_ratio" the same by processor time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

constexpr int32_t OBS = 10000000;
// The memory setting: room for the records of x1, x2, b and z with a little
// to spare (records of 30 bytes), as a user sets it for such a dataset.
constexpr uint32_t MEMORY = 400u << 20;
constexpr size_t BLOCK = 1 << 20;  // the floors' transfer size
enum { X1 = 1, X2 = 2, B = 3 };

std::vector<int32_t> first_map;  // the random order every sort starts from
std::string dir, file;           // the folder of the saved file and its name

bool engine_ready() {
  static int state = 0;  // 0 not tried, 1 ready, -1 refused
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY)) return false;
  data_clear(true);
  if (var_add("x1", TYPE_DOUBLE) || var_add("x2", TYPE_DOUBLE) || var_add("b", TYPE_BYTE) ||
      data_growobs(OBS))
    return false;
  dataset.N = OBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i) {
    // Uniform on (-1, 1) for x2, so that abs() has work; distinct in practice.
    data_putnum(X1, i, (double)(bench_xorshift(s) >> 11) / 9007199254740992.0);
    data_putnum(X2, i, 2.0 * (double)(bench_xorshift(s) >> 11) / 9007199254740992.0 - 1.0);
    data_putnum(B, i, (double)(bench_xorshift(s) % 100));
  }
  first_map.assign(dataset.map, dataset.map + dataset.tmaxobs);
  const char *t = getenv("TMPDIR");
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-speed-XXXXXX";
  std::vector<char> b(tmpl.begin(), tmpl.end());
  b.push_back(0);
  if (!mkdtemp(b.data())) return false;
  dir = b.data();
  file = dir + "/big.dta";
  atexit([] {
    unlink(file.c_str());
    rmdir(dir.c_str());
  });
  state = 1;
  return true;
}

int exec(const std::string &line) { return bench_exec(line); }

// Runs prepare (untimed), the command, prepare_floor (untimed) and the floor
// once per iteration and reports the best of each and their ratio, by the
// clock ("ratio") and by the processor time of the thread ("cpu_ratio",
// which the other programs of a shared machine disturb less; a save's wait
// for the disk is not in it).  record_bytes is the data area's record width.
template <typename Prepare, typename Command, typename PrepareFloor, typename Floor>
void compare(benchmark::State &state, Prepare prepare, Command command, PrepareFloor prepare_floor,
             Floor floor) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  BenchTook best_cmd, best_floor;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    int rc = 0;
    best_cmd.keep_best(bench_time_of([&] { rc = command(); }));
    if (rc != 0) return state.SkipWithError("the command failed");
    state.PauseTiming();
    prepare_floor();
    state.ResumeTiming();
    best_floor.keep_best(bench_time_of(floor));
  }
  state.counters["command_ms"] = best_cmd.wall * 1e3;
  state.counters["floor_ms"] = best_floor.wall * 1e3;
  state.counters["ratio"] = best_cmd.wall / best_floor.wall;
  state.counters["cpu_ratio"] = best_cmd.cpu / best_floor.cpu;
  state.counters["proc_cpu_ratio"] = best_cmd.proc / best_floor.proc;
  state.counters["record_bytes"] = dataset.width;
}
template <typename Prepare, typename Command, typename Floor>
void compare(benchmark::State &state, Prepare prepare, Command command, Floor floor) {
  compare(state, prepare, command, prepare, floor);
}

unsigned char *cell(int v, int32_t i) { return data_cellptr(v, i); }

void putd(int v, int32_t i, double x) { memcpy(cell(v, i), &x, 8); }

// ---- generate and replace ---------------------------------------------------------

// The floor of both: one loop that reads the two cells of each record,
// computes f of them and stores the value in the cell of variable z.
template <typename F>
void floor_pass(int z, F f) {
  const int32_t o1 = var_table.offsets[X1 - 1], o2 = var_table.offsets[X2 - 1];
  const int32_t oz = var_table.offsets[z - 1];
  for (int32_t i = 1; i <= OBS; ++i) {
    unsigned char *r = data_recordptr(i);
    double a, b;
    memcpy(&a, r + o1, 8);
    memcpy(&b, r + o2, 8);
    const double v = f(a, b);
    memcpy(r + oz, &v, 8);
  }
}

void BM_Generate(benchmark::State &state) {
  compare(
      state,
      [] {
        if (var_index("z")) (void)exec("drop z");
      },
      [] { return exec("generate double z = 2*x1 + ln(abs(x2)+1)"); },
      // The floor stores into the cells of z.
      [] {},
      [] { floor_pass(var_index("z"), [](double a, double b) { return 2 * a + std::log(std::fabs(b) + 1); }); });
  if (var_index("z")) (void)exec("drop z");
}

void BM_Replace(benchmark::State &state) {
  int z = 0;
  compare(
      state,
      [&] {
        // z starts at 0 each time, so that every value changes.
        if (!z) {
          if (exec("generate double z = 0")) return;
          z = var_index("z");
        }
        for (int32_t i = 1; i <= OBS; ++i) putd(z, i, 0);
      },
      [&] { return exec("replace z = x1*x2"); },
      [&] { floor_pass(z, [](double a, double b) { return a * b; }); });
  if (var_index("z")) (void)exec("drop z");
}

// ---- sort ---------------------------------------------------------------------

void restore_order() {
  memcpy(dataset.map, first_map.data(), first_map.size() * sizeof(int32_t));
  var_table.sort_list[0] = 0;
}

void sort_against_std(benchmark::State &state, int v, const char *line) {
  std::vector<std::pair<double, int32_t>> pairs;
  compare(state, restore_order, [&] { return exec(line); },
          [&] {
            pairs.resize((size_t)OBS);
            for (int32_t i = 1; i <= OBS; ++i) pairs[(size_t)i - 1] = {data_getnum(v, i), i};
            std::sort(pairs.begin(), pairs.end());
            benchmark::DoNotOptimize(pairs.data());
          });
  restore_order();
}

void BM_SortX1(benchmark::State &state) { sort_against_std(state, X1, "sort x1"); }
void BM_SortB(benchmark::State &state) { sort_against_std(state, B, "sort b"); }

// ---- save and use -------------------------------------------------------------------

off_t file_size(const std::string &f) {
  struct stat st;
  return stat(f.c_str(), &st) == 0 ? st.st_size : 0;
}

// The dataset of the saves and uses: x1, x2, b and z, as generated.
bool with_z() {
  return var_index("z") || exec("generate double z = 2*x1 + ln(abs(x2)+1)") == 0;
}

void BM_Save(benchmark::State &state) {
  if (!engine_ready() || !with_z()) return state.SkipWithError("no data");
  std::vector<char> buf(BLOCK, 'x');
  std::string floor_file;
  off_t bytes = 0;
  compare(
      state,
      [&] {
        unlink(file.c_str());
        if (!floor_file.empty()) unlink(floor_file.c_str());
      },
      [&] {
        const int rc = exec("save \"" + file + "\"");
        bytes = file_size(file);
        return rc;
      },
      [&] {
        floor_file = dir + "/floor.bin";
        off_t left = bytes;
        int fd = open(floor_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return;
        while (left > 0) {
          size_t n = (size_t)std::min<off_t>(left, (off_t)BLOCK);
          if (write(fd, buf.data(), n) != (ssize_t)n) break;
          left -= (off_t)n;
        }
        (void)fsync(fd);
        close(fd);
      });
  if (!floor_file.empty()) unlink(floor_file.c_str());
  state.counters["file_MB"] = (double)bytes / 1e6;
}

void BM_Use(benchmark::State &state) {
  if (!engine_ready() || !with_z()) return state.SkipWithError("no data");
  if (file_size(file) == 0 && exec("save \"" + file + "\", replace") != 0)
    return state.SkipWithError("save failed");
  std::vector<char> buf(BLOCK);
  compare(
      state, [] {}, [&] { return exec("use \"" + file + "\", clear"); },
      [&] {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        while (read(fd, buf.data(), BLOCK) > 0) {
        }
        close(fd);
      });
}

BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Replace)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SortX1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Use)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
