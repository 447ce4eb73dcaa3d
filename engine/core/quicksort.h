// The quicksort shared by the data sort and the index sorts: pivot the last
// position of the range, scans from both ends, and the run of positions
// equal to the pivot left out of both parts.  The smaller part is sorted by
// recursion and the larger one by the loop, so the depth stays below
// log2(n) whatever the data; the resulting order is the same either way.
// Large ranges are sorted over the worker pool: the two parts a partition
// leaves are disjoint, and each is sorted by the same comparisons and
// exchanges whichever thread sorts it and whenever, so the order comes out
// the same at every thread count.
#pragma once
#include <atomic>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/workpool.h"
#include "engine/interp/shuffle.h"
#include "w/console.h"

// The shuffles count no steps of the poll, so that the quicksort's steps
// come where they would without them; they look at Break every
// SORT_LOOK_PAIRS exchanges all the same: at the flag each time, which a
// Break signal sets at once, and at every SORT_LOOK_PUMP-th look through
// the poll (which also takes a Break from the windows), the poll's counter
// kept as it was.  1 when a Break is pending.
constexpr int64_t SORT_LOOK_PAIRS = 1024;
constexpr int SORT_LOOK_PUMP = 64;
inline int sort_shuffle_look(int &looks) {
  if (++looks == SORT_LOOK_PUMP) {
    looks = 0;
    const int counted = poll_counter;
    poll_messages();
    poll_counter = counted;
  }
  return break_pending ? 1 : 0;
}

// Exchanges n pairs of positions of lo..hi drawn by the private generator,
// so that no order of the data can make the quicksort slow.  0, or 1 when
// a Break ended it early (the items then hold the exchanges made so far).
template <typename Swap>
int sort_shuffle(int32_t lo, int32_t hi, int64_t n, Swap &swap) {
  rand_range_set(lo, hi);
  int looks = 0;
  for (int64_t left = SORT_LOOK_PAIRS; n > 0; --n) {
    const int32_t a = rand_range_draw();
    const int32_t b = rand_range_draw();
    swap(a, b);
    if (--left == 0) {
      if (sort_shuffle_look(looks)) return 1;
      left = SORT_LOOK_PAIRS;
    }
  }
  return 0;
}

// The same exchanges over items in memory, touch(p) the address of the item
// at position p.  The draws are made a batch at a time, the next batch
// before the current one is used, and each pair's items are fetched some
// exchanges ahead so that they are on the way from memory when their turn
// comes.  The generator makes the same draws in the same order, and no more.
// 0, or 1 on Break, as sort_shuffle.
template <typename SwapRef, typename TouchRef>
int sort_shuffle_ahead(int32_t lo, int32_t hi, int64_t n, SwapRef &swap_ref, TouchRef &touch_ref) {
  auto swap = swap_ref;  // local copies stay in registers (see below)
  auto touch = touch_ref;
  constexpr int64_t BATCH = SORT_LOOK_PAIRS, AHEAD = 16;  // pairs
  rand_range_set(lo, hi);
  int looks = 0;
  int32_t draws[2][2 * BATCH];
  int64_t count = n < BATCH ? n : BATCH;  // pairs in the current batch
  rand_range_draws(draws[0], 2 * count);
  for (int64_t t = 0; t < count && t < AHEAD; ++t) {
    __builtin_prefetch(touch(draws[0][2 * t]), 1);
    __builtin_prefetch(touch(draws[0][2 * t + 1]), 1);
  }
  for (int64_t done = 0, cur = 0; done < n; done += count, count = n - done < BATCH ? n - done : BATCH, cur ^= 1) {
    const int64_t later = n - done - count;
    const int64_t next = later < BATCH ? later : BATCH;  // pairs in the next batch
    if (next > 0) rand_range_draws(draws[cur ^ 1], 2 * next);
    const int32_t *d = draws[cur];
    for (int64_t t = 0; t < count; ++t) {
      const int64_t a = t + AHEAD;
      const int32_t *q = a < count ? d + 2 * a : (a - count < next ? draws[cur ^ 1] + 2 * (a - count) : nullptr);
      if (q) {
        __builtin_prefetch(touch(q[0]), 1);
        __builtin_prefetch(touch(q[1]), 1);
      }
      swap(d[2 * t], d[2 * t + 1]);
    }
    // A look after every full batch, the last too, as sort_shuffle looks.
    if ((done + count < n || count == BATCH) && sort_shuffle_look(looks)) return 1;
  }
  return 0;
}

// Reverses the order of lo..hi.
template <typename Swap>
void sort_reverse(int64_t lo, int64_t hi, Swap &swap) {
  for (; lo < hi; ++lo, --hi) swap(lo, hi);
}

// A pivot comparer c that also answers c.below(p) (c(p) < 0) and c.above(p)
// (c(p) > 0) without a branch, so that the partition can find where its
// scans stop a block of positions at a time.
template <typename C>
concept SortBlockPivot = requires(const C c, int64_t p) {
  { c.below(p) } -> std::same_as<bool>;
  { c.above(p) } -> std::same_as<bool>;
};

// A block pivot that also answers for 64 positions at once: bit k of
// c.up_stops(p) is set when position p + k is not below the pivot, bit k
// of c.down_stops(p) when it is not above it.
template <typename C>
concept SortMaskPivot = SortBlockPivot<C> && requires(const C c, int64_t p) {
  { c.up_stops(p) } -> std::same_as<uint64_t>;
  { c.down_stops(p) } -> std::same_as<uint64_t>;
};

// The stops a scan of the partition has noted ahead, taken in its order:
// note(vs, from, end) notes those of positions from..end - 1 (upward) or
// from down to end + 1 (downward), at most 64, once the last noted are
// taken; any() tells whether some are left; take() gives the next.  Kept
// as a list of positions ...
template <int DIR>  // 1 upward, -1 downward
struct SortStops {
  int64_t at[64];
  int n = 0, t = 0;
  bool any() const { return t < n; }
  int64_t take() { return at[t++]; }
  template <typename Vs>
  void note(const Vs &vs, int64_t from, int64_t end) {
    n = t = 0;
    for (int64_t p = from; p != end; p += DIR) {
      at[n] = p;
      n += DIR > 0 ? !vs.below(p) : !vs.above(p);
    }
  }
};
// ... or, where the pivot answers for 64 positions at once, as the bits of
// a mask, bit k for position base + k.
struct SortMaskStopsUp {
  uint64_t bits = 0;
  int64_t base = 0;
  bool any() const { return bits != 0; }
  int64_t take() {
    const int64_t p = base + __builtin_ctzll(bits);
    bits &= bits - 1;
    return p;
  }
  template <typename Vs>
  void note(const Vs &vs, int64_t from, int64_t end) {
    base = from;
    bits = 0;
    if (end - from == 64) {
      bits = vs.up_stops(from);
      return;
    }
    for (int64_t p = from; p < end; ++p) bits |= (uint64_t)!vs.below(p) << (p - from);
  }
};
struct SortMaskStopsDown {
  uint64_t bits = 0;
  int64_t base = 0;
  bool any() const { return bits != 0; }
  int64_t take() {
    const int b = 63 - __builtin_clzll(bits);
    bits ^= uint64_t{1} << b;
    return base + b;
  }
  template <typename Vs>
  void note(const Vs &vs, int64_t from, int64_t end) {
    base = end + 1;
    bits = 0;
    if (from - end == 64) {
      bits = vs.down_stops(base);
      return;
    }
    for (int64_t p = base; p <= from; ++p) bits |= (uint64_t)!vs.above(p) << (p - base);
  }
};

// The poll's counter held in a local while a loop runs, so that the
// loop's stores through byte pointers do not make every step reload and
// store it: step() is poll_step(), and the counter goes back to the poll on
// destruction.
struct PollLocal {
  int n = poll_counter;
  PollLocal() = default;
  PollLocal(const PollLocal &) = delete;
  PollLocal &operator=(const PollLocal &) = delete;
  ~PollLocal() { poll_counter = n; }
  int step() {
    if (++n >= pollrate) {
      poll_counter = n;
      poll_messages();
      n = poll_counter;
    }
    return break_pending ? 1 : 0;
  }
  // n more steps run no poll.
  bool room(int n_more) const { return pollrate - n > n_more; }
};

// How a quicksort looks for a Break, one step per neighbour scanned and per
// exchange step: Plain in the partition one position at a time, Blocks
// (made once per partition) in the partition by blocks.  On the engine's
// thread the shared poll counts the steps ...
struct SortEngineStep {
  int step() { return poll_step(); }
};
struct SortPollEngine {
  using Plain = SortEngineStep;
  using Blocks = PollLocal;
};
// ... and in a task of the pool a step now and then asks whether the run
// is being stopped: on a worker, a Break the engine's thread took; on the
// engine's thread, which looks at Break there itself, so that a long task
// of its own (the first partition, of the whole range) ends at once too.
struct SortStopStep {
  static constexpr int RATE = 1024;
  int n = 0;
  int step() {
    if (++n < RATE) return 0;
    n = 0;
    return pool_stopping() ? 1 : 0;
  }
  bool room(int n_more) const { return RATE - n > n_more; }
};
struct SortPollWorker {
  using Plain = SortStopStep;
  using Blocks = SortStopStep;
};

// The partition's exchanges, the same as the scans one position at a time
// make (below), found without a branch per position.  The upward scan stops
// at each position not below the pivot, the downward scan at each one not
// above it, and the k-th stops of both are exchanged while they have not
// met.  A position between the two scans has not been moved yet, so its
// stop can be noted ahead, a block at a time; a stop noted ahead that the
// scans have passed ends the partition where the scans one by one would
// have met (at i for the upward scan: the item there, the pivot or one
// exchanged from below, is not below the pivot).  The poll is counted once
// per exchange step, as below.  Returns the position where the upward scan
// ended, or lo - 2 on Break.
template <typename Poll, typename SwapRef, typename VsRef>
int64_t sort_partition_blocks(int64_t lo, int64_t hi, SwapRef &swap_ref, const VsRef &vs_ref) {
  // Local copies, which the stores of the exchanges cannot be taken to
  // change, so that they stay in registers.
  auto swap = swap_ref;
  const auto vs = vs_ref;
  constexpr bool masks = SortMaskPivot<VsRef>;
  std::conditional_t<masks, SortMaskStopsUp, SortStops<1>> up;
  std::conditional_t<masks, SortMaskStopsDown, SortStops<-1>> down;
  typename Poll::Blocks poll;
  constexpr int64_t B = 64;
  int64_t uppos = lo, downpos = hi - 1;  // next positions to look at
  int64_t i = hi, j = lo - 1;
  for (;;) {
    // While both sides have stops noted, the steps below without the
    // checks for more.  When the poll is not due within the 64 steps they
    // can take at most, the steps are only counted: a Break is then seen
    // at the first step after them, as if it had come a little later.
    if (poll.room(B)) {
      int steps = 0;
      for (; up.any() && down.any(); swap(j, i)) {
        ++steps;
        j = up.take();
        if (j >= i) {
          poll.n += steps;
          return i;
        }
        i = down.take();
        if (i <= j) {
          poll.n += steps;
          return j;
        }
      }
      poll.n += steps;
    }
    while (up.any() && down.any()) {
      if (poll.step()) return lo - 2;
      j = up.take();
      if (j >= i) return i;
      i = down.take();
      if (i <= j) return j;
      swap(j, i);
    }
    if (poll.step()) return lo - 2;
    for (;;) {
      if (up.any()) {
        j = up.take();
        break;
      }
      if (uppos >= i) {
        j = i;
        break;
      }
      const int64_t end = uppos + B < i ? uppos + B : i;
      up.note(vs, uppos, end);
      uppos = end;
    }
    if (j >= i) return i;
    for (;;) {
      if (down.any()) {
        i = down.take();
        break;
      }
      if (downpos <= j) {
        i = j;
        break;
      }
      const int64_t end = downpos - B > j ? downpos - B : j;
      down.note(vs, downpos, end);
      downpos = end;
    }
    if (i <= j) return j;
    swap(j, i);
  }
}

// One partition of lo..hi (lo < hi) around the item at hi, the run of
// items equal to it left out: parts receives the two parts still to sort,
// the smaller one first (a1, b1, a2, b2).  cmp(p, q): -1, 0 or 1 for the
// items at positions p and q; swap(p, q) exchanges them; pivot(h) gives a
// callable c with c(p) = cmp(p, h), valid while the item at h stays where
// it is (the partition never moves it), so that it may hold the pivot's key
// (with SortBlockPivot the partition finds its exchanges by blocks).
// 0, or 1 at once on Break.
template <typename Poll, typename Cmp, typename Swap, typename Pivot>
int sort_partition(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap, Pivot &pivot, int64_t (&parts)[4]) {
  int64_t i = hi, j = lo - 1, k;
  int r = 0;
  auto vs = pivot(hi);
  if constexpr (SortBlockPivot<decltype(vs)>) {
    j = sort_partition_blocks<Poll>(lo, hi, swap, vs);
    if (j < lo - 1) return 1;
    r = vs(j);
    k = j + 1;
  } else {
    typename Poll::Plain poll;
    for (;;) {
      if (poll.step()) return 1;
      ++j;
      while ((r = vs(j)) < 0) ++j;
      k = j + 1;
      --i;
      while (i > j && vs(i) > 0) --i;
      if (j >= i) break;
      swap(j, i);
    }
  }
  int64_t a1, b1, a2, b2;  // the two parts still to sort
  if (r != 0 || j == hi) {
    swap(j, hi);
    a1 = lo, b1 = j - 1, a2 = k, b2 = hi;
  } else {
    int64_t l = j - 1;
    if constexpr (SortMaskPivot<decltype(vs)>) {
      // The runs equal to the pivot 64 positions at a time; a mask
      // pivot's keys are equal to each other as they are to the pivot's.
      for (uint64_t ne; k + 64 <= hi; k += 64)
        if ((ne = ~(vs.up_stops(k) & vs.down_stops(k)))) {
          k += __builtin_ctzll(ne);
          break;
        }
      for (uint64_t ne; l - 64 >= lo; l -= 64)
        if ((ne = ~(vs.up_stops(l - 63) & vs.down_stops(l - 63)))) {
          l -= __builtin_clzll(ne);
          break;
        }
    }
    while (k < hi && vs(k) == 0) ++k;
    swap(k, hi);
    a2 = k + 1, b2 = hi;
    while (l > lo && cmp(l, j) == 0) --l;
    a1 = lo, b1 = l;
  }
  if (b1 - a1 > b2 - a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  parts[0] = a1, parts[1] = b1, parts[2] = a2, parts[3] = b2;
  return 0;
}

// The quicksort of lo..hi, looking for a Break as Poll says: the smaller
// part by recursion, the larger by the loop.  0, or 1 at once on Break.
template <typename Poll, typename Cmp, typename Swap, typename Pivot>
int sort_quick_polled(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap, Pivot &pivot) {
  while (lo < hi) {
    int64_t parts[4];
    if (sort_partition<Poll>(lo, hi, cmp, swap, pivot, parts)) return 1;
    if (sort_quick_polled<Poll>(parts[0], parts[1], cmp, swap, pivot)) return 1;
    lo = parts[2], hi = parts[3];
  }
  return 0;
}

// The quicksort on the engine's thread (cmp, swap and pivot as for
// sort_partition).  Returns 0, or 1 at once on Break.
template <typename Cmp, typename Swap, typename Pivot>
int sort_quick_pivot(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap, Pivot &pivot) {
  return sort_quick_polled<SortPollEngine>(lo, hi, cmp, swap, pivot);
}

// The sizes at which the sorts go to the pool, never from the thread count:
// a range of fewer than `least` items is sorted as above; over the pool a
// range of more than `leaf` items is partitioned once and its two parts
// handed on, a smaller one sorted whole; the passes that scan, copy keys
// and put orders back run in ranges of `grain` items.  Tests make them
// small.
struct SortPoolSizes {
  int64_t least = int64_t{1} << 16;
  int64_t leaf = int64_t{1} << 14;
  int64_t grain = int64_t{1} << 16;
};
inline SortPoolSizes sort_pool_sizes;

// True when n items are worth the pool: more than one thread, and enough.
inline bool sort_on_pool(int64_t n) { return n >= sort_pool_sizes.least && pool_threads() > 1; }

// The ranges sort_ranges cuts n items into: those of grain items from
// `least` items on, at every thread count, else one.
inline int64_t sort_range_count(int64_t n) {
  return n < sort_pool_sizes.least ? (n > 0 ? 1 : 0) : pool_range_count(n, sort_pool_sizes.grain);
}

// f(k, begin, end) over the ranges of grain items of 0..n, on the pool or
// on this thread with a look at Break between them, or f(0, 0, n) once
// when n is below `least`: 0, or 1 on Break (then a prefix of the ranges
// ran, at least one of them left out), or the pool's code for a range that
// threw (909, or 9948 already said), which is no Break.
template <typename F>
[[nodiscard]] int sort_ranges(int64_t n, F &&f, int64_t *ranges_done = nullptr) {
  if (n < sort_pool_sizes.least) {
    f(int64_t{0}, int64_t{0}, n);
    if (ranges_done) *ranges_done = n > 0 ? 1 : 0;
    return 0;
  }
  return pool_for_each(n, sort_pool_sizes.grain, f, ranges_done);
}

// The same for a pass that must not be left half done (the order reached
// going back into the observation map): after a Break the ranges left out
// run here, in order.
template <typename F>
void sort_ranges_all(int64_t n, F &&f) {
  if (n < sort_pool_sizes.least) f(int64_t{0}, int64_t{0}, n);
  else pool_for_whole(n, sort_pool_sizes.grain, f);
}

// A quicksort's run over the pool: a task given a large range partitions
// it once and hands both parts on as tasks; a smaller one it sorts whole.
// Every thread only asks whether the run is being stopped (SortPollWorker),
// the engine's thread looking at Break as it asks.
template <typename Cmp, typename Swap, typename Pivot>
struct SortPoolRun {
  Cmp *cmp;
  Swap *swap;
  Pivot *pivot;
  int64_t leaf;
  std::atomic<bool> gave_up{false};  // a task ended early on Break

  int sort(int64_t a, int64_t b) {
    if (b - a + 1 <= leaf) return sort_quick_polled<SortPollWorker>(a, b, *cmp, *swap, *pivot);
    int64_t parts[4];
    if (sort_partition<SortPollWorker>(a, b, *cmp, *swap, *pivot, parts)) return 1;
    if (parts[2] < parts[3]) pool_task_push({parts[2], parts[3], 0});
    if (parts[0] < parts[1]) pool_task_push({parts[0], parts[1], 0});
    return 0;
  }
  static void task(void *ctx, const PoolTask &t) {
    auto *run = static_cast<SortPoolRun *>(ctx);
    if (run->sort(t.a, t.b)) run->gave_up.store(true, std::memory_order_relaxed);
  }
};

// The quicksort of lo..hi over the pool when the range is worth it, else on
// this thread as sort_quick_pivot; the same order either way.  cmp, swap and
// pivot are called from several threads at once, on disjoint ranges.
// Returns 0, or 1 on Break: every task then ended early or was dropped, and
// the items are where the exchanges so far left them; or the pool's code
// for a task that threw (909, or 9948 already said), which is no Break.
template <typename Cmp, typename Swap, typename Pivot>
int sort_quick_pool(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap, Pivot &pivot) {
  if (!sort_on_pool(hi - lo + 1)) return sort_quick_pivot(lo, hi, cmp, swap, pivot);
  SortPoolRun<Cmp, Swap, Pivot> run{&cmp, &swap, &pivot, sort_pool_sizes.leaf};
  const int rc = pool_tasks(SortPoolRun<Cmp, Swap, Pivot>::task, &run, {lo, hi, 0});
  if (rc) return rc;
  return run.gave_up.load() ? 1 : 0;
}

// The quicksort with the pivot compared in place.
template <typename Cmp, typename Swap>
int sort_quick(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap) {
  auto pivot = [&cmp](int64_t h) { return [&cmp, h](int64_t p) { return cmp(p, h); }; };
  return sort_quick_pivot(lo, hi, cmp, swap, pivot);
}
// The same over the pool when the range is worth it.
template <typename Cmp, typename Swap>
int sort_quick_on_pool(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap) {
  auto pivot = [&cmp](int64_t h) { return [&cmp, h](int64_t p) { return cmp(p, h); }; };
  return sort_quick_pool(lo, hi, cmp, swap, pivot);
}

// Scans neighbours (p, p + 1) over lo..hi: 0 ascending, 1 descending, 2 in
// no order, 3 all equal; -1 on Break.
template <typename Cmp>
int sort_scan_order(int64_t lo, int64_t hi, Cmp &cmp) {
  int c = 0;
  for (int64_t p = lo; p < hi; ++p) {
    if (poll_step()) return -1;
    int r = cmp(p, p + 1);
    if (r == 0) continue;
    if (c == 0) c = r;
    else if (r != c) return 2;
  }
  return c == 1 ? 1 : (c == -1 ? 0 : 3);
}

// The same scan over the pool when the range is worth it: each range of
// neighbour pairs notes the first result that is not 0, and stops the loop
// when one of the opposite sign follows it; the notes are then taken in
// range order.  A run that failed gives minus its code (-1 on Break, -909
// when a piece had no memory).
template <typename Cmp>
int sort_scan_order_pool(int64_t lo, int64_t hi, Cmp &cmp) {
  const int64_t pairs = hi - lo;
  if (!sort_on_pool(pairs)) return sort_scan_order(lo, hi, cmp);
  std::vector<int8_t> firsts((size_t)pool_range_count(pairs, sort_pool_sizes.grain), 0);
  constexpr int UNORDERED = 2;
  const int rc = pool_for_each(pairs, sort_pool_sizes.grain, [&](int64_t k, int64_t b, int64_t e) {
    int c = 0;
    for (int64_t p = lo + b; p < lo + e; ++p) {
      const int r = cmp(p, p + 1);
      if (r == 0) continue;
      if (c == 0) c = r;
      else if (r != c) return UNORDERED;
    }
    firsts[(size_t)k] = (int8_t)c;
    return 0;
  });
  if (rc == UNORDERED) return 2;
  if (rc) return -rc;
  int c = 0;
  for (const int8_t r : firsts) {
    if (r == 0) continue;
    if (c == 0) c = r;
    else if (r != c) return 2;
  }
  return c == 1 ? 1 : (c == -1 ? 0 : 3);
}
