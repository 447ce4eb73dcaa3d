// The worker pool: every range and task run exactly once at every thread
// count, the earliest failing range wins, a Break leaves a prefix of ranges
// run, workers block every signal, a run inside a run works inline, and the
// thread count read from NUVRA_THREADS (with its one note for a bad value).
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/poolwrite.h"
#include "engine/core/workpool.h"
#include "support/pool_threads.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

// How often each item was visited.
struct Visits {
  std::vector<std::atomic<int>> times;
  explicit Visits(int64_t n) : times((size_t)n) {}
  bool each_once(int64_t upto) const {
    for (int64_t i = 0; i < (int64_t)times.size(); ++i)
      if (times[(size_t)i].load() != (i < upto ? 1 : 0)) return false;
    return true;
  }
};

TEST(WorkPool, EveryItemOnceAtEveryThreadCount) {
  struct Case {
    int64_t n, grain;
  } const cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {11, 10}, {1000, 1}, {100003, 4096}, {5, 0}};
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    EXPECT_EQ(pool_threads(), threads);
    for (const Case &c : cases) {
      Visits v(c.n);
      std::atomic<int64_t> ranges{0};
      int64_t done = -1;
      const int rc = pool_for_each(
          c.n, c.grain,
          [&](int64_t k, int64_t b, int64_t e) {
            const int64_t g = c.grain < 1 ? 1 : c.grain;
            EXPECT_EQ(b, k * g);
            EXPECT_LE(e, c.n);
            for (int64_t i = b; i < e; ++i) ++v.times[(size_t)i];
            ++ranges;
            return 0;
          },
          &done);
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(v.each_once(c.n)) << "n " << c.n << " threads " << threads;
      EXPECT_EQ(ranges.load(), pool_range_count(c.n, c.grain));
      EXPECT_EQ(done, ranges.load());
    }
  }
}

TEST(WorkPool, TheEarliestFailingRangeWins) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (int64_t fail : {int64_t(0), int64_t(37), int64_t(99)}) {
      std::vector<std::atomic<int>> ran(100);
      int64_t done = -1;
      // Every range from `fail` on fails, each with its own code: the first
      // one's code comes back whichever thread got there first.
      const int rc = pool_for_each(
          100, 1,
          [&](int64_t k, int64_t, int64_t) {
            ++ran[(size_t)k];
            return k >= fail ? (int)(1000 + k) : 0;
          },
          &done);
      EXPECT_EQ(rc, 1000 + fail);
      EXPECT_EQ(done, fail);
      for (int64_t k = 0; k <= fail; ++k) EXPECT_EQ(ran[(size_t)k].load(), 1) << k;
    }
  }
}

TEST(WorkPool, WorkersBlockEverySignal) {
  PoolThreads pt(7);
  std::atomic<int> unblocked{0}, on_workers{0};
  const int rc = pool_for_each(64, 1, [&](int64_t, int64_t, int64_t) {
    usleep(200);
    if (pool_worker() == 0) return 0;
    ++on_workers;
    sigset_t set;
    pthread_sigmask(SIG_BLOCK, nullptr, &set);
    if (!sigismember(&set, SIGINT) || !sigismember(&set, SIGTERM)) ++unblocked;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_GT(on_workers.load(), 0);
  EXPECT_EQ(unblocked.load(), 0);
}

// A SIGINT sent to the process reaches the engine's thread alone, which
// stops the run: the ranges that ran are a prefix, each ran once, and the
// code is 1.  The same for a task run.
TEST(WorkPool, ABreakStopsAtAPrefix) {
  break_install_handlers();
  for (int threads : {1, 3, 16}) {
    PoolThreads pt(threads);
    constexpr int64_t N = 4000;
    std::vector<std::atomic<int>> ran(N);
    std::atomic<bool> sent{false};
    int64_t done = -1;
    const int rc = pool_for_each(
        N, 1,
        [&](int64_t k, int64_t, int64_t) {
          ++ran[(size_t)k];
          if (k == 50 && !sent.exchange(true)) kill(getpid(), SIGINT);
          usleep(50);
          return 0;
        },
        &done);
    EXPECT_EQ(rc, 1) << threads;
    EXPECT_GT(done, 50);
    EXPECT_LT(done, N);
    for (int64_t k = 0; k < N; ++k) ASSERT_EQ(ran[(size_t)k].load(), k < done ? 1 : 0) << k;
    EXPECT_TRUE(break_pending);
    break_pending = 0;
  }
}

// pool_for_whole: a Break keeps the pool from handing out more ranges, but
// every range still runs once, in order after the ones that ran, and the
// Break stays pending.
TEST(WorkPool, AWholeRunRunsEveryRangeThroughABreak) {
  break_install_handlers();
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    constexpr int64_t N = 3000;
    std::vector<std::atomic<int>> ran(N);
    std::atomic<bool> sent{false};
    pool_for_whole(N, 1, [&](int64_t k, int64_t b, int64_t e) {
      EXPECT_EQ(b, k);
      EXPECT_EQ(e, k + 1);
      ++ran[(size_t)k];
      if (k == 40 && !sent.exchange(true)) kill(getpid(), SIGINT);
      usleep(20);
      return 0;
    });
    for (int64_t k = 0; k < N; ++k) ASSERT_EQ(ran[(size_t)k].load(), 1) << k << " at " << threads;
    EXPECT_TRUE(break_pending) << threads;
    break_pending = 0;
  }
}

// A range split in halves until each is small, as a sort splits its ranges.
struct Split {
  std::vector<std::atomic<int>> *times;
  static void run(void *ctx, const PoolTask &t) {
    auto *s = static_cast<Split *>(ctx);
    if (t.b - t.a > 100) {
      const int64_t mid = t.a + (t.b - t.a) / 3;
      pool_task_push({t.a, mid, t.c + 1});
      pool_task_push({mid, t.b, t.c + 1});
      return;
    }
    for (int64_t i = t.a; i < t.b; ++i) ++(*s->times)[(size_t)i];
  }
};

TEST(WorkPool, TasksThatAddTasksCoverEveryItemOnce) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (int64_t n : {int64_t(0), int64_t(1), int64_t(100), int64_t(250001)}) {
      std::vector<std::atomic<int>> times((size_t)n);
      Split s{&times};
      EXPECT_EQ(pool_tasks(Split::run, &s, {0, n, 0}), 0);
      for (int64_t i = 0; i < n; ++i) ASSERT_EQ(times[(size_t)i].load(), 1) << i << " of " << n;
    }
  }
}

TEST(WorkPool, ABreakDropsTheTasksNotStarted) {
  break_install_handlers();
  for (int threads : {1, 4}) {
    PoolThreads pt(threads);
    struct Ctx {
      std::atomic<int> ran{0};
      std::atomic<bool> sent{false};
    } ctx;
    auto fn = [](void *c, const PoolTask &t) {
      auto *x = static_cast<Ctx *>(c);
      if (t.c == 0) {
        for (int i = 0; i < 5000; ++i) pool_task_push({i, i + 1, 1});
        return;
      }
      if (++x->ran == 20 && !x->sent.exchange(true)) kill(getpid(), SIGINT);
      usleep(100);
    };
    EXPECT_EQ(pool_tasks(fn, &ctx, {0, 0, 0}), 1);
    EXPECT_GE(ctx.ran.load(), 20);
    EXPECT_LT(ctx.ran.load(), 5000);
    break_pending = 0;
  }
}

TEST(WorkPool, ARunInsideARunWorksInline) {
  PoolThreads pt(4);
  std::vector<std::atomic<int>> times(64 * 64);
  const int rc = pool_for_each(64, 1, [&](int64_t k, int64_t, int64_t) {
    const int worker = pool_worker();
    return pool_for_each(64, 8, [&](int64_t, int64_t b, int64_t e) {
      EXPECT_EQ(pool_worker(), worker);
      for (int64_t i = b; i < e; ++i) ++times[(size_t)(k * 64 + i)];
      return 0;
    });
  });
  EXPECT_EQ(rc, 0);
  for (auto &t : times) ASSERT_EQ(t.load(), 1);
}

TEST(WorkPool, TheThreadCountComesFromTheEnvironment) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const int allowed = CPU_COUNT(&set);
  struct Case {
    const char *text;
    int threads;  // 0: the processors allowed
    bool noted;
  } const cases[] = {
      {"", 0, false},      {"0", 0, false},    {"1", 1, false},     {"16", 16, false},
      {"1024", 1024, false}, {"0003", 3, false}, {"1025", 0, true},   {"-1", 0, true},
      {"abc", 0, true},    {" 4", 0, true},    {"4x", 0, true},     {"99999999999999999999", 0, true},
  };
  for (const Case &c : cases) {
    ScopedEnv env("NUVRA_THREADS", c.text);
    pool_set_threads(0);
    EXPECT_EQ(pool_threads(), c.threads ? c.threads : allowed) << "'" << c.text << "'";
    OutputRecorder rec;
    pool_startup_note();
    if (c.noted)
      EXPECT_EQ(rec.literal(), std::string("(NUVRA_THREADS=") + c.text +
                                   " is not a whole number from 0 to 1024; " + std::to_string(allowed) +
                                   " threads used)")
          << c.text;
    else
      EXPECT_EQ(rec.literal(), "") << c.text;
  }
  unsetenv("NUVRA_THREADS");
  pool_set_threads(0);
  EXPECT_EQ(pool_threads(), allowed);
}

}  // namespace

// A pooled writer whose engine's thread is slow to write: the workers take
// every chunk of a run before the engine's thread polls again, so each run
// ends as a whole one.  A Break raised while the first run is written must
// still stop the writing at the next run, as one thread's poll would.
namespace breakwrite {
struct Count {
  std::atomic<int64_t> made{0};
  int64_t written = 0;
};
void make(void *ctx, int64_t, int) { static_cast<Count *>(ctx)->made.fetch_add(1); }
bool write(void *ctx, int64_t, int) {
  Count *c = static_cast<Count *>(ctx);
  if (++c->written == 1) break_pending = 1;
  usleep(200);
  return true;
}
}  // namespace breakwrite

TEST(WorkPoolWriteThreads, ABreakDuringAWriteStopsTheNextRun) {
  for (const int threads : {1, 2, 16}) {
    PoolThreads pt(threads);
    breakwrite::Count c;
    const PoolWrite w{nullptr, breakwrite::make, breakwrite::write, &c, true};
    EXPECT_EQ(poolwrite_run(8 * POOLWRITE_RUN, w), 1) << threads << " threads";
    // At most the first run and the one made while it was written.
    EXPECT_LE(c.written, 2 * POOLWRITE_RUN) << threads << " threads";
    break_pending = 0;
    // Without breaks the writing goes to its end and leaves the Break pending.
    breakwrite::Count all;
    const PoolWrite keep{nullptr, breakwrite::make, breakwrite::write, &all, false};
    EXPECT_EQ(poolwrite_run(3 * POOLWRITE_RUN, keep), 0) << threads << " threads";
    EXPECT_EQ(all.written, 3 * POOLWRITE_RUN);
    EXPECT_EQ(break_pending, 1);
    break_pending = 0;
  }
}
