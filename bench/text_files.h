// What the text-reader and parallel-file benchmarks share: a scratch file
// written once, a command run through the dispatcher with its output
// discarded, the best times of the command and of a plain C++ floor over the
// same file, reported with their ratio, rows/s, MB/s and the peak resident
// size, and the side-by-side workload's data.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"
#include "engine/datacmd/dataclear.h"

// A scratch file name under TMPDIR for this process.
inline std::string bench_text_path(const char *stem) {
  const char *t = getenv("TMPDIR");
  return std::string(t && *t ? t : "/tmp") + "/nuvra-bench-" + stem + "-" + std::to_string(getpid());
}

// The engine under the memory setting and the scratch file stem.ext written
// by write(FILE *) once for the program (each removed at exit); its size into
// *bytes.  False when anything is refused.
inline bool bench_text_ready(uint32_t memory_bytes, const char *stem, const char *ext, auto &&write,
                             std::string *path, double *bytes) {
  if (!bench_engine(memory_bytes)) return false;
  *path = bench_text_path(stem) + ext;
  FILE *f = fopen(path->c_str(), "w");
  if (!f) return false;
  write(f);
  *bytes = (double)ftell(f);
  fclose(f);
  static std::vector<std::string> to_remove;
  if (to_remove.empty()) atexit([] {
    for (const std::string &p : to_remove) unlink(p.c_str());
  });
  to_remove.push_back(*path);
  return true;
}

// Runs the command and the floor once per iteration; counters: the best
// times, "ratio" = command / floor, rows/s and MB/s of the command, and the
// peak resident size in MB.
inline void bench_text_compare(benchmark::State &state, const std::string &command, auto &&floor,
                               double rows, double bytes) {
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec(command); }));
    if (rc != 0) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, bench_seconds(floor));
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["command_ms"] = best_cmd * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best_cmd / best_floor;
  state.counters["rows_per_s"] = rows / best_cmd;
  state.counters["MB_per_s"] = bytes / 1e6 / best_cmd;
  state.counters["peak_rss_MB"] = (double)ru.ru_maxrss / 1024.0;
}

// One plain pass over a comma-separated file: fields split at commas
// outside quotes (carriage returns dropped), numbers converted.
inline void bench_split_pass(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> buf(1 << 16);
  std::string field;
  double sum = 0;
  bool inside = false;
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) {
    for (ssize_t k = 0; k < n; k++) {
      const char c = buf[(size_t)k];
      if (c == '"') inside = !inside;
      else if (!inside && (c == ',' || c == '\n')) {
        double x;
        if (std::from_chars(field.data(), field.data() + field.size(), x).ec == std::errc()) sum += x;
        field.clear();
      } else if (c != '\r') field.push_back(c);
    }
  }
  close(fd);
  benchmark::DoNotOptimize(sum);
}

// The side-by-side workload's columns at 10^6 observations, made through the
// dispatcher in a cleared data area: a long id, ten doubles, an int with 1000
// levels and, unless with_g100 is false, a byte with 100.  False when a
// command is refused.
inline bool bench_workload_data(bool with_g100 = true) {
  static const char *const LINES[] = {
      "set seed 12345",
      "set obs 1000000",
      "generate long id = _n",
      "generate double x1 = uniform()",
      "generate double x2 = uniform()",
      "generate double x3 = uniform()",
      "generate double x4 = uniform()",
      "generate double x5 = uniform()",
      "generate double x6 = uniform()",
      "generate double x7 = uniform()",
      "generate double x8 = uniform()",
      "generate double x9 = uniform()",
      "generate double x10 = uniform()",
      "generate int g1000 = 1 + int(1000*uniform())",
      "generate byte g100 = 1 + int(100*uniform())",
  };
  data_clear(true);
  for (const char *line : LINES) {
    if (!with_g100 && line == LINES[std::size(LINES) - 1]) break;
    if (bench_exec(line) != 0) return false;
  }
  return true;
}
