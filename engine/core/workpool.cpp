// The worker pool: threads started on first use and kept, a loop over
// index ranges taken from a shared counter, and a queue of tasks.  The
// engine's thread works alongside the others and is the only one that polls.
#include "engine/core/workpool.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/errors.h"
#include "engine/output/output.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

// One run: a range loop or a task queue.
struct Run {
  bool tasks = false;
  bool shared = false;  // handed to the workers: its queue takes the lock
  bool polls = true;    // the engine's thread polls between its pieces
  void *ctx = nullptr;
  // range loop
  PoolRangeFn range_fn = nullptr;
  int64_t n = 0, grain = 1, ranges = 0;
  std::atomic<int64_t> next{0};     // the next range to start
  std::atomic<int64_t> stop_at{0};  // no range from here on starts
  std::mutex mu;
  int64_t failed_at = 0;  // under mu: the first range that returned a code
  int rc = 0;             // under mu: that code
  // task queue
  PoolTaskFn task_fn = nullptr;
  std::vector<PoolTask> stack;  // under mu
  int running = 0;              // under mu: tasks being run
  std::condition_variable changed;
  std::atomic<bool> broke{false};  // a Break stopped the run
  std::atomic<bool> told{false};   // pool_stopping() said so to a piece
  // task queue: the code of the first task that threw (under mu); the run
  // is stopped as for a Break
  int task_rc = 0;
  // What the engine thread's poll threw inside a shared run (the engine's
  // thread only): the run stops as for a Break, and it is thrown again
  // once no worker is left inside the run.
  std::exception_ptr thrown;
};

struct Pool {
  std::mutex mu;
  std::condition_variable wake;  // workers: a new run, or the end
  std::condition_variable idle;  // the engine's thread: every worker is done
  uint64_t generation = 0;       // under mu: counts the runs handed out
  Run *run = nullptr;            // under mu
  int busy = 0;                  // under mu: workers still in the current run
  bool quit = false;             // under mu
  std::vector<std::thread> threads;  // touched only by the claimant of active
  std::atomic<bool> active{false};   // claimed by the thread doing a run
  // A thread could not be started: no more are tried until the thread
  // count is set again (touched only by the claimant of active).
  bool start_refused = false;
};

// Never destroyed: a program that ends while workers wait must not run the
// destructor of a joinable thread.
Pool *const pool = new Pool;

int thread_count = 0;        // 0: not read yet
bool env_refused = false;    // NUVRA_THREADS held something unusable
char env_text[64] = "";      // what it held, cut for the note

thread_local int tl_worker = 0;
thread_local Run *tl_run = nullptr;  // the run this thread works for

// The run this thread works for while one lives, put back however the work
// ends (a poll that throws on the engine's thread included).
struct CurrentRun {
  Run *const outer = tl_run;
  explicit CurrentRun(Run *run) { tl_run = run; }
  ~CurrentRun() { tl_run = outer; }
  CurrentRun(const CurrentRun &) = delete;
  CurrentRun &operator=(const CurrentRun &) = delete;
};

}  // namespace

// The processors this process may run on.
static int processors_allowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  if (n < 1) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    n = online < 1 ? 1 : online > POOL_MAX_THREADS ? POOL_MAX_THREADS : (int)online;
  }
  return n > POOL_MAX_THREADS ? POOL_MAX_THREADS : n;
}

// NUVRA_THREADS: unset, empty or 0 the default; a whole number up to 1024
// as given; anything else refused (noted once) and the default.
static int threads_from_environment() {
  env_refused = false;
  const char *s = std::getenv("NUVRA_THREADS");
  if (!s || !*s) return processors_allowed();
  int64_t v = 0;
  const char *p = s;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > POOL_MAX_THREADS) break;
  }
  if (*p || v > POOL_MAX_THREADS) {
    env_refused = true;
    std::snprintf(env_text, sizeof env_text, "%s", s);
    return processors_allowed();
  }
  return v == 0 ? processors_allowed() : (int)v;
}

int pool_threads() {
  if (thread_count == 0) thread_count = threads_from_environment();
  return thread_count;
}

void pool_startup_note() {
  const int n = pool_threads();
  if (!env_refused) return;
  char text[160];
  std::snprintf(text, sizeof text, "(NUVRA_THREADS=%s is not a whole number from 0 to 1024; %d threads used)",
                env_text, n);
  out_note({text});
}

int pool_worker() { return tl_worker; }

// True on the engine's thread, the process's main thread, which alone polls
// and hands runs to the workers.  Another thread's loops run inline without
// polling, as a kernel's within a kernel do.
static bool on_engine_thread() {
  static thread_local const bool main_thread = gettid() == getpid();
  return main_thread;
}

pool_start_fail_fn pool_start_fail_hook = nullptr;

// The text of the first internal error since the last report.
static std::mutex fault_mu;
static char fault_text[160] = "";
static bool fault_kept = false;

int pool_exception_code() {
  try {
    throw;
  } catch (const std::bad_alloc &) {
    return 909;
  } catch (const std::exception &e) {
    const std::lock_guard<std::mutex> lock(fault_mu);
    if (!fault_kept) std::snprintf(fault_text, sizeof fault_text, "%s", e.what());
    fault_kept = true;
  } catch (...) {
    const std::lock_guard<std::mutex> lock(fault_mu);
    if (!fault_kept) fault_text[0] = 0;
    fault_kept = true;
  }
  return 9948;
}

static bool at_top();

int pool_report(int rc) {
  if (rc != 9948 || !at_top()) return rc;
  char text[200];
  {
    const std::lock_guard<std::mutex> lock(fault_mu);
    if (!fault_kept) return rc;
    fault_kept = false;
    if (fault_text[0]) std::snprintf(text, sizeof text, "internal error in a parallel step: %s", fault_text);
    else std::snprintf(text, sizeof text, "internal error in a parallel step");
  }
  return err_line(text, rc);
}

int64_t pool_range_count(int64_t n, int64_t grain) {
  if (n <= 0) return 0;
  if (grain < 1) grain = 1;
  return (n - 1) / grain + 1;
}

// ---- working a run --------------------------------------------------------------

// Lowers r->stop_at to at most v.
static void lower_stop(Run *r, int64_t v) {
  int64_t cur = r->stop_at.load(std::memory_order_relaxed);
  while (v < cur && !r->stop_at.compare_exchange_weak(cur, v, std::memory_order_relaxed)) {
  }
}

// The engine thread's look at Break between its pieces of work: the pump
// runs (which may raise the flag), and a Break or a termination request
// stops the run.  In a run shared with the workers the termination is
// taken once they have stopped (run_on_pool), so that the program never
// ends under them; inline, the poll itself takes it.  A quiet run looks at
// nothing.
static bool engine_break_seen() {
  Run *const r = tl_run;
  if (r && !r->polls) return false;
  if (!break_pending && !term_requested) {
    if (r && r->shared) {
      try {
        poll_messages();
      } catch (...) {
        if (!r->thrown) r->thrown = std::current_exception();
        return true;
      }
    } else {
      poll_messages();
    }
  }
  return break_pending || term_requested;
}

// A range, a throw from it taken as its code: nothing a kernel throws
// leaves the pool, on a worker or on the engine's thread.
static int range_call(PoolRangeFn fn, void *ctx, int64_t k, int64_t b, int64_t e) {
  try {
    return fn(ctx, k, b, e);
  } catch (...) {
    return pool_exception_code();
  }
}

// A task; 0, or the code of what it threw.
static int task_call(PoolTaskFn fn, void *ctx, const PoolTask &t) {
  try {
    fn(ctx, t);
    return 0;
  } catch (...) {
    return pool_exception_code();
  }
}

static void work_ranges(Run *r, bool engine) {
  for (;;) {
    // A range is taken only while it lies before the stop, and a range
    // taken always runs: so the ranges that ran are those below next, and
    // no range at or after a Break's stop starts after one below it was
    // refused.
    int64_t k = r->next.load(std::memory_order_relaxed);
    do
      if (k >= r->stop_at.load(std::memory_order_relaxed)) return;
    while (!r->next.compare_exchange_weak(k, k + 1, std::memory_order_relaxed));
    const int64_t b = k * r->grain;
    const int64_t e = k + 1 == r->ranges ? r->n : b + r->grain;
    if (const int rc = range_call(r->range_fn, r->ctx, k, b, e)) {
      {
        std::lock_guard<std::mutex> lock(r->mu);
        if (k < r->failed_at) {
          r->failed_at = k;
          r->rc = rc;
        }
      }
      lower_stop(r, k + 1);
      return;
    }
    if (engine && engine_break_seen()) {
      r->broke.store(true, std::memory_order_relaxed);
      lower_stop(r, r->next.load(std::memory_order_relaxed));
      return;
    }
  }
}

static void work_tasks(Run *r, bool engine) {
  std::unique_lock<std::mutex> lock(r->mu);
  for (;;) {
    if (!r->stack.empty()) {
      const PoolTask t = r->stack.back();
      r->stack.pop_back();
      ++r->running;
      lock.unlock();
      const int rc = task_call(r->task_fn, r->ctx, t);
      bool stop = false;
      if (engine) stop = engine_break_seen();
      lock.lock();
      --r->running;
      if (rc && !r->task_rc) {
        // The first throw stops the run as a Break does.
        r->task_rc = rc;
        stop = true;
      }
      if (stop && !r->broke.load(std::memory_order_relaxed)) {
        r->broke.store(true, std::memory_order_relaxed);
        r->stack.clear();
      }
      if (r->running == 0 && r->stack.empty()) r->changed.notify_all();
      continue;
    }
    if (r->running == 0) return;
    if (!engine) {
      r->changed.wait(lock);
      continue;
    }
    // The engine's thread keeps polling while others run long tasks.
    r->changed.wait_for(lock, std::chrono::milliseconds(10));
    if (!r->stack.empty() || r->running == 0) continue;
    lock.unlock();
    const bool stop = engine_break_seen();
    lock.lock();
    if (stop && !r->broke.load(std::memory_order_relaxed)) {
      r->broke.store(true, std::memory_order_relaxed);
      r->stack.clear();
    }
  }
}

static void work(Run *r, bool engine) {
  const CurrentRun current(r);
  if (r->tasks)
    work_tasks(r, engine);
  else
    work_ranges(r, engine);
}

// seen: the runs handed out before the worker was started, none of which
// is its to work.
static void worker_main(int index, uint64_t seen) {
  tl_worker = index;
  std::unique_lock<std::mutex> lock(pool->mu);
  for (;;) {
    pool->wake.wait(lock, [&] { return pool->quit || pool->generation != seen; });
    if (pool->quit) return;
    seen = pool->generation;
    Run *r = pool->run;
    lock.unlock();
    work(r, false);
    lock.lock();
    if (--pool->busy == 0) pool->idle.notify_one();
  }
}

static void stop_workers() {
  {
    std::lock_guard<std::mutex> lock(pool->mu);
    pool->quit = true;
  }
  pool->wake.notify_all();
  for (std::thread &t : pool->threads) t.join();
  pool->threads.clear();
  std::lock_guard<std::mutex> lock(pool->mu);
  pool->quit = false;
}

// Under a limit on the address space (ulimit -v), every mapping counts,
// the reserved ones too: a worker's stack, and the heap of its own that the
// C library would reserve for it (64 MB).  There the workers share the
// engine's thread's heap, and only as many are started as have their
// stacks take an eighth of the space still free at most, so that the
// workers never take the memory one thread's path of a kernel needs.
// The number of further workers there is room for (INT_MAX without a limit).
static int workers_in_address_space() {
  struct rlimit lim;
  if (getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return INT_MAX;
  static bool shared_heap = false;
  if (!shared_heap) shared_heap = mallopt(M_ARENA_MAX, 1) == 1;
  size_t stack = 8u << 20;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) == 0) {
    (void)pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  }
  unsigned long pages = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const uint64_t used = (uint64_t)pages * (uint64_t)sysconf(_SC_PAGESIZE);
  if (used >= lim.rlim_cur) return 0;
  const uint64_t each = stack + (uint64_t)sysconf(_SC_PAGESIZE);  // and its guard page
  return (int)std::min<uint64_t>((lim.rlim_cur - used) / 8 / each, INT_MAX);
}

// Starts the workers the thread count asks for and that are not running
// yet; every signal is blocked in them (they inherit the mask), so that a
// Break always reaches the engine's thread.  Without threads to be had the
// pool works with the ones it has.
static void start_workers() {
  int want = pool_threads() - 1;
  if ((int)pool->threads.size() >= want || pool->start_refused) return;
  const int room = workers_in_address_space();
  if (room < want) {
    // Those beyond are not asked for again, as if refused.
    want = std::max(room, (int)pool->threads.size());
    pool->start_refused = true;
  }
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(pool->mu);
    generation = pool->generation;
  }
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  while ((int)pool->threads.size() < want) {
    const int index = (int)pool->threads.size() + 1;
    try {
      if (pool_start_fail_hook && pool_start_fail_hook(index))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      pool->threads.emplace_back(worker_main, index, generation);
    } catch (...) {
      // The system's refusal (std::system_error) or no room for the thread
      // (std::bad_alloc): one attempt per thread count, not one per run.
      pool->start_refused = true;
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void pool_set_threads(int n) {
  bool idle = false;
  if (!pool->active.compare_exchange_strong(idle, true)) return;
  stop_workers();
  pool->start_refused = false;
  thread_count = n < 1 ? threads_from_environment() : n > POOL_MAX_THREADS ? POOL_MAX_THREADS : n;
  pool->active.store(false);
}

// Above 0 while the engine's thread works a run with the workers: the
// poll's termination check waits, and a termination request only stops the
// run, as a Break does.
static int term_hold = 0;

bool pool_holds_termination() { return term_hold > 0; }

// The hold of one run: no throw or early return leaves termination held.
struct TermHold {
  TermHold() { ++term_hold; }
  ~TermHold() { --term_hold; }
  TermHold(const TermHold &) = delete;
  TermHold &operator=(const TermHold &) = delete;
};

// Hands r to every worker, works it on this thread too, and waits for the
// workers to finish theirs.  The caller has claimed the pool.  A
// termination requested meanwhile ends the program here, the first point
// at which no worker is inside a range, in a run that polls: so the ending
// is the same at every thread count and in every phase, a region that
// holds Break included, where one thread's poll between ranges ends it.
// The engine's thread, its own ranges done, keeps looking at Break while
// the workers end theirs, as between its ranges: a Break or a termination
// request then stops the run, and a long range that asks pool_stopping ends
// at once.  Returns once no worker is inside the run, or once it is stopped.
static void wait_ranges(Run *r, std::unique_lock<std::mutex> &lock) {
  const CurrentRun current(r);
  while (!pool->idle.wait_for(lock, std::chrono::milliseconds(10), [] { return pool->busy == 0; })) {
    if (r->broke.load(std::memory_order_relaxed)) return;
    lock.unlock();
    const bool stop = engine_break_seen();
    lock.lock();
    if (stop) {
      r->broke.store(true, std::memory_order_relaxed);
      lower_stop(r, r->next.load(std::memory_order_relaxed));
      return;
    }
  }
}

static void run_on_pool(Run *r) {
  {
    const TermHold hold;
    r->shared = true;
    {
      std::lock_guard<std::mutex> lock(pool->mu);
      pool->run = r;
      pool->busy = (int)pool->threads.size();
      ++pool->generation;
    }
    pool->wake.notify_all();
    work(r, true);
    std::unique_lock<std::mutex> lock(pool->mu);
    if (!r->tasks) wait_ranges(r, lock);
    pool->idle.wait(lock, [] { return pool->busy == 0; });
    pool->run = nullptr;
    lock.unlock();
    pool->active.store(false);
    // What the poll threw leaves now that no worker is inside the run.
    if (r->thrown) std::rethrow_exception(r->thrown);
  }
  if (r->polls) break_term_check();
}

// True when the calling thread must do a run itself: one thread, a run
// already in progress (a kernel inside a kernel), or a thread other than
// the engine's.  False when it has claimed the pool for a run, with the
// workers started.
static bool run_inline() {
  if (tl_run || !on_engine_thread() || pool_threads() <= 1) return true;
  bool idle = false;
  if (!pool->active.compare_exchange_strong(idle, true)) return true;
  start_workers();
  if (!pool->threads.empty()) return false;
  pool->active.store(false);
  return true;
}

int pool_slots() {
  if (pool_threads() <= 1) return 1;
  // Inside a run the pool stays as it is; another thread's loops run on
  // itself alone, at index 0.
  if (tl_run) return (int)pool->threads.size() + 1;
  if (!on_engine_thread()) return 1;
  bool idle = false;
  if (!pool->active.compare_exchange_strong(idle, true)) return (int)pool->threads.size() + 1;
  start_workers();
  const int n = (int)pool->threads.size() + 1;
  pool->active.store(false);
  return n;
}

// pool_for, or with polls false a run in which nothing polls.
static int for_ranges(int64_t n, int64_t grain, PoolRangeFn fn, void *ctx, int64_t *ranges_done, bool polls) {
  if (grain < 1) grain = 1;
  const int64_t ranges = pool_range_count(n, grain);
  if (ranges_done) *ranges_done = 0;
  if (ranges == 0) return 0;
  // In order on this thread: the engine's thread polls between ranges, a
  // worker (a loop inside a kernel) or another thread does not.
  if (ranges == 1 || run_inline()) {
    const bool engine = polls && tl_run == nullptr && on_engine_thread();
    for (int64_t k = 0; k < ranges; ++k) {
      const int64_t b = k * grain;
      const int64_t e = k + 1 == ranges ? n : b + grain;
      if (const int rc = range_call(fn, ctx, k, b, e)) {
        if (ranges_done) *ranges_done = k;
        return rc;
      }
      if (engine && k + 1 < ranges && engine_break_seen()) {
        if (ranges_done) *ranges_done = k + 1;
        return 1;
      }
    }
    if (ranges_done) *ranges_done = ranges;
    return 0;
  }
  Run r;
  r.ctx = ctx;
  r.range_fn = fn;
  r.n = n;
  r.grain = grain;
  r.ranges = ranges;
  r.polls = polls;
  r.stop_at.store(ranges);
  r.failed_at = ranges;
  run_on_pool(&r);
  if (r.failed_at < ranges) {
    if (ranges_done) *ranges_done = r.failed_at;
    return r.rc;
  }
  // Every range taken ran to its end, and they were taken in order; but a
  // range that was told the run is stopping may have ended early, so the
  // run is a stopped one even when none was left.
  const int64_t done = std::min(r.next.load(), ranges);
  if (ranges_done) *ranges_done = done;
  return done < ranges || r.told.load() ? 1 : 0;
}

// True on the engine's thread outside any run: where a run's code comes
// out of the pool to a kernel, and an internal error is said.
static bool at_top() { return tl_run == nullptr && on_engine_thread(); }

int pool_for(int64_t n, int64_t grain, PoolRangeFn fn, void *ctx, int64_t *ranges_done) {
  const bool top = at_top();
  const int rc = for_ranges(n, grain, fn, ctx, ranges_done, true);
  return top ? pool_report(rc) : rc;
}

void pool_for_quiet(int64_t n, int64_t grain, PoolRangeFn fn, void *ctx) {
  (void)for_ranges(n, grain, fn, ctx, nullptr, false);
}

static int run_tasks(PoolTaskFn fn, void *ctx, const PoolTask &first);

int pool_tasks(PoolTaskFn fn, void *ctx, const PoolTask &first) {
  const bool top = at_top();
  const int rc = run_tasks(fn, ctx, first);
  return top ? pool_report(rc) : rc;
}

static int run_tasks(PoolTaskFn fn, void *ctx, const PoolTask &first) {
  Run r;
  r.tasks = true;
  r.ctx = ctx;
  r.task_fn = fn;
  try {
    r.stack.push_back(first);
  } catch (...) {
    return pool_exception_code();
  }
  if (run_inline()) {
    const bool engine = tl_run == nullptr && on_engine_thread();
    const CurrentRun current(&r);
    int rc = 0;
    while (!r.stack.empty()) {
      const PoolTask t = r.stack.back();
      r.stack.pop_back();
      if ((rc = task_call(fn, ctx, t))) break;
      if (engine && !r.stack.empty() && engine_break_seen()) {
        r.broke.store(true);
        rc = 1;
        break;
      }
    }
    return rc;
  }
  run_on_pool(&r);
  if (r.task_rc) return r.task_rc;
  return r.broke.load() ? 1 : 0;
}

void pool_task_push(const PoolTask &task) {
  Run *r = tl_run;
  if (!r || !r->tasks) return;
  // A task the queue has no room for runs here and now: tasks run in no
  // fixed order, so the run's result is the same.
  bool queued = true;
  if (r->shared) {
    {
      std::lock_guard<std::mutex> lock(r->mu);
      if (r->broke.load(std::memory_order_relaxed)) return;
      try {
        r->stack.push_back(task);
      } catch (const std::bad_alloc &) {
        queued = false;
      }
    }
    if (queued) {
      r->changed.notify_one();
      return;
    }
  } else {
    try {
      r->stack.push_back(task);
    } catch (const std::bad_alloc &) {
      queued = false;
    }
  }
  if (!queued) r->task_fn(r->ctx, task);
}

bool pool_break_pending() { return break_pending || term_requested; }

bool pool_stopping() {
  Run *r = tl_run;
  if (!r) return false;
  // The engine's thread, inside a long piece of a run it shares, looks at
  // Break as it does between pieces, and stops the run for every thread.
  if (tl_worker == 0 && r->shared && !r->broke.load(std::memory_order_relaxed) && engine_break_seen()) {
    std::lock_guard<std::mutex> lock(r->mu);
    r->broke.store(true, std::memory_order_relaxed);
    if (r->tasks) r->stack.clear();
    else lower_stop(r, r->next.load(std::memory_order_relaxed));
  }
  if (!r->broke.load(std::memory_order_relaxed)) return false;
  r->told.store(true, std::memory_order_relaxed);
  return true;
}
