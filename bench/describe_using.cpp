// describe using reads a file's header, types, names and sort list and
// seeks to the descriptors of each variable, never the data: on files of
// 10^3 and of 10^7 observations of 12 doubles it costs the same.  The floor
// is the file of 10^3 observations; the larger one's time is read as a
// ratio to it, which stays near 1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/describeusing.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

constexpr int NVAR = 12;

// A release-114 file of NVAR doubles and nobs observations whose data part
// is left as a hole in the file (the reader never looks at it).
std::string write_file(int32_t nobs) {
  const char *t = getenv("TMPDIR");
  std::string path = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-du-" +
                     std::to_string(getpid()) + "-" + std::to_string(nobs) + ".dta";
  std::string head;
  auto u8 = [&head](int b) { head.push_back((char)(unsigned char)b); };
  auto num = [&](uint64_t v, int n) {
    for (int k = 0; k < n; ++k) u8((int)(v >> (8 * k)));
  };
  auto field = [&head](const std::string &s, size_t w) {
    head += s;
    head.append(w - s.size(), '\0');
  };
  u8(114), u8(2), u8(1), u8(0);
  num(NVAR, 2), num((uint64_t)nobs, 4);
  field("bench", 81), field(" 5 Jan 2008 09:05", 18);
  for (int j = 0; j < NVAR; ++j) u8(255);
  for (int j = 0; j < NVAR; ++j) field("x" + std::to_string(j + 1), 33);
  for (int j = 0; j <= NVAR; ++j) num(0, 2);
  for (int j = 0; j < NVAR; ++j) field("%10.0g", 49);
  for (int j = 0; j < NVAR; ++j) field("", 33);
  for (int j = 0; j < NVAR; ++j) field("a variable label", 81);
  field("", 5);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return std::string();
  const bool ok = write(fd, head.data(), head.size()) == (ssize_t)head.size() &&
                  ftruncate(fd, (off_t)head.size() + (off_t)nobs * NVAR * 8) == 0;
  close(fd);
  return ok ? path : std::string();
}

void BM_DescribeUsing(benchmark::State &state) {
  const int32_t nobs = (int32_t)state.range(0);
  if (!bench_data_area(0)) return state.SkipWithError("no data area");
  const std::string path = write_file(nobs);
  if (path.empty()) return state.SkipWithError("file not written");
  const std::string line = "using " + path + ", nodate";
  const unsigned char threshold = out_threshold;
  out_threshold = 5;  // nothing shows
  for (auto _ : state) {
    tok_set(line.c_str());
    cmd_reset_state();
    if (describe_using() != 0) {
      state.SkipWithError("describe using failed");
      break;
    }
  }
  out_threshold = threshold;
  unlink(path.c_str());
}

}  // namespace

BENCHMARK(BM_DescribeUsing)->ArgName("n")->Arg(1000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
