// The do-file line reader over a 50 MB do-file of ordinary lines, comments,
// continuations and tabs: the cost of reading a file line by line.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/interp/dofile.h"

namespace {

// Writes one temporary do-file before timing starts; each iteration then opens it, reads it line
// by line until the reader reports something other than DOFILE_MORE, and closes it, so the open
// and close are part of the measured time. One buffer serves all the reads, and the file is
// unlinked after the last iteration.
constexpr size_t kFileBytes = 50u * 1024 * 1024;

std::string make_dofile() {
  char name[] = "/tmp/nvbench.XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  static const char *lines[] = {
      "generate double price2 = price * 2 if !missing(price)\n",
      "* a comment line\n",
      "summarize price mpg /* inline */ weight, detail // rest\n",
      "regress y x1 x2 ///\n\tx3 x4, robust\n",
      "display \"a /* not a comment */ string\"\n",
  };
  std::string chunk;
  // Whole entries are added until the chunk reaches 1 MiB, so it ends at a line end and its copies
  // can follow one another without joining two lines.
  for (int i = 0; chunk.size() < 1 << 20; ++i) chunk += lines[i % 5];
  std::ofstream out(name, std::ios::binary);
  for (size_t n = 0; n < kFileBytes; n += chunk.size()) out << chunk;
  return name;
}

void BM_dofile_read_line(benchmark::State &state) {
  const std::string file = make_dofile();
  std::vector<char> buf(165216);
  int64_t bytes = 0;
  for (auto _ : state) {
    int rc = 0;
    txtrd *rd = txtrd_open(file.c_str(), &rc);
    if (!rd) {
      state.SkipWithError("cannot open the do-file");
      break;
    }
    int eof = DOFILE_MORE;
    int64_t lines = 0;
    while (eof == DOFILE_MORE) {
      benchmark::DoNotOptimize(dofile_read_line(buf.data(), rd, (int)buf.size(), false, &eof));
      ++lines;
    }
    txtrd_close(rd);
    benchmark::DoNotOptimize(lines);
    bytes += (int64_t)kFileBytes;
  }
  state.SetBytesProcessed(bytes);
  unlink(file.c_str());
}
BENCHMARK(BM_dofile_read_line)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
