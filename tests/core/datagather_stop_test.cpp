// The gather after a command stops at a Break part way, at 1, 2 and 16
// threads: every observation is then where the map says it is, the map a
// permutation still marked out of order, and the next gather puts every
// record in place.  The Break comes from the poll's drain at its n-th run,
// so that it finds the walks at many different points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "data_fixture.h"
#include "engine/core/workpool.h"
#include "w/console.h"
#include "w/pump.h"
#include "w/uibackend.h"

namespace {

struct GatherStopsThreads : DataArea {
  uint32_t area_bytes() const override { return 24u << 20; }
  void TearDown() override {
    pool_set_threads(0);
    break_pending = 0;
    DataArea::TearDown();
  }
  static unsigned char mark(uint32_t r, size_t k) { return (unsigned char)((r * 2654435761u) >> (k % 24) ^ k); }
  // n observations of bytes bytes (doubles, then a string for the rest),
  // their map shuffled (or neighbours exchanged); the map as it was.
  static std::vector<int32_t> scattered(int bytes, bool neighbours, uint32_t seed) {
    for (int b = bytes; b >= 8; b -= 8) {
      EXPECT_EQ(add(TYPE_DOUBLE), 0);
    }
    if (bytes % 8) {
      EXPECT_EQ(add(bytes % 8), 0);
    }
    const int32_t n = dataset.maxobs * 3 / 4;
    dataset.N = n;
    const size_t used = (size_t)data_width_used();
    for (int32_t r = 0; r < dataset.maxobs; ++r)
      for (size_t k = 0; k < used; ++k) dataset.base[(size_t)r * dataset.width + k] = mark((uint32_t)r, k);
    if (neighbours) {
      for (int32_t p = 0; p + 1 < n; p += 2) std::swap(dataset.map[p], dataset.map[p + 1]);
    } else {
      std::mt19937 gen(seed);
      std::shuffle(dataset.map, dataset.map + n, gen);
    }
    dataset.scattered = true;
    return std::vector<int32_t>(dataset.map, dataset.map + dataset.maxobs);
  }
  // Position p's record holds what position p's record held before.
  static bool observations_follow(const std::vector<int32_t> &before) {
    const size_t used = (size_t)data_width_used();
    for (int32_t p = 0; p < dataset.maxobs; ++p) {
      const unsigned char *r = dataset.base + (size_t)dataset.map[p] * dataset.width;
      for (size_t k = 0; k < used; ++k)
        if (r[k] != mark((uint32_t)before[(size_t)p], k)) return false;
    }
    return true;
  }
  static bool map_is_permutation() {
    std::vector<bool> seen((size_t)dataset.maxobs);
    for (int32_t p = 0; p < dataset.maxobs; ++p) {
      const int32_t r = dataset.map[p];
      if (r < 0 || r >= dataset.maxobs || seen[(size_t)r]) return false;
      seen[(size_t)r] = true;
    }
    return true;
  }
  static int32_t out_of_place() {
    int32_t n = 0;
    for (int32_t p = 0; p < dataset.maxobs; ++p) n += dataset.map[p] != p;
    return n;
  }
};

int drains_left = 0;

TEST_F(GatherStopsThreads, ABreakLeavesEveryObservationWhereTheMapSays) {
  const UiBackend *saved = &ui();
  UiBackend breaking = *saved;
  breaking.drain = [] {
    if (drains_left > 0 && --drains_left == 0) break_pending = 1;
  };
  const int32_t saved_time = polltime;
  polltime = 0;
  data_gather_min_bytes = 0;
  int partly = 0;
  for (int threads : {1, 2, 16}) {
    pool_set_threads(threads);
    for (int bytes : {1, 40, 130}) {
      for (bool neighbours : {false, true}) {
        if (neighbours && bytes != 40) continue;
        for (int drains : {1, 4, 40, 400}) {
          SCOPED_TRACE(testing::Message() << threads << " threads, " << bytes << " bytes, "
                                          << (neighbours ? "neighbours" : "shuffled") << ", Break at drain "
                                          << drains);
          DataArea::TearDown();
          DataArea::SetUp();
          data_gather_min_bytes = 0;
          const std::vector<int32_t> before = scattered(bytes, neighbours, (uint32_t)(bytes + drains));
          const int32_t moved_before = out_of_place();
          ui_set_backend(&breaking);
          drains_left = drains;
          data_gather_pending();
          ui_set_backend(saved);
          drains_left = 0;
          const bool stopped = break_pending != 0;
          break_pending = 0;
          ASSERT_TRUE(map_is_permutation());
          ASSERT_TRUE(observations_follow(before));
          const int32_t left = out_of_place();
          if (stopped && left > 0) {
            EXPECT_TRUE(dataset.scattered);
            if (left < moved_before) ++partly;
          }
          // The next gather goes on from there.
          data_gather_pending();
          EXPECT_EQ(out_of_place(), 0);
          EXPECT_TRUE(observations_follow(before));
          EXPECT_FALSE(dataset.scattered);
        }
      }
    }
  }
  polltime = saved_time;
  data_gather_min_bytes = INT64_C(1) << 20;
  // Most Breaks found the walks part way.
  EXPECT_GT(partly, 10);
}

// A Break pending when the gather is due leaves it for the next one, and
// the gather asked for whole still runs to its end.
TEST_F(GatherStopsThreads, APendingBreakPutsItOffAndAWholeGatherIgnoresIt) {
  pool_set_threads(4);
  data_gather_min_bytes = 0;
  const std::vector<int32_t> before = scattered(24, false, 3);
  break_pending = 1;
  data_gather_pending();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), dataset.map));
  EXPECT_TRUE(dataset.scattered);
  ASSERT_TRUE(data_gather());
  EXPECT_EQ(out_of_place(), 0);
  EXPECT_TRUE(observations_follow(before));
  EXPECT_EQ(break_pending, 1);
  break_pending = 0;
  data_gather_min_bytes = INT64_C(1) << 20;
}

}  // namespace
