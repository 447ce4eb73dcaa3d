// Term lists of tests after anova y a b: the numerator and error lists, the
// refusals and their messages, old-version error(); the combination
// writer's coefficients and the symbolic display's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/estim/anovatest.h"
#include "engine/interp/tokenizer.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "matrix/matrix_fixture.h"

namespace {

// Fits small anova models on twelve generated observations, then checks how test specifications
// become term lists and how symbolic combinations are printed. A test calls fit first, which loads
// the fitted design into d; parse resolves a specification against that design, and a parsed list
// can be handed on to the symbolic display. Output and messages collect in rec, so tests clear it
// before they look at new text. TearDown frees the design before the base fixture is torn down.
struct AnovaTerms : EstimationData {
  AnovaDesign *d = nullptr;
  void fit(const char *model) {
    for (const char *c : {"set obs 12", "generate a = mod(_n, 3) + 1", "generate b = mod(_n, 2) + 1",
                          "generate aa = a", "generate ab = b", "generate y = _n + 2*a + mod(_n*_n, 5)"})
      ASSERT_EQ(run(c), 0) << c;
    ASSERT_EQ(run(std::string("quietly anova ") + model), 0) << rec.all();
    d = anova_design_load();
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    anova_design_free(d);
    EstimationData::TearDown();
  }
  int parse(const char *spec, unsigned char flags[2], AnovaTermSet *num, AnovaTermSet *den) {
    // The specification is copied into a member, so the buffer given to tok_set outlives this call
    // and lasts until the next parse.
    text = spec;
    tok_set(text.c_str());
    return anova_test_parse(d, flags, num, den);
  }
  std::string text;
};

TEST_F(AnovaTerms, NumeratorErrorTermsAndRefusals) {
  fit("y a b");
  unsigned char flags[2];
  AnovaTermSet num, den;
  ASSERT_EQ(parse("a", flags, &num, &den), 0) << rec.all();
  EXPECT_EQ(num.n_terms, 1);
  EXPECT_EQ(den.n_terms, 0);
  // The flags start uninitialised, so a zero here shows that the parser writes the symbolic flag
  // even when the option is absent.
  EXPECT_EQ(flags[0], 0);
  ASSERT_EQ(parse("a / b", flags, &num, &den), 0) << rec.all();
  EXPECT_EQ(num.n_terms, 1);
  EXPECT_EQ(den.n_terms, 1);
  EXPECT_NE(num.elem, den.elem);
  ASSERT_EQ(parse("b a, symbolic", flags, &num, &den), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(num.n_terms, 2);
  ASSERT_EQ(parse("", flags, &num, &den), 0);
  EXPECT_EQ(flags[1], 1);
  struct Case {
    const char *spec;
    int rc;
    const char *message;
  } cases[] = {
      {"a*b", 147, "term not in model"},
      {"/ a", 198, ""},
      {"a / b, symbolic", 198, ""},
      {"q", 111, "anova variable q not found"},
      {"a / b c d", 111, ""},
      {"a *", 198, ""},
      {", error(b)", 198, ""},
  };
  // An empty message is found in any output, so those cases check the return code alone; clearing
  // rec keeps an earlier case's message from satisfying a later one.
  for (const Case &c : cases) {
    rec.clear();
    EXPECT_EQ(parse(c.spec, flags, &num, &den), c.rc) << c.spec;
    EXPECT_NE(rec.all().find(c.message), std::string::npos) << c.spec << ": " << rec.all();
  }
  version = 500;
  ASSERT_EQ(parse("a, error(b)", flags, &num, &den), 0) << rec.all();
  EXPECT_EQ(den.n_terms, 1);
  version = 1000;
}

TEST_F(AnovaTerms, AmbiguousAbbreviation) {
  fit("y aa ab");
  unsigned char flags[2];
  AnovaTermSet num, den;
  ASSERT_EQ(parse("aa", flags, &num, &den), 0) << rec.all();
  rec.clear();
  // The data hold a variable named exactly a, yet the model has only aa and ab: names resolve
  // against the model, where a abbreviates both.
  EXPECT_EQ(parse("a", flags, &num, &den), 111);
  EXPECT_NE(rec.all().find("a ambiguous abbreviation"), std::string::npos) << rec.all();
}

TEST(AnovaCombination, Coefficients) {
  struct Case {
    std::vector<double> x;
    const char *text;
  } cases[] = {
      {{2, -1}, " 2 r0 - r1"},   {{1, 2}, " r0 + 2 r1"},     {{1, 1}, " (r0+r1)"},
      {{-1, 1}, "-(r0-r1)"},     {{0, .5}, " 1/2 r1"},       {{1e-6, 0}, "0"},
      {{.3, 0}, " .3 r0"},       {{-2, -2, 1}, "-2 (r0+r1) + r2"}, {{1, 0, -1}, " (r0-r2)"},
  };
  // The first column holds a minus or a blank, except for a plain 0. Coefficients of equal size
  // share one bracket: -2, -2, 1 gives -2 (r0+r1) + r2.
  for (const Case &c : cases)
    EXPECT_EQ(anova_combination_text(c.x.data(), (int)c.x.size()), c.text) << c.text;
}

TEST_F(AnovaTerms, SymbolicDisplay) {
  fit("y a b");
  rec.clear();
  ASSERT_EQ(anova_symbolic_show(d, nullptr), 0);
  EXPECT_EQ(rec.all().substr(0, 37), "_cons          r0\na\n           1   r1") << rec.all();
  unsigned char flags[2];
  AnovaTermSet num, den;
  ASSERT_EQ(parse("a", flags, &num, &den), 0);
  rec.clear();
  ASSERT_EQ(anova_symbolic_show(d, &num), 0);
  // Factor a has three levels but two free coefficients, so level 3 prints as minus the sum of the
  // other two.
  EXPECT_EQ(rec.all(), "_cons         0\na\n           1   r1\n           2   r2\n"
                       "           3  -(r1+r2)\nb\n           1  0\n           2  0\n");
}

}  // namespace
