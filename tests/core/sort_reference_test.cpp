// The data sort and the index sorts give the order of the plain algorithm,
// kept here as a reference that works on the observations themselves: the
// neighbour scan, the shuffle by the private generator and the quicksort
// with the pivot at the end of the range, whose random exchanges and pivot
// rule decide the order of ties.  Both run from the same generator state on
// 20,000 observations with ties, all 27 missing values, strings and every
// numeric storage type.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/core/indexsort.h"
#include "engine/core/sortcmd.h"
#include "engine/core/variables.h"
#include "engine/interp/shuffle.h"
#include "w/console.h"
#include "w/uibackend.h"

namespace {

constexpr int32_t OBS = 20000;
// The variables, in this order.
enum { ID = 1, K = 2, K1, K2, KF, KL, S, IX, NVARS = IX };

// The reference: compare by the keys in the records.
int ref_cmp(const std::vector<int> &keys, int i, int j) {
  for (int v : keys) {
    const int t = var_table.types[v - 1];
    if (type_is_str(t)) {
      const unsigned char *a = data_cellptr(v, i), *b = data_cellptr(v, j);
      for (int c = 0; c < t; ++c) {
        if (a[c] != b[c]) return a[c] < b[c] ? -1 : 1;
        if (!a[c]) break;
      }
    } else {
      const double x = data_getnum(v, i), y = data_getnum(v, j);
      if (x < y) return -1;
      if (x > y) return 1;
    }
  }
  return 0;
}

// The steps the poll counts: one per neighbour compared by the scan, one
// per exchange step of a partition.  A Break at step ref_break_at (0:
// none) stops everything before that step's work, as the poll does.
int64_t ref_steps = 0;
int64_t ref_break_at = 0;
bool ref_broken = false;
bool ref_step() {
  if (++ref_steps == ref_break_at) ref_broken = true;
  return ref_broken;
}

// The quicksort of positions lo..hi by cmp and swap, recursing on both
// parts, the run equal to the pivot left out of both.
template <typename Cmp, typename Swap>
void ref_quick(int lo, int hi, Cmp &cmp, Swap &swap) {
  if (lo >= hi) return;
  int i = hi, j = lo - 1, k, r = 0;
  for (;;) {
    if (ref_step()) return;
    ++j;
    while ((r = cmp(j, hi)) < 0) ++j;
    k = j + 1;
    --i;
    while (i > j && cmp(i, hi) > 0) --i;
    if (j >= i) break;
    swap(j, i);
  }
  int a1 = lo, b1, a2, b2 = hi;  // the two parts still to sort
  if (r != 0 || j == hi) {
    swap(j, hi);
    b1 = j - 1, a2 = k;
  } else {
    while (k < hi && cmp(k, hi) == 0) ++k;
    swap(k, hi);
    a2 = k + 1;
    int l = j - 1;
    while (l > lo && cmp(l, j) == 0) --l;
    b1 = l;
  }
  // The smaller part first, as the sort does: the order of the parts
  // matters only when a Break stops the sort between them.
  if (b1 - a1 > b2 - a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  ref_quick(a1, b1, cmp, swap);
  if (!ref_broken) ref_quick(a2, b2, cmp, swap);
}

// The scan, shuffle, quicksort or reversal over lo..hi; exchanges is the
// shuffle's count.  0 ascending or sorted, 1 reversed, 3 all equal; -1 on
// a Break in the scan.
template <typename Cmp, typename Swap>
int ref_range(int lo, int hi, int64_t exchanges, Cmp &cmp, Swap &swap) {
  int c = 0;
  bool unordered = false;
  for (int p = lo; p < hi && !unordered; ++p) {
    if (ref_step()) return -1;
    const int r = cmp(p, p + 1);
    if (r == 0) continue;
    if (c == 0) c = r;
    else if (r != c) unordered = true;
  }
  if (c == 0) return 3;
  if (unordered) {
    rand_range_set(lo, hi);
    for (int64_t n = 0; n < exchanges; ++n) {
      const int a = rand_range_draw();
      const int b = rand_range_draw();
      swap(a, b);
    }
    ref_quick(lo, hi, cmp, swap);
    return 0;
  }
  if (c == 1)
    for (int a = lo, b = hi; a < b; ++a, --b) swap(a, b);
  return c == 1 ? 1 : 0;
}

// The data sort of keys over first..last, stable when asked.
void ref_sort(std::vector<int> keys, int first, int last, bool stable) {
  if (first >= last) return;
  int scratch = 0;
  if (stable) {
    ASSERT_EQ(var_add_delete(TYPE_LONG, true) > 0, true);
    scratch = var_table.count;
    for (int i = first; i <= last; ++i) data_putlong(scratch, i, i);
    keys.push_back(scratch);
  }
  auto cmp = [&keys](int p, int q) { return ref_cmp(keys, p, q); };
  auto swap = [](int p, int q) { data_swapobs(p, q); };
  const int order = ref_range(first, last, (int64_t)last - first + 1, cmp, swap);
  if (order >= 0 && order != 3) {
    var_table.sort_list[0] = 0;
    if (first == 1 && last == dataset.N && !ref_broken) {
      const size_t n = keys.size() - (stable ? 1 : 0);
      for (size_t k = 0; k < n; ++k) var_table.sort_list[k] = (int16_t)keys[k];
      var_table.sort_list[n] = 0;
    }
  }
  if (stable) --var_table.count;
}

// sort keys, index(IX): the index's order first, then the keys with the
// index as the last one.
void ref_sort_by_index(std::vector<int> keys) {
  var_table.sort_list[0] = 0;
  const int n = dataset.N;
  for (int i = 1; i <= n; ++i)
    for (int32_t t = data_getlong(IX, i); t != i; t = data_getlong(IX, i)) {
      if (t < 1 || t > n || data_getlong(IX, t) == t) goto applied;
      data_swapobs(i, t);
    }
applied:
  const size_t real = keys.size();
  keys.push_back(IX);
  ref_sort(keys, 1, n, false);
  if (var_table.sort_list[0] != 0) var_table.sort_list[real] = 0;
}

struct SortReference : DataArea {
  uint32_t area_bytes() const override { return 16u << 20; }
  // The dataset, the same every time: ties everywhere, every missing value
  // of every numeric type, texts with bytes above 127, and an index of a
  // scrambled order.
  void fill() {
    var_table.count = 0;
    const std::pair<const char *, int> vars[] = {{"id", TYPE_LONG},  {"k", TYPE_DOUBLE},
                                                 {"k1", TYPE_BYTE},  {"k2", TYPE_INT},
                                                 {"kf", TYPE_FLOAT}, {"kl", TYPE_LONG},
                                                 {"s", 5},           {"ix", TYPE_LONG}};
    for (auto [name, type] : vars) ASSERT_EQ(var_add(name, type), 0);
    if (dataset.maxobs < OBS) {
      ASSERT_EQ(data_growobs(OBS - dataset.maxobs), 0);
    }
    dataset.N = OBS;
    for (int i = 0; i < dataset.tmaxobs; ++i) dataset.map[i] = i;
    var_table.sort_list[0] = 0;
    uint64_t st = 99;
    auto next = [&st] {
      st = st * 6364136223846793005ull + 1442695040888963407ull;
      return (uint32_t)(st >> 33);
    };
    const char *texts[] = {"", "a", "ab", "abc", "B", "\xC0", "a\xC0", "zz", "ab"};
    for (int i = 1; i <= OBS; ++i) {
      data_putlong(ID, i, i);
      auto pick = [&](double lo_values) {
        const uint32_t r = next() % 10;
        if (r == 0) return missing_value((int)(next() % 27));
        return (double)(int)(next() % (uint32_t)lo_values) - 3;
      };
      // k: a few values (many ties) or distinct fractions.
      data_putnum(K, i, next() % 3 == 0 ? pick(40) : (double)next() / 7.0);
      data_putnum(K1, i, pick(50));
      data_putnum(K2, i, pick(9));
      data_putnum(KF, i, next() % 2 ? pick(30) : (double)next() / 1024.0);
      data_putnum(KL, i, pick(2000));
      memset(data_cellptr(S, i), 0, 5);
      data_putstrz(S, i, texts[next() % std::size(texts)]);
      data_putlong(IX, i, 0);
    }
    for (int k = 0; k < 27; ++k)
      for (int v : {K, K1, K2, KF, KL}) data_putnum(v, 1 + k * 37, missing_value(k));
    // The index: a scrambled order of 1..N.
    std::vector<int32_t> order(OBS);
    for (int i = 0; i < OBS; ++i) order[(size_t)i] = i + 1;
    for (int i = OBS - 1; i > 0; --i) std::swap(order[(size_t)i], order[next() % (uint32_t)(i + 1)]);
    for (int i = 1; i <= OBS; ++i) data_putlong(IX, i, order[(size_t)i - 1]);
  }
  static std::vector<int> ids() { return longs_of(ID); }
  static std::vector<int> sort_list() { return sort_list_vars(); }
};

TEST_F(SortReference, TheSortsGiveTheOrderOfThePlainAlgorithm) {
  struct Case {
    const char *name;
    std::vector<int> keys;
    int first, last;  // 0, 0: the whole dataset
    bool stable, index;
  };
  const Case cases[] = {
      {"sort k", {K}, 0, 0, false, false},
      {"sort k1 k2", {K1, K2}, 0, 0, false, false},
      {"sort s", {S}, 0, 0, false, false},
      {"sort k, stable", {K}, 0, 0, true, false},
      {"sort k in 100/900", {K}, 100, 900, false, false},
      {"sort k, index(ix)", {K}, 0, 0, false, true},
      {"sort k1", {K1}, 0, 0, false, false},
      {"sort k2", {K2}, 0, 0, false, false},
      {"sort kf", {KF}, 0, 0, false, false},
      {"sort kl", {KL}, 0, 0, false, false},
      {"sort kf s k1", {KF, S, K1}, 0, 0, false, false},
      {"sort kf k2 kl", {KF, K2, KL}, 0, 0, false, false},
      {"sort k2 in 5/19990, stable", {K2}, 5, 19990, true, false},
      // Two numeric keys of every pairing of integer and real types, ties
      // in the first broken by the second, and ties in both.
      {"sort k2 k", {K2, K}, 0, 0, false, false},
      {"sort k kl", {K, KL}, 0, 0, false, false},
      {"sort kf k1", {KF, K1}, 0, 0, false, false},
      {"sort k kf", {K, KF}, 0, 0, false, false},
      {"sort k1 k2 in 7/19000", {K1, K2}, 7, 19000, false, false},
      {"sort kl k2", {KL, K2}, 0, 0, false, false},
  };
  for (const Case &c : cases) {
    // A sort of sorted data, and of data sorted by another key, too.
    for (int before : {0, 1, 2}) {
      std::vector<int> got, want, got_list, want_list;
      for (int optimised : {1, 0}) {
        fill();
        rand_seed_set(1001);
        if (before == 1) {
          ASSERT_EQ(sort_cmd_stable(c.keys.data(), (int)c.keys.size(), 1, OBS, false), 0);
        } else if (before == 2) {
          const int other = c.keys[0] == KL ? K1 : KL;
          ASSERT_EQ(sort_cmd_stable(&other, 1, 1, OBS, false), 0);
        }
        const int first = c.first ? c.first : 1, last = c.last ? c.last : OBS;
        if (optimised) {
          if (c.index)
            ASSERT_EQ(sort_by_index(c.keys.data(), (int)c.keys.size(), "ix", true), 0);
          else
            ASSERT_EQ(sort_cmd_stable(c.keys.data(), (int)c.keys.size(), first, last, c.stable), 0);
          got = ids(), got_list = sort_list();
        } else {
          if (c.index) ref_sort_by_index(c.keys);
          else ref_sort(c.keys, first, last, c.stable);
          want = ids(), want_list = sort_list();
        }
        EXPECT_EQ(var_table.count, NVARS) << c.name;
      }
      EXPECT_EQ(got, want) << c.name << " after " << before;
      EXPECT_EQ(got_list, want_list) << c.name << " after " << before;
    }
  }
}

// One byte, int or long key over a dataset whose map points anywhere in a
// larger area: the rows the sort packs from the key and the map entry are
// narrow or wide as the key's range and the entries need, and every width
// must give the plain algorithm's order and leave the generator where it
// leaves it.
struct IntKeyReference : DataArea {
  uint32_t area_bytes() const override { return 24u << 20; }
};

TEST_F(IntKeyReference, EveryRowWidthGivesTheOrderOfThePlainAlgorithm) {
  constexpr int32_t N = 6000;
  // kb2: two values and a few missing, so that one scan of a partition
  // stops at nearly every position; kbodd: one value but for a few, so
  // that both do and the scans meet among stops noted ahead.
  enum { KID = 1, KB, KI, KL1000, KLMID, KLWIDE, KLMISS, KB2, KBODD, KVARS = KBODD };
  for (auto [name, type] : {std::pair{"id", TYPE_LONG}, {"kb", TYPE_BYTE}, {"ki", TYPE_INT}, {"kl1000", TYPE_LONG},
                            {"klmid", TYPE_LONG}, {"klwide", TYPE_LONG}, {"klmiss", TYPE_LONG}, {"kb2", TYPE_BYTE},
                            {"kbodd", TYPE_BYTE}})
    ASSERT_EQ(var_add(name, type), 0);
  ASSERT_EQ(data_growobs(N), 0);
  ASSERT_GT(dataset.tmaxobs, 1 << 17);  // room for map entries of 18 bits
  dataset.N = N;
  // high: the observations' records are the last ones of the area, so that
  // the map entries take many more bits than the count.
  auto fill = [](bool high) {
    const int32_t t = dataset.tmaxobs;
    for (int32_t i = 0; i < t; ++i) dataset.map[i] = high ? t - 1 - i : i;
    var_table.sort_list[0] = 0;
    uint64_t st = 7;
    auto next = [&st] {
      st = st * 6364136223846793005ull + 1442695040888963407ull;
      return (uint32_t)(st >> 33);
    };
    for (int i = 1; i <= N; ++i) {
      data_putlong(KID, i, i);
      const bool miss = next() % 13 == 0;
      const int m = (int)(next() % 27);
      data_putnum(KB, i, miss ? missing_value(m) : (double)(int)(next() % 100) - 40);
      data_putnum(KI, i, miss ? missing_value(m) : (double)((int)(next() % 300) * 217 - 32000));
      data_putnum(KL1000, i, (double)(next() % 1000));
      data_putnum(KLMID, i, (double)((int)(next() % 50) * 40000 - 1000000));
      data_putnum(KLWIDE, i, (double)((int64_t)(next() % 9) * 500000000 - 2000000000));
      data_putnum(KLMISS, i, miss ? missing_value(m) : (double)(next() % 20));
    }
    uint64_t st2 = 5;
    auto next2 = [&st2] {
      st2 = st2 * 6364136223846793005ull + 1442695040888963407ull;
      return (uint32_t)(st2 >> 33);
    };
    for (int i = 1; i <= N; ++i) {
      const uint32_t r = next2();
      data_putnum(KB2, i, r % 7 == 0 ? missing_value((int)(r % 3)) : (double)(r % 2));
      data_putnum(KBODD, i, r % 797 == 0 ? (double)(r % 5) - 2 : 9);
    }
  };
  const int seeds[] = {1001, 7, 123456789, 2147483646};
  for (int key = KB; key <= KVARS; ++key) {
    for (bool high : {false, true}) {
      for (auto [first, last] : {std::pair{1, N}, std::pair{37, N - 50}}) {
        for (int seed : seeds) {
          std::vector<int> got, want;
          int32_t got_state = 0, want_state = 0;
          for (int optimised : {1, 0}) {
            fill(high);
            rand_seed_set(seed);
            if (optimised) {
              ASSERT_EQ(sort_cmd_stable(&key, 1, first, last, false), 0);
              got = SortReference::ids();
              got_state = rand_seed_get();
            } else {
              ref_sort({key}, first, last, false);
              want = SortReference::ids();
              want_state = rand_seed_get();
            }
            EXPECT_TRUE(map_is_permutation());
          }
          EXPECT_EQ(got, want) << var_table.names[key - 1] << (high ? " high" : "") << " " << first << "/" << last
                               << " seed " << seed;
          EXPECT_EQ(got_state, want_state);
        }
      }
    }
  }
}

TEST_F(IntKeyReference, LargeRowsFromMappedMemoryGiveTheOrderOfThePlainAlgorithm) {
  // Enough observations that the rows of a byte key and of a double key
  // take their room from mapped memory rather than the heap.
  constexpr int32_t N = 700000;
  ASSERT_EQ(var_add("id", TYPE_LONG), 0);
  ASSERT_EQ(var_add("kb", TYPE_BYTE), 0);
  ASSERT_EQ(var_add("kd", TYPE_DOUBLE), 0);
  ASSERT_EQ(data_growobs(N), 0);
  dataset.N = N;
  auto fill = [] {
    for (int32_t i = 0; i < dataset.tmaxobs; ++i) dataset.map[i] = i;
    var_table.sort_list[0] = 0;
    uint64_t st = 11;
    for (int i = 1; i <= N; ++i) {
      st = st * 6364136223846793005ull + 1442695040888963407ull;
      const uint32_t r = (uint32_t)(st >> 33);
      data_putlong(1, i, i);
      data_putnum(2, i, r % 31 == 0 ? missing_value((int)(r % 27)) : (double)(int)(r % 100));
      data_putnum(3, i, (double)(r % 5000) / 8);
    }
  };
  for (int key : {2, 3}) {
    std::vector<int> got, want;
    for (int optimised : {1, 0}) {
      fill();
      rand_seed_set(1001);
      if (optimised) {
        ASSERT_EQ(sort_cmd_stable(&key, 1, 1, N, false), 0);
        got = SortReference::ids();
      } else {
        ref_sort({key}, 1, N, false);
        want = SortReference::ids();
      }
    }
    EXPECT_EQ(got, want) << var_table.names[key - 1];
  }
}

TEST_F(SortReference, IndexSortsGiveTheOrderOfThePlainAlgorithm) {
  // Entries 1..N of the index hold observation numbers; the entries are
  // sorted by the keys of the observations they name.
  for (std::vector<int> keys : {std::vector<int>{K}, {S}, {K1}, {KF, K2}}) {
    std::vector<int32_t> got, want;
    for (int optimised : {1, 0}) {
      fill();
      rand_seed_set(1001);
      if (optimised) {
        std::vector<int> list = keys;
        list.push_back(0);
        if (keys.size() == 1) {
          ASSERT_EQ(sort_index_byvar(keys[0], IX, 1, OBS), 0);
        } else {
          ASSERT_EQ(sort_index_byvars(list.data(), IX, 1, OBS, false), 0);
        }
      } else {
        auto cmp = [&keys](int p, int q) { return ref_cmp(keys, data_getlong(IX, p), data_getlong(IX, q)); };
        auto swap = [](int p, int q) { sort_index_swap(IX, p, q); };
        const int64_t exchanges = keys.size() == 1 ? OBS / 2 : (OBS - 1) / 2;
        ref_range(1, OBS, exchanges, cmp, swap);
      }
      std::vector<int32_t> &out = optimised ? got : want;
      for (int i = 1; i <= OBS; ++i) out.push_back(data_getlong(IX, i));
    }
    EXPECT_EQ(got, want) << keys[0];
  }
}

TEST_F(SortReference, ThePollCountsTheStepsOfThePlainAlgorithm) {
  // The sorts of numeric keys find their exchanges by blocks; the poll
  // still counts one step per neighbour scanned and per exchange step.
  // With a small rate the poll runs inside the partitions, resetting the
  // counter each time: what is left is the steps since the last poll.
  const int32_t saved_rate = pollrate;
  const std::vector<int> key_lists[] = {{K}, {K1}, {K2}, {KF}, {KL}, {K1, K2}, {K2, K}, {KF, K2, KL}};
  for (int32_t rate : {1 << 30, 97, 1}) {
    for (const std::vector<int> &keys : key_lists) {
      for (auto [first, last] : {std::pair{1, OBS}, std::pair{100, 900}}) {
        fill();
        rand_seed_set(1001);
        pollrate = rate;
        poll_counter = 0;
        ASSERT_EQ(sort_cmd_stable(keys.data(), (int)keys.size(), first, last, false), 0);
        const int64_t got = poll_counter;
        pollrate = saved_rate;
        fill();
        rand_seed_set(1001);
        ref_steps = 0;
        ref_sort(keys, first, last, false);
        EXPECT_EQ(got, rate == 1 ? 0 : ref_steps % rate)
            << keys[0] << " and " << keys.size() - 1 << " more, " << first << "/" << last << ", rate " << rate;
      }
    }
  }
  pollrate = saved_rate;
}

TEST_F(SortReference, ABreakFromThePollStopsAtTheStepOfThePlainAlgorithm) {
  // The console's drain asks for a Break at its n-th run; the poll runs
  // every rate steps, so the Break comes at step n * rate, in the scan or
  // inside a partition, where the steps between stops noted ahead may run
  // uncounted one by one.  The sort answers 1 and leaves the order the
  // plain algorithm has reached when it stops before that step.
  static int drains_left = 0;
  const UiBackend *saved = &ui();
  UiBackend breaking = *saved;
  breaking.drain = [] {
    if (--drains_left == 0) break_pending = 1;
  };
  const int32_t saved_rate = pollrate, saved_time = polltime;
  polltime = 0;
  const std::vector<int> key_lists[] = {{K}, {K1}, {KL}, {S}, {K1, K2}, {K, KL}};
  for (int32_t rate : {1, 7, 1000}) {
    for (int drains : {1, 3, 60}) {
      for (const std::vector<int> &keys : key_lists) {
        std::vector<int> got, want;
        std::vector<int> got_list, want_list;
        int rc = -1;
        fill();
        var_table.sort_list[0] = K2, var_table.sort_list[1] = 0;
        rand_seed_set(1001);
        ui_set_backend(&breaking);
        pollrate = rate;
        poll_counter = 0;
        drains_left = drains;
        rc = sort_cmd_stable(keys.data(), (int)keys.size(), 1, OBS, false);
        ui_set_backend(saved);
        pollrate = saved_rate;
        break_pending = 0;
        got = ids(), got_list = sort_list();
        EXPECT_TRUE(map_is_permutation());
        fill();
        var_table.sort_list[0] = K2, var_table.sort_list[1] = 0;
        rand_seed_set(1001);
        ref_steps = 0, ref_break_at = (int64_t)drains * rate, ref_broken = false;
        ref_sort(keys, 1, OBS, false);
        want = ids(), want_list = sort_list();
        EXPECT_EQ(rc, ref_broken ? 1 : 0) << keys[0] << ", rate " << rate << ", drains " << drains;
        EXPECT_EQ(got, want) << keys[0] << ", rate " << rate << ", drains " << drains;
        EXPECT_EQ(got_list, want_list) << keys[0] << ", rate " << rate << ", drains " << drains;
        ref_break_at = 0, ref_broken = false;
      }
    }
  }
  pollrate = saved_rate;
  polltime = saved_time;
}

TEST_F(SortReference, BreakLeavesThePartialOrderReached) {
  // A Break before the first comparison: the scan ends at once, nothing
  // moves, and the sort answers 1.
  fill();
  const std::vector<int> before = ids();
  const int key = K;
  break_pending = 1;
  EXPECT_EQ(sort_cmd_stable(&key, 1, 1, OBS, false), 1);
  break_pending = 0;
  EXPECT_EQ(ids(), before);
}

}  // namespace
