// anova internals that no command line shows: the keys of the parsed term
// list, the stored design read back, the coefficient labels of a two-way
// term, and a Break during the pass over the observations (of manova's
// fit too).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/command_data.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct Anova : CommandData {
  OutputRecorder rec;
  uint32_t area_bytes() const override { return 64u << 20; }
  void TearDown() override {
    eret_clear();
    CommandData::TearDown();
  }
  // The keys of the terms of a parsed model, in list order.
  static std::vector<int> keys(const char *model) {
    AnovaDesign *d = anova_design_new(nullptr);
    EXPECT_NE(d, nullptr);
    AnovaOptions o;
    std::string line = model;
    tok_set(line.c_str());
    opt_clear();
    weight_spec.given = 0;
    std::vector<int> out;
    EXPECT_EQ(anova_parse_terms(d, &o), 0) << model;
    for (int p = 0; p < d->h.nterms; ++p) out.push_back(term_key(anova_term_at(d, p)));
    anova_design_free(d);
    return out;
  }
};

TEST_F(Anova, TermKeysRankTermsBySizeInTheOrderOfTheExchangeSort) {
  ASSERT_EQ(run("set obs 4"), 0);
  for (const char *v : {"y", "a", "b", "c", "d", "e"})
    ASSERT_EQ(run(std::string("generate ") + v + " = _n"), 0);
  EXPECT_EQ(keys("y a*b c a"), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(keys("y a*b c*d e"), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(keys("y a b a*b"), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(keys("y a*b*c a b*c"), (std::vector<int>{2, 0, 1}));
}

TEST_F(Anova, TheStoredDesignLoadsBackEqualAndItsLabelsNameTermsAndLevels) {
  ASSERT_EQ(run("set obs 12"), 0);
  ASSERT_EQ(run("generate a = 1 + mod(_n, 3)"), 0);
  ASSERT_EQ(run("generate b = 1 + mod(_n, 2)"), 0);
  ASSERT_EQ(run("generate y = _n * _n"), 0);
  ASSERT_EQ(run("quietly anova y a b a*b"), 0) << rec.all();
  AnovaDesign *d = anova_design_load();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->cmdline, nullptr);
  EXPECT_EQ(d->h.nterms, 3);
  EXPECT_EQ(d->h.nvars, 2);
  EXPECT_EQ(d->h.ncols, 3 + 2 + 6);
  const unsigned char *ab = anova_term_at(d, 2);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(term_L(ab), 6);
  // Columns follow the keys and the level numbers: a 2..4, b 5..6, a*b 7..12.
  EXPECT_EQ(level_col(term_level(ab, 0)), 7);
  EXPECT_EQ(level_num(term_level(ab, 1), 0), 1);
  EXPECT_EQ(level_num(term_level(ab, 1), 1), 2);
  char b1[80], b2[80], b3[80];
  anova_col_label(d, 0, b1, b2, b3);
  EXPECT_STREQ(b1, "_cons");
  // Coefficient 6 is column 7, the first level of a*b: the label, then
  // the level numbers.
  anova_col_label(d, 6, b1, b2, b3);
  EXPECT_STREQ(b1, "a*b");
  EXPECT_STREQ(b2, "        1  1");
  EXPECT_STREQ(b3, "");
  // A later level: the level numbers only, in the first buffer.
  anova_col_label(d, 7, b1, b2, b3);
  EXPECT_STREQ(b1, "        1  2");
  EXPECT_STREQ(b2, "");
  anova_col_label(d, 1, b1, b2, b3);
  EXPECT_STREQ(b1, "a");
  EXPECT_STREQ(b2, "           1");
  anova_design_free(d);
  // e(b) and e(V) carry no names; the default names wait aside.
  EXPECT_EQ(stripe_of("_b", EST_POSTED_OBJTYPE, true, nullptr), nullptr);
  const auto *cn = static_cast<const StripeElement *>(obj_lookup("colnames", EST_STRIPE_OBJTYPE));
  ASSERT_NE(cn, nullptr);
  char nb[48];
  EXPECT_STREQ(stripe_name(cn, 11, nb), "c12");
}

// Sends SIGINT every millisecond until stopped.
struct BreakSoon {
  std::thread t;
  volatile bool stop = false;
  BreakSoon() {
    break_install_handlers();
    t = std::thread([this] {
      while (!stop) {
        kill(getpid(), SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~BreakSoon() {
    stop = true;
    t.join();
  }
};

TEST_F(Anova, BreakDuringThePassEndsWithOneAndClearsTheResults) {
  ASSERT_EQ(run("set obs 1000000"), 0);
  ASSERT_EQ(run("generate a = 1 + mod(_n, 10)"), 0);
  ASSERT_EQ(run("generate b = 1 + mod(_n, 5)"), 0);
  ASSERT_EQ(run("generate y = mod(_n * 7919, 1000)"), 0);
  ASSERT_EQ(run("quietly anova y a in 1/100"), 0);
  ASSERT_EQ(est_kind, 2);
  int rc = 0;
  {
    BreakSoon brk;
    rc = run("quietly anova y a b a*b");
  }
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(est_kind, 0);
  EXPECT_EQ(res_find(RES_E, "N"), RES_ABSENT);
  break_pending = 0;
}

TEST_F(Anova, BreakDuringRepeatedMeasuresEndsWithOneAndClearsTheResults) {
  // 10^5 subjects (id) in two groups, four repeated observations each.
  ASSERT_EQ(run("set obs 400000"), 0);
  ASSERT_EQ(run("generate id = 1 + int((_n - 1) / 4)"), 0);
  ASSERT_EQ(run("generate t = 1 + mod(_n - 1, 4)"), 0);
  ASSERT_EQ(run("generate g = 1 + mod(id, 2)"), 0);
  ASSERT_EQ(run("generate y = mod(_n * 7919, 1000) / 10"), 0);
  ASSERT_EQ(run("quietly anova y g t in 1/400, repeated(t) bse(g) bseunit(id)"), 0) << rec.all();
  ASSERT_EQ(est_kind, 2);
  int rc = 0;
  {
    BreakSoon brk;
    rc = run("quietly anova y g t, repeated(t) bse(g) bseunit(id)");
  }
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(est_kind, 0);
  EXPECT_EQ(res_find(RES_E, "N"), RES_ABSENT);
  EXPECT_EQ(obj_lookup("repeated", EST_POSTED_OBJTYPE), nullptr);
  break_pending = 0;
}

TEST_F(Anova, BreakDuringAManovaFitEndsWithOneAndLeavesNoPartOfAnyFit) {
  ASSERT_EQ(run("set obs 1000000"), 0);
  ASSERT_EQ(run("generate a = 1 + mod(_n, 10)"), 0);
  ASSERT_EQ(run("generate b = 1 + mod(_n, 5)"), 0);
  ASSERT_EQ(run("generate y1 = mod(_n * 7919, 1000)"), 0);
  ASSERT_EQ(run("generate y2 = mod(_n * 104729, 997)"), 0);
  ASSERT_EQ(run("quietly manova y1 y2 = a in 1/100"), 0) << rec.all();
  ASSERT_EQ(est_kind, 25);
  int rc = 0;
  {
    BreakSoon brk;
    rc = run("quietly manova y1 y2 = a b a*b");
  }
  EXPECT_EQ(rc, 1);
  // Either the Break came before the fit was posted, which leaves nothing,
  // or after its last look, which leaves the whole new fit.
  if (est_kind == 0) {
    EXPECT_EQ(res_find(RES_E, "N"), RES_ABSENT);
  } else {
    EXPECT_EQ(est_kind, 25);
    EXPECT_EQ(eret_getnum("N"), 1000000.0);
    EXPECT_EQ(eret_getnum("df_m"), 49.0);
  }
  break_pending = 0;
}

}  // namespace
