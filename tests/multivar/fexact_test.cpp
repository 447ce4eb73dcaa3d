// The exact test's internals that no command line reaches alone: node keys
// and their buckets, path counts, the path bounds against every
// completion of small subtables, the 2 x 2 tie threshold and the p-values
// of the network route against full enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/data_fixture.h"
#include "engine/interp/errcmds.h"
#include "engine/multivar/fexact.h"
#include "support/recorder.h"

namespace {

std::vector<double> lnfact_table(int n) {
  std::vector<double> t((size_t)n + 1, 0.0);
  for (int k = 2; k <= n; ++k) t[(size_t)k] = t[(size_t)k - 1] + std::log((double)k);
  return t;
}

TEST(FexactKey, RoundTripAndRefusal) {
  const std::vector<std::vector<int64_t>> cases = {
      {0, 1, 2}, {5}, {3, 3}, {0, 0, 7, 9, 9}, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (const auto &R : cases) {
    uint32_t key[2];
    ASSERT_TRUE(fexact_key_encode(R.data(), (int)R.size(), 10, key));
    if (R.size() == 1) {
      EXPECT_EQ(key[1], FEXACT_EMPTY);
    }
    std::vector<int64_t> back(R.size());
    fexact_key_decode(key, (int)R.size(), 10, back.data());
    EXPECT_EQ(back, R);
  }
  // three digits of radix 70,001 in one word pass 32 bits
  const int64_t big[6] = {1, 2, 70000, 3, 4, 5};
  uint32_t key[2];
  EXPECT_FALSE(fexact_key_encode(big, 6, 70001, key));
  // a digit at or above the radix is no key
  const int64_t bad[2] = {3, 10};
  EXPECT_FALSE(fexact_key_encode(bad, 2, 10, key));
}

TEST(FexactKey, BucketFormula) {
  EXPECT_EQ(fexact_bucket(0, 0), 0u);
  EXPECT_EQ(fexact_bucket(10007, 10007), 0u);
  EXPECT_EQ(fexact_bucket(10006, 1), 0u);
  EXPECT_EQ(fexact_bucket(FEXACT_EMPTY, FEXACT_EMPTY),
            ((FEXACT_EMPTY % 10007u) * 2) % 10007u);
  EXPECT_EQ(fexact_bucket(123456, 7), (123456u % 10007u + 7u) % 10007u);
}

TEST(FexactKey, TallyRoundTripAndRefusal) {
  // the counts of each total, whatever the order of the rows
  const std::vector<std::vector<int64_t>> cases = {
      {0, 1, 1, 2}, {1, 0, 1, 1, 0}, {3}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}};
  for (const auto &R : cases) {
    uint32_t key[2];
    ASSERT_TRUE(fexact_tally_encode(R.data(), (int)R.size(), 4, key));
    std::vector<int64_t> back(R.size()), sorted = R;
    std::sort(sorted.begin(), sorted.end());
    fexact_tally_decode(key, (int)R.size(), 4, back.data());
    EXPECT_EQ(back, sorted);
  }
  // 300 rows of totals 0 and 1: the row digits overflow, the counts do not
  std::vector<int64_t> many(300, 1);
  for (size_t i = 0; i < many.size(); i += 3) many[i] = 0;
  uint32_t key[2], same[2];
  EXPECT_FALSE(fexact_key_encode(many.data(), 300, 2, key));
  ASSERT_TRUE(fexact_tally_encode(many.data(), 300, 2, key));
  std::reverse(many.begin(), many.end());
  ASSERT_TRUE(fexact_tally_encode(many.data(), 300, 2, same));
  EXPECT_EQ(key[0], same[0]);
  EXPECT_EQ(key[1], same[1]);
  std::vector<int64_t> back(300);
  fexact_tally_decode(key, 300, 2, back.data());
  EXPECT_EQ(std::count(back.begin(), back.end(), 0), 100);
  EXPECT_TRUE(std::is_sorted(back.begin(), back.end()));
  // more totals than 64, or a total at the radix, are no key
  const int64_t bad[2] = {3, 4};
  EXPECT_FALSE(fexact_tally_encode(bad, 2, 4, key));
  EXPECT_FALSE(fexact_tally_encode(bad, 2, 65, key));
}

// Merged children carry counts beyond 64 bits; a count that would no
// longer be finite is refused and kept.
TEST(FexactCount, BeyondSixtyFourBitsAndOverflow) {
  double c = 4294967295.0;
  ASSERT_TRUE(fexact_count_add(&c, 1));
  EXPECT_EQ(c, 4294967296.0);
  double big = 18446744073709551616.0;  // 2^64
  ASSERT_TRUE(fexact_count_add(&big, big));
  EXPECT_EQ(big, 36893488147419103232.0);
  double top = 1.7e308;
  EXPECT_FALSE(fexact_count_add(&top, 1.7e308));
  EXPECT_EQ(top, 1.7e308);
}

// Every completion of a subtable with row totals R and column totals c.
void completions(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                 const std::function<void(const std::vector<int64_t> &)> &f) {
  const size_t r = R.size(), k = c.size();
  std::vector<int64_t> cells(r * k, 0), colleft = c;
  std::function<void(size_t, size_t, int64_t)> go = [&](size_t i, size_t j, int64_t rowleft) {
    if (i == r) {
      for (int64_t x : colleft)
        if (x) return;
      f(cells);
      return;
    }
    if (j == k - 1) {
      if (rowleft > colleft[j]) return;
      cells[i * k + j] = rowleft;
      colleft[j] -= rowleft;
      go(i + 1, 0, i + 1 < r ? R[i + 1] : 0);
      colleft[j] += rowleft;
      return;
    }
    for (int64_t x = 0; x <= std::min(rowleft, colleft[j]); ++x) {
      cells[i * k + j] = x;
      colleft[j] -= x;
      go(i, j + 1, rowleft - x);
      colleft[j] += x;
    }
  };
  go(0, 0, R[0]);
}

TEST(FexactBounds, EncloseEveryCompletion) {
  std::mt19937 gen(7);
  const std::vector<double> lf = lnfact_table(60);
  for (int trial = 0; trial < 200; ++trial) {
    const int r = 1 + (int)(gen() % 4), k = 1 + (int)(gen() % 4);
    std::vector<int64_t> cells((size_t)(r * k));
    for (auto &x : cells) x = gen() % 4;
    std::vector<int64_t> R((size_t)r, 0), c((size_t)k, 0);
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < k; ++j) {
        R[(size_t)i] += cells[(size_t)(i * k + j)];
        c[(size_t)j] += cells[(size_t)(i * k + j)];
      }
    std::sort(R.begin(), R.end());
    std::sort(c.begin(), c.end());
    double srest = 0;
    for (int64_t x : c) srest += lf[(size_t)x];
    double mx = -1e300, mn = 1e300;
    completions(R, c, [&](const std::vector<int64_t> &t) {
      double v = srest;
      for (int64_t x : t) v -= lf[(size_t)x];
      mx = std::max(mx, v);
      mn = std::min(mn, v);
    });
    EXPECT_GE(fexact_longest_path(R, c, srest, lf), mx - 1e-9) << trial;
    EXPECT_LE(fexact_shortest_path(R, c, srest, lf), mn + 1e-9) << trial;
  }
}

TEST(FexactBounds, SingleRowShortestIsZero) {
  const std::vector<double> lf = lnfact_table(20);
  const std::vector<int64_t> R = {9}, c = {2, 3, 4};
  const double srest = lf[2] + lf[3] + lf[4];
  EXPECT_DOUBLE_EQ(fexact_shortest_path(R, c, srest, lf), 0.0);
  EXPECT_GE(fexact_longest_path(R, c, srest, lf), -1e-12);
}

// Completes the margins of the r x k table t (cells filled) and returns its
// p-value by full enumeration: the sum over every table with these margins
// at most as probable as t.
double enumerated_p(int64_t *t, int r, int k) {
  std::vector<int64_t> R((size_t)r, 0), c((size_t)k, 0), obs;
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < k; ++j) {
      R[(size_t)i] += t[i * 21 + j];
      c[(size_t)j] += t[i * 21 + j];
      obs.push_back(t[i * 21 + j]);
    }
  int64_t N = 0;
  for (int i = 0; i < r; ++i) t[i * 21 + k] = R[(size_t)i], N += R[(size_t)i];
  for (int j = 0; j < k; ++j) t[r * 21 + j] = c[(size_t)j];
  t[r * 21 + k] = N;
  const std::vector<double> lf = lnfact_table((int)N);
  auto lnP = [&](const std::vector<int64_t> &cells) {
    double v = -lf[(size_t)N];
    for (int64_t x : R) v += lf[(size_t)x];
    for (int64_t x : c) v += lf[(size_t)x];
    for (int64_t x : cells) v -= lf[(size_t)x];
    return v;
  };
  const double p0 = lnP(obs);
  double p = 0;
  completions(R, c, [&](const std::vector<int64_t> &u) {
    const double v = lnP(u);
    if (v <= p0 + 1e-7) p += std::exp(v);
  });
  return p;
}

struct FexactRun : DataArea {};

// A symmetric 2 x 2 table: its mirror image has the same d(T) up to the
// rounding of the log factorials, and the threshold admits it.
TEST_F(FexactRun, TwoByTwoTieCountedWithinThreshold) {
  OutputRecorder rec;
  int64_t t[3 * 21] = {};
  auto set = [&](int64_t a, int64_t b, int64_t c, int64_t d) {
    t[0] = a, t[1] = b, t[2] = a + b;
    t[21] = c, t[22] = d, t[23] = c + d;
    t[42] = a + c, t[43] = b + d, t[44] = a + b + c + d;
  };
  set(5, 1, 1, 5);
  ASSERT_EQ(fexact_enumerate(t, 2, 2), 0);
  // the two tails (5,1 / 1,5) and (1,5 / 5,1) and beyond: 2 * P(n11 >= 5)
  const double p5 = 36.0 / 924, p6 = 1.0 / 924;
  EXPECT_NEAR(ret_result_slots[8], 2 * (p5 + p6), 1e-12);
  EXPECT_NEAR(ret_result_slots[14], p5 + p6, 1e-12);
}

// The network route against full enumeration of a few 3 x 3 and 3 x 4
// tables (the tables of each size share margins with many others).
TEST_F(FexactRun, NetworkMatchesEnumeration) {
  OutputRecorder rec;
  std::mt19937 gen(11);
  for (int trial = 0; trial < 30; ++trial) {
    const int r = 3, k = 3 + trial % 2;
    int64_t t[21 * 21] = {};
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < k; ++j) t[i * 21 + j] = 1 + gen() % 4;
    const double p = enumerated_p(t, r, k);
    ASSERT_EQ(fexact_rxc(t, r, k, 1, true), 0);
    EXPECT_NEAR(ret_result_slots[8], p, 1e-9 * p) << trial;
  }
}

// Rows of equal totals stand for each other: tables whose rows share few
// totals, against full enumeration, the network route taking each distinct
// column once with the number of its row arrangements.
TEST_F(FexactRun, RepeatedRowTotalsMatchEnumeration) {
  OutputRecorder rec;
  std::mt19937 gen(23);
  int tried = 0;
  for (int trial = 0; trial < 24; ++trial) {
    const int r = 5 + trial % 4, k = 2 + trial % 3;
    int64_t t[21 * 21] = {};
    std::vector<int64_t> c((size_t)k, 0);
    for (int i = 0; i < r; ++i) {
      // row totals 1 or 2 (a few 3), spread over the columns
      const int64_t total = 1 + (gen() % 5 == 0) + (gen() % 9 == 0);
      for (int64_t u = 0; u < total; ++u) {
        const int j = (int)(gen() % (unsigned)k);
        ++t[i * 21 + j];
        ++c[(size_t)j];
      }
    }
    if (*std::min_element(c.begin(), c.end()) == 0) continue;
    const double p = enumerated_p(t, r, k);
    ASSERT_EQ(fexact_rxc(t, r, k, 1, true), 0);
    EXPECT_NEAR(ret_result_slots[8], std::min(p, 1.0), 1e-10) << trial;
    ++tried;
  }
  EXPECT_GE(tried, 12);
}

// The id by binary table of 500 rows (beyond what tabulate takes): every
// table with these margins is equally probable, and the one row group
// gives one column per stage.
TEST_F(FexactRun, FiveHundredInterchangeableRowsGiveOne) {
  OutputRecorder rec;
  const int n = 500;
  std::vector<int64_t> t((size_t)(n + 1) * 21, 0);
  for (int i = 0; i < n; ++i) {
    const int j = (i * 7 + i / 3) % 5 < 2 ? 0 : 1;
    t[(size_t)(i * 21 + j)] = 1;
    t[(size_t)(i * 21 + 2)] = 1;
    ++t[(size_t)(n * 21 + j)];
  }
  t[(size_t)(n * 21 + 2)] = n;
  FexactWork work;
  ASSERT_EQ(fexact_rxc(t.data(), n, 2, 1, true, &work), 0);
  EXPECT_NEAR(ret_result_slots[8], 1.0, 1e-12);
  EXPECT_EQ(work.nodes, 1);
  EXPECT_EQ(work.children, 1);
}

}  // namespace
