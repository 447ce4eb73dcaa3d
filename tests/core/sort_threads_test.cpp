// The data sort and the index sorts over the worker pool: at 1, 2, 3, 7 and
// 16 threads, with the pool's ranges and tasks cut small so that their
// edges fall anywhere (ties, runs of one value and missing values across
// them, fewer observations than threads, none at all), the order, the sort
// list and the shuffle generator come out as the one thread leaves them; a
// Break at any moment leaves the observations as a set with the sort list
// empty.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "data_fixture.h"
#include "engine/core/indexsort.h"
#include "engine/core/quicksort.h"
#include "engine/core/sortcmd.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/interp/shuffle.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

constexpr int THREAD_COUNTS[] = {1, 2, 3, 7, 16};

// The variables, in this order.
enum { ID = 1, KB, KB3, KI, KL, KW, KF, KD, S, IX, C, DN, NVARS = DN };

struct PoolThreads {
  explicit PoolThreads(int n) { pool_set_threads(n); }
  ~PoolThreads() { pool_set_threads(0); }
};

struct SortThreads : DataArea {
  uint32_t area_bytes() const override { return 64u << 20; }
  int64_t saved_rows_max = sort_key_rows_max;
  void TearDown() override {
    sort_pool_sizes = {};
    sort_key_rows_max = saved_rows_max;
    pool_set_threads(0);
    DataArea::TearDown();
  }
  // n observations, the same every time: ties everywhere (long runs of one
  // value in kb3), every missing value, texts with bytes above 127, a long
  // key whose range needs more than 32 bits with the map entry, a constant,
  // a descending key, and an index of a scrambled order.
  void fill(int32_t n) {
    if (var_table.count == 0) {
      const std::pair<const char *, int> vars[] = {
          {"id", TYPE_LONG}, {"kb", TYPE_BYTE}, {"kb3", TYPE_BYTE},  {"ki", TYPE_INT},
          {"kl", TYPE_LONG}, {"kw", TYPE_LONG}, {"kf", TYPE_FLOAT}, {"kd", TYPE_DOUBLE},
          {"s", 5},          {"ix", TYPE_LONG}, {"c", TYPE_BYTE},   {"dn", TYPE_LONG}};
      for (auto [name, type] : vars) ASSERT_EQ(var_add(name, type), 0);
    }
    if (dataset.maxobs < n) {
      ASSERT_EQ(data_growobs(n - dataset.maxobs), 0);
    }
    dataset.N = n;
    for (int i = 0; i < dataset.tmaxobs; ++i) dataset.map[i] = i;
    var_table.sort_list[0] = KI, var_table.sort_list[1] = 0;
    uint64_t st = 99;
    auto next = [&st] {
      st = st * 6364136223846793005ull + 1442695040888963407ull;
      return (uint32_t)(st >> 33);
    };
    auto pick = [&](uint32_t values) {
      if (next() % 10 == 0) return missing_value((int)(next() % 27));
      return (double)(int)(next() % values) - 3;
    };
    const char *texts[] = {"", "a", "ab", "abc", "B", "\xC0", "a\xC0", "zz", "ab"};
    for (int i = 1; i <= n; ++i) {
      data_putlong(ID, i, i);
      data_putnum(KB, i, pick(50));
      // Runs of one value hundreds of observations long.
      data_putnum(KB3, i, (double)((i / 300) % 3) + (i % 97 == 0 ? 1 : 0));
      data_putnum(KI, i, pick(9));
      data_putnum(KL, i, pick(2000));
      data_putnum(KW, i, next() % 9 == 0 ? sys_missing : (double)((int64_t)(next() % 9) * 500000000 - 2000000000));
      data_putnum(KF, i, next() % 2 ? pick(30) : (double)next() / 1024.0);
      data_putnum(KD, i, next() % 3 == 0 ? pick(40) : (double)next() / 7.0);
      memset(data_cellptr(S, i), 0, 5);
      data_putstrz(S, i, texts[next() % std::size(texts)]);
      data_putnum(C, i, 4);
      data_putnum(DN, i, n - i);
    }
    std::vector<int32_t> order((size_t)n);
    std::iota(order.begin(), order.end(), 1);
    for (int i = n - 1; i > 0; --i) std::swap(order[(size_t)i], order[next() % (uint32_t)(i + 1)]);
    for (int i = 1; i <= n; ++i) data_putlong(IX, i, order[(size_t)i - 1]);
  }
  // The records of fill(n) kept, and put back as fill left them.
  std::vector<unsigned char> kept;
  int32_t kept_n = -1;
  void refill(int32_t n) {
    if (n != kept_n) {
      fill(n);
      kept.assign(dataset.base, dataset.base + (size_t)n * (size_t)dataset.width);
      kept_n = n;
    }
    dataset.N = n;
    for (int i = 0; i < dataset.tmaxobs; ++i) dataset.map[i] = i;
    std::copy(kept.begin(), kept.end(), dataset.base);
    var_table.sort_list[0] = KI, var_table.sort_list[1] = 0;
  }
  static std::vector<int> ids() { return longs_of(ID); }
  static std::vector<int> sort_list() { return sort_list_vars(); }
};

struct Case {
  const char *name;
  std::vector<int> keys;
  int from_start, from_end;  // the range: from_start + 1 .. N - from_end
  bool stable, index;
  bool in_records;  // no room for copied keys: the sort in the records
};
const Case cases[] = {
    {"sort kb", {KB}, 0, 0, false, false, false},
    {"sort kb3 (runs across ranges)", {KB3}, 0, 0, false, false, false},
    {"sort ki", {KI}, 0, 0, false, false, false},
    {"sort kl", {KL}, 0, 0, false, false, false},
    {"sort kw (wide rows)", {KW}, 0, 0, false, false, false},
    {"sort kf", {KF}, 0, 0, false, false, false},
    {"sort kd", {KD}, 0, 0, false, false, false},
    {"sort s", {S}, 0, 0, false, false, false},
    {"sort c (constant)", {C}, 0, 0, false, false, false},
    {"sort id (ascending)", {ID}, 0, 0, false, false, false},
    {"sort dn (descending)", {DN}, 0, 0, false, false, false},
    {"sort dn kb (descending)", {DN, KB}, 0, 0, false, false, false},
    {"sort kb kd", {KB, KD}, 0, 0, false, false, false},
    {"sort kd kf", {KD, KF}, 0, 0, false, false, false},
    {"sort kl ki", {KL, KI}, 0, 0, false, false, false},
    {"sort kf s kb", {KF, S, KB}, 0, 0, false, false, false},
    {"sort kf ki kl", {KF, KI, KL}, 0, 0, false, false, false},
    {"sort kd, stable", {KD}, 0, 0, true, false, false},
    {"sort kb3 kb, stable", {KB3, KB}, 0, 0, true, false, false},
    {"sort kb in 38/N-50", {KB}, 37, 50, false, false, false},
    {"sort kd kb in 3/N-1", {KD, KB}, 2, 1, false, false, false},
    {"sort kd, index(ix)", {KD}, 0, 0, false, true, false},
    {"sort ki kb3 in the records", {KI, KB3}, 0, 0, false, false, true},
    {"sort s in the records, stable", {S}, 0, 0, true, false, true},
};

// What a sort leaves: the order, the sort list, the generator, the code.
struct Outcome {
  std::vector<int> ids, sort_list;
  int32_t state = 0;
  int rc = -1;
  bool operator==(const Outcome &o) const {
    return ids == o.ids && sort_list == o.sort_list && state == o.state && rc == o.rc;
  }
};

TEST_F(SortThreads, EveryThreadCountGivesTheOrderOfOneThread) {
  const int32_t sizes[] = {0, 1, 5, 2001, 20000};
  // Ranges and tasks of a few observations each, their edges at odd places.
  const SortPoolSizes small{2, 29, 17};
  std::vector<Outcome> want;  // one thread's, case by case
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    sort_pool_sizes = threads == 1 ? SortPoolSizes{} : small;
    size_t at = 0;
    for (const Case &c : cases) {
      for (int32_t n : sizes) {
        // A sort of data in observation order, and of data sorted by
        // another key first (the map then scatters the records).
        for (bool sorted_before : {false, true}) {
          sort_key_rows_max = c.in_records ? 0 : saved_rows_max;
          refill(n);
          rand_seed_set(1001);
          if (sorted_before) {
            const int other = KL;
            ASSERT_EQ(sort_cmd_stable(&other, 1, 1, n, false), 0);
          }
          Outcome got;
          const int first = 1 + c.from_start, last = n - c.from_end;
          if (c.index)
            got.rc = sort_by_index(c.keys.data(), (int)c.keys.size(), "ix", true);
          else
            got.rc = sort_cmd_stable(c.keys.data(), (int)c.keys.size(), first, last, c.stable);
          got.ids = ids(), got.sort_list = sort_list(), got.state = rand_seed_get();
          EXPECT_EQ(var_table.count, NVARS);
          EXPECT_TRUE(map_is_permutation());
          if (threads == 1)
            want.push_back(got);
          else
            EXPECT_TRUE(got == want[at]) << c.name << ", " << n << " observations"
                                         << (sorted_before ? ", sorted before" : "") << ", " << threads << " threads";
          ++at;
        }
      }
    }
  }
}

TEST_F(SortThreads, IndexSortsGiveTheOrderOfOneThread) {
  // The index sorts of other commands: entries 1..N of ix sorted by the
  // observations they name.
  const std::vector<int> key_lists[] = {{KD}, {S}, {KB3}, {KF, KI}};
  std::vector<std::vector<int32_t>> want;
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    sort_pool_sizes = threads == 1 ? SortPoolSizes{} : SortPoolSizes{2, 29, 17};
    for (size_t c = 0; c < std::size(key_lists); ++c) {
      const std::vector<int> &keys = key_lists[c];
      refill(20000);
      var_table.sort_list[0] = 0;
      rand_seed_set(1001);
      std::vector<int> list = keys;
      list.push_back(0);
      if (keys.size() == 1) {
        ASSERT_EQ(sort_index_byvar(keys[0], IX, 1, 20000), 0);
      } else {
        ASSERT_EQ(sort_index_byvars(list.data(), IX, 1, 20000, false), 0);
      }
      std::vector<int32_t> got;
      for (int i = 1; i <= 20000; ++i) got.push_back(data_getlong(IX, i));
      got.push_back(rand_seed_get());
      if (threads == 1)
        want.push_back(got);
      else
        EXPECT_EQ(got, want[c]) << keys[0] << ", " << threads << " threads";
    }
  }
}

// The index sorts over copied rows and over the index itself (no room for
// the rows) give the same index entry by entry, and the same generator, at
// 1 and 16 threads: numeric and string keys, key lists, ties, missing
// values, ascending, descending and constant ranges, 0, 1 and 2 entries.
enum class IndexSort { BYVAR, BYVARS, IF };
struct IndexCase {
  const char *name;
  IndexSort sort;
  std::vector<int> keys;
  int from_start, from_end;  // the entries: from_start + 1 .. N - from_end
  bool identity;             // the index holds 1..N, else a scrambled order
};
const IndexCase index_cases[] = {
    {"byvar kd", IndexSort::BYVAR, {KD}, 0, 0, false},
    {"byvar kf", IndexSort::BYVAR, {KF}, 0, 0, false},
    {"byvar kb3 (runs of ties)", IndexSort::BYVAR, {KB3}, 0, 0, false},
    {"byvar kw (missing values)", IndexSort::BYVAR, {KW}, 0, 0, false},
    {"byvar s", IndexSort::BYVAR, {S}, 0, 0, false},
    {"byvar c (constant)", IndexSort::BYVAR, {C}, 0, 0, false},
    {"byvar id (ascending)", IndexSort::BYVAR, {ID}, 0, 0, true},
    {"byvar dn (descending)", IndexSort::BYVAR, {DN}, 0, 0, true},
    {"byvar kd in 38..N-50", IndexSort::BYVAR, {KD}, 37, 50, false},
    {"byvars kd", IndexSort::BYVARS, {KD}, 0, 0, false},
    {"byvars s", IndexSort::BYVARS, {S}, 0, 0, false},
    {"byvars kf ki", IndexSort::BYVARS, {KF, KI}, 0, 0, false},
    {"byvars kb kd", IndexSort::BYVARS, {KB, KD}, 0, 0, false},
    {"byvars s kb", IndexSort::BYVARS, {S, KB}, 0, 0, false},
    {"byvars kb3 s kl", IndexSort::BYVARS, {KB3, S, KL}, 0, 0, false},
    {"byvars dn kb (descending)", IndexSort::BYVARS, {DN, KB}, 0, 0, true},
    {"byvars c (constant)", IndexSort::BYVARS, {C}, 0, 0, false},
    {"if kf, missing test kd", IndexSort::IF, {KF, KD}, 0, 0, false},
    {"if kd in 3..N-1", IndexSort::IF, {KD, 0}, 2, 1, false},
};

struct IndexOutcome {
  std::vector<int32_t> index;
  int32_t state = 0;
  int rc = -1;
  bool operator==(const IndexOutcome &o) const { return index == o.index && state == o.state && rc == o.rc; }
};

IndexOutcome run_index_sort(const IndexCase &c, int32_t n) {
  if (c.identity)
    for (int i = 1; i <= n; ++i) data_putlong(IX, i, i);
  var_table.sort_list[0] = 0;
  rand_seed_set(1001);
  poll_counter = 0;
  const int first = 1 + c.from_start, last = n - c.from_end;
  IndexOutcome got;
  std::vector<int> list = c.keys;
  list.push_back(0);
  switch (c.sort) {
    case IndexSort::BYVAR: got.rc = sort_index_byvar(c.keys[0], IX, first, last); break;
    case IndexSort::BYVARS: got.rc = sort_index_byvars(list.data(), IX, first, last, false); break;
    case IndexSort::IF: got.rc = sort_index_if(c.keys[0], IX, first, last, c.keys[1]); break;
  }
  for (int i = 1; i <= n; ++i) got.index.push_back(data_getlong(IX, i));
  got.state = rand_seed_get();
  return got;
}

TEST_F(SortThreads, IndexSortsInCopiedRowsGiveTheIndexOfTheSortInPlace) {
  const int32_t sizes[] = {0, 1, 2, 3, 2001, 30000};
  for (int threads : {1, 16}) {
    PoolThreads pt(threads);
    // Over the pool, ranges and tasks cut small so that their edges fall
    // anywhere.
    sort_pool_sizes = threads == 1 ? SortPoolSizes{} : SortPoolSizes{2, 29, 17};
    for (const IndexCase &c : index_cases) {
      for (int32_t n : sizes) {
        if (n < c.from_start + c.from_end) continue;
        SCOPED_TRACE(testing::Message() << c.name << ", " << n << " observations, " << threads << " threads");
        IndexOutcome got[2];
        for (int in_place = 0; in_place < 2; ++in_place) {
          sort_key_rows_max = in_place ? 0 : saved_rows_max;
          refill(n);
          got[in_place] = run_index_sort(c, n);
        }
        sort_key_rows_max = saved_rows_max;
        ASSERT_EQ(got[0].rc, 0);
        EXPECT_TRUE(got[0] == got[1]);
        // The entries still name every observation once.
        if (c.sort != IndexSort::IF || c.from_start + c.from_end == 0) {
          std::vector<int32_t> set = got[0].index;
          std::sort(set.begin(), set.end());
          for (int32_t i = 0; i < n; ++i) ASSERT_EQ(set[(size_t)i], i + 1);
        }
      }
    }
  }
}

int polls_left = 0;
void break_at_poll() {
  if (polls_left > 0 && --polls_left == 0) break_pending = 1;
}

// A Break raised at the k-th poll ends both sorts at the same step, in the
// scan, the shuffle or the quicksort: r(1) and the same index, entry by
// entry, at one thread; over the pool r(1) or 0, with the index still
// naming every observation once.
TEST_F(SortThreads, ABreakEndsTheIndexSortsAtTheSameStep) {
  const int32_t saved_pollrate = pollrate;
  constexpr int32_t N = 30000;
  const IndexCase *chosen[] = {&index_cases[0], &index_cases[4], &index_cases[11], &index_cases[7]};
  for (int threads : {1, 16}) {
    PoolThreads pt(threads);
    sort_pool_sizes = threads == 1 ? SortPoolSizes{} : SortPoolSizes{2, 1024, 4096};
    for (const IndexCase *c : chosen) {
      for (int polls : {1, 2, 50, 29999, 30001, 30300, 45000, 120000}) {
        SCOPED_TRACE(testing::Message() << c->name << ", Break at poll " << polls << ", " << threads << " threads");
        IndexOutcome got[2];
        for (int in_place = 0; in_place < 2; ++in_place) {
          sort_key_rows_max = in_place ? 0 : saved_rows_max;
          refill(N);
          pollrate = 1;
          polls_left = polls;
          pump_drain_hook = break_at_poll;
          got[in_place] = run_index_sort(*c, N);
          pump_drain_hook = nullptr;
          pollrate = saved_pollrate;
          got[in_place].state = break_pending;  // the generator's state counts no more
          break_pending = 0;
        }
        sort_key_rows_max = saved_rows_max;
        std::vector<int32_t> set = got[0].index;
        std::sort(set.begin(), set.end());
        for (int32_t i = 0; i < N; ++i) ASSERT_EQ(set[(size_t)i], i + 1);
        if (threads == 1) {
          EXPECT_TRUE(got[0] == got[1]);
          if (polls_left == 0) {
            EXPECT_EQ(got[0].rc, 1);
          }
        } else {
          EXPECT_TRUE(got[0].rc == 0 || got[0].rc == 1) << got[0].rc;
        }
      }
    }
  }
}

// A SIGINT sent after delay microseconds, from a thread of the test, to the
// engine's thread (sent to the process, the sender itself could take it).
struct BreakLater {
  std::thread t;
  explicit BreakLater(int delay) : t([delay, engine = pthread_self()] {
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    pthread_kill(engine, SIGINT);
  }) {}
  ~BreakLater() { t.join(); }
};

TEST_F(SortThreads, ABreakAtAnyMomentLeavesTheObservationsAsASet) {
  break_install_handlers();
  constexpr int32_t N = 100000;
  PoolThreads pt(16);
  sort_pool_sizes = {2, 1024, 4096};
  const std::vector<int> key_lists[] = {{KD}, {KB3}, {KW}, {KB, KD}, {S}, {KF, KI, KL}};
  std::mt19937 gen(2024);
  int broken = 0;
  for (const std::vector<int> &keys : key_lists) {
    // What the sort gives when nothing stops it, and how long it takes.
    refill(N);
    rand_seed_set(1001);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(sort_cmd_stable(keys.data(), (int)keys.size(), 1, N, false), 0);
    const int took = (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    const std::vector<int> sorted = ids();
    refill(N);
    std::vector<double> kd_of((size_t)N + 1);  // by id
    for (int i = 1; i <= N; ++i) kd_of[(size_t)data_getlong(ID, i)] = data_getnum(KD, i);
    for (int trial = 0; trial < 8; ++trial) {
      refill(N);
      rand_seed_set(1001);
      int rc;
      {
        BreakLater later(std::uniform_int_distribution<int>(0, took + took / 4)(gen));
        rc = sort_cmd_stable(keys.data(), (int)keys.size(), 1, N, false);
      }
      ASSERT_TRUE(map_is_permutation());
      const std::vector<int> got = ids();
      if (rc == 0) {
        // The Break came after the end, or before the sort began.
        EXPECT_EQ(got, sorted) << keys[0];
      } else {
        ASSERT_EQ(rc, 1);
        ++broken;
        std::vector<int> set = got;
        std::sort(set.begin(), set.end());
        std::vector<int> all((size_t)N);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(set, all) << keys[0];
        // Every observation still holds its own cells, and once anything
        // moved the sort list is empty.
        for (int i = 1; i <= N; ++i) {
          ASSERT_EQ(memcmp(&kd_of[(size_t)data_getlong(ID, i)], data_cellptr(KD, i), 8), 0) << i;
        }
        bool moved = false;
        for (int i = 1; i <= N && !moved; ++i) moved = got[(size_t)i - 1] != i;
        if (moved) {
          EXPECT_TRUE(sort_list().empty()) << keys[0];
        }
      }
      EXPECT_EQ(var_table.count, NVARS);
      break_pending = 0;
    }
  }
  EXPECT_GT(broken, 0);
}

// A range of a sort pass that throws ends the pass with the pool's code, at
// every thread count: 909 for no memory, 9948 for a fault; never 1, which
// the sort would take for a Break.
TEST_F(SortThreads, ARangeThatThrowsIsNoBreak) {
  sort_pool_sizes = {2, 16, 16};
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    SCOPED_TRACE(threads);
    const auto throwing = [](bool no_memory) {
      return [no_memory](int64_t k, int64_t, int64_t) {
        if (k != 5) return;
        if (no_memory) throw std::bad_alloc();
        throw std::runtime_error("a fault");
      };
    };
    int64_t done = -1;
    EXPECT_EQ(sort_ranges(16 * 10, throwing(true), &done), 909);
    EXPECT_LE(done, 5);
    EXPECT_EQ(sort_ranges(16 * 10, throwing(false)), 9948);
  }
}

}  // namespace
