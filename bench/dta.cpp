// Throughput of the dataset-file reader and writer: save and use of 10^7
// observations of 12 doubles (file bytes per second), the reader on both
// byte orders, and use of 2 of the 100 doubles of a 10^6-observation file;
// save of 10^6 observations beside a plain write of as many bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/usesave.h"
#include "engine/datacmd/dataclear.h"

// Times loads and saves of dataset files that are generated here byte by byte, so that the loads
// do not depend on the writer being measured. Input files are made on first use, outside the timed
// loops, and kept for later benchmarks in one temporary folder. The engine's dataset is shared by
// all the benchmarks, so each loads or builds the data it needs before it measures. After the
// timed loads, the dimensions and the last cell are compared with the formula that filled the
// file.
constexpr int32_t WIDE_NOBS = 10000000;
constexpr int WIDE_NVAR = 12;
constexpr int32_t SUBSET_NOBS = 1000000;
constexpr int SUBSET_NVAR = 100;

namespace {
// A folder of its own for the files, removed at the end.
struct BenchDir {
  std::string path;
  std::vector<std::string> files;
  // mkdtemp overwrites the X's in place, hence the writable copy ending in a zero byte. If it
  // fails, path stays empty, which data_ready reports and the destructor takes as nothing to
  // remove.
  BenchDir() {
    const char *t = getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-dta-XXXXXX";
    std::vector<char> b(tmpl.begin(), tmpl.end());
    b.push_back(0);
    if (mkdtemp(b.data())) path = b.data();
  }
  ~BenchDir() {
    // The files go first because rmdir removes only an empty folder. A name registered twice does
    // no harm, as the result of unlink is ignored.
    for (const std::string &f : files) unlink(f.c_str());
    if (!path.empty()) rmdir(path.c_str());
  }
  std::string file(const char *name) {
    std::string f = path + "/" + name;
    files.push_back(f);
    return f;
  }
};
BenchDir bench_dir;

// Streams a release-114 file of nvar doubles, cell (i, j) = i + j / 8, in
// either byte order, without a dataset in memory.  Its size, or -1.
int64_t write_doubles_file(const std::string &path, int nvar, int32_t nobs, bool hilo) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return -1;
  std::string head;
  auto u8 = [&head](int b) { head.push_back((char)(unsigned char)b); };
  auto num = [&](uint64_t v, int n) {
    // Byte k is taken from the top for hilo and from the bottom otherwise: 12 in two bytes becomes
    // 0, 12 or 12, 0.
    for (int k = 0; k < n; ++k) u8((int)(v >> (8 * (hilo ? n - 1 - k : k))));
  };
  // Pads s with zero bytes to exactly w. s must not be longer than w, since the unsigned
  // difference would wrap round.
  auto field = [&head](const std::string &s, size_t w) {
    head += s;
    head.append(w - s.size(), '\0');
  };
  u8(114), u8(hilo ? 1 : 2), u8(1), u8(0);
  num((uint64_t)nvar, 2), num((uint64_t)nobs, 4);
  field("", 81), field(" 5 Jan 2008 09:05", 18);
  for (int j = 0; j < nvar; ++j) u8(255);
  for (int j = 0; j < nvar; ++j) {
    char name[16];
    snprintf(name, sizeof name, "x%d", j + 1);
    field(name, 33);
  }
  // The sort list has one entry more than there are variables, because a zero ends it; all zeros
  // mean the data are not sorted.
  for (int j = 0; j <= nvar; ++j) num(0, 2);
  for (int j = 0; j < nvar; ++j) field("%10.0g", 49);
  for (int j = 0; j < nvar; ++j) field("", 33);
  for (int j = 0; j < nvar; ++j) field("", 81);
  field("", 5);
  bool ok = fwrite(head.data(), 1, head.size(), f) == head.size();
  std::vector<unsigned char> block;
  block.reserve((size_t)nvar * 8 * 4096);
  for (int32_t i = 1; ok && i <= nobs; ++i) {
    for (int j = 0; j < nvar; ++j) {
      uint64_t v = std::bit_cast<uint64_t>((double)i + j / 8.0);
      for (int k = 0; k < 8; ++k) block.push_back((unsigned char)(v >> (8 * (hilo ? 7 - k : k))));
    }
    // The block is written when one more record would exceed the reserved capacity, so it never
    // reallocates; the test on nobs writes out the last, partly filled block.
    if (block.size() + (size_t)nvar * 8 > block.capacity() || i == nobs) {
      ok = fwrite(block.data(), 1, block.size(), f) == block.size();
      block.clear();
    }
  }
  // fclose comes first in the condition so that the file is closed even after a failed write; it
  // can also report an error from flushing buffered bytes.
  if (fclose(f) != 0 || !ok) return -1;
  return (int64_t)head.size() + (int64_t)nobs * nvar * 8;
}

bool data_ready() {
  // 10^7 records of the initial 200-byte width.
  return bench_data_area(2200u * 1024 * 1024) && !bench_dir.path.empty();
}

struct TestFile {
  std::string path;
  int64_t size = -1;
};

// Each byte order has its own slot. A size of -1 means not written, so a failed write is tried
// again at the next call, and callers must test the size before using the path.
const TestFile &wide_file(bool hilo) {
  static TestFile files[2];
  TestFile &t = files[hilo];
  if (t.size < 0) {
    t.path = bench_dir.file(hilo ? "wide_hilo.dta" : "wide_lohi.dta");
    t.size = write_doubles_file(t.path, WIDE_NVAR, WIDE_NOBS, hilo);
  }
  return t;
}

const TestFile &subset_file() {
  static TestFile t;
  if (t.size < 0) {
    t.path = bench_dir.file("hundred.dta");
    t.size = write_doubles_file(t.path, SUBSET_NVAR, SUBSET_NOBS, false);
  }
  return t;
}

bool check_loaded(benchmark::State &state, int nvar, int32_t nobs) {
  if (var_table.count != nvar || dataset.N != nobs) {
    state.SkipWithError("the file did not load whole");
    return false;
  }
  return true;
}

void use_bench(benchmark::State &state, bool hilo) {
  if (!data_ready()) return state.SkipWithError("no data area");
  const TestFile &f = wide_file(hilo);
  if (f.size < 0) return state.SkipWithError("file not written");
  DtaLoad req;
  req.clear = true;
  req.label = false;
  for (auto _ : state) {
    if (dta_load(f.path.c_str(), req) != 0) return state.SkipWithError("use failed");
  }
  if (!check_loaded(state, WIDE_NVAR, WIDE_NOBS)) return;
  // The last cell of the last record should be 10000000 + 11 / 8 = 10000001.375. A wrong byte
  // order or a shifted offset would show here though the dimensions were right.
  if (data_getnum(WIDE_NVAR, WIDE_NOBS) != WIDE_NOBS + (WIDE_NVAR - 1) / 8.0)
    return state.SkipWithError("wrong value read");
  state.SetBytesProcessed((int64_t)state.iterations() * f.size);
}

void BM_UseLohi(benchmark::State &state) { use_bench(state, false); }
void BM_UseHilo(benchmark::State &state) { use_bench(state, true); }

void BM_Save(benchmark::State &state) {
  if (!data_ready()) return state.SkipWithError("no data area");
  const TestFile &f = wide_file(false);
  DtaLoad in;
  in.clear = true;
  if (f.size < 0 || dta_load(f.path.c_str(), in) != 0) return state.SkipWithError("no data");
  if (!check_loaded(state, WIDE_NVAR, WIDE_NOBS)) return;
  std::string out = bench_dir.file("saved.dta");
  DtaSave req;
  req.replace = true;
  req.quiet = true;
  // This untimed save makes the file exist, so that each timed one replaces a file, the first
  // included.
  if (dta_save(out.c_str(), req) != 0) return state.SkipWithError("save failed");  // the file exists
  for (auto _ : state) {
    if (dta_save(out.c_str(), req) != 0) return state.SkipWithError("save failed");
  }
  state.SetBytesProcessed((int64_t)state.iterations() * f.size);
}

// save of 10^6 observations of 12 doubles, the records in storage order or
// scattered by the map (arg 1), beside the floor: the same bytes written in
// blocks of 1 MiB to a new file, flushed to the disk and renamed over the
// old one, as save makes its file.
constexpr int32_t SAVE_NOBS = 1000000;

// Rebuilds the dataset only if its dimensions differ, but sets the map and refills the cells each
// time. The map must be set before the values are stored: they go in by observation number, so
// both layouts hold the same data and differ only in where the records lie.
bool save_data_ready(bool scattered) {
  if (!data_ready()) return false;
  if (dataset.N != SAVE_NOBS || var_table.count != WIDE_NVAR) {
    data_clear(true);
    for (int j = 1; j <= WIDE_NVAR; ++j) {
      char name[8];
      snprintf(name, sizeof name, "x%d", j);
      if (var_add(name, TYPE_DOUBLE)) return false;
    }
    // data_growobs takes the number of observations to add, not the new total.
    if (dataset.maxobs < SAVE_NOBS && data_growobs(SAVE_NOBS - dataset.maxobs)) return false;
    dataset.N = SAVE_NOBS;
  }
  bench_map_order(SAVE_NOBS, scattered);
  for (int32_t i = 1; i <= SAVE_NOBS; ++i)
    for (int j = 1; j <= WIDE_NVAR; ++j) data_putnum(j, i, i + j / 8.0);
  return true;
}

int write_floor_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  const std::string tmp = path + ".new";
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  constexpr size_t BLOCK = 1 << 20;
  bool ok = true;
  for (size_t at = 0; ok && at < bytes.size(); at += BLOCK) {
    const size_t n = std::min(BLOCK, bytes.size() - at);
    // A short write counts as a failure, which ends the loop.
    ok = write(fd, bytes.data() + at, n) == (ssize_t)n;
  }
  // The call stands before && ok so that fsync and close run even after an earlier failure; the
  // rename happens only if all of them succeeded.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  return ok && rename(tmp.c_str(), path.c_str()) == 0 ? 0 : -1;
}

void BM_SaveAgainstWrite(benchmark::State &state) {
  if (!save_data_ready(state.range(0) != 0)) return state.SkipWithError("no data");
  std::string out = bench_dir.file("saved6.dta"), floor_out = bench_dir.file("floor6.bin");
  DtaSave req;
  req.replace = true;
  req.quiet = true;
  std::vector<unsigned char> bytes((size_t)SAVE_NOBS * WIDE_NVAR * 8 + 1000, 1);
  // The iteration time covers the save and the floor together, so each is timed separately and the
  // counters use the best of each. Both start at 1e300 so that the first measurement replaces
  // them.
  double best_save = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_save = std::min(best_save, bench_seconds([&] { rc = dta_save(out.c_str(), req); }));
    if (rc) return state.SkipWithError("save failed");
    best_floor = std::min(best_floor, bench_seconds([&] { rc = write_floor_file(floor_out, bytes); }));
    if (rc) return state.SkipWithError("the floor's write failed");
  }
  state.counters["ns_per_obs"] = best_save * 1e9 / SAVE_NOBS;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / SAVE_NOBS;
  state.counters["ratio"] = best_save / best_floor;
}

// The selection: the 2nd and the 71st variable.
int select_two(void *, const DtaHeader &, char (*)[33], unsigned char *, std::vector<int> &out) {
  // The numbers count from 1 and are given in descending order, while the check in BM_UseSubset
  // expects variable 71 to be loaded second, in file order.
  out = {71, 2};
  return 0;
}

void BM_UseSubset(benchmark::State &state) {
  if (!data_ready()) return state.SkipWithError("no data area");
  const TestFile &f = subset_file();
  if (f.size < 0) return state.SkipWithError("file not written");
  DtaLoad req;
  req.clear = true;
  req.label = false;
  req.subset = true;
  req.select = select_two;
  for (auto _ : state) {
    if (dta_load(f.path.c_str(), req) != 0) return state.SkipWithError("use failed");
  }
  if (!check_loaded(state, 2, SUBSET_NOBS)) return;
  // Variable 71 was written with j = 70, so its last value is 1000000 + 8.75.
  if (data_getnum(2, SUBSET_NOBS) != SUBSET_NOBS + 70 / 8.0)
    return state.SkipWithError("wrong value read");
  // The rate counts the bytes of the whole file, not only those of the two selected variables.
  state.SetBytesProcessed((int64_t)state.iterations() * f.size);
}

}  // namespace

// Real time is used because waiting for the disk does not show in processor time.
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveAgainstWrite)->ArgNames({"scattered"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UseLohi)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UseHilo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UseSubset)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
