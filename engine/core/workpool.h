// The engine's one pool of worker threads, which every parallel kernel runs
// on: a loop over index ranges, and a queue of tasks that may add tasks.
// Ranges are cut from the item count alone, never from the number of
// threads, and each kernel merges what its ranges found in range order, so
// that no result depends on how many threads ran or which ran what.
//
// Threads: the engine's thread takes part in every run; the others are
// started on first use and kept.  They block every signal, so that a Break
// is only ever taken by the engine's thread, which polls between its own
// pieces of work, stops the others at their next range or task and returns
// the Break code once every piece that was started has ended.  Under a
// limit on the address space (ulimit -v) only as many are started as leave
// one thread's path of a kernel its room (their stacks count against it).
//
// What a kernel function may do on a worker: touch what belongs to its own
// range (or task) and read what no one changes during the run.  It must not
// poll, print, report errors, raise a Break or allocate through the engine's
// allocator (the heap through new and std::vector is fine); pool_worker()
// names a scratch slot of its own.  What it throws ends its piece of work
// and stops the run as a Break does: the pool waits for every piece started
// and returns the code pool_exception_code gives, never letting the
// exception go on, on a worker or on the engine's thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <type_traits>
#include <vector>

// Largest thread count NUVRA_THREADS may ask for.
constexpr int POOL_MAX_THREADS = 1024;

// The number of threads kernels use, the engine's own included (at least 1):
// NUVRA_THREADS when it is a whole number from 1 to 1024 (used as given,
// even above the processor count), else the processors this process may run
// on.  Read once.  At 1 every kernel takes its single-thread path.
int pool_threads();
// The start-up note for a NUVRA_THREADS value that was not used:
// "(NUVRA_THREADS=TEXT is not a whole number from 0 to 1024; N threads used)".
// Nothing when the variable is unset or valid.
void pool_startup_note();
// Sets the thread count (tests and benchmarks; n < 1 restores what the
// environment gives).  The workers started so far end first.  Only while no
// run is active, from the engine's thread.  A thread the system would not
// start is not asked for again until then: the pool works with the ones
// it has.
void pool_set_threads(int n);

// Failure seam for tests: when set and it returns true for a worker about
// to be started (1 for the first), that thread is refused as if the system
// had no room for it.
using pool_start_fail_fn = bool (*)(int worker);
extern pool_start_fail_fn pool_start_fail_hook;

// The return code for the exception being handled (only inside a catch):
// 909 ("op. sys. refuses to provide memory") for std::bad_alloc, 9948 (an
// internal error: a fault of the program) for anything else, whose text is
// kept for pool_report.
int pool_exception_code();
// Whether a run's code says a piece had no memory (909): the kernel may do
// the rest the one-thread way, which needs none of the pool's buffers.  An
// internal error (9948) is no shortage: it ends the command.
inline bool pool_rc_no_memory(int rc) { return rc == 909; }
// For the code a run ended with: on the engine's thread outside any run,
// an internal error (9948) is said in the error class ("internal error in
// a parallel step", with what the piece threw), once; elsewhere, and for
// other codes, nothing is printed.  Returns rc.
int pool_report(int rc);

// True while the engine's thread works a run with the workers: a
// termination request then waits (break_term_check) until the run has
// ended and no worker is inside a range, and the pool takes it there.
bool pool_holds_termination();

// Index of the calling thread within the running pool: 0 for the engine's
// thread, 1 .. pool_slots()-1 for workers.  For scratch space only: no
// result may depend on it.
int pool_worker();
// The threads a run started next from the calling thread works on, the
// engine's own included: on the engine's thread outside a run the workers
// are started first, and under a limit on the address space (or when the
// system refuses threads) that may be fewer than pool_threads(); inside a
// run, the threads of the pool as it is.  Per-thread scratch is sized by
// it, so that no slot is made for a thread that never runs.
int pool_slots();

// The range function: items [begin, end) of range k.  0, or a code that
// stops the loop: no range after k is started.
using PoolRangeFn = int (*)(void *ctx, int64_t k, int64_t begin, int64_t end);

// The number of ranges pool_for cuts n items into (ranges of grain items,
// the last what remains; 0 for n <= 0).
int64_t pool_range_count(int64_t n, int64_t grain);

// Runs fn over [0, n) in ranges of grain items, on every thread of the pool.
// Ranges are started in increasing order, so the ranges that ran are always
// a prefix.  Returns 0 when every range returned 0; else the code of the
// first range in range order that returned one or threw (every range before
// it ran and returned 0), or 1 when a Break stopped the loop first.  *ranges_done,
// when given, receives the number of leading ranges that ran and returned 0.
// With one range, one thread, or when called from inside a run (a kernel
// within a kernel) or from a thread other than the engine's, the ranges run
// in order on the calling thread; the engine's thread polls between them, a
// worker or another thread does not.  While the engine's thread works a run
// with the workers, a termination request stops it as a Break does, and
// the program ends as soon as no worker is inside a range, before pool_for
// returns, as one thread's poll between ranges ends it; a region that holds
// Break (nobreak) holds no termination.
[[nodiscard]] int pool_for(int64_t n, int64_t grain, PoolRangeFn fn, void *ctx,
                           int64_t *ranges_done = nullptr);

// A callable f(k, begin, end) as a range function: its int code, or 0 when
// it returns nothing.
template <class Fn>
int pool_call_range(void *c, int64_t k, int64_t b, int64_t e) {
  Fn &f = *static_cast<Fn *>(c);
  if constexpr (std::is_void_v<decltype(f(k, b, e))>) {
    f(k, b, e);
    return 0;
  } else {
    return f(k, b, e);
  }
}

// The same for a callable f(k, begin, end) returning int, or nothing.
template <class F>
[[nodiscard]] int pool_for_each(int64_t n, int64_t grain, F &&f, int64_t *ranges_done = nullptr) {
  return pool_for(n, grain, pool_call_range<std::remove_reference_t<F>>, (void *)&f, ranges_done);
}

// pool_for for the loops inside allocation and the data area's growth
// (pages made at once): every range runs, on every thread of the pool, and
// nothing polls, so that no window handler runs and no Break or termination
// is taken in the middle of them; a Break stays pending for the caller's
// next poll.  fn returns 0.
void pool_for_quiet(int64_t n, int64_t grain, PoolRangeFn fn, void *ctx);
// The same for a callable f(k, begin, end) returning 0, or nothing.
template <class F>
void pool_for_quiet(int64_t n, int64_t grain, F &&f) {
  pool_for_quiet(n, grain, pool_call_range<std::remove_reference_t<F>>, (void *)&f);
}

// Ranges from..  of the ones pool_for cuts [0, n) into, in order on the
// calling thread: what a run stopped by a Break left, for work that must
// end whole.  f(k, begin, end) returns nothing, or an int code: the first
// nonzero one ends the loop and is returned; what a range throws ends it
// too, with pool_exception_code's code, and goes no further.  *done, when
// given, receives the number of leading ranges (from 0) that ran and
// returned 0.
template <class F>
int pool_for_rest(int64_t n, int64_t grain, int64_t from, F &&f, int64_t *done = nullptr) {
  const int64_t g = grain < 1 ? 1 : grain, ranges = pool_range_count(n, g);
  int64_t k = from;
  int rc = 0;
  for (; k < ranges; ++k) {
    const int64_t b = k * g, e = k + 1 == ranges ? n : b + g;
    try {
      rc = pool_call_range<std::remove_reference_t<F>>((void *)&f, k, b, e);
    } catch (...) {
      rc = pool_exception_code();
    }
    if (rc) break;
  }
  if (done) *done = k;
  return pool_report(rc);
}

// The first exception, in range order, that ranges of one loop threw.
class PoolThrown {
 public:
  // Inside a catch: keeps the exception when range k comes first (it goes
  // on, and is said where it is answered); the code that stops the loop,
  // pool_exception_code's.
  int keep(int64_t k) {
    const int rc = pool_exception_code();
    const std::lock_guard<std::mutex> lock(mu_);
    if (!first_ || k < at_) {
      first_ = std::current_exception();
      at_ = k;
    }
    return rc;
  }
  // Throws the kept exception, if any.
  void rethrow() const {
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::mutex mu_;
  std::exception_ptr first_;
  int64_t at_ = 0;
};

// A task of a task run: three numbers whose meaning is the kernel's.
struct PoolTask {
  int64_t a, b, c;
};
// The task function; it may add tasks with pool_task_push.
using PoolTaskFn = void (*)(void *ctx, const PoolTask &task);

// Runs fn on first and on every task added while the run lasts, on every
// thread of the pool, until no task is left.  Tasks run in no fixed order and
// at once, so each must be independent of every other one running (the
// disjoint ranges of a sort, say).  0 when every task ran; 1 when a Break
// stopped the run: tasks not yet started are dropped (the ones started ran to
// their end); the code of the first task that threw, which stops the run as
// a Break does (pool_stopping turns true).  From inside a run, or with one thread, the tasks run on the
// calling thread, the last added first.
[[nodiscard]] int pool_tasks(PoolTaskFn fn, void *ctx, const PoolTask &first);
// Adds a task to the run the calling thread is working for.  Only from
// inside a task function.
void pool_task_push(const PoolTask &task);

// True on a worker once the run it works for is being stopped (a Break the
// engine's thread saw between its pieces, or while it waited for the
// workers' last ones): long pieces of work may test it and end early; the
// run's result is then 1 whatever they did.  On the engine's thread, in a run handed to the
// workers, it looks at Break first, as between pieces, and stops the run
// when one is pending: so a long piece the engine's thread took ends at
// once too.  Cheap enough to ask every thousand items or so.
bool pool_stopping();

// True on the engine's thread while a Break or a termination request waits
// for its next poll.  A run whose every range was taken before the Break was
// seen ends with 0; a kernel that chains runs (a pooled writer) asks this
// between them, so that the Break stops it at the next run as one thread's
// poll would.
bool pool_break_pending();

// pool_for_each for work that has no Break of its own (a copy whose
// command polls only after it): every range runs once, those a Break kept
// from starting then in order on the calling thread, and the Break stays
// pending for the caller's next poll.  f returns 0 or nothing.  A range
// runs at most once: when one throws, no further range starts, and once
// none is running the first exception in range order is thrown again on
// the calling thread, for the command to answer (the work is not whole).
template <class F>
void pool_for_whole(int64_t n, int64_t grain, F &&f) {
  PoolThrown thrown;
  auto caught = [&f, &thrown](int64_t k, int64_t b, int64_t e) {
    try {
      (void)pool_call_range<std::remove_reference_t<F>>((void *)&f, k, b, e);
      return 0;
    } catch (...) {
      return thrown.keep(k);
    }
  };
  int64_t done = 0;
  if (pool_for_each(n, grain, caught, &done) == 1) (void)pool_for_rest(n, grain, done, caught);
  thrown.rethrow();
}

// Scratch space of its own for each thread of a run: one T per thread of
// the pool, the calling thread's at pool_worker().  Empty until make(),
// which is called before the run; during it each slot is touched by its own
// thread only.
template <class T>
class PoolScratch {
 public:
  // One default-made T for each thread the pool runs (any old ones dropped).
  void make() {
    slots_.clear();
    slots_ = std::vector<T>((size_t)pool_slots());
  }
  // The calling thread's slot.
  T &mine() { return slots_[(size_t)pool_worker()]; }
  // Every slot, for what is gathered after the run.
  typename std::vector<T>::iterator begin() { return slots_.begin(); }
  typename std::vector<T>::iterator end() { return slots_.end(); }
  bool empty() const { return slots_.empty(); }

 private:
  std::vector<T> slots_;
};
