// The rows the sorts copy keys into: the keys of a range read once out of
// the records into memory of their own, beside the number that says where
// each came from (a map entry or an observation number), so that the
// quicksort compares and exchanges rows in order instead of reaching into
// records scattered over the data area.  The comparisons and exchanges are
// those over the records, so the order comes out the same.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/quicksort.h"
#include "engine/core/sortcmd.h"
#include "engine/core/testtrace.h"

// f(k, begin, end) over the ranges sort_ranges cuts 0..n into, every one
// of them, with no poll: the copies an index sort makes before its scan and
// after its quicksort, so that the poll runs at the steps of the same sort
// over the index itself.
template <typename F>
void sort_ranges_quiet(int64_t n, F &&f) {
  if (n < sort_pool_sizes.least) f(int64_t{0}, int64_t{0}, n);
  else pool_for_quiet(n, sort_pool_sizes.grain, f);
}

// Room for the rows of a sort, from the heap.  Rows are left as they come
// (no value-initialisation): the sort writes every one before reading it.
template <typename T>
struct RowAlloc {
  using value_type = T;
  RowAlloc() = default;
  template <typename U>
  RowAlloc(const RowAlloc<U> &) {}
  T *allocate(size_t n) { return static_cast<T *>(::operator new(n * sizeof(T))); }
  void deallocate(T *p, size_t) { ::operator delete(p); }
  template <typename U>
  void construct(U *p) {
    ::new ((void *)p) U;
  }
  template <typename U>
  bool operator==(const RowAlloc<U> &) const {
    return true;
  }
};
template <typename T>
using RowVector = std::vector<T, RowAlloc<T>>;

// The keys of a range copied out of the records, one row per position (a
// number as its double, a string as its bytes), with the position's map
// entry or observation number beside them.  The quicksort then scans rows
// in order instead of reaching into records scattered over the data area;
// it makes the same comparisons and exchanges, so the order comes out the
// same.
struct KeyRows {
  RowVector<unsigned char> rows;
  RowVector<int32_t> map;
  std::vector<int> widths;  // per key: 0 a number, else the string width
  std::vector<unsigned char> spare;  // one row, for exchanges
  size_t row = 0;
  int64_t first = 0;
  bool quiet = false;  // the copies in and out poll nothing (sort_ranges_quiet)

  // The rows of positions lo..hi: entry(i) the number kept beside position
  // i's row, obs(i) the observation whose cells it copies.  -1 when the rows
  // cannot be held, 0, 1 on Break, or the pool's code for a range that
  // threw.
  template <typename Entry, typename Obs>
  int fill(const int *keys, int nkeys, int lo, int hi, Entry entry, Obs obs) {
    for (int n = 0; n < nkeys; ++n) {
      int type = var_table.types[keys[n] - 1];
      widths.push_back(type_is_str(type) ? type : 0);
      row += type_is_str(type) ? (size_t)type : 8;
    }
    int64_t count = (int64_t)hi - lo + 1;
    if ((int64_t)row * count > sort_key_rows_max) return -1;
    try {
      rows.resize(row * (size_t)count);
      map.resize((size_t)count);
      spare.resize(row);
    } catch (const std::bad_alloc &) {
      return -1;
    }
    first = lo;
    auto copy = [this, keys, nkeys, lo, &entry, &obs](int64_t, int64_t b, int64_t e) {
      unsigned char *p = rows.data() + (size_t)b * row;
      for (int i = lo + (int)b; i < lo + (int)e; ++i) {
        map[(size_t)(i - lo)] = entry(i);
        const int o = obs(i);
        for (int n = 0; n < nkeys; ++n) {
          if (widths[(size_t)n]) {
            memcpy(p, data_cellptr(keys[n], o), (size_t)widths[(size_t)n]);
            p += widths[(size_t)n];
          } else {
            double x = data_getnum(keys[n], o);
            memcpy(p, &x, 8);
            p += 8;
          }
        }
      }
    };
    if (!quiet) return sort_ranges(count, copy);
    sort_ranges_quiet(count, copy);
    return 0;
  }
  const unsigned char *at(int64_t p) const { return rows.data() + (size_t)(p - first) * row; }
  bool numbers_only() const {
    return std::all_of(widths.begin(), widths.end(), [](int w) { return w == 0; });
  }
  int cmp(int64_t p, int64_t q) const {
    const unsigned char *a = at(p);
    const unsigned char *b = at(q);
    for (int w : widths) {
      int r;
      if (w) {
        r = sort_cmp_str(a, b, w);
        a += w, b += w;
      } else {
        double x, y;
        memcpy(&x, a, 8);
        memcpy(&y, b, 8);
        r = x < y ? -1 : (x > y ? 1 : 0);
        a += 8, b += 8;
      }
      if (r) return r;
    }
    return 0;
  }
  void swap(int64_t p, int64_t q) {
    unsigned char *a = rows.data() + (size_t)(p - first) * row;
    unsigned char *b = rows.data() + (size_t)(q - first) * row;
    memcpy(spare.data(), a, row);
    memcpy(a, b, row);
    memcpy(b, spare.data(), row);
    std::swap(map[(size_t)(p - first)], map[(size_t)(q - first)]);
  }
  // The same exchange without the shared spare row, for several threads.
  void swap_apart(int64_t p, int64_t q) {
    unsigned char *a = rows.data() + (size_t)(p - first) * row;
    std::swap_ranges(a, a + row, rows.data() + (size_t)(q - first) * row);
    std::swap(map[(size_t)(p - first)], map[(size_t)(q - first)]);
  }
  // The order reached goes back: put(p, entry) for every position p.
  template <typename Put>
  void store(Put put) const {
    auto copy = [this, &put](int64_t, int64_t b, int64_t e) {
      for (int64_t k = b; k < e; ++k) put(first + k, map[(size_t)k]);
    };
    if (quiet) sort_ranges_quiet((int64_t)map.size(), copy);
    else sort_ranges_all((int64_t)map.size(), copy);
  }
};

// Rows of numbers only, compared with the pivot's row, which the partition
// does not move: below and above take every key's two comparisons without a
// branch, so that the partition finds its exchanges by blocks.  A key
// decides when it is below or above; neither (a NaN too) passes on to the
// next, as in KeyRows::cmp.
struct NumKeysPivot {
  const KeyRows *k;
  int64_t h;                   // the pivot's position
  const unsigned char *pivot;  // and its row

  int operator()(int64_t p) const { return k->cmp(p, h); }
  bool below(int64_t p) const { return decides(p, [](double x, double y) { return x < y; }); }
  bool above(int64_t p) const { return decides(p, [](double x, double y) { return x > y; }); }

 private:
  static double key(const unsigned char *r, size_t n) {
    double x;
    memcpy(&x, r + 8 * n, 8);
    return x;
  }
  // True when the first key that differs from the pivot's differs by rel.
  template <typename Rel>
  bool decides(int64_t p, Rel rel) const {
    const unsigned char *a = k->at(p);
    bool yes = false, tied = true;
    for (size_t n = 0; n < k->widths.size(); ++n) {
      const double x = key(a, n), y = key(pivot, n);
      yes |= tied & rel(x, y);
      tied &= !(x < y) & !(x > y);
    }
    return yes;
  }
};

// Shuffles the rows of k by exchanges pairs and sorts them, over the pool
// when they are worth it; traced, the steps are marked for the tests that
// time them.  0, 1 on Break, or the pool's code for a task that threw.
inline int key_rows_quick(KeyRows &k, int64_t exchanges, bool traced) {
  const int64_t first = k.first, last = k.first + (int64_t)k.map.size() - 1;
  auto cmp = [&k](int64_t p, int64_t q) { return k.cmp(p, q); };
  auto swap = [&k](int64_t p, int64_t q) { k.swap(p, q); };
  // Over the pool, exchanges without the one spare row.
  auto swap_apart = [&k](int64_t p, int64_t q) { k.swap_apart(p, q); };
  const bool pooled = sort_on_pool(last - first + 1);
  if (traced) test_trace("sort-shuffle");
  int rc = sort_shuffle((int32_t)first, (int32_t)last, exchanges, swap);
  if (traced) test_trace("sort-partitions");
  if (rc == 0 && k.numbers_only()) {
    auto pivot = [&k](int64_t h) { return NumKeysPivot{&k, h, k.at(h)}; };
    rc = pooled ? sort_quick_pool(first, last, cmp, swap_apart, pivot) : sort_quick_pivot(first, last, cmp, swap, pivot);
  } else if (rc == 0) {
    rc = pooled ? sort_quick_on_pool(first, last, cmp, swap_apart) : sort_quick(first, last, cmp, swap);
  }
  return rc;
}

// One numeric key: its value and the map entry side by side, so that an
// exchange moves one small row and a comparison is one of two doubles.
struct NumRow {
  double key;
  int32_t map;

  static int cmp(const NumRow &x, const NumRow &y) { return x.key < y.key ? -1 : (x.key > y.key ? 1 : 0); }
  static bool below(const NumRow &x, const NumRow &p) { return x.key < p.key; }
  static bool above(const NumRow &x, const NumRow &p) { return x.key > p.key; }
};

// The pivot's row held aside (the partition does not move it), with the
// comparisons the partition makes by blocks.
template <typename Row>
struct RowPivot {
  const Row *rows;  // rows[p - first]: the row of position p
  int64_t first;
  Row pivot;

  int operator()(int64_t p) const { return Row::cmp(rows[p - first], pivot); }
  bool below(int64_t p) const { return Row::below(rows[p - first], pivot); }
  bool above(int64_t p) const { return Row::above(rows[p - first], pivot); }
};

// Shuffles positions first..last of rows r (r[p - first] the row of
// position p) by exchanges pairs and sorts them, as the same sort over the
// records would; traced, the steps are marked for the tests that time them.
// 0, 1 on Break, or the pool's code for a task that threw.
template <typename Row>
int sort_rows_quick(Row *r, int64_t first, int64_t last, int64_t exchanges, bool traced) {
  auto cmp = [r, first](int64_t p, int64_t q) { return Row::cmp(r[p - first], r[q - first]); };
  auto swap = [r, first](int64_t p, int64_t q) { std::swap(r[p - first], r[q - first]); };
  auto touch = [r, first](int64_t p) { return (const void *)(r + (p - first)); };
  auto pivot = [r, first](int64_t h) { return RowPivot<Row>{r, first, r[h - first]}; };
  if (traced) test_trace("sort-shuffle");
  int rc = sort_shuffle_ahead((int32_t)first, (int32_t)last, exchanges, swap, touch);
  if (traced) test_trace("sort-partitions");
  if (!rc) rc = sort_quick_pool(first, last, cmp, swap, pivot);
  return rc;
}

// Room for the rows of first..last: false when they would pass the limit
// or cannot be had.
template <typename Row>
bool rows_room(RowVector<Row> &rows, int first, int last) {
  const size_t count = (size_t)last - first + 1;
  if ((int64_t)(count * sizeof(Row)) > sort_key_rows_max) return false;
  try {
    rows.resize(count);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// The records a copy of keys asks for ahead of the one it reads, so that
// they are on the way from memory when the map scatters them.
constexpr size_t KEY_AHEAD = 16;

