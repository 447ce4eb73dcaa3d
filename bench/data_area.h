// What the data benchmarks share: the engine's tables and data area made
// once for the program, and the pseudo-random numbers that fill or shuffle
// their datasets.
#pragma once
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

// The tables and the data area under the memory setting bytes (0: the
// default), laid out on the first call; false, then and later, when refused.
inline bool bench_data_area(uint32_t bytes) {
  static int state = 0;  // 0 not tried, 1 ready, -1 refused
  if (state == 0) {
    mem_defaults();
    if (bytes) memory = bytes;
    state = mem_init() == 0 ? 1 : -1;
  }
  return state == 1;
}

// The engine for commands run through the dispatcher, output discarded,
// over the data area of bench_data_area; false when anything is refused.
inline bool bench_engine(uint32_t bytes) {
  obj_delete_all();
  local_level = MACRO_CONSOLE_LEVEL;
  if (achar_init(nullptr) || review_init(nullptr)) return false;
  out_threshold = 255;  // nothing is shown
  return bench_data_area(bytes);
}

// A fresh dataset of obs observations of the doubles y, x1, ..., x(ncols - 1)
// for the estimation benchmarks, over the engine of bench_engine(bytes);
// false when anything is refused.  The cells are left for the caller.
inline bool bench_yx_dataset(uint32_t bytes, int ncols, int32_t obs) {
  if (!bench_engine(bytes)) return false;
  data_clear(true);
  if (var_add("y", TYPE_DOUBLE)) return false;
  for (int j = 1; j < ncols; ++j) {
    char name[16];
    snprintf(name, sizeof name, "x%d", j);
    if (var_add(name, TYPE_DOUBLE)) return false;
  }
  if (data_growobs(obs)) return false;
  dataset.N = obs;
  return true;
}

// The next number of the xorshift64 sequence held in s (a nonzero seed).
inline uint64_t bench_xorshift(uint64_t &s) {
  s ^= s << 13, s ^= s >> 7, s ^= s << 17;
  return s;
}

// The seed every benchmark starts its sequence from.
constexpr uint64_t BENCH_SEED = 88172645463325252ull;

// A fresh dataset of obs observations of the doubles x1, ..., x(vars),
// uniform on [0, 1) from BENCH_SEED, with the same values row by row
// (observation after observation) in dense, for the benchmarks that set a
// command against a plain loop over an array; false when refused.
inline bool bench_dense_dataset(uint32_t bytes, int vars, int32_t obs, std::vector<double> &dense) {
  if (!bench_engine(bytes)) return false;
  data_clear(true);
  for (int j = 1; j <= vars; ++j) {
    char name[16];
    snprintf(name, sizeof name, "x%d", j);
    if (var_add(name, TYPE_DOUBLE)) return false;
  }
  if (data_growobs(obs)) return false;
  dataset.N = obs;
  dense.resize((size_t)obs * (size_t)vars);
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= obs; ++i)
    for (int j = 1; j <= vars; ++j) {
      const double x = (double)(bench_xorshift(s) >> 11) * 0x1p-53;
      data_putnum(j, i, x);
      dense[(size_t)(i - 1) * (size_t)vars + (size_t)(j - 1)] = x;
    }
  return true;
}

// Fills the dataset of bench_yx_dataset(.., nreg + 1, obs): x_j uniform on
// [0, 10) in steps of 0.001, y = sum of j x_j plus noise on [0, 10).
inline void bench_fill_linear(int nreg, int32_t obs) {
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= obs; ++i) {
    double y = 0;
    for (int j = 1; j <= nreg; ++j) {
      const double x = (double)(bench_xorshift(s) % 10000) / 1000;
      data_putnum(j + 1, i, x);
      y += j * x;
    }
    data_putnum(1, i, y + (double)(bench_xorshift(s) % 1000) / 100);
  }
}

// The observation map of the first n observations in record order, or
// shuffled from BENCH_SEED, so that consecutive observations lie in records
// scattered over the data area.
inline void bench_map_order(int32_t n, bool shuffled) {
  for (int32_t i = 0; i < n; ++i) dataset.map[i] = i;
  if (!shuffled) return;
  uint64_t s = BENCH_SEED;
  for (int32_t i = n - 1; i > 0; --i) std::swap(dataset.map[i], dataset.map[bench_xorshift(s) % (uint64_t)(i + 1)]);
}

// A random-intercept probit panel: panels of t consecutive observations,
// y in variable 1 and x1..x_nx standard normal in 2..nx + 1, with the
// cells copied out row by row (the nx covariates, then a 1) into X and y.
inline void bench_fill_panel_probit(int nx, int32_t obs, int32_t t, std::vector<double> &X,
                                    std::vector<double> &yv) {
  const size_t k = (size_t)nx + 1;
  X.resize((size_t)obs * k);
  yv.resize((size_t)obs);
  std::mt19937_64 gen(12345);
  std::normal_distribution<double> nd;
  double u = 0;
  for (int32_t i = 1; i <= obs; ++i) {
    if ((i - 1) % t == 0) u = 0.7 * nd(gen);
    double xb = -0.2 + u;
    for (int j = 1; j <= nx; ++j) {
      const double x = nd(gen);
      data_putnum(j + 1, i, x);
      X[(size_t)(i - 1) * k + (size_t)(j - 1)] = x;
      xb += 0.1 * j * x;
    }
    X[(size_t)(i - 1) * k + (size_t)nx] = 1;
    const double y = xb + nd(gen) > 0 ? 1 : 0;
    data_putnum(1, i, y);
    yv[(size_t)(i - 1)] = y;
  }
}

// Runs one command line through the dispatcher; its return code.
inline int bench_exec(const std::string &line) {
  snprintf(cmd_line, (size_t)line_bufsize, "%s", line.c_str());
  tok_set(cmd_line);
  (void)cmd_execute_line();
  return cmd_last_rc;
}

// The dense dataset of a benchmark program, made on the first call by
// bench_dense_dataset (64 MB of data) followed by the command lines of
// extra; later calls answer what the first found, so each program has one
// such dataset.  Its values row by row, or null when refused.
inline const std::vector<double> *bench_dense_once(int vars, int32_t obs,
                                                   std::initializer_list<const char *> extra = {}) {
  static std::vector<double> dense;
  static int state = 0;
  if (state == 0) {
    state = -1;
    if (!bench_dense_dataset(64u * 1024 * 1024, vars, obs, dense)) return nullptr;
    for (const char *line : extra)
      if (bench_exec(line) != 0) return nullptr;
    state = 1;
  }
  return state > 0 ? &dense : nullptr;
}

// Seconds of one call of f by the steady clock.
inline double bench_seconds(auto &&f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Starts the peak resident size afresh from the present size (Linux), so
// that bench_peak_rss_kb tells what one measured stretch needed at most.
inline void bench_peak_rss_reset() {
  if (FILE *f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    fclose(f);
  }
}

// The peak resident size of the process so far, in KiB.
inline long bench_peak_rss_kb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// The worker pool at a benchmark's thread count (0: the default, the
// processors allowed) while it lives; count() the threads it has.
struct BenchThreads {
  explicit BenchThreads(int64_t threads) { pool_set_threads((int)threads); }
  ~BenchThreads() { pool_set_threads(0); }
  BenchThreads(const BenchThreads &) = delete;
  BenchThreads &operator=(const BenchThreads &) = delete;
  static double count() { return pool_threads(); }
};
