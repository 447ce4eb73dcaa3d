// save and use on the worker pool: at 1, 2, 3, 7 and 16 threads, with
// blocks of one record and of seven, save writes the bytes of the one-thread
// path (but for the time stamp) whether the records lie in the file's
// layout, are narrower than the data area or are scattered by a sort; use
// places a file's records into a wider data area as one thread does; a
// failed write keeps the old file, and a Break does not stop a save.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command_data.h"
#include "engine/core/cells.h"
#include "engine/core/usesave.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "support/pool_threads.h"
#include "scratch_dir.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct BlockRecords {
  explicit BlockRecords(int32_t n) { dta_save_block_records = n; }
  ~BlockRecords() { dta_save_block_records = 0; }
};

// A dataset file's bytes without its time stamp (bytes 92 to 109).
std::string without_stamp(const std::string &b) { return b.substr(0, 91) + b.substr(109); }

// The data in memory: names, types and every cell, observation by observation.
std::string data_bytes() {
  std::string s = std::to_string(dataset.N) + " obs\n";
  for (int v = 1; v <= var_table.count; ++v)
    s += std::string(var_table.names[v - 1]) + " " + std::to_string(var_table.types[v - 1]) + "\n";
  for (int32_t i = 1; i <= dataset.N; ++i)
    for (int v = 1; v <= var_table.count; ++v)
      s.append((const char *)data_cellptr(v, i), (size_t)type_width(var_table.types[v - 1]));
  return s;
}

struct UseSaveThreads : CommandData {
  ScratchDir dir;
  OutputRecorder rec;
  uint32_t area_bytes() const override { return 64u << 20; }
  void make(int n) {
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    for (const char *g : {"gen long id = _n", "gen double x = _n / 7", "replace x = .c in 2",
                          "gen float f = sqrt(_n)", "gen int i = mod(_n * 7919, 60000) - 30000",
                          "gen byte b = mod(_n, 100)", "gen str5 s = string(mod(_n, 99991))"})
      ASSERT_EQ(run(g), 0) << g;
  }
  std::string saved(const char *name) {
    EXPECT_EQ(run("save " + (dir / name) + ", replace"), 0);
    return without_stamp(ScratchDir::read(dir / name + ".dta"));
  }
};

TEST_F(UseSaveThreads, SaveWritesTheOneThreadBytes) {
  // What is done to the data before each save: none (the records in the
  // file's layout), a dropped variable (narrower than the data area), a
  // sort (the records scattered), both.
  const std::vector<std::vector<std::string>> layouts = {
      {}, {"drop f"}, {"sort b x"}, {"drop i", "sort s"}};
  for (const auto &steps : layouts) {
    make(2000);
    for (const std::string &step : steps) ASSERT_EQ(run(step), 0) << step;
    std::string one;
    {
      PoolThreads pt(1);
      one = saved("one");
    }
    for (int32_t block : {1, 7}) {
      BlockRecords br(block);
      for (int threads : THREAD_COUNTS) {
        PoolThreads pt(threads);
        ASSERT_TRUE(saved("now") == one) << steps.size() << " steps, " << threads << " threads, blocks of " << block;
      }
    }
  }
}

TEST_F(UseSaveThreads, AFailedSaveKeepsTheOldFile) {
  make(3000);
  ASSERT_EQ(run("sort s"), 0);
  BlockRecords br(7);
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    ScratchDir::write(dir / "old.dta", "keep");
    int rc;
    {
      FileSizeLimit limit(20000);
      rc = run("save " + (dir / "old") + ", replace");
    }
    EXPECT_EQ(rc, 699) << threads;
    EXPECT_EQ(ScratchDir::read(dir / "old.dta"), "keep");
    EXPECT_EQ(folder_entries(dir.path), 1);
  }
}

// A Break at a random moment under 16 threads: the save goes on to its end,
// the whole file written, and the command answers 0, as it does at one
// thread (the Break is the next line's).
TEST_F(UseSaveThreads, ABreakDoesNotStopASave) {
  break_install_handlers();
  make(200000);
  ASSERT_EQ(run("sort b s"), 0);
  std::string one;
  {
    PoolThreads pt(1);
    one = saved("one");
  }
  PoolThreads pt(16);
  BlockRecords br(100);
  std::mt19937 random(152);
  const pthread_t engine = pthread_self();
  for (int round = 0; round < 6; ++round) {
    const int delay = std::uniform_int_distribution<int>(0, 20000)(random);
    std::thread breaker([engine, delay] {
      usleep((useconds_t)delay);
      pthread_kill(engine, SIGINT);
    });
    const int rc = run("save " + (dir / "now") + ", replace");
    breaker.join();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(without_stamp(ScratchDir::read(dir / "now.dta")) == one);
    break_pending = 0;
  }
}

// A file of narrow records used into a data area whose records are wider:
// the blocks are placed on the pool, the data the same at every thread count.
TEST_F(UseSaveThreads, UsePlacesTheOneThreadData) {
  make(120000);
  ASSERT_EQ(run("sort i"), 0);
  const std::string file = dir / "narrow";
  ASSERT_EQ(run("save " + file + ", replace"), 0);
  std::string one;
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    // A wide dataset first, so that the data area keeps its wide records.
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs 1"), 0);
    ASSERT_EQ(run("gen str244 wide = \"w\""), 0);
    ASSERT_EQ(run("use " + file + ", clear"), 0);
    ASSERT_GT(dataset.width, 40);
    if (threads == 1) one = data_bytes();
    else ASSERT_TRUE(data_bytes() == one) << threads;
  }
}

}  // namespace
