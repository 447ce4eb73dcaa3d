// The pool and the ending of the program: a termination request that comes
// while the engine's thread polls inside a run stops the run, and the
// program ends as soon as no worker is left inside a range, before the run
// returns, whether or not Break is held; the loops inside allocation and
// the data area's growth poll nothing; a thread other than the engine's
// runs its loops inline without polling.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/workpool.h"
#include "data_fixture.h"
#include "support/pool_threads.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

// What the drain and the termination routine saw.  The drain hook counts
// the drains and, when armed, sets the termination request from inside the
// first one, between the pool's look at the flag and the poll's own
// termination check: the moment a SIGTERM may come.
struct TermSeen {
  std::atomic<int> drains{0};
  bool arm = false;
  std::atomic<int> inside{0};  // threads inside a range now
  bool returned = false;       // pool_for has returned
  int ended = 0;               // the termination routine ran
  bool ended_after_return = false;
  int inside_at_end = -1;
};
TermSeen *seen = nullptr;

void count_drain() {
  ++seen->drains;
  if (seen->arm) {
    seen->arm = false;
    term_requested = 1;
  }
}

// Stands for the exit routine: notes the moment and clears the request
// (the real one ends the process).
void note_end() {
  ++seen->ended;
  seen->ended_after_return = seen->returned;
  seen->inside_at_end = seen->inside.load();
  term_requested = 0;
}

struct WorkPoolTerm : testing::Test {
  TermSeen s;
  void SetUp() override {
    seen = &s;
    pump_drain_hook = count_drain;
    break_set_term_handler(note_end);
  }
  void TearDown() override {
    pump_drain_hook = nullptr;
    break_set_term_handler(nullptr);
    term_requested = 0;
    break_pending = 0;
    seen = nullptr;
    pool_set_threads(0);
  }
};

// The request comes inside the first drain, with Break allowed and with
// it held (nobreak): the run stops as a Break would stop it, and the
// termination routine runs once every worker has left its range, before
// pool_for returns; no Break is left pending for a held region.
TEST_F(WorkPoolTerm, ATerminationInsideARunEndsTheProgramAfterIt) {
  PoolThreads pt(4);
  for (const bool held : {false, true}) {
    s.ended = 0;
    s.returned = false;
    s.inside_at_end = -1;
    s.arm = true;
    const bool before = break_allow(!held);
    std::vector<std::atomic<int>> ran(64);
    int64_t done = -1;
    const int rc = pool_for_each(
        64, 1,
        [&](int64_t k, int64_t, int64_t) {
          ++s.inside;
          ++ran[(size_t)k];
          usleep(1000);
          --s.inside;
          return 0;
        },
        &done);
    s.returned = true;
    (void)break_allow(before);
    ASSERT_GE(s.drains.load(), 1) << "the engine's thread never polled";
    EXPECT_EQ(s.ended, 1) << held;
    EXPECT_FALSE(s.ended_after_return) << held;
    EXPECT_EQ(s.inside_at_end, 0) << held;
    // The stand-in returns: the run was a stopped one.
    EXPECT_EQ(rc, 1) << held;
    EXPECT_LT(done, 64) << held;
    for (int64_t k = 0; k < 64; ++k) EXPECT_EQ(ran[(size_t)k].load(), k < done ? 1 : 0) << k;
    break_pending = 0;
    break_deferred = 0;
  }
}

// The same at one thread: the ranges run inline, and the poll between them
// ends the program there, as every one-thread loop's poll does.
TEST_F(WorkPoolTerm, AtOneThreadThePollBetweenRangesEnds) {
  PoolThreads pt(1);
  s.arm = true;
  int ran = 0;
  const int rc = pool_for_each(64, 1, [&](int64_t, int64_t, int64_t) {
    ++ran;
    return 0;
  });
  EXPECT_EQ(s.ended, 1);
  EXPECT_EQ(ran, 64);  // the stand-in returns, so the loop goes on
  EXPECT_EQ(rc, 0);
}

// What the poll throws (a window's handler refused memory) inside a run
// shared with the workers: the run stops, the throw comes out of the pool
// once every worker has left its range, and nothing is left held: the
// termination is taken at the next poll, and the pool works on.
TEST_F(WorkPoolTerm, AThrowFromThePollLeavesNothingHeld) {
  PoolThreads pt(4);
  static std::atomic<int> inside{0};
  pump_drain_hook = [] { throw std::bad_alloc(); };
  const auto range = [](int64_t, int64_t, int64_t) {
    ++inside;
    usleep(1000);
    --inside;
    return 0;
  };
  EXPECT_THROW((void)pool_for_each(64, 1, range), std::bad_alloc);
  EXPECT_EQ(inside.load(), 0);
  EXPECT_FALSE(pool_holds_termination());
  pump_drain_hook = nullptr;
  term_requested = 1;
  break_term_check();
  EXPECT_EQ(s.ended, 1);
  EXPECT_EQ(pool_for_each(64, 1, range), 0);
}

struct WorkPoolPopulate : DataArea {
  uint32_t area_bytes() const override { return 160u << 20; }
};

TEST_F(WorkPoolPopulate, TheLoopsOfAllocationAndGrowthPollNothing) {
  TermSeen s;
  seen = &s;
  pump_drain_hook = count_drain;
  PoolThreads pt(4);
  // A fresh mapping large enough for the pool (pieces of 16 MiB).
  const size_t bytes = size_t{96} << 20;
  void *m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  mem_populate(m, bytes);
  munmap(m, bytes);
  EXPECT_EQ(s.drains.load(), 0) << "mem_populate";
  // The records of a fresh data area.
  for (int k = 0; k < 8; ++k) ASSERT_EQ(add(TYPE_DOUBLE), 0);
  const int64_t span = (int64_t)dataset.maxobs * dataset.width;
  ASSERT_GE(span, int64_t{64} << 20);
  data_populate_records(1, dataset.maxobs);
  EXPECT_EQ(s.drains.load(), 0) << "data_populate_records";
  // A Break or a termination pending stays pending through them.
  term_requested = 1;
  break_pending = 1;
  data_populate_records(1, dataset.maxobs);
  EXPECT_EQ(s.drains.load(), 0);
  EXPECT_EQ(break_pending, 1);
  term_requested = 0;
  break_pending = 0;
  pump_drain_hook = nullptr;
  seen = nullptr;
}

// A thread that is not the engine's: its range loop and its task run work
// inline on it, in order, and poll nothing, while the pool stays free.
TEST_F(WorkPoolTerm, AnotherThreadRunsInlineWithoutPolling) {
  PoolThreads pt(4);
  std::vector<int64_t> order;
  std::vector<std::thread::id> where;
  int rc = -1, task_rc = -1, tasks = 0;
  std::thread other([&] {
    rc = pool_for_each(64, 1, [&](int64_t k, int64_t, int64_t) {
      order.push_back(k);
      where.push_back(std::this_thread::get_id());
      return 0;
    });
    struct Count {
      int *n;
      static void run(void *ctx, const PoolTask &t) {
        ++*static_cast<Count *>(ctx)->n;
        if (t.a > 0) pool_task_push({t.a - 1, 0, 0});
      }
    } c{&tasks};
    task_rc = pool_tasks(Count::run, &c, {9, 0, 0});
    const std::thread::id me = std::this_thread::get_id();
    for (const std::thread::id &w : where) EXPECT_EQ(w, me);
  });
  other.join();
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(task_rc, 0);
  EXPECT_EQ(tasks, 10);
  ASSERT_EQ(order.size(), 64u);
  for (int64_t k = 0; k < 64; ++k) EXPECT_EQ(order[(size_t)k], k);
  EXPECT_EQ(s.drains.load(), 0);
  // The engine's thread still runs on the workers.
  std::atomic<int> on_workers{0};
  EXPECT_EQ(pool_for_each(64, 1,
                          [&](int64_t, int64_t, int64_t) {
                            usleep(200);
                            if (pool_worker() != 0) ++on_workers;
                            return 0;
                          }),
            0);
  EXPECT_GT(on_workers.load(), 0);
}

// What a Break left, run in order: every range from the given one, the
// first code ending it; and each thread's scratch its own.
TEST(WorkPoolRest, TheRangesLeftRunInOrderAndEachThreadHasItsScratch) {
  std::vector<int64_t> seen_b, seen_e;
  int64_t done = -1;
  int rc = pool_for_rest(10, 3, 1, [&](int64_t k, int64_t b, int64_t e) {
    EXPECT_EQ(b, k * 3);
    seen_b.push_back(b);
    seen_e.push_back(e);
    return 0;
  }, &done);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(seen_b, (std::vector<int64_t>{3, 6, 9}));
  EXPECT_EQ(seen_e, (std::vector<int64_t>{6, 9, 10}));
  rc = pool_for_rest(10, 1, 0, [](int64_t k, int64_t, int64_t) { return k == 6 ? 459 : 0; }, &done);
  EXPECT_EQ(rc, 459);
  EXPECT_EQ(done, 6);
  int calls = 0;
  EXPECT_EQ(pool_for_rest(5, 0, 2, [&](int64_t, int64_t, int64_t) { ++calls; }), 0);
  EXPECT_EQ(calls, 3);

  for (int threads : {1, 7}) {
    PoolThreads pt(threads);
    PoolScratch<std::vector<int>> scratch;
    scratch.make();
    std::vector<int> owner(256, -1);
    EXPECT_EQ(pool_for_each(256, 1,
                            [&](int64_t k, int64_t, int64_t) {
                              std::vector<int> &mine = scratch.mine();
                              mine.push_back((int)k);
                              owner[(size_t)k] = pool_worker();
                              usleep(50);
                              return 0;
                            }),
              0);
    int total = 0, slot = 0;
    for (std::vector<int> &v : scratch) {
      for (int k : v) EXPECT_EQ(owner[(size_t)k], slot);
      total += (int)v.size();
      ++slot;
    }
    EXPECT_EQ(slot, threads);
    EXPECT_EQ(total, 256);
  }
}

}  // namespace
