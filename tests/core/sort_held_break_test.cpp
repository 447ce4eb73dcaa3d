// Where Break is held back during a sort (sort_by_index with the flag
// clear, as the restoring of a sort order runs it), a SIGINT at any moment
// of it, at 1, 2 and 16 threads, neither stops nor cuts the sort: it ends
// complete with 0 and the Break is pending once it has returned.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "data_fixture.h"
#include "engine/core/quicksort.h"
#include "engine/core/sortcmd.h"
#include "engine/core/workpool.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct SortHeldBreakThreads : DataArea {
  uint32_t area_bytes() const override { return 48u << 20; }
  void TearDown() override {
    sort_pool_sizes = {};
    pool_set_threads(0);
    break_pending = 0;
    DataArea::TearDown();
  }
};

TEST_F(SortHeldBreakThreads, TheSortEndsCompleteAndTheBreakWaitsForItsEnd) {
  break_install_handlers();
  constexpr int32_t N = 200000;
  ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
  ASSERT_EQ(add(TYPE_LONG, "ix"), 0);
  ASSERT_LE(N, dataset.maxobs);
  dataset.N = N;
  const int key = 1;
  std::mt19937 gen(135);
  for (int threads : {1, 2, 16}) {
    pool_set_threads(threads);
    sort_pool_sizes = threads == 1 ? SortPoolSizes{} : SortPoolSizes{2, 1024, 4096};
    int took = 0;
    for (int trial = 0; trial < 6; ++trial) {
      SCOPED_TRACE(testing::Message() << threads << " threads, trial " << trial);
      for (int i = 1; i <= N; ++i) {
        data_putnum(1, i, std::uniform_real_distribution<double>(0, 1)(gen));
        data_putlong(2, i, i);
      }
      var_table.sort_list[0] = 0;
      int rc;
      const auto t0 = std::chrono::steady_clock::now();
      if (trial == 0) {
        // How long it takes when nothing comes in.
        rc = sort_by_index(&key, 1, "ix", false);
        took = (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                   .count();
      } else {
        const int delay = std::uniform_int_distribution<int>(0, took)(gen);
        std::thread later([delay, engine = pthread_self()] {
          std::this_thread::sleep_for(std::chrono::microseconds(delay));
          pthread_kill(engine, SIGINT);
        });
        rc = sort_by_index(&key, 1, "ix", false);
        later.join();
        EXPECT_EQ(break_pending, 1);
      }
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(break_allowed, 1);
      for (int i = 2; i <= N; ++i) ASSERT_LE(data_getnum(1, i - 1), data_getnum(1, i)) << i;
      EXPECT_EQ(var_table.sort_list[0], key);
      break_pending = 0;
    }
  }
}

}  // namespace
