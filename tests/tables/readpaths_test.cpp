// tabulate and summarize read their cells straight from the records when
// there is no if and no weight (tabulate by storage type with a table of
// small whole values, summarize sweeping all its variables in each pass).
// With "if 1" the same commands go observation by observation; both must
// print the same and leave the same results to the last bit, over every
// numeric storage type, all 27 missing values, negative zero, non-finite
// cells, strings, in ranges, empty ranges and scattered records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "engine/tables/tabcount.h"
#include "support/break_later.h"
#include "tests/interp/programs_fixture.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

class ReadPaths : public ProgramsDataTest {
 protected:
  uint32_t area_bytes() const override { return 16u << 20; }

  // n observations: d double, f float, l long, w double of few whole
  // values, b byte, s str4, e all missing; then sorted on a uniform draw
  // so that consecutive observations lie in scattered records.
  void fill(int32_t n) {
    data_clear(true);
    for (auto [name, type] : {std::pair{"d", TYPE_DOUBLE}, {"f", TYPE_FLOAT}, {"l", TYPE_LONG},
                              {"w", TYPE_DOUBLE}, {"b", TYPE_BYTE}, {"s", 4}, {"e", TYPE_DOUBLE}})
      ASSERT_EQ(var_add(name, type), 0);
    ASSERT_EQ(data_growobs(n), 0);
    dataset.N = n;
    uint64_t st = 987654321;
    auto next = [&st] {
      st = st * 6364136223846793005ull + 1442695040888963407ull;
      return (uint32_t)(st >> 33);
    };
    const double specials[] = {0.0, -0.0, 1, -1, 4095, 4096, 4095.5, -4095, 1e15, -1e300, 1e300,
                               0.5, 2147483620, 100, 3000};
    for (int32_t o = 1; o <= n; ++o) {
      memset(data_recordptr(o), 0, (size_t)dataset.width);
      auto pick = [&](bool whole) -> double {
        const uint32_t r = next() % 10;
        if (r == 0) return missing_value((int)(next() % 27));
        if (r == 1) return specials[next() % std::size(specials)];
        return whole ? (double)((int)(next() % 120) - 10) : ((double)next() / 4294967296.0 - 0.3) * 1e4;
      };
      double d = pick(false);
      const uint32_t r = next() % 60;
      if (r == 0) d = std::numeric_limits<double>::infinity();
      if (r == 1) d = -std::numeric_limits<double>::infinity();
      if (r == 2) d = std::numeric_limits<double>::quiet_NaN();
      memcpy(data_cellptr(1, o), &d, 8);
      data_putnum(2, o, pick(next() % 2 == 0));
      data_putnum(3, o, pick(true));
      const double w = pick(true);
      memcpy(data_cellptr(4, o), &w, 8);  // -0 as it lies
      data_putnum(5, o, (double)(next() % 50));
      data_putstrz(6, o, next() % 3 ? "ab" : "");
      data_putnum(7, o, missing_value((int)(next() % 27)));
    }
    for (int k = 0; k < 27 && k < n; ++k)
      for (int v : {1, 2, 3, 4}) data_putnum(v, k + 1, missing_value(k));
    ASSERT_EQ(exec("generate double u = uniform()"), 0);
    ASSERT_EQ(exec("sort u"), 0);
  }

  // What the line prints and answers, and the results shown bit for bit.
  std::string outcome(const std::string &line, const char *results) {
    OutputRecorder rec;
    const int rc = exec(line);
    std::string out = std::to_string(rc) + "|" + rec.all();
    OutputRecorder shown;
    (void)exec(std::string("display ") + results);
    return out + "|" + shown.all();
  }
};

TEST_F(ReadPaths, TabulateStraightFromTheRecordsCountsAsObservationByObservation) {
  fill(2500);
  ASSERT_EQ(exec("set seed 11"), 0);
  const char *results = "r(N) \" \" r(r)";
  for (const char *var : {"w", "l", "f", "d", "b"})
    for (const char *tail : {"", ", missing", " in 40/1900", " in 40/1900, missing", " in 7/7",
                             ", sort", ", matrow(R) matcell(C)"}) {
      const std::string fast = std::string("tabulate ") + var + tail;
      // "if 1" before the options or the range.
      std::string slow = std::string("tabulate ") + var + " if 1";
      const std::string t = tail;
      slow += t;
      const std::string a = outcome(fast, results);
      const std::string mats = t.find("mat") != std::string::npos ? outcome("matrix list R", "") + outcome("matrix list C", "") : "";
      const std::string b = outcome(slow, results);
      const std::string mats2 = t.find("mat") != std::string::npos ? outcome("matrix list R", "") + outcome("matrix list C", "") : "";
      EXPECT_EQ(a, b) << fast;
      EXPECT_EQ(mats, mats2) << fast;
    }
}

TEST_F(ReadPaths, SummarizeSweepingAllVariablesGivesEachVariablesOwnPasses) {
  fill(3000);
  const char *results =
      "%21x r(N) %21x r(sum_w) %21x r(mean) %21x r(Var) %21x r(sd) %21x r(min) %21x r(max) "
      "%21x r(sum)";
  for (const char *tail : {"d f l w b s e", "e d", "s l", "w w f", "d f l w b s e, meanonly",
                           "d f l w b s e, separator(2) format", "f w in 100/2600", "l d in 5/5",
                           "e s, meanonly"}) {
    std::string t = tail;
    const size_t comma = t.find(',');
    const size_t in = t.find(" in ");
    const size_t at = std::min(comma, in);
    std::string slow = t;
    slow.insert(at == std::string::npos ? slow.size() : at, " if 1");
    EXPECT_EQ(outcome("summarize " + t, results), outcome("summarize " + slow, results)) << tail;
  }
}

// The counting passes of tabulate on the worker pool, cut into ranges at
// awkward places: tables, results, matrices and errors are those of one
// thread at every thread count, a value first seen in any range, the
// 3001st value or a bad weight in the last range, the two in either order.
class TabulateThreads : public ReadPaths {
 protected:
  void TearDown() override {
    pool_set_threads(0);
    tabcount_grain = 0;
    ReadPaths::TearDown();
  }
};

TEST_F(TabulateThreads, EveryThreadCountCountsAsOneThread) {
  fill(2500);
  for (const char *line : {"generate double fw = 1 + mod(_n, 4)", "generate byte r = mod(_n, 9)",
                           "generate int c = mod(_n*7, 13)", "generate byte late = cond(_n > 2400, 50 + _n - 2400, 1)",
                           "generate long many = cond(_n > 2490, 5000 + _n, mod(_n, 2995))",
                           "generate double neg = cond(_n == 2493, -1, 1)", "generate double half = cond(_n == 2499, 1.5, 2)",
                           "generate byte sub = mod(_n, 3)"})
    ASSERT_EQ(exec(line), 0) << line;
  const char *results = "r(N) \" \" r(r) \" \" r(c)";
  const char *lines[] = {
      "tabulate b", "tabulate b, missing", "tabulate w", "tabulate l, missing sort", "tabulate f",
      "tabulate d if d < 0", "tabulate s", "tabulate s, missing", "tabulate e, missing", "tabulate e",
      "tabulate late", "tabulate b if w > 10 [fweight=fw]", "tabulate w [fw=fw], missing subpop(sub)",
      "tabulate b in 7/2493", "tabulate l, matrow(R) matcell(C)", "tabulate r c", "tabulate r c, missing",
      "tabulate b r [fw=fw] if f < 50, row", "tabulate s c, subpop(sub)", "tabulate late c, cell",
      "tabulate c late", "tabulate w b", "tabulate r late [fw=fw], matcell(C) matrow(R) matcol(K)",
      "tabulate many", "tabulate many if _n < 2499", "tabulate many [fw=neg]", "tabulate many [fw=half]",
      "tabulate r [fw=neg] if _n != 2493", "tabulate b [fw=half]", "tabulate r [fw=neg]",
      "tabulate d b", "tabulate b d", "tabulate r many", "tabulate many r [fw=neg]", "tabulate r c [fw=half]",
      "tabulate b if 0", "tabulate s if s == \"zz\"", "tabulate b r", "tabulate r late, missing",
      "tabulate late sub, cell", "tabulate r b", "tabulate b late if _n < 2490"};
  // What the line shows and leaves, its matrices included (dropped after).
  auto run = [&](const char *line) {
    std::string out = outcome(line, results);
    for (const char *m : {"C", "R", "K"}) {
      out += outcome(std::string("matrix list ") + m, "");
      (void)exec(std::string("capture matrix drop ") + m);
    }
    return out;
  };
  for (int64_t grain : {1, 7, 100, 1000}) {
    tabcount_grain = grain;
    pool_set_threads(1);
    std::vector<std::string> one;
    for (const char *line : lines) one.push_back(run(line));
    for (int threads : {2, 3, 7, 16}) {
      pool_set_threads(threads);
      for (size_t k = 0; k < std::size(lines); ++k)
        EXPECT_EQ(run(lines[k]), one[k]) << lines[k] << " at " << threads << " threads, grain " << grain;
    }
  }
}

// A Break at any moment under 16 threads ends the command with 1, and r()
// as one thread leaves it: empty after a Break in the counting, else the
// zeros or the totals saved before the display the Break stopped.
TEST_F(TabulateThreads, ABreakEndsTheCommandAsOneThreadDoes) {
  break_install_handlers();
  fill(200000);
  ASSERT_EQ(exec("generate double fw = 1 + mod(_n, 4)"), 0);
  ASSERT_EQ(exec("generate byte r = mod(_n, 9)"), 0);
  pool_set_threads(16);
  tabcount_grain = 1000;
  std::mt19937 rng(7);
  OutputRecorder quiet;
  for (const char *line : {"tabulate w", "tabulate b [fw=fw] if d > 0", "tabulate w r"}) {
    ASSERT_EQ(exec(line), 0);
    const std::string total = outcome("display r(N)", "");
    for (int round = 0; round < 20; ++round) {
      int rc;
      {
        BreakLater brk(std::chrono::microseconds(rng() % 2000));
        rc = exec(line);
      }
      break_pending = 0;
      const std::string n = outcome("display r(N)", "");
      if (rc == 0) {
        ASSERT_EQ(n, total) << line;
      } else {
        ASSERT_EQ(rc, 1) << line;
        ASSERT_TRUE(n == outcome("display .", "") || n == outcome("display 0", "") || n == total)
            << line << ": " << n;
      }
    }
  }
}

}  // namespace
