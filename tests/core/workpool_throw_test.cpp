// The worker pool at its edges: what a range or a task throws comes back
// as a code with the pool free for the next run, and a thread the system
// will not start is asked for once per thread count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

#include "engine/core/workpool.h"
#include "support/pool_threads.h"
#include "tests/support/recorder.h"

// What a kernel throws stops the run and comes back as a code: range 3 of
// 10 throws, the ranges before it ran, the code is 909 for a refused
// allocation and 9948 for anything else, and the next run is handed to the
// workers again (the pool is not left claimed).
namespace {

// Whether a run reached a worker: a range that waits until another thread
// than the engine's has taken one, or a bound passes.
bool reached_workers() {
  std::atomic<int> on_workers{0};
  const int rc = pool_for_each(64, 1, [&](int64_t, int64_t, int64_t) {
    if (pool_worker() != 0) ++on_workers;
    for (int i = 0; i < 2000 && on_workers.load() == 0; ++i) usleep(100);
    return 0;
  });
  return rc == 0 && on_workers.load() > 0;
}

struct Thrower {
  bool alloc;  // std::bad_alloc, else a std::runtime_error
  [[noreturn]] void fire() const {
    if (alloc) throw std::bad_alloc();
    throw std::runtime_error("kernel");
  }
};

TEST(WorkPool, AThrowingRangeEndsTheRunWithItsCode) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (const bool alloc : {true, false}) {
      const Thrower th{alloc};
      std::vector<std::atomic<int>> ran(10);
      int64_t done = -1;
      const int rc = pool_for_each(
          10, 1,
          [&](int64_t k, int64_t, int64_t) {
            ++ran[(size_t)k];
            if (k == 3) th.fire();
            usleep(k < 3 ? 2000 : 100);
            return 0;
          },
          &done);
      EXPECT_EQ(rc, alloc ? 909 : 9948) << threads;
      EXPECT_EQ(done, 3) << threads;
      for (int64_t k = 0; k <= 3; ++k) EXPECT_EQ(ran[(size_t)k].load(), 1) << k << " at " << threads;
      // An earlier range's own code still wins over a later throw.
      EXPECT_EQ(pool_for_each(10, 1,
                              [&](int64_t k, int64_t, int64_t) {
                                if (k == 3) th.fire();
                                if (k == 1) usleep(3000);
                                return k == 1 ? 459 : 0;
                              }),
                459);
      if (threads > 1) {
        EXPECT_TRUE(reached_workers()) << threads;
      }
    }
  }
}

// The same for a task run: one task of many throws; the tasks not started
// are dropped, the others see pool_stopping, and the pool works on after.
TEST(WorkPool, AThrowingTaskEndsTheRunWithItsCode) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (const bool alloc : {true, false}) {
      struct Ctx {
        Thrower th;
        int64_t throw_at;
        std::atomic<int> ran{0};
      } ctx{{alloc}, 3};
      auto fn = [](void *c, const PoolTask &t) {
        auto *x = static_cast<Ctx *>(c);
        if (t.c == 0) {
          for (int i = 0; i < 10; ++i) pool_task_push({i, i + 1, 1});
          return;
        }
        ++x->ran;
        if (t.a == x->throw_at) x->th.fire();
        for (int i = 0; i < 50 && !pool_stopping(); ++i) usleep(100);
      };
      EXPECT_EQ(pool_tasks(fn, &ctx, {0, 0, 0}), alloc ? 909 : 9948) << threads;
      EXPECT_GE(ctx.ran.load(), 1);
      EXPECT_LE(ctx.ran.load(), 10);
      // A task run that throws nothing runs whole afterwards.
      ctx.throw_at = -1;
      ctx.ran = 0;
      EXPECT_EQ(pool_tasks(fn, &ctx, {0, 0, 0}), 0);
      EXPECT_EQ(ctx.ran.load(), 10);
      if (threads > 1) {
        EXPECT_TRUE(reached_workers()) << threads;
      }
    }
  }
}

// Work that must end whole (pool_for_whole), and what a Break left (pool_for_rest),
// when a range throws: no range runs twice, no range starts after the
// throw, the exception comes back on the calling thread (whole) or as its
// code (rest), and never ends the program.  Cases: the range that throws,
// whether it is bad_alloc, and the thread count.
TEST(WorkPool, WholeAndRestRunEachRangeAtMostOnceThroughAThrow) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (const bool alloc : {true, false}) {
      for (const int64_t at : {int64_t{0}, int64_t{5}, int64_t{39}}) {
        const Thrower th{alloc};
        std::vector<std::atomic<int>> ran(40);
        bool caught = false, right_kind = false;
        try {
          pool_for_whole(40, 1, [&](int64_t k, int64_t, int64_t) {
            ++ran[(size_t)k];
            if (k == at) th.fire();
            usleep(200);
          });
        } catch (const std::bad_alloc &) {
          caught = true;
          right_kind = alloc;
        } catch (const std::runtime_error &) {
          caught = true;
          right_kind = !alloc;
        }
        EXPECT_TRUE(caught) << at << " at " << threads;
        EXPECT_TRUE(right_kind) << at << " at " << threads;
        for (int64_t k = 0; k < 40; ++k) EXPECT_LE(ran[(size_t)k].load(), 1) << k << " at " << threads;
        EXPECT_EQ(ran[(size_t)at].load(), 1);
        if (threads == 1) {
          for (int64_t k = at + 1; k < 40; ++k) EXPECT_EQ(ran[(size_t)k].load(), 0) << k;
        }

        // The rest from range 2: the throw ends it with its code.
        std::vector<int> rest(40);
        int64_t done = -1;
        const int rc = pool_for_rest(40, 1, 2, [&](int64_t k, int64_t, int64_t) {
          ++rest[(size_t)k];
          if (k == std::max<int64_t>(at, 2)) th.fire();
        }, &done);
        EXPECT_EQ(rc, alloc ? 909 : 9948);
        EXPECT_EQ(done, std::max<int64_t>(at, 2));
        for (int64_t k = 0; k < 40; ++k) EXPECT_EQ(rest[(size_t)k], k >= 2 && k <= done ? 1 : 0) << k;
      }
    }
  }
}

// What a kernel throws other than bad_alloc is a fault of the program: the
// run that brings its code back to the kernel says so once, in the error
// class, with what was thrown; a shortage of memory says nothing there (the
// kernel's one-thread path answers it).
TEST(WorkPool, AnInternalErrorIsSaidOnceWhereItComesBack) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (const bool alloc : {true, false}) {
      OutputRecorder rec;
      const Thrower th{alloc};
      EXPECT_EQ(pool_for_each(10, 1,
                              [&](int64_t k, int64_t, int64_t) {
                                if (k == 2 || k == 7) th.fire();
                                return 0;
                              }),
                alloc ? 909 : 9948);
      EXPECT_EQ(rec.all(), alloc ? "" : "internal error in a parallel step: kernel\n") << threads;
      // Said once: the next run that succeeds says nothing.
      rec.clear();
      EXPECT_EQ(pool_for_each(10, 1, [](int64_t, int64_t, int64_t) { return 0; }), 0);
      EXPECT_EQ(rec.all(), "");
    }
  }
}

// A thread the system will not start is asked for once per thread count:
// with the third refused, 100 runs make one attempt at it and work on the
// two started; setting the count again tries again.
std::atomic<int> start_attempts{0}, refuse_from{3};
bool refuse_start(int worker) {
  ++start_attempts;
  return worker >= refuse_from.load();
}

TEST(WorkPool, ARefusedThreadIsNotAskedForAtEveryRun) {
  pool_start_fail_hook = refuse_start;
  {
    PoolThreads pt(8);
    start_attempts = 0;
    std::atomic<int> most{0};
    for (int run = 0; run < 100; ++run) {
      ASSERT_EQ(pool_for_each(16, 1,
                              [&](int64_t, int64_t, int64_t) {
                                int w = pool_worker(), m = most.load();
                                while (w > m && !most.compare_exchange_weak(m, w)) {
                                }
                                usleep(50);
                                return 0;
                              }),
                0);
    }
    EXPECT_EQ(start_attempts.load(), 3);  // workers 1 and 2, and 3 refused once
    EXPECT_LE(most.load(), 2);
    EXPECT_TRUE(reached_workers());
    // Not one thread to be had: every run is the engine's thread's, tried once.
    refuse_from = 1;
    pool_set_threads(8);
    start_attempts = 0;
    for (int run = 0; run < 100; ++run)
      ASSERT_EQ(pool_for_each(16, 1, [](int64_t, int64_t, int64_t) { return pool_worker() == 0 ? 0 : 1; }), 0);
    EXPECT_EQ(start_attempts.load(), 1);
  }
  pool_start_fail_hook = nullptr;
  refuse_from = 3;
  PoolThreads pt(4);
  EXPECT_TRUE(reached_workers());
}

}  // namespace
