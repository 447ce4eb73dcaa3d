// `file read` of a text handle over a 10 MB file of 80-byte lines: lines per
// second, and the read(2) calls made per megabyte (from /proc/self/io),
// which the handle's 512-byte buffer fixes at 2048.  The floor reads the
// same file in 512-byte blocks with read(2) and finds the line ends with
// memchr; the command's time is read as a ratio to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/data_area.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filecmd.h"

namespace {

constexpr int64_t FILE_BYTES = 10 * 1024 * 1024;
constexpr int LINE_BYTES = 80;

const std::string &text_file() {
  static std::string path;
  if (!path.empty()) return path;
  const char *t = getenv("TMPDIR");
  path = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-fh-" + std::to_string(getpid()) + ".txt";
  std::string line(LINE_BYTES - 1, 'x');
  line += '\n';
  std::string block;
  for (int i = 0; i < 1024; ++i) block += line;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  bool ok = fd >= 0;
  for (int64_t done = 0; ok && done < FILE_BYTES; done += (int64_t)block.size())
    ok = write(fd, block.data(), block.size()) == (ssize_t)block.size();
  if (fd >= 0) close(fd);
  if (!ok) path.clear();
  return path;
}

// read(2) calls of the process so far.
long read_calls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

int run(const std::string &line) {
  tok_set(line.c_str());
  cmd_reset_state();
  return file_cmd();
}

void BM_FileReadLines(benchmark::State &state) {
  if (!bench_data_area(0)) return state.SkipWithError("no data area");
  const std::string &path = text_file();
  if (path.empty()) return state.SkipWithError("file not written");
  const unsigned char threshold = out_threshold;
  out_threshold = 5;
  int64_t lines = 0;
  long calls = 0;
  for (auto _ : state) {
    if (run("open bh using " + path + ", read text")) {
      state.SkipWithError("file open failed");
      break;
    }
    const long before = read_calls();
    for (;;) {
      (void)run("read bh line");
      FileHandle *h = fh_lookup("bh");
      if (!h || (h->eof && h->pos >= h->len)) break;
      ++lines;
    }
    calls += read_calls() - before;
    (void)run("close bh");
  }
  out_threshold = threshold;
  state.counters["lines/s"] = benchmark::Counter((double)lines, benchmark::Counter::kIsRate);
  state.counters["reads/MB"] =
      (double)calls / ((double)state.iterations() * (double)FILE_BYTES / 1048576.0);
}

void BM_FileReadLinesFloor(benchmark::State &state) {
  const std::string &path = text_file();
  if (path.empty()) return state.SkipWithError("file not written");
  int64_t lines = 0;
  char buf[FH_BUFSIZE];
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
      for (const char *p = buf; (p = (const char *)memchr(p, '\n', (size_t)(buf + n - p))); ++p)
        ++lines;
    close(fd);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines/s"] = benchmark::Counter((double)lines, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FileReadLinesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReadLines)->Unit(benchmark::kMillisecond);

}  // namespace
