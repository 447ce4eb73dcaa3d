// The quicksort shared by the data sort and the index sorts: pivot the last
// position of the range, scans from both ends, and the run of positions
// equal to the pivot left out of both parts.  The smaller part is sorted by
// recursion and the larger one by the loop, so the depth stays below
// log2(n) whatever the data; the resulting order is the same either way.
#pragma once
#include <cstdint>
#include <utility>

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
// at position p: the pairs are drawn some exchanges ahead so that their
// items are on the way from memory when their turn comes.  The generator
// makes the same draws in the same order.
template <typename Swap, typename Touch>
void sort_shuffle_ahead(int32_t lo, int32_t hi, int64_t n, Swap &swap, Touch &touch) {
  constexpr int AHEAD = 16;
  rand_range_set(lo, hi);
  int32_t pairs[AHEAD][2];
  const int64_t first = n < AHEAD ? n : AHEAD;
  for (int64_t t = 0; t < first; ++t) {
    pairs[t][0] = rand_range_draw();
    pairs[t][1] = rand_range_draw();
    __builtin_prefetch(touch(pairs[t][0]), 1);
    __builtin_prefetch(touch(pairs[t][1]), 1);
  }
  for (int64_t t = 0; t < n; ++t) {
    int32_t *pair = pairs[t % AHEAD];
    swap(pair[0], pair[1]);
    if (t + AHEAD < n) {
      pair[0] = rand_range_draw();
      pair[1] = rand_range_draw();
      __builtin_prefetch(touch(pair[0]), 1);
      __builtin_prefetch(touch(pair[1]), 1);
    }
  }
}

// Reverses the order of lo..hi.
template <typename Swap>
void sort_reverse(int64_t lo, int64_t hi, Swap &swap) {
  for (; lo < hi; ++lo, --hi) swap(lo, hi);
}

// cmp(p, q): -1, 0 or 1 for the items at positions p and q; swap(p, q)
// exchanges them; pivot(h) gives a callable c with c(p) = cmp(p, h), valid
// while the item at h stays where it is (the partition never moves it), so
// that it may hold the pivot's key.  Returns 0, or 1 at once on Break.
template <typename Cmp, typename Swap, typename Pivot>
int sort_quick_pivot(int64_t lo, int64_t hi, Cmp &cmp, Swap &swap, Pivot &pivot) {
  while (lo < hi) {
    int64_t i = hi, j = lo - 1, k;
    int r = 0;
    auto vs = pivot(hi);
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
    int64_t a1, b1, a2, b2;  // the two parts still to sort
    if (r != 0 || j == hi) {
      swap(j, hi);
      a1 = lo, b1 = j - 1, a2 = k, b2 = hi;
    } else {
      while (k < hi && vs(k) == 0) ++k;
      swap(k, hi);
      a2 = k + 1, b2 = hi;
      int64_t l = j - 1;
      while (l > lo && cmp(l, j) == 0) --l;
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
