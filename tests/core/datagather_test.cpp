// The gather of the records into observation order: every kind of map a
// sort, a drop or a repartition leaves, records of several widths, a Break
// in the middle, and when it runs at all; over the worker pool at 1, 2, 3,
// 7 and 16 threads, finished whatever stops the pool when asked for whole;
// and the gather after a command, which a Break stops part way, without
// memory if need be, and which the commands around a stopped one leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <new>
#include <numeric>
#include <random>
#include <vector>

#include "data_fixture.h"
#include "engine/interp/dispatch.h"
#include "heap_seam.h"
#include "engine/core/workpool.h"
#include "w/console.h"
#include "w/pump.h"
#include "w/uibackend.h"

namespace {

struct Gathers : DataArea {
  uint32_t area_bytes() const override { return 8u << 20; }
  void TearDown() override {
    data_gather_hook = nullptr;
    data_gather_min_bytes = INT64_C(1) << 20;
    DataArea::TearDown();
  }
  // Variables of width bytes in all (doubles, then one string for the rest).
  static void widen(int bytes) {
    for (; bytes >= 8; bytes -= 8) {
      ASSERT_EQ(add(TYPE_DOUBLE), 0);
    }
    if (bytes) {
      ASSERT_EQ(add(bytes), 0);
    }
  }
  // The byte k of record r before the gather.
  static unsigned char mark(uint32_t r, size_t k) { return (unsigned char)((r * 2654435761u) >> (k % 24) ^ k); }
  static void fill_records() {
    const size_t used = (size_t)data_width_used();
    for (int32_t r = 0; r < dataset.maxobs; ++r)
      for (size_t k = 0; k < used; ++k) dataset.base[(size_t)r * dataset.width + k] = mark((uint32_t)r, k);
  }
  // Observation p's record, where the map says it is, holds what record
  // before[p] held.
  static bool observations_follow(const std::vector<int32_t> &before) {
    const size_t used = (size_t)data_width_used();
    for (int32_t p = 0; p < dataset.maxobs; ++p) {
      const unsigned char *r = dataset.base + (size_t)dataset.map[p] * dataset.width;
      for (size_t k = 0; k < used; ++k)
        if (r[k] != mark((uint32_t)before[(size_t)p], k)) return false;
    }
    return true;
  }
  // Map entries that do not name their own position.
  static int32_t out_of_place() {
    int32_t n = 0;
    for (int32_t p = 0; p < dataset.tmaxobs; ++p) n += dataset.map[p] != p;
    return n;
  }
  static bool map_is_identity() { return out_of_place() == 0; }
  // Every record slot p now holds what record before[p] held.
  static bool records_follow(const std::vector<int32_t> &before) {
    return map_is_identity() && observations_follow(before);
  }
};

// Maps over the first n of m record slots (n observations, m = maxobs).
using MapMaker = void (*)(int32_t *map, int32_t n, int32_t m, std::mt19937 &gen);

const struct {
  const char *name;
  MapMaker make;
} maps[] = {
    {"identity", [](int32_t *, int32_t, int32_t, std::mt19937 &) {}},
    {"shuffled observations",
     [](int32_t *map, int32_t n, int32_t, std::mt19937 &gen) { std::shuffle(map, map + n, gen); }},
    {"shuffled over every slot, beyond N too",
     [](int32_t *map, int32_t, int32_t m, std::mt19937 &gen) { std::shuffle(map, map + m, gen); }},
    {"reversed", [](int32_t *map, int32_t n, int32_t, std::mt19937 &) { std::reverse(map, map + n); }},
    {"one cycle through every observation",
     [](int32_t *map, int32_t n, int32_t, std::mt19937 &) { std::rotate(map, map + 1, map + n); }},
    {"a shuffle of the odd positions only",
     [](int32_t *map, int32_t n, int32_t, std::mt19937 &gen) {
       std::vector<int32_t> odd;
       for (int32_t p = 1; p < n; p += 2) odd.push_back(map[p]);
       std::shuffle(odd.begin(), odd.end(), gen);
       for (size_t k = 0; k < odd.size(); ++k) map[2 * k + 1] = odd[k];
     }},
    {"neighbours exchanged", [](int32_t *map, int32_t n, int32_t, std::mt19937 &) {
       for (int32_t p = 0; p + 1 < n; p += 2) std::swap(map[p], map[p + 1]);
     }},
    {"few observations, scattered over the slots", [](int32_t *map, int32_t, int32_t m, std::mt19937 &) {
       // A drop leaves the kept observations in slots anywhere.
       for (int32_t p = 0; p < 5; ++p) std::swap(map[p], map[m - 1 - 7 * p]);
     }},
};

TEST_F(Gathers, PutsEveryRecordInObservationOrder) {
  // Record widths: one byte (every moved slot a leader), some doubles, and
  // wide records with few leaders.
  for (int bytes : {1, 24, 130, 3000}) {
    for (const auto &c : maps) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << bytes << " bytes");
      DataArea::TearDown();
      DataArea::SetUp();
      widen(bytes);
      const int32_t n = dataset.maxobs * 3 / 4;
      dataset.N = n;
      fill_records();
      std::mt19937 gen(bytes);
      c.make(dataset.map, n, dataset.maxobs, gen);
      ASSERT_TRUE(map_is_permutation());
      const std::vector<int32_t> before(dataset.map, dataset.map + dataset.maxobs);
      dataset.scattered = true;
      ASSERT_TRUE(data_gather());
      EXPECT_TRUE(map_is_identity());
      EXPECT_TRUE(records_follow(before));
      EXPECT_FALSE(dataset.scattered);
      EXPECT_EQ(dataset.N, n);
    }
  }
}

TEST_F(Gathers, BreakWaitsForTheEnd) {
  widen(40);
  const int32_t n = dataset.maxobs;
  dataset.N = n;
  fill_records();
  std::mt19937 gen(7);
  std::shuffle(dataset.map, dataset.map + n, gen);
  const std::vector<int32_t> before(dataset.map, dataset.map + n);
  static bool held;
  held = false;
  data_gather_hook = [] {
    break_signal_handler(SIGINT);
    held = break_pending == 0 && break_deferred == 1;
  };
  ASSERT_TRUE(data_gather());
  EXPECT_TRUE(held);
  EXPECT_TRUE(map_is_identity());
  EXPECT_TRUE(records_follow(before));
  // The Break takes effect once the records are all in place.
  EXPECT_EQ(break_pending, 1);
  EXPECT_EQ(break_deferred, 0);
  break_pending = 0;
}

TEST_F(Gathers, RunsOnlyForLargeDataOutOfOrderAndOnlyOverAPermutation) {
  widen(16);
  dataset.N = 100;
  fill_records();
  std::reverse(dataset.map, dataset.map + 100);
  const std::vector<int32_t> before(dataset.map, dataset.map + dataset.maxobs);
  // Not marked out of order: nothing moves.
  data_gather_min_bytes = 0;
  data_gather_pending();
  EXPECT_EQ(dataset.map[0], 99);
  // Marked, but smaller than the least size worth gathering.
  dataset.scattered = true;
  data_gather_min_bytes = INT64_C(100) * dataset.width + 1;
  data_gather_pending();
  EXPECT_EQ(dataset.map[0], 99);
  EXPECT_TRUE(dataset.scattered);
  // A map that is no permutation of the records is left alone.
  dataset.map[0] = dataset.map[1];
  EXPECT_FALSE(data_gather());
  EXPECT_EQ(dataset.map[0], 98);
  dataset.map[0] = 99;
  data_gather_min_bytes = INT64_C(100) * dataset.width;
  data_gather_pending();
  EXPECT_TRUE(map_is_identity());
  EXPECT_TRUE(records_follow(before));
  EXPECT_FALSE(dataset.scattered);
}

// The gather over the pool: enough observations for it (at least 65,536
// positions), in maps of one long cycle after another or of many short
// ones, few of them cut by a leader.
struct GatherThreads : Gathers {
  uint32_t area_bytes() const override { return 24u << 20; }
  void TearDown() override {
    term_requested = 0;
    pool_set_threads(0);
    Gathers::TearDown();
  }
  // n observations of width bytes, their map shuffled or with neighbours
  // exchanged; the map as it was.
  std::vector<int32_t> scattered(int bytes, bool neighbours, uint32_t seed) {
    DataArea::TearDown();
    DataArea::SetUp();
    widen(bytes);
    const int32_t n = dataset.maxobs * 3 / 4;
    EXPECT_GE(n, 1 << 16);
    dataset.N = n;
    fill_records();
    if (neighbours) {
      for (int32_t p = 0; p + 1 < n; p += 2) std::swap(dataset.map[p], dataset.map[p + 1]);
    } else {
      std::mt19937 gen(seed);
      std::shuffle(dataset.map, dataset.map + n, gen);
    }
    dataset.scattered = true;
    return std::vector<int32_t>(dataset.map, dataset.map + dataset.maxobs);
  }
};

constexpr int THREAD_COUNTS[] = {1, 2, 3, 7, 16};

TEST_F(GatherThreads, EveryThreadCountPutsEveryRecordInPlace) {
  for (int bytes : {1, 24, 130}) {
    for (bool neighbours : {false, true}) {
      for (int threads : THREAD_COUNTS) {
        SCOPED_TRACE(testing::Message() << bytes << " bytes, " << (neighbours ? "neighbours" : "shuffled") << ", "
                                        << threads << " threads");
        pool_set_threads(threads);
        const std::vector<int32_t> before = scattered(bytes, neighbours, (uint32_t)bytes);
        ASSERT_TRUE(data_gather());
        EXPECT_TRUE(map_is_identity());
        EXPECT_TRUE(records_follow(before));
        EXPECT_FALSE(dataset.scattered);
      }
    }
  }
}

TEST_F(GatherThreads, NeitherABreakNorATerminationStopsItHalfway) {
  break_install_handlers();
  pool_set_threads(16);
  for (int which : {0, 1}) {
    const std::vector<int32_t> before = scattered(40, false, 7);
    // Once the first records are held aside: a Break, which waits for the
    // end, or a termination request, which stops the pool's runs.
    data_gather_hook = which == 0 ? [] { break_signal_handler(SIGINT); } : [] { term_requested = 1; };
    ASSERT_TRUE(data_gather());
    EXPECT_TRUE(map_is_identity());
    EXPECT_TRUE(records_follow(before));
    if (which == 0) {
      EXPECT_EQ(break_pending, 1);
      EXPECT_EQ(break_deferred, 0);
    }
    break_pending = 0;
    term_requested = 0;
  }
}

// The gather after a command stops at a Break part way, at 1, 2 and 16
// threads: every observation is then where the map says it is, the map a
// permutation still marked out of order, and the next gather puts every
// record in place.  The Break comes from the poll's drain at its n-th run,
// so that it finds the walks at many different points.
int drains_left = 0;
bool refuse_at_break = false;  // the heap refuses everything from the Break on

struct GatherStopsThreads : GatherThreads {
  const int32_t saved_polltime = polltime;
  void TearDown() override {
    break_pending = 0;
    polltime = saved_polltime;
    refuse_at_break = false;
    GatherThreads::TearDown();
  }
  // The gather after a command, a Break coming at the poll's drains-th
  // drain (none for 0); false when it threw std::bad_alloc.
  static bool gather_breaking_at(int drains) {
    const UiBackend *saved = &ui();
    UiBackend breaking = *saved;
    breaking.drain = [] {
      if (drains_left > 0 && --drains_left == 0) {
        break_pending = 1;
#ifdef HEAP_SEAM
        if (refuse_at_break) heap_refuse_all = true;
#endif
      }
    };
    polltime = 0;
    ui_set_backend(&breaking);
    drains_left = drains;
    bool threw = false;
    try {
      data_gather_pending();
    } catch (const std::bad_alloc &) {
      threw = true;
    }
#ifdef HEAP_SEAM
    heap_refuse_all = false;
#endif
    ui_set_backend(saved);
    drains_left = 0;
    return !threw;
  }
};

TEST_F(GatherStopsThreads, ABreakLeavesEveryObservationWhereTheMapSays) {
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
          const std::vector<int32_t> before = scattered(bytes, neighbours, (uint32_t)(bytes + drains));
          data_gather_min_bytes = 0;
          const int32_t moved_before = out_of_place();
          ASSERT_TRUE(gather_breaking_at(drains));
          const bool stopped = break_pending != 0;
          break_pending = 0;
          ASSERT_TRUE(map_is_permutation());
          ASSERT_TRUE(observations_follow(before));
          const int32_t left = out_of_place();
          if (stopped && left > 0) {
            EXPECT_TRUE(dataset.scattered);
            if (left < moved_before) ++partly;
          }
          // The next command's gather goes on from there.
          cmd_count_dispatch();
          data_gather_pending();
          EXPECT_EQ(out_of_place(), 0);
          EXPECT_TRUE(observations_follow(before));
          EXPECT_FALSE(dataset.scattered);
        }
      }
    }
  }
  // Most Breaks found the walks part way.
  EXPECT_GT(partly, 10);
}

// A Break pending when the gather is due leaves it for the next one, and
// the gather asked for whole still runs to its end.
TEST_F(GatherStopsThreads, APendingBreakPutsItOffAndAWholeGatherIgnoresIt) {
  pool_set_threads(4);
  const std::vector<int32_t> before = scattered(24, false, 3);
  data_gather_min_bytes = 0;
  break_pending = 1;
  data_gather_pending();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), dataset.map));
  EXPECT_TRUE(dataset.scattered);
  ASSERT_TRUE(data_gather());
  EXPECT_EQ(out_of_place(), 0);
  EXPECT_TRUE(observations_follow(before));
  EXPECT_EQ(break_pending, 1);
}

// A Break that stopped or put off the gather after a command puts it off in
// the commands around it too (capture has cleared the Break when its own
// command ends), so that the Break is answered before every record moves;
// the gather after the next command goes on.
TEST_F(GatherStopsThreads, TheCommandsAroundAStoppedOneLeaveItToTheNext) {
  for (int threads : {1, 16}) {
    for (int drains : {0, 1}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, Break " << (drains ? "part way" : "pending first"));
      pool_set_threads(threads);
      const std::vector<int32_t> before = scattered(40, false, (uint32_t)(threads + drains));
      data_gather_min_bytes = 0;
      cmd_count_dispatch();
      if (!drains) break_pending = 1;
      ASSERT_TRUE(gather_breaking_at(drains));
      // (Part way: unless the walks had ended by that drain.)
      const bool stopped = break_pending && out_of_place() > 0;
      break_pending = 0;
      if (drains && !stopped) continue;
      ASSERT_TRUE(stopped);
      const std::vector<int32_t> left(dataset.map, dataset.map + dataset.maxobs);
      // The enclosing command's end: nothing moves.
      data_gather_pending();
      EXPECT_TRUE(std::equal(left.begin(), left.end(), dataset.map));
      EXPECT_TRUE(dataset.scattered);
      // The next command's.
      cmd_count_dispatch();
      data_gather_pending();
      EXPECT_EQ(out_of_place(), 0);
      EXPECT_TRUE(observations_follow(before));
      EXPECT_FALSE(dataset.scattered);
    }
  }
}

// A poll that throws inside the gather after a command (a window's handler,
// say) leaves the gather with its throw, at 1, 2 and 16 threads: every
// observation is then where the map says it is, the records held aside put
// back before their spares went, and the next gather puts every record in
// place.
struct PollThrows {};
int throw_at_drain = 0;

TEST_F(GatherStopsThreads, APollThatThrowsLeavesEveryObservationWhereTheMapSays) {
  int partly = 0;
  for (int threads : {1, 2, 16}) {
    pool_set_threads(threads);
    for (int bytes : {1, 40, 130}) {
      for (int drains : {1, 4, 40}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << bytes << " bytes, throw at drain " << drains);
        const std::vector<int32_t> before = scattered(bytes, false, (uint32_t)(bytes * 7 + drains));
        data_gather_min_bytes = 0;
        const int32_t moved_before = out_of_place();
        const UiBackend *saved = &ui();
        UiBackend throwing = *saved;
        throwing.drain = [] {
          if (throw_at_drain > 0 && --throw_at_drain == 0) throw PollThrows{};
        };
        polltime = 0;
        ui_set_backend(&throwing);
        throw_at_drain = drains;
        bool threw = false;
        cmd_count_dispatch();
        try {
          data_gather_pending();
        } catch (const PollThrows &) {
          threw = true;
        }
        ui_set_backend(saved);
        throw_at_drain = 0;
        ASSERT_TRUE(map_is_permutation());
        ASSERT_TRUE(observations_follow(before));
        const int32_t left = out_of_place();
        if (threw && left > 0 && left < moved_before) ++partly;
        cmd_count_dispatch();
        data_gather_pending();
        EXPECT_EQ(out_of_place(), 0);
        EXPECT_TRUE(observations_follow(before));
      }
    }
  }
  // Most throws found the walks part way.
  EXPECT_GT(partly, 5);
}

#ifdef HEAP_SEAM
// A Break that stops the walks part way, the heap refusing everything from
// then on: the stop needs no memory, and leaves every observation where the
// map says it is.
TEST_F(GatherStopsThreads, AStopNeedsNoMemory) {
  refuse_at_break = true;
  int partly = 0;
  for (int threads : {1, 2, 16}) {
    for (int drains : {1, 4, 40}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, Break at drain " << drains);
      pool_set_threads(threads);
      const std::vector<int32_t> before = scattered(40, false, (uint32_t)(threads * 100 + drains));
      data_gather_min_bytes = 0;
      const int32_t moved_before = out_of_place();
      cmd_count_dispatch();
      EXPECT_TRUE(gather_breaking_at(drains)) << "the stop asked for memory";
      break_pending = 0;
      ASSERT_TRUE(map_is_permutation());
      ASSERT_TRUE(observations_follow(before));
      const int32_t left = out_of_place();
      if (left > 0 && left < moved_before) ++partly;
      cmd_count_dispatch();
      data_gather_pending();
      EXPECT_EQ(out_of_place(), 0);
      EXPECT_TRUE(observations_follow(before));
    }
  }
  EXPECT_GT(partly, 3);
}
#endif

}  // namespace
