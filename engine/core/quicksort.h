// The quicksort shared by the data sort and the index sorts: pivot the last
// position of the range, scans from both ends, and the run of positions
// equal to the pivot left out of both parts.  The smaller part is sorted by
// recursion and the larger one by the loop, so the depth stays below
// log2(n) whatever the data; the resulting order is the same either way.
#pragma once
#include <concepts>
#include <cstdint>
#include <algorithm>
#include <utility>
#include <chrono>
inline double i99q_elems=0, i99q_eq_elems=0, i99q_kl=0, i99q_eq_time=0, i99q_time=0; inline int i99q_parts=0; inline double i99q_bt[4], i99q_be[4];
inline double i99q_now(){return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();}

#include "engine/interp/shuffle.h"
#include "w/console.h"

// Exchanges n pairs of positions of lo..hi drawn by the private generator,
// so that no order of the data can make the quicksort slow.
template <typename Swap>
void sort_shuffle(int32_t lo, int32_t hi, int64_t n, Swap &swap) {
  rand_range_set(lo, hi);
  for (; n > 0; --n) {
    const int32_t a = rand_range_draw();
    const int32_t b = rand_range_draw();
    swap(a, b);
  }
}

// The same exchanges over items in memory, touch(p) the address of the item
// at position p.  The draws are made a batch at a time, the next batch
// before the current one is used, and each pair's items are fetched some
// exchanges ahead so that they are on the way from memory when their turn
// comes.  The generator makes the same draws in the same order, and no more.
template <typename SwapRef, typename TouchRef>
void sort_shuffle_ahead(int32_t lo, int32_t hi, int64_t n, SwapRef &swap_ref, TouchRef &touch_ref) {
  auto swap = swap_ref;  // local copies stay in registers (see below)
  auto touch = touch_ref;
  constexpr int64_t BATCH = 1024, AHEAD = 16;  // pairs
  rand_range_set(lo, hi);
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
  }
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
};

template <typename SwapRef, typename VsRef>
int64_t sort_partition_blocks(int64_t lo, int64_t hi, SwapRef &swap_ref, const VsRef &vs_ref) {
  // Local copies, which the stores of the exchanges cannot be taken to
  // change, so that they stay in registers.
  auto swap = swap_ref;
  const auto vs = vs_ref;
  PollLocal poll;
  constexpr int B = 64;
  int64_t up[B], down[B];          // stops noted ahead, in scan order
  int nup = 0, tup = 0, ndown = 0, tdown = 0;  // counts noted and taken
  int64_t uppos = lo, downpos = hi - 1;        // next positions to look at
  int64_t i = hi, j = lo - 1;
  for (;;) {
    // While both sides have stops noted, the steps below without the
    // checks for more.
    for (int pairs = std::min(nup - tup, ndown - tdown); pairs > 0; --pairs) {
      if (poll.step()) return lo - 2;
      j = up[tup++];
      if (j >= i) return i;
      i = down[tdown++];
      if (i <= j) return j;
      swap(j, i);
    }
    if (poll.step()) return lo - 2;
    for (;;) {
      if (tup < nup) {
        j = up[tup++];
        break;
      }
      if (uppos >= i) {
        j = i;
        break;
      }
      const int64_t end = uppos + B < i ? uppos + B : i;
      nup = tup = 0;
      for (int64_t p = uppos; p < end; ++p) {
        up[nup] = p;
        nup += !vs.below(p);
      }
      uppos = end;
    }
    if (j >= i) return i;
    for (;;) {
      if (tdown < ndown) {
        i = down[tdown++];
        break;
      }
      if (downpos <= j) {
        i = j;
        break;
      }
      const int64_t end = downpos - B > j ? downpos - B : j;
      ndown = tdown = 0;
      for (int64_t p = downpos; p > end; --p) {
        down[ndown] = p;
        ndown += !vs.above(p);
      }
      downpos = end;
    }
    if (i <= j) return j;
    swap(j, i);
  }
}

// cmp(p, q): -1, 0 or 1 for the items at positions p and q; swap(p, q)
// exchanges them; pivot(h) gives a callable c with c(p) = cmp(p, h), valid
// while the item at h stays where it is (the partition never moves it), so
// that it may hold the pivot's key (with SortBlockPivot the partition
// finds its exchanges by blocks).  Returns 0, or 1 at once on Break.
template <typename Cmp, typename Swap, typename Pivot>
int sort_quick_pivot(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap, Pivot &pivot) {
  while (lo < hi) {
    int64_t i = hi, j = lo - 1, k;
    int r = 0;
    auto vs = pivot(hi);
    if constexpr (SortBlockPivot<decltype(vs)>) {
      bool alleq=true; for(int64_t p=lo;p<hi&&alleq;++p) alleq = vs(p)==0;
      double tq=i99q_now();
      j = sort_partition_blocks(lo, hi, swap, vs);
      double dt=i99q_now()-tq; { int64_t m=hi-lo+1; int b = m>(1<<22)?0:(m>(1<<18)?1:(m>(1<<14)?2:3)); i99q_bt[b]+=dt; i99q_be[b]+=m; } i99q_time+=dt; i99q_elems+=hi-lo+1; ++i99q_parts; if(alleq){i99q_eq_elems+=hi-lo+1; i99q_eq_time+=dt;}
      if (j < lo - 1) return 1;
      r = vs(j);
      k = j + 1;
    } else {
      for (;;) {
        if (poll_step()) return 1;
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
      int64_t k0=k;
      while (k < hi && vs(k) == 0) ++k;
      i99q_kl+=k-k0;
      swap(k, hi);
      a2 = k + 1, b2 = hi;
      int64_t l = j - 1;
      while (l > lo && cmp(l, j) == 0) --l;
      i99q_kl+=j-1-l;
      a1 = lo, b1 = l;
    }
    if (b1 - a1 > b2 - a2) {
      std::swap(a1, a2);
      std::swap(b1, b2);
    }
    if (int rc = sort_quick_pivot(a1, b1, cmp, swap, pivot)) return rc;
    lo = a2, hi = b2;
  }
  return 0;
}

// The quicksort with the pivot compared in place.
template <typename Cmp, typename Swap>
int sort_quick(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap) {
  auto pivot = [&cmp](int64_t h) { return [&cmp, h](int64_t p) { return cmp(p, h); }; };
  return sort_quick_pivot(lo, hi, cmp, swap, pivot);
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
