// The data sort: a scan that finds ascending, descending and constant
// ranges at once, else a shuffle by the private generator and the shared
// quicksort over the observation map.
#include "engine/core/sortcmd.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/quicksort.h"
#include "engine/core/sortrows.h"
#include "engine/core/sortlist.h"
#include "engine/core/testtrace.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/varlist.h"
#include "w/pump.h"

constexpr int OPT_INDEX_SIZE = 34;  // a name of 32 characters, one more to see a longer one

static const int *sort_keys = nullptr;
static int sort_nkeys = 0;

// String cells compare as unsigned bytes until they differ or both end.
int sort_cmp_str(const unsigned char *a, const unsigned char *b, int width) {
  for (int k = 0; k < width; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    if (!a[k]) return 0;
  }
  return 0;
}

int sort_cmp_keys(const int *keys, int nkeys, int i, int j) {
  for (int n = 0; n < nkeys; ++n) {
    int v = keys[n];
    int type = var_table.types[v - 1];
    int r;
    if (type_is_str(type)) {
      r = sort_cmp_str(data_cellptr(v, i), data_cellptr(v, j), type);
    } else {
      double x = data_getnum(v, i), y = data_getnum(v, j);
      r = x < y ? -1 : (x > y ? 1 : 0);
    }
    if (r) return r;
  }
  return 0;
}

int sort_cmp_obs(int i, int j) { return sort_cmp_keys(sort_keys, sort_nkeys, i, j); }

int64_t sort_key_rows_max = INT64_C(1) << 30;

namespace {
// Two numeric keys and the map entry in one row.  A byte, int or long key
// is held as its cell's integer, which orders as its value does (the
// missing codes lie above every number, in their order) and ties where it
// does; a float or double key as its value.  The wider key comes first, so
// that no padding lies between: an int key with a double one makes a row of
// 16 bytes.  A key decides when it is below or above; neither (a NaN too)
// passes on to the next, as in KeyRows::cmp.
template <typename A, typename B, bool A_FIRST = (sizeof(A) >= sizeof(B))>
struct PairFields {
  A a;
  B b;
  int32_t map;
};
template <typename A, typename B>
struct PairFields<A, B, false> {
  B b;
  A a;
  int32_t map;
};
template <typename A, typename B>
struct PairRow : PairFields<A, B> {
  static int cmp(const PairRow &x, const PairRow &y) {
    if (x.a < y.a) return -1;
    if (x.a > y.a) return 1;
    return x.b < y.b ? -1 : (x.b > y.b ? 1 : 0);
  }
  // Without a branch, for the partition's blocks.
  static bool below(const PairRow &x, const PairRow &p) {
    return (x.a < p.a) | (!(x.a > p.a) & !(x.a < p.a) & (x.b < p.b));
  }
  static bool above(const PairRow &x, const PairRow &p) {
    return (x.a > p.a) | (!(x.a > p.a) & !(x.a < p.a) & (x.b > p.b));
  }
};

// Shuffles and sorts the rows of positions first..last, then puts the
// order reached into the observation map.  0, or 1 on Break.
template <typename Row>
int sort_rows(RowVector<Row> &rows, int first, int last) {
  Row *r = rows.data();  // r[p - first] is the row of position p
  int rc = sort_rows_quick(r, first, last, (int64_t)last - first + 1, true);
  test_trace("sort-map");
  int32_t *m = dataset.map + first - 1;
  sort_ranges_all((int64_t)rows.size(), [m, r](int64_t, int64_t b, int64_t e) {
    for (int64_t k = b; k < e; ++k) m[k] = r[k].map;
  });
  dataset.scattered = true;
  return rc;
}

// The rows of one float or double key over first..last, in the current
// order: -1 when they cannot be held, 0, 1 on Break, or the pool's code
// for a range that threw.
template <typename Row>
int fill_rows(RowVector<Row> &rows, int v, int first, int last) {
  if (!rows_room(rows, first, last)) return -1;
  const int type = var_table.types[v - 1];
  const int32_t off = var_table.offsets[v - 1];
  const unsigned char *base = dataset.base;
  const size_t width = (size_t)dataset.width;
  const int32_t *map = dataset.map + first - 1;
  Row *out = rows.data();
  auto each = [&](auto read) {
    return sort_ranges((int64_t)rows.size(), [&](int64_t, int64_t b, int64_t e) {
      const size_t end = (size_t)e;
      for (size_t k = (size_t)b; k < end; ++k) {
        if (k + KEY_AHEAD < end) __builtin_prefetch(base + (size_t)map[k + KEY_AHEAD] * width + off);
        out[k] = Row{read(base + (size_t)map[k] * width + off), map[k]};
      }
    });
  };
  switch (type) {
    case TYPE_DOUBLE: return each([](const unsigned char *p) { return cell_value(p, TYPE_DOUBLE); });
    case TYPE_FLOAT: return each([](const unsigned char *p) { return cell_value(p, TYPE_FLOAT); });
    default: return each([type](const unsigned char *p) { return cell_value(p, type); });
  }
}

constexpr bool type_is_integer(int type) { return type == TYPE_BYTE || type == TYPE_INT || type == TYPE_LONG; }

// A key's cell as a pair row holds it: the integer of a byte, int or long
// cell, the value of a float or double one.
template <typename T>
T pair_key(const unsigned char *p, int type) {
  if constexpr (std::is_same_v<T, int32_t>) {
    if (type == TYPE_BYTE) return (int8_t)*p;
    if (type == TYPE_INT) {
      int16_t a;
      memcpy(&a, p, 2);
      return a;
    }
    int32_t a;
    memcpy(&a, p, 4);
    return a;
  } else {
    return cell_value(p, type);
  }
}

// The sort of two numeric keys over first..last through pair rows: -1 when
// the rows cannot be held (the caller then sorts another way), else 0, or 1
// on Break.
template <typename A, typename B>
int sort_pair_as(const int *keys, int first, int last) {
  RowVector<PairRow<A, B>> rows;
  if (!rows_room(rows, first, last)) return -1;
  const int ta = var_table.types[keys[0] - 1], tb = var_table.types[keys[1] - 1];
  const unsigned char *ca = dataset.base + var_table.offsets[keys[0] - 1];
  const unsigned char *cb = dataset.base + var_table.offsets[keys[1] - 1];
  const size_t width = (size_t)dataset.width;
  const int32_t *map = dataset.map + first - 1;
  PairRow<A, B> *out = rows.data();
  const int rc = sort_ranges((int64_t)rows.size(), [&](int64_t, int64_t b, int64_t e) {
    const size_t end = (size_t)e;
    for (size_t k = (size_t)b; k < end; ++k) {
      if (k + KEY_AHEAD < end) {
        const size_t ahead = (size_t)map[k + KEY_AHEAD] * width;
        __builtin_prefetch(ca + ahead);
        __builtin_prefetch(cb + ahead);
      }
      const size_t at = (size_t)map[k] * width;
      PairRow<A, B> &r = out[k];
      r.a = pair_key<A>(ca + at, ta);
      r.b = pair_key<B>(cb + at, tb);
      r.map = map[k];
    }
  });
  if (rc) return rc;
  return sort_rows(rows, first, last);
}

int sort_pair(const int *keys, int first, int last) {
  const bool ia = type_is_integer(var_table.types[keys[0] - 1]);
  const bool ib = type_is_integer(var_table.types[keys[1] - 1]);
  if (ia && ib) return sort_pair_as<int32_t, int32_t>(keys, first, last);
  if (ia) return sort_pair_as<int32_t, double>(keys, first, last);
  if (ib) return sort_pair_as<double, int32_t>(keys, first, last);
  return sort_pair_as<double, double>(keys, first, last);
}

// One byte, int or long key.  The cell's own integer orders as its value
// does (the missing codes lie above every number, in their order), so a row
// holds the integer's offset from a low bound above the position's map
// entry: 4 bytes when both fit in 32 bits, else 8, so that an exchange moves
// half as much in the common case, and a comparison looks at the key's bits
// only.  The comparisons and exchanges are those over the cells, so the
// order comes out the same.  (Rows of 5 or 6 bytes measured slower than 8:
// a read that overlaps a neighbour's pending write waits for it.)
template <typename Word>
struct PackedRows {
  unsigned char *rows;  // the row of position p at rows + (p - first) * sizeof(Word)
  int64_t first;
  int shift;  // the bits of the map entry

  Word at(int64_t p) const {
    Word x;
    memcpy(&x, rows + (size_t)(p - first) * sizeof(Word), sizeof(Word));
    return x;
  }
  void put(int64_t p, Word x) const { memcpy(rows + (size_t)(p - first) * sizeof(Word), &x, sizeof(Word)); }
  Word key(int64_t p) const { return at(p) >> shift; }
};

// The pivot's key as the bounds of its rows: a row below the first has a
// smaller key, a row from the second on a larger one.
template <typename Word>
struct PackedPivot {
  PackedRows<Word> r;
  uint64_t from, beyond;

  PackedPivot(const PackedRows<Word> &rows, int64_t h)
      : r(rows), from((uint64_t)rows.key(h) << rows.shift), beyond(((uint64_t)rows.key(h) + 1) << rows.shift) {}
  int operator()(int64_t p) const {
    const uint64_t x = r.at(p);
    return x < from ? -1 : (x >= beyond ? 1 : 0);
  }
  bool below(int64_t p) const { return r.at(p) < from; }
  bool above(int64_t p) const { return r.at(p) >= beyond; }
#ifdef __SSE2__
  // The rows answer for 64 positions from p at once, four by four.
  uint64_t up_stops(int64_t p) const { return ~keys_below(p, from >> r.shift); }
  uint64_t down_stops(int64_t p) const { return keys_below(p, beyond >> r.shift); }

 private:
  // Bit k: the key of the row of position p + k is below key (at most
  // 2^32).  The keys compare as unsigned through a signed compare of both
  // sides moved by 2^31; an 8-byte row's key, shifted down, fits in its
  // low half.
  uint64_t keys_below(int64_t p, uint64_t key) const {
    const uint64_t bound = sizeof(Word) == 4 ? key << r.shift : key;
    if (bound > UINT32_MAX) return ~uint64_t{0};
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    const __m128i limit = _mm_set1_epi32((int32_t)((uint32_t)bound ^ 0x80000000u));
    const unsigned char *q = r.rows + (size_t)(p - r.first) * sizeof(Word);
    auto load = [](const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    const __m128i shift = _mm_cvtsi32_si128(r.shift);
    uint64_t bits = 0;
    for (int k = 0; k < 16; ++k) {
      __m128i v;
      if constexpr (sizeof(Word) == 4) {
        v = load(q + 16 * k);
      } else {
        const __m128 a = _mm_castsi128_ps(_mm_srl_epi64(load(q + 32 * k), shift));
        const __m128 b = _mm_castsi128_ps(_mm_srl_epi64(load(q + 32 * k + 16), shift));
        v = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      }
      v = _mm_xor_si128(v, flip);
      bits |= (uint64_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, limit))) << (4 * k);
    }
    return bits;
  }
#endif
};

// Shuffles and sorts packed rows, then puts their map entries into the
// observation map.  0, or 1 on Break.
template <typename Word>
int sort_packed(unsigned char *rows, int shift, int first, int last) {
  const PackedRows<Word> r{rows, first, shift};
  auto cmp = [r](int64_t p, int64_t q) {
    const Word x = r.key(p), y = r.key(q);
    return x < y ? -1 : (x > y ? 1 : 0);
  };
  auto swap = [r](int64_t p, int64_t q) {
    const Word x = r.at(p), y = r.at(q);
    r.put(p, y);
    r.put(q, x);
  };
  auto touch = [r](int64_t p) { return (const void *)(r.rows + (size_t)(p - r.first) * sizeof(Word)); };
  auto pivot = [r](int64_t h) { return PackedPivot<Word>(r, h); };
  test_trace("sort-shuffle");
  int rc = sort_shuffle_ahead(first, last, (int64_t)last - first + 1, swap, touch);
  test_trace("sort-partitions");
  if (!rc) rc = sort_quick_pool(first, last, cmp, swap, pivot);
  test_trace("sort-map");
  const Word low = (Word{1} << shift) - 1;
  int32_t *m = dataset.map + first - 1;
  sort_ranges_all((int64_t)last - first + 1, [m, r, low, first](int64_t, int64_t b, int64_t e) {
    for (int64_t p = first + b; p < first + e; ++p) m[p - first] = (int32_t)(r.at(p) & low);
  });
  dataset.scattered = true;
  return rc;
}

// The bits that hold the numbers 0..n.
int bits_for(uint64_t n) { return n ? 64 - __builtin_clzll(n) : 0; }

// The cell reader of a byte, int or long key.
template <int TYPE>
int32_t int_cell(const unsigned char *p) {
  if constexpr (TYPE == TYPE_BYTE) {
    return (int8_t)*p;
  } else if constexpr (TYPE == TYPE_INT) {
    int16_t a;
    memcpy(&a, p, 2);
    return a;
  } else {
    int32_t a;
    memcpy(&a, p, 4);
    return a;
  }
}

// The sort of one byte, int or long key of type TYPE over first..last: -1
// when the rows cannot be held (the caller then sorts another way), else 0,
// 1 on Break, or the pool's code for a range that threw.  A byte or int
// key's low bound is its type's; a long key's rows are first made 8 bytes
// wide, its smallest and largest values found on the way, and narrowed in
// place when they can be.
template <int TYPE>
int sort_int_key(int v, int first, int last) {
  const size_t count = (size_t)last - first + 1;
  const int32_t *map = dataset.map + first - 1;
  const int shift = std::max(bits_for((uint64_t)*std::max_element(map, map + count)), 1);
  constexpr int32_t bound = TYPE == TYPE_BYTE ? INT8_MIN : (TYPE == TYPE_INT ? INT16_MIN : INT32_MIN);
  constexpr int key_bits = TYPE == TYPE_BYTE ? 8 : (TYPE == TYPE_INT ? 16 : 32);
  const bool narrow = key_bits + shift <= 32;
  if ((int64_t)(count * (narrow ? 4 : 8)) > sort_key_rows_max) return -1;
  const unsigned char *cells = dataset.base + var_table.offsets[v - 1];
  const size_t width = (size_t)dataset.width;
  auto row = [&](size_t k) {
    const uint64_t key = (uint64_t)((int64_t)int_cell<TYPE>(cells + (size_t)map[k] * width) - bound);
    return key << shift | (uint32_t)map[k];
  };
  try {
    RowVector<unsigned char> rows(count * (narrow ? 4 : 8));
    unsigned char *b = rows.data();
    if (narrow) {
      const int rc = sort_ranges((int64_t)count, [&](int64_t, int64_t from, int64_t end) {
        for (size_t k = (size_t)from; k < (size_t)end; ++k) {
          const uint32_t x = (uint32_t)row(k);
          memcpy(b + 4 * k, &x, 4);
        }
      });
      if (rc) return rc;
      return sort_packed<uint32_t>(b, shift, first, last);
    }
    // The smallest and largest keys of each range, then of all.
    const bool pooled = sort_on_pool((int64_t)count);
    const size_t ranges = (size_t)sort_range_count((int64_t)count);
    std::vector<uint64_t> los(ranges, UINT64_MAX), his(ranges, 0);
    const int rc = sort_ranges((int64_t)count, [&](int64_t r, int64_t from, int64_t end) {
      uint64_t lo = UINT64_MAX, hi = 0;
      for (size_t k = (size_t)from; k < (size_t)end; ++k) {
        const uint64_t x = row(k);
        lo = std::min(lo, x >> shift), hi = std::max(hi, x >> shift);
        memcpy(b + 8 * k, &x, 8);
      }
      los[(size_t)r] = lo, his[(size_t)r] = hi;
    });
    if (rc) return rc;
    const uint64_t lo = *std::min_element(los.begin(), los.end());
    const uint64_t hi = *std::max_element(his.begin(), his.end());
    if (bits_for(hi - lo) + shift > 32) return sort_packed<uint64_t>(b, shift, first, last);
    const uint64_t lowered = lo << shift;
    if (pooled) {
      // Over the pool the narrow rows go to rows of their own, the wide
      // ones freed after.
      RowVector<unsigned char> narrowed(count * 4);
      unsigned char *n4 = narrowed.data();
      sort_ranges_all((int64_t)count, [b, n4, lowered](int64_t, int64_t from, int64_t end) {
        for (size_t k = (size_t)from; k < (size_t)end; ++k) {
          uint64_t x;
          memcpy(&x, b + 8 * k, 8);
          const uint32_t y = (uint32_t)(x - lowered);
          memcpy(n4 + 4 * k, &y, 4);
        }
      });
      RowVector<unsigned char>().swap(rows);
      return sort_packed<uint32_t>(n4, shift, first, last);
    }
    // The rows narrowed in place, lowest first: row k's new 4 bytes lie
    // within its old 8, before row k + 1's.
    for (size_t k = 0; k < count; ++k) {
      uint64_t x;
      memcpy(&x, b + 8 * k, 8);
      const uint32_t y = (uint32_t)(x - lowered);
      memcpy(b + 4 * k, &y, 4);
    }
    return sort_packed<uint32_t>(b, shift, first, last);
  } catch (const std::bad_alloc &) {
    return -1;
  }
}
}  // namespace

// The shuffle and the quicksort of an unordered range, over copied keys
// when they fit (the shuffle then exchanges the copies, which is the same
// as exchanging the observations first and copying after).
static int sort_unordered(const int *keys, int nkeys, int first, int last) {
  test_trace("sort-rows");
  if (nkeys == 1) {
    const int type = var_table.types[keys[0] - 1];
    int rc = -1;
    if (type == TYPE_BYTE) rc = sort_int_key<TYPE_BYTE>(keys[0], first, last);
    else if (type == TYPE_INT) rc = sort_int_key<TYPE_INT>(keys[0], first, last);
    else if (type == TYPE_LONG) rc = sort_int_key<TYPE_LONG>(keys[0], first, last);
    if (rc >= 0) return rc;
    if (type_is_num(type) && type != TYPE_BYTE && type != TYPE_INT && type != TYPE_LONG) {
      RowVector<NumRow> rows;
      rc = fill_rows(rows, keys[0], first, last);
      if (rc > 0) return rc;
      if (rc == 0) return sort_rows(rows, first, last);
    }
  }
  if (nkeys == 2 && type_is_num(var_table.types[keys[0] - 1]) && type_is_num(var_table.types[keys[1] - 1])) {
    const int rc = sort_pair(keys, first, last);
    if (rc >= 0) return rc;
  }
  const int64_t n = (int64_t)last - first + 1;
  KeyRows k;
  auto map_entry = [](int i) { return dataset.map[i - 1]; };
  auto position = [](int i) { return i; };
  if (const int filled = k.fill(keys, nkeys, first, last, map_entry, position); filled >= 0) {
    if (filled) return filled;
    const int rc = key_rows_quick(k, n, true);
    test_trace("sort-map");
    k.store([](int64_t p, int32_t entry) { dataset.map[p - 1] = entry; });
    dataset.scattered = true;
    return rc;
  }
  auto cmp = [](int64_t p, int64_t q) { return sort_cmp_obs((int)p, (int)q); };
  auto swap = [](int64_t p, int64_t q) { data_swapobs((int)p, (int)q); };
  if (sort_shuffle(first, last, n, swap)) return 1;
  if (!sort_on_pool(n)) return sort_quick(first, last, cmp, swap);
  // Over the pool the exchanges touch the map entries alone; the shuffle
  // has marked the records out of order.
  auto swap_map = [](int64_t p, int64_t q) { std::swap(dataset.map[p - 1], dataset.map[q - 1]); };
  return sort_quick_on_pool(first, last, cmp, swap_map);
}

int sort_obs_range(const int *keys, int nkeys, bool scratch, int first, int last) {
  if (first >= last) return 0;
  sort_keys = keys;
  sort_nkeys = nkeys;
  auto cmp = [](int64_t p, int64_t q) { return sort_cmp_obs((int)p, (int)q); };
  test_trace("sort-scan");
  int order = sort_scan_order_pool(first, last, cmp);
  if (order < 0) return cmd_said(-order);
  // Keys all equal leave the order as it is, and the data are then sorted
  // by them as well.
  if (order != 3) {
    var_table.sort_list[0] = 0;
    auto swap = [](int64_t p, int64_t q) { data_swapobs((int)p, (int)q); };
    if (order == 2) {
      if (int rc = sort_unordered(keys, nkeys, first, last)) return cmd_said(rc);
    } else if (order == 1) {
      sort_reverse(first, last, swap);
    }
  }
  if (first == 1 && last == dataset.N) {
    int n = scratch ? nkeys - 1 : nkeys;
    for (int k = 0; k < n; ++k) var_table.sort_list[k] = (int16_t)keys[k];
    var_table.sort_list[n] = 0;
  }
  return 0;
}

int sort_cmd_stable(const int *keys, int nkeys, int first, int last, bool stable) {
  if (first >= last) stable = false;
  if (!stable) return sort_obs_range(keys, nkeys, false, first, last);
  if (nkeys >= var_table.capacity - 1) return err_report(103);
  int s = var_add_delete(TYPE_LONG, true);
  if (s < 0) return -s;
  int rc = sort_ranges((int64_t)last - first + 1, [s, first](int64_t, int64_t b, int64_t e) {
    for (int i = first + (int)b; i < first + (int)e; ++i) data_putlong(s, i, i);
  });
  if (rc == 0) {
    std::vector<int> all(keys, keys + nkeys);
    all.push_back(s);
    rc = sort_obs_range(all.data(), (int)all.size(), true, first, last);
  }
  --var_table.count;  // the scratch key is the last variable
  return rc;
}

// The index already holds 1..N in order and the sort list begins with the
// keys: only the sort list is cut after them.
static bool sort_index_identity(const int *keys, int nkeys, int index) {
  if (var_table.types[index - 1] != TYPE_LONG) return false;
  for (int k = 0; k < nkeys; ++k)
    if (var_table.sort_list[k] != keys[k]) return false;
  for (int i = 1; i <= dataset.N; ++i)
    if (data_getlong(index, i) != i) return false;
  var_table.sort_list[nkeys] = 0;
  return true;
}

// Brings every observation to the position its index value names.  The
// swaps of a large dataset take seconds with Break held (the restoring
// sort of a sortpreserve program): a termination request is looked at
// every 65,536 swaps, so that it ends the program the orderly way there,
// before the watchdog's fallback would.
static void sort_apply_index(int index) {
  if (var_table.types[index - 1] != TYPE_LONG) return;
  var_table.sort_list[0] = 0;
  int n = dataset.N;
  uint32_t swaps = 0;
  for (int i = 1; i <= n; ++i) {
    for (int32_t t = data_getlong(index, i); t != i; t = data_getlong(index, i)) {
      if (t < 1 || t > n || data_getlong(index, t) == t) return;
      data_swapobs(i, t);
      if ((++swaps & 0xffff) == 0) break_term_check();
    }
  }
}

int sort_by_index(const int *keys, int nkeys, const char *index, bool allow_break) {
  int x = var_index(index);
  if (x == 0) return err_varnotfound(index);
  // Put back however the sort ends, a refused allocation included.
  const BreakSwitch hold(false, !allow_break);
  int rc = 0;
  if (!sort_index_identity(keys, nkeys, x)) {
    sort_apply_index(x);
    std::vector<int> all(keys, keys + nkeys);
    all.push_back(x);
    rc = sort_cmd_stable(all.data(), (int)all.size(), 1, dataset.N, false);
    if (rc == 0) sortlist_cut(nkeys);
  }
  return rc;
}

int sort_make_index(char *name) {
  tmp_varname(name);
  if (int rc = var_add(name, TYPE_LONG)) return rc;
  int v = var_table.count;
  for (int i = 1; i <= dataset.N; ++i) data_putlong(v, i, i);
  return 0;
}

int sort_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.existing_vars = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 0;
  cmd_state.using_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  bool stable = opt_switch("stable", 5, 0) != 0;
  char index[OPT_INDEX_SIZE] = "";
  if (!opt_string("index", 5, index, sizeof index, 1)) return 9701;
  bool with_index = index[0] != 0;
  // A malformed index() is still an index, and wrong.
  if (!with_index && opt_find("index", 5, true)) return err_report(198);
  if (int rc = opt_finish()) return rc;
  if (with_index && (stable || obs_range.in_given)) return err_report(198);
  std::vector<int> keys(parsed_varlist.vars.begin(), parsed_varlist.vars.begin() + parsed_varlist.count);
  if (with_index) return sort_by_index(keys.data(), (int)keys.size(), index, true);
  return sort_cmd_stable(keys.data(), (int)keys.size(), obs_range.first, obs_range.last, stable);
}
