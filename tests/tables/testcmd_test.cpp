// The test command where no do-file reaches: the classes refused before
// anything is built (quantile regression), the manova results with a
// stand-in record, the store left without a work matrix after success and
// failure, and the labels of anova term sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/objstore.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "engine/interp/results.h"
#include "matrix/matrix_fixture.h"

namespace {

struct TestCommand : EstimationData {
  void post() {
    for (const char *c : {"set obs 12", "generate x1 = _n", "generate x2 = mod(_n, 5)",
                          "generate y = x1 - x2 + mod(_n * _n, 7)", "quietly _regress y x1 x2"})
      ASSERT_EQ(run(c), 0) << c;
  }
  // No object of the name in any type.
  static bool none_named(const char *name) { return obj_find_anytype(name) == nullptr; }
};

TEST_F(TestCommand, NoWorkMatrixSurvives) {
  post();
  for (const char *c : {"_test x1 x2", "_test x1 = x2, matvlc(M)", "_test x1 - x1 = 0", "_test, minimum"})
    ASSERT_EQ(run(c), 0) << c << rec.all();
  EXPECT_TRUE(none_named("TempTest"));
  for (const char *c : {"_test q", "_test x1, bogus", "_test [x1", "_test x1, matvlc(1bad)"})
    EXPECT_NE(run(c), 0) << c;
  EXPECT_TRUE(none_named("TempTest"));
  EXPECT_NE(obj_lookup("Rr", MAT_USER_TYPE), nullptr);
}

TEST_F(TestCommand, QuantileRegressionResultsRefused) {
  post();
  est_kind = 15;
  EXPECT_EQ(run("_test x1"), 301);
  EXPECT_EQ(run("_test"), 301);
}

TEST_F(TestCommand, ManovaTakesEquationsAndTheEmptyFormOnly) {
  post();
  // A stand-in of the manova record: three coefficients in one equation.
  void *m = obj_create("manova", EST_POSTED_OBJTYPE, 3, 16);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(eret_setnum("k_eq", 1), 0);
  est_kind = 25;
  EXPECT_EQ(run("_test x1"), 198);
  EXPECT_EQ(run("_test [y]"), 198);
  // Plain names are no coefficients here: the equation's own refusal.
  EXPECT_EQ(run("_test x1 = 0"), 198);
  EXPECT_EQ(run("_test 2 = 2"), 0) << rec.all();
  EXPECT_EQ(run("_test"), 0) << rec.all();
  EXPECT_NE(rec.all().find("Constraint 1 dropped"), std::string::npos);
}

struct TermSetLabel : EstimationData {
  AnovaDesign *d = nullptr;
  void SetUp() override {
    EstimationData::SetUp();
    for (const char *c : {"set obs 12", "generate firstfactor_long = mod(_n, 3) + 1",
                          "generate secondfactor_long = mod(_n, 2) + 1", "generate y = _n",
                          "quietly anova y firstfactor_long secondfactor_long"})
      ASSERT_EQ(run(c), 0) << c << rec.all();
    d = anova_design_load();
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    anova_design_free(d);
    EstimationData::TearDown();
  }
  // A set of one-variable terms over design variables 0 and 1 in turn.
  static AnovaTermSet singles(int n) {
    AnovaTermSet s;
    for (int i = 0; i < n; ++i) {
      s.elem.push_back((int16_t)(i % 2));
      s.joiner.push_back(0);
      s.term_end.push_back(i + 1);
    }
    s.n_terms = n;
    return s;
  }
};

TEST_F(TermSetLabel, LinesBreakBelowTwentyFiveAndEndInEtc) {
  // Two shortened names (11 characters and a blank) fill a line.
  const std::vector<std::string> two = {"firstfact~g secondfac~g"};
  AnovaTermSet pair = singles(2);
  EXPECT_EQ(anova_termset_label(d, &pair), two);
  AnovaTermSet eight = singles(8);
  std::vector<std::string> l = anova_termset_label(d, &eight);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3], "firstfact~g secondfac~g");
  AnovaTermSet nine = singles(9);
  l = anova_termset_label(d, &nine);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2], "firstfact~g secondfac~g");
  EXPECT_EQ(l[3], "etc.");
  // Operators join the variables of one term; the trailing name has none.
  AnovaTermSet inter;
  inter.elem = {0, 1, 1};
  inter.joiner = {1, 0, 0};
  inter.term_end = {2, 3};
  inter.n_terms = 2;
  l = anova_termset_label(d, &inter);
  const std::vector<std::string> want = {"firstfact~g*secondfac~g", "secondfac~g"};
  EXPECT_EQ(l, want);
}

}  // namespace
