// insheet on the worker pool: the comma-separated file that outsheet writes
// of 10^6 observations of the side-by-side workload (a long id, ten doubles
// and two small integers, 13 columns) read back, double, on one thread and
// on the default thread count.  The floor of each reads the same file on
// as many threads: each takes runs of 1 MB, from the line after the run's
// first line end to the end of the line the run ends in, splits the fields
// at the commas and converts them.
#include <fcntl.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <vector>

#include "bench/text_files.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int ROWS = 1000000;
constexpr uint32_t MEMORY = 600u << 20;
constexpr int64_t RUN = 1 << 20;

std::string path;
double file_bytes = 0;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY)) return false;
  if (!bench_workload_data()) return false;
  path = bench_text_path("insheet_threads") + ".csv";
  if (bench_exec("outsheet using " + path + ", comma replace") != 0) return false;
  data_clear(true);
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  fseek(f, 0, SEEK_END);
  file_bytes = (double)ftell(f);
  fclose(f);
  atexit([] { unlink(path.c_str()); });
  state = 1;
  return true;
}

// The floor on the pool's threads: the fields of each run's lines split and
// converted, their sum kept.
void floor_pass() {
  const int fd = open(path.c_str(), O_RDONLY);
  const int64_t size = (int64_t)file_bytes;
  std::vector<std::vector<char>> blocks((size_t)pool_threads());
  std::atomic<int64_t> fields{0};
  (void)pool_for_each(size, RUN, [&](int64_t, int64_t b, int64_t e) {
    std::vector<char> &block = blocks[(size_t)pool_worker()];
    // The run and enough after it for the line it ends in.
    const int64_t n = std::min<int64_t>(size, e + 4096) - b;
    block.resize((size_t)n);
    if (pread(fd, block.data(), (size_t)n, b) != n) return 0;
    const char *const base = block.data(), *end = base + n, *p = base;
    if (b > 0) {
      p = (const char *)memchr(p, '\n', (size_t)n);
      if (!p) return 0;
      ++p;
    }
    double sum = 0;
    int64_t count = 0;
    // The lines whose line end before them lies in the run.
    while (p < end && b + (p - base) <= e) {
      const char *nl = (const char *)memchr(p, '\n', (size_t)(end - p));
      if (!nl) nl = end;
      for (const char *f = p;; ++p) {
        if (p < nl && *p != ',') continue;
        double x;
        if (std::from_chars(f, p, x).ec == std::errc()) sum += x;
        ++count;
        if (p == nl) break;
        f = p + 1;
      }
      p = nl + 1;
    }
    benchmark::DoNotOptimize(sum);
    fields += count;
    return 0;
  });
  close(fd);
  benchmark::DoNotOptimize(fields.load());
}

// Argument: the threads (0: the default).
void BM_InsheetThreads(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or file");
  pool_set_threads((int)state.range(0));
  state.counters["threads"] = pool_threads();
  bench_text_compare(state, "insheet using " + path + ", comma double clear", floor_pass, ROWS, file_bytes);
  data_clear(true);
  pool_set_threads(0);
}

}  // namespace

BENCHMARK(BM_InsheetThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
