// append on the worker pool: at 1, 2, 3, 7 and 16 threads, with ranges of
// one using record and of seven, the data in memory after append are the
// bytes the one-thread path leaves, and those of the record-by-record walk: types widened, strings cut and padded,
// strings against numbers, new variables, keep(), a file in the other byte
// order, no observations on either side, fewer records than threads; a
// file that ends early leaves the master data as they were, and so does a
// Break at a random moment under 16 threads, unless the append ended first.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "support/pool_threads.h"
#include "engine/datacmd/mergeappend.h"
#include "core/scratch_dir.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct RangeObs {
  explicit RangeObs(int32_t n) { append_range_obs = n; }
  ~RangeObs() { append_range_obs = 0; }
};

// What the data in memory hold: the variables' names, types and formats,
// and every cell's bytes, observation by observation.
std::string data_bytes() {
  std::string s = std::to_string(dataset.N) + " obs\n";
  for (int v = 1; v <= var_table.count; ++v)
    s += std::string(var_table.names[v - 1]) + " " + std::to_string(var_table.types[v - 1]) + " " +
         var_table.formats[v - 1] + "\n";
  for (int32_t i = 1; i <= dataset.N; ++i)
    for (int v = 1; v <= var_table.count; ++v)
      s.append((const char *)data_cellptr(v, i), (size_t)type_width(var_table.types[v - 1]));
  return s;
}

uint16_t get16(const std::string &b, size_t at) {
  return (uint16_t)((unsigned char)b[at] | (unsigned char)b[at + 1] << 8);
}
uint32_t get32(const std::string &b, size_t at) {
  return (uint32_t)get16(b, at) | (uint32_t)get16(b, at + 2) << 16;
}
void reverse(std::string *b, size_t at, size_t n) { std::reverse(b->begin() + (ptrdiff_t)at, b->begin() + (ptrdiff_t)(at + n)); }

// A dataset file saved without value labels, rewritten in the other byte
// order: the header's counts, the sort list, the lengths of the expansion
// fields and every number of the data reversed.
std::string to_hilo(std::string b) {
  const size_t nvar = get16(b, 4), nobs = get32(b, 6);
  b[1] = 1;
  reverse(&b, 4, 2);
  reverse(&b, 6, 4);
  size_t at = 109;
  const std::string types = b.substr(at, nvar);
  at += nvar + 33 * nvar;
  for (size_t k = 0; k <= nvar; ++k, at += 2) reverse(&b, at, 2);
  at += 49 * nvar + 33 * nvar + 81 * nvar;
  for (;;) {
    const unsigned char type = (unsigned char)b[at];
    const uint32_t len = get32(b, at + 1);
    reverse(&b, at + 1, 4);
    at += 5 + len;
    if (type == 0) break;
  }
  for (size_t i = 0; i < nobs; ++i)
    for (unsigned char t : types) {
      const size_t w = t == TYPE_DOUBLE ? 8 : t == TYPE_FLOAT || t == TYPE_LONG ? 4 : t == TYPE_INT ? 2 : t == TYPE_BYTE ? 1 : t;
      if (t > TYPE_STR_MAX && w > 1) reverse(&b, at, w);
      at += w;
    }
  return b;
}

struct AppendThreads : CommandData {
  ScratchDir dir;
  OutputRecorder rec;
  uint32_t area_bytes() const override { return 64u << 20; }
  void make(const std::vector<std::string> &gens, int n) {
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    for (const std::string &g : gens) ASSERT_EQ(run(g), 0) << g;
  }
  // The using file u.dta of these data.
  void using_file(const std::vector<std::string> &gens, int n, bool hilo = false) {
    make(gens, n);
    ASSERT_EQ(run("save " + (dir / "u") + ", replace nolabel"), 0);
    if (hilo) ScratchDir::write(dir / "u.dta", to_hilo(ScratchDir::read(dir / "u.dta")));
  }
  // append with the options onto the master data; the code and the data.
  std::pair<int, std::string> append(const std::vector<std::string> &master, int n, const std::string &options) {
    make(master, n);
    const int rc = run("append using " + (dir / "u") + options);
    return {rc, data_bytes()};
  }
};

struct Case {
  std::vector<std::string> master;
  int master_obs;
  std::vector<std::string> using_data;
  int using_obs;
  const char *options;
  bool hilo;
};

const std::vector<std::string> EVERY_TYPE = {
    "gen double d = _n / 7",      "replace d = .a in 3",        "gen float f = _n / 3",
    "gen long l = _n * 1000003",  "gen int i = mod(_n, 30000)", "replace i = .z in 1",
    "gen byte b = mod(_n, 100)",  "gen str6 s = \"s\" + string(_n)", "replace s = \"\" in 2",
};

const Case CASES[] = {
    // the same variables and types
    {EVERY_TYPE, 10, EVERY_TYPE, 1000, "", false},
    // widened: int to float, long meeting a float to double, byte to int, str3 to str6
    {{"gen float d = 1", "gen int f = 2", "gen long l = 3", "gen byte i = 4", "gen str3 s = \"abc\"",
      "gen b = 5"},
     4, EVERY_TYPE, 333, "", false},
    // wider in memory: strings padded, numbers converted down into nothing
    {{"gen double d = 1", "gen double f = 2", "gen double l = 3", "gen double i = 4", "gen str20 s = \"m\"",
      "gen double b = 5"},
     3, EVERY_TYPE, 257, "", false},
    // strings against numbers, new variables, master variables the file lacks
    {{"gen str4 d = \"x\"", "gen f = 9", "gen str2 only_master = \"om\"", "gen only_too = 8"}, 2, EVERY_TYPE,
     100, "", false},
    {{"gen d = 1", "gen s = 2"}, 2, EVERY_TYPE, 100, ", keep(d s* i)", false},
    // the other byte order
    {{"gen d = 1"}, 1, EVERY_TYPE, 150, "", true},
    {{"gen float f = 1", "gen int i = 2"}, 1, EVERY_TYPE, 150, "", true},
    // no observations on either side, fewer records than threads
    {{"gen d = 1"}, 0, EVERY_TYPE, 100, "", false},
    {EVERY_TYPE, 10, {"gen double d = 1", "gen str9 s = \"u\"", "gen int n = 2"}, 0, "", false},
    {EVERY_TYPE, 10, EVERY_TYPE, 5, "", false},
};

TEST_F(AppendThreads, TheDataAreTheOneThreadBytes) {
  for (size_t c = 0; c < std::size(CASES); ++c) {
    const Case &k = CASES[c];
    SCOPED_TRACE("case " + std::to_string(c));
    using_file(k.using_data, k.using_obs, k.hilo);
    std::pair<int, std::string> one;
    {
      PoolThreads pt(1);
      one = append(k.master, k.master_obs, k.options);
    }
    ASSERT_EQ(one.first, 0);
    {
      // The same as the record-by-record walk.
      RangeObs walk(-1);
      const std::pair<int, std::string> walked = append(k.master, k.master_obs, k.options);
      EXPECT_EQ(walked.first, 0);
      ASSERT_TRUE(walked.second == one.second);
    }
    for (int32_t range : {1, 7}) {
      RangeObs ro(range);
      for (int threads : THREAD_COUNTS) {
        PoolThreads pt(threads);
        const std::pair<int, std::string> now = append(k.master, k.master_obs, k.options);
        EXPECT_EQ(now.first, 0);
        ASSERT_TRUE(now.second == one.second) << threads << " threads, ranges of " << range;
      }
    }
  }
}

// The file cut in its data: 688 at every thread count, the master data as
// they were before (their widened types kept, as at one thread).
TEST_F(AppendThreads, AFileThatEndsEarlyLeavesTheMasterData) {
  using_file(EVERY_TYPE, 500);
  const std::string whole = ScratchDir::read(dir / "u.dta");
  ScratchDir::write(dir / "u.dta", whole.substr(0, whole.size() - 31 * 100));
  const std::vector<std::string> master = {"gen float d = 1", "gen str2 s = \"m\""};
  std::pair<int, std::string> one;
  {
    PoolThreads pt(1);
    one = append(master, 3, "");
  }
  EXPECT_EQ(one.first, 688);
  EXPECT_EQ(dataset.N, 3);
  RangeObs ro(7);
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    const std::pair<int, std::string> now = append(master, 3, "");
    EXPECT_EQ(now.first, 688) << threads;
    EXPECT_TRUE(now.second == one.second) << threads;
  }
}

// A Break at a random moment of an append under 16 threads: 1 with the
// master data as they were, or 0 with the whole append (a Break that comes
// once the append is whole is the next line's, not the command's).
TEST_F(AppendThreads, ABreakLeavesTheMasterData) {
  break_install_handlers();
  using_file(EVERY_TYPE, 200000);
  const std::vector<std::string> master = {"gen double d = 1", "gen str6 s = \"m\""};
  std::string before, after;
  {
    PoolThreads pt(1);
    make(master, 5);
    before = data_bytes();
    ASSERT_EQ(append(master, 5, "").first, 0);
    after = data_bytes();
  }
  PoolThreads pt(16);
  RangeObs ro(1000);
  // How long the append takes here, so that the Breaks land inside it.
  make(master, 5);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run("append using " + (dir / "u")), 0);
  const int took = (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(152);
  const pthread_t engine = pthread_self();
  int broken = 0;
  // On a loaded machine an append can be quicker than the one measured,
  // so that no Break lands inside it: rounds go on, each dozen in half the
  // time of the one before, until one has.
  int window = std::max(took * 3 / 4, 1);
  for (int round = 0; round < 12 || (broken == 0 && round < 120); ++round) {
    if (round > 0 && round % 12 == 0) window = std::max(window / 2, 1);
    make(master, 5);
    const int delay = std::uniform_int_distribution<int>(0, window)(random);
    std::thread breaker([engine, delay] {
      usleep((useconds_t)delay);
      pthread_kill(engine, SIGINT);
    });
    const int rc = run("append using " + (dir / "u"));
    breaker.join();
    const std::string now = data_bytes();
    if (rc == 1) {
      ++broken;
      EXPECT_TRUE(now == before) << now.size();
    } else {
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(now == after) << now.size();
    }
    break_pending = 0;
  }
  EXPECT_GT(broken, 0);
}

}  // namespace
