// The XML commands at two sizes: xmlsave and xmluse of 10^5 and 10^6
// observations of 10 doubles in both doctypes, run through the dispatcher
// with their output discarded (the times of the larger size should be
// within 11 times those of the smaller: counter "per_obs_us" compares; the
// memory a command needs beyond the data area, counter "rss_above_data_mb",
// should not grow with the size), and the reader on one text node of 1 MB
// against a plain read of the file (counter "ratio", floor: read(2) of the
// same bytes, at most 10).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"

namespace {

constexpr uint32_t MEMORY = 200u << 20;
constexpr int NVAR = 10;

std::string dir() {
  static std::string d;
  if (d.empty()) {
    const char *t = getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/nuvra-bench-xml-XXXXXX";
    std::vector<char> b(tmpl.begin(), tmpl.end());
    b.push_back(0);
    if (mkdtemp(b.data())) d = b.data();
    atexit([] {
      for (const char *f : {"/d.xml", "/e.xml", "/big.xml"}) unlink((d + f).c_str());
      rmdir(d.c_str());
    });
  }
  return d;
}

bool make_data(int32_t n) {
  if (!bench_engine(MEMORY)) return false;
  data_clear(true);
  for (int j = 1; j <= NVAR; ++j)
    if (var_add(("x" + std::to_string(j)).c_str(), TYPE_DOUBLE)) return false;
  if (n >= dataset.maxobs && data_growobs(n - dataset.maxobs + 1)) return false;
  dataset.N = n;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= n; ++i)
    for (int j = 1; j <= NVAR; ++j)
      data_putnum(j, i, (double)(bench_xorshift(s) >> 11) / 9007199254740992.0);
  return true;
}

// This thread's processor time in seconds.
double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// The resident size the timed runs reached above what the data (made
// before them) already held.
void rss_above_data(benchmark::State &state, long before_kb) {
  state.counters["rss_above_data_mb"] = (double)(bench_peak_rss_kb() - before_kb) / 1024.0;
}

// Processor time in user mode and in the system, in seconds.
std::pair<double, double> process_times() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto sec = [](const timeval &t) { return (double)t.tv_sec + 1e-6 * (double)t.tv_usec; };
  return {sec(ru.ru_utime), sec(ru.ru_stime)};
}

// Per observation, the user-mode and the system part of the processor time
// of the runs since before: the system's part (writing and reading the
// file) may grow faster than the rows on a busy machine, this program's
// should not.
void user_sys(benchmark::State &state, std::pair<double, double> before, int32_t n) {
  const auto [u, s] = process_times();
  const double runs = (double)state.iterations() * (double)n;
  state.counters["user_us"] = (u - before.first) * 1e6 / runs;
  state.counters["sys_us"] = (s - before.second) * 1e6 / runs;
}

void BM_xmlsave(benchmark::State &state) {
  const int32_t n = (int32_t)state.range(0);
  const bool excel = state.range(1) != 0;
  if (!make_data(n)) return state.SkipWithError("no data area");
  const std::string cmd = "xmlsave " + dir() + (excel ? "/e, replace doctype(excel)" : "/d, replace");
  bench_peak_rss_reset();
  const long before = bench_peak_rss_kb();
  const auto times = process_times();
  for (auto _ : state)
    if (bench_exec(cmd)) return state.SkipWithError("xmlsave failed");
  user_sys(state, times, n);
  state.counters["per_obs_us"] =
      benchmark::Counter((double)n * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  rss_above_data(state, before);
}

void BM_xmluse(benchmark::State &state) {
  const int32_t n = (int32_t)state.range(0);
  const bool excel = state.range(1) != 0;
  if (!make_data(n)) return state.SkipWithError("no data area");
  const std::string file = dir() + (excel ? "/e" : "/d");
  if (bench_exec("xmlsave " + file + ", replace" + (excel ? " doctype(excel)" : "")))
    return state.SkipWithError("xmlsave failed");
  const std::string cmd = "xmluse " + file + ", clear" + (excel ? " firstrow nocompress" : "");
  bench_peak_rss_reset();
  const long before = bench_peak_rss_kb();
  const auto times = process_times();
  for (auto _ : state) {
    state.PauseTiming();
    data_clear(true);
    state.ResumeTiming();
    if (bench_exec(cmd)) return state.SkipWithError("xmluse failed");
  }
  user_sys(state, times, n);
  state.counters["per_obs_us"] =
      benchmark::Counter((double)n * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  rss_above_data(state, before);
}

// One text node of 1 MB: the doubling buffer keeps it linear.
void BM_xml_text_node(benchmark::State &state) {
  const std::string file = dir() + "/big.xml";
  {
    FILE *f = fopen(file.c_str(), "w");
    if (!f) return state.SkipWithError("no file");
    std::string text = "<r><t>" + std::string(1 << 20, 'x') + "</t></r>";
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  // Best of the runs, by the wall clock and by this thread's processor time
  // (the machine may be shared).
  double best = 1e300, best_floor = 1e300, best_cpu = 1e300, best_cpu_floor = 1e300;
  std::vector<char> buf(1 << 16);
  int rc = 0;
  for (auto _ : state) {
    double cpu = thread_seconds();
    best = std::min(best, bench_seconds([&] {
      xml_doc doc;
      int fd = open(file.c_str(), O_RDONLY);
      rc = xml_parse_fd(fd, &doc);
      close(fd);
      (void)xml_doc_free(&doc);
    }));
    const double cpu_mid = thread_seconds();
    best_floor = std::min(best_floor, bench_seconds([&] {
      int fd = open(file.c_str(), O_RDONLY);
      while (read(fd, buf.data(), buf.size()) > 0) {
      }
      close(fd);
    }));
    best_cpu = std::min(best_cpu, cpu_mid - cpu);
    best_cpu_floor = std::min(best_cpu_floor, thread_seconds() - cpu_mid);
    if (rc) return state.SkipWithError("parse failed");
  }
  state.counters["ratio"] = best / best_floor;
  state.counters["cpu_ratio"] = best_cpu / best_cpu_floor;
}

}  // namespace

BENCHMARK(BM_xmlsave)->Args({100000, 0})->Args({1000000, 0})->Args({100000, 1})->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_xmluse)->Args({100000, 0})->Args({1000000, 0})->Args({100000, 1})->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_xml_text_node)->Unit(benchmark::kMillisecond)->Iterations(20);
