// `serset create` of two doubles over 10^7 observations, and serset_value in
// observation order over that serset.  The floors: a plain loop that copies
// the same cells with memcpy into a 400,000-byte buffer and writes it with
// write(2) block by block, and a plain loop that reads that file back in
// 400,000-byte blocks and sums the doubles.  Each is judged by its ratio to
// its floor (at most 3 times).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/tmpfiles.h"
#include "graphics/core/serset.h"

namespace {

constexpr int32_t OBS = 10000000;

// The dataset of x1 and x2 and the temporary folder, made once.
bool dataset_once() {
  static int state = 0;
  if (state == 0) {
    state = -1;
    if (!bench_engine(512u * 1024 * 1024) || !tmp_init_dir()) return false;
    data_clear(true);
    if (var_add("x1", TYPE_DOUBLE) || var_add("x2", TYPE_DOUBLE) || data_growobs(OBS)) return false;
    dataset.N = OBS;
    uint64_t s = BENCH_SEED;
    for (int32_t i = 1; i <= OBS; ++i)
      for (int j = 1; j <= 2; ++j) data_putnum(j, i, (double)(bench_xorshift(s) >> 11) * 0x1p-53);
    state = 1;
  }
  return state > 0;
}

std::string floor_path() {
  char buf[TMP_PATH_SIZE];
  tmp_pathname(buf, 'B', 1);
  return buf;
}

// The floor of create: the cells copied record by record into the window
// and written out whole each time it fills.
bool copy_floor() {
  static std::vector<unsigned char> window(SERSET_WINDOW);
  const std::string path = floor_path();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  size_t used = 0;
  bool ok = true;
  for (int32_t i = 1; i <= OBS && ok; ++i) {
    memcpy(window.data() + used, data_cellptr(1, i), 8);
    memcpy(window.data() + used + 8, data_cellptr(2, i), 8);
    used += 16;
    if (used + 16 > window.size()) {
      ok = write(fd, window.data(), used) == (ssize_t)used;
      used = 0;
    }
  }
  if (ok && used) ok = write(fd, window.data(), used) == (ssize_t)used;
  close(fd);
  return ok;
}

void BM_SersetCreate(benchmark::State &state) {
  if (!dataset_once()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    if (bench_exec("serset create x1 x2") != 0) return state.SkipWithError("serset create failed");
    state.PauseTiming();
    serset_drop_all();
    state.ResumeTiming();
  }
}

void BM_SersetCreateFloor(benchmark::State &state) {
  if (!dataset_once()) return state.SkipWithError("no data area");
  for (auto _ : state)
    if (!copy_floor()) return state.SkipWithError("write failed");
  unlink(floor_path().c_str());
}

void BM_SersetValue(benchmark::State &state) {
  if (!dataset_once()) return state.SkipWithError("no data area");
  if (bench_exec("serset create x1 x2") != 0) return state.SkipWithError("serset create failed");
  serset_release();
  for (auto _ : state) {
    if (serset_swap_in(0)) return state.SkipWithError("swap-in failed");
    double sum = 0;
    for (int32_t i = 0; i < OBS; ++i) sum += serset_value(0, i) + serset_value(1, i);
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    serset_release();
    state.ResumeTiming();
  }
  serset_drop_all();
}

void BM_SersetValueFloor(benchmark::State &state) {
  if (!dataset_once()) return state.SkipWithError("no data area");
  if (!copy_floor()) return state.SkipWithError("write failed");
  static std::vector<double> window(SERSET_WINDOW / 8);
  for (auto _ : state) {
    const int fd = open(floor_path().c_str(), O_RDONLY);
    double sum = 0;
    for (ssize_t got; (got = read(fd, window.data(), SERSET_WINDOW)) > 0;)
      for (ssize_t k = 0; k < got / 8; ++k) sum += window[(size_t)k];
    close(fd);
    benchmark::DoNotOptimize(sum);
  }
  unlink(floor_path().c_str());
}

}  // namespace

BENCHMARK(BM_SersetCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SersetCreateFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SersetValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SersetValueFloor)->Unit(benchmark::kMillisecond);
