// The coefficient table and the estimation header as the output layer
// receives them: rules, title rows, the columns of a row, its statistics,
// the row cases (dropped, eform, ancillary, offsets, operator rows, the
// variance type), missing "colnames", a Break, and the header lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/estim/mlcontrol.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tests/matrix/matrix_fixture.h"
#include "tests/support/recorder.h"
#include "w/console.h"

namespace {

constexpr double T20 = 2.085963447;  // two-sided 95% critical value of t(20)
constexpr double Z95 = 1.959963985;

// The decimal setting, the level override and the break flag are globals, so they are put back
// after each test. With ctab_level at 0 the tables use the 95 in `level`; a nonzero ctab_level
// takes precedence over it.
struct CoefTable : EstimationData {
  void SetUp() override {
    EstimationData::SetUp();
    level = 95;
    dp = 0;
    ctab_level = 0;
  }
  void TearDown() override {
    dp = 0;
    ctab_level = 0;
    break_pending = 0;
    EstimationData::TearDown();
  }
  // Posts b with a diagonal variance of the given values.
  void post(std::vector<std::string> names, std::vector<double> b, std::vector<double> var,
            const char *opts = "") {
    const size_t k = names.size();
    // Only the diagonal is filled, so the standard error of coefficient i is the square root of
    // var[i]: 0.25 gives .5.
    std::vector<double> V(k * k, 0.0);
    for (size_t i = 0; i < k; ++i) V[i * k + i] = var[i];
    user_matrix("b", 1, (int32_t)k, b, names);
    user_matrix("V", (int32_t)k, (int32_t)k, V, names, names);
    ASSERT_EQ(run(std::string("ereturn post b V") + opts), 0);
  }
  // The recorded output as lines, each directive of one column shown as
  // its character so that columns count as printed.
  std::vector<std::string> lines() {
    std::string s = rec.all();
    // The {hline} directives are not replaced, so a line that holds a rule is shorter or longer
    // here than on the screen; column checks are meant for the other lines.
    for (auto [from, to] : {std::pair{"{c |}", "|"}, {"{c TT}", "T"}, {"{c +}", "+"},
                            {"{c BT}", "B"}}) {
      for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, strlen(from), to);
    }
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
      out.push_back(s.substr(start, nl - start));
    // Text after the last newline counts as a line too, because title rows and row labels are
    // written without a closing newline.
    if (start < s.size()) out.push_back(s.substr(start));
    return out;
  }
  // Columns a..b (1-based) of a line, blanks trimmed.
  static std::string cols(const std::string &line, size_t a, size_t b) {
    // A line that ends before column a reads as blank; one that ends between a and b is cut there
    // by substr.
    if (line.size() < a) return "";
    std::string t = line.substr(a - 1, b - a + 1);
    // For the line "ab  1.5" and columns 3 to 7 the piece is "  1.5", and trimming gives "1.5".
    const size_t f = t.find_first_not_of(' ');
    if (f == std::string::npos) return "";
    return t.substr(f, t.find_last_not_of(' ') - f + 1);
  }
  // A blank field and a lone "." both convert to 0, so missing values are checked as text through
  // cols instead.
  static double num(const std::string &line, size_t a, size_t b) {
    return std::strtod(cols(line, a, b).c_str(), nullptr);
  }
};

TEST_F(CoefTable, RulesTitlesAndRowColumns) {
  post({"x", "_cons"}, {1.5, -2}, {0.25, 4}, ", dof(20) depname(y)");
  // The calls follow the table from top to bottom. ctab_set_eq has to precede the titles, since
  // the name it sets appears in the stub of the title row.
  ASSERT_EQ(ctab_top(), 0);
  ASSERT_EQ(ctab_set_eq("y"), 0);
  ASSERT_EQ(ctab_titles("Coef."), 0);
  ASSERT_EQ(ctab_eq_row(nullptr), 0);
  ASSERT_EQ(ctab_coef_rows(false, 0, 0), 0);
  ASSERT_EQ(ctab_bottom(), 0);
  std::string all = rec.all();
  // The raw record is used here, because lines() rewrites the corner directives. 13 + 1 + 64 gives
  // the table width of 78.
  EXPECT_EQ(all.substr(0, all.find('\n')), "{hline 13}{c TT}{hline 64}");
  EXPECT_NE(all.find("\n{hline 13}{c BT}{hline 64}\n"), std::string::npos);
  EXPECT_NE(all.find("\n{hline 13}{c +}{hline 64}\n"), std::string::npos);
  auto l = lines();
  // Top rule, titles, separating rule, two coefficient rows and bottom rule make six lines.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[1], "           y |      Coef.   Std. Err.      t    P>|t|     [95% Conf. Interval]");
  EXPECT_EQ(l[1].size(), 78u);
  const std::string &x = l[3];
  EXPECT_EQ(x.size(), 78u);
  EXPECT_EQ(cols(x, 1, 12), "x");
  EXPECT_EQ(x[13], '|');
  EXPECT_EQ(cols(x, 17, 25), "1.5");
  EXPECT_EQ(cols(x, 28, 36), ".5");
  // The statistic is b / se = 1.5 / .5 with two decimals.
  EXPECT_EQ(cols(x, 38, 45), "3.00");
  EXPECT_EQ(x[24], '5');  // right-aligned in its columns
  EXPECT_NEAR(num(x, 49, 53), 0.007, 1e-9);
  // With dof(20) the limits use the t distribution: 1.5 - 0.5 * 2.086 is about 0.457, and the
  // upper limit about 2.543.
  EXPECT_NEAR(num(x, 58, 66), 1.5 - 0.5 * T20, 1e-6);
  EXPECT_NEAR(num(x, 70, 78), 1.5 + 0.5 * T20, 1e-6);
  EXPECT_EQ(cols(l[4], 1, 12), "_cons");
  EXPECT_NEAR(num(l[4], 58, 66), -2 - 2 * T20, 1e-5);

  // Without e(df_r) the normal distribution: z and its factor.
  post({"x", "_cons"}, {1.5, -2}, {0.25, 4}, ", depname(y)");
  rec.clear();
  (void)ctab_top();
  (void)ctab_set_eq("y");
  (void)ctab_titles("Coef.");
  ASSERT_EQ(ctab_coef_rows(false, 0, 0), 0);
  l = lines();
  EXPECT_EQ(l[1], "           y |      Coef.   Std. Err.      z    P>|z|     [95% Conf. Interval]");
  // The separating row was not requested this time, so x stands at index 2 instead of 3.
  EXPECT_NEAR(num(l[2], 58, 66), 1.5 - 0.5 * Z95, 1e-6);
  EXPECT_NEAR(num(l[2], 70, 78), 1.5 + 0.5 * Z95, 1e-6);
  EXPECT_NEAR(num(l[2], 49, 53), 0.003, 1e-9);

  // An equation row: the separator, the name in 13 columns and the rule.
  rec.clear();
  (void)ctab_eq_row("eq1");
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  // An equation name starts at the left edge of the stub, unlike the right-aligned coefficient
  // names.
  EXPECT_EQ(l[1], "eq1          |");
  EXPECT_EQ(rec.writes[2].cls, OUT_RESULT);
}

TEST_F(CoefTable, LevelTexts) {
  struct Case {
    double level;
    unsigned char dp;
    const char *tail;
  } cases[] = {
      {95, 0, "    P>|z|     [95% Conf. Interval]"},
      {99.5, 0, "    P>|z|   [99.5% Conf. Interval]"},
      {99.5, 1, "    P>|z|   [99,5% Conf. Interval]"},
      {90, 1, "    P>|z|     [90% Conf. Interval]"},
  };
  for (const Case &c : cases) {
    ctab_level = c.level;
    // A dp of 1 writes the decimal mark as a comma, which shows only where the level has decimals:
    // 99,5 but 90.
    dp = c.dp;
    rec.clear();
    (void)ctab_top();
    (void)ctab_titles_df(-1, "Coef.");
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].substr(l[1].size() - strlen(c.tail)), c.tail) << c.level;
    // A longer level text takes its room from the blanks before the bracket, so the row stays 78
    // wide.
    EXPECT_EQ(l[1].size(), 78u);
  }
  dp = 0;
  ctab_level = 99.5;
  // A level of 99.5 widens the limits to its critical value.
  post({"x"}, {1}, {1});
  rec.clear();
  ASSERT_EQ(ctab_rows_df(false, 0, -1, 0), 0);
  auto l = lines();
  // `level` is still 95, so the factor 2.807 can only come from ctab_level; with b and se both 1
  // the lower limit is about -1.807.
  EXPECT_NEAR(num(l[0], 58, 66), 1 - 2.807033768, 1e-6);
  // The coefficient title alone.
  rec.clear();
  (void)ctab_top();
  (void)ctab_set_eq("y");
  (void)ctab_titles_coefonly("Odds Ratio");
  l = lines();
  EXPECT_EQ(l[1], "           y | Odds Ratio");
}

TEST_F(CoefTable, DroppedMissingAndEform) {
  // Three kinds of row: b and variance both zero is reported as dropped, a nonzero b with zero
  // variance keeps its coefficient but has "." in the other columns, and _cons is an ordinary row.
  post({"a", "b", "_cons"}, {0, 0.5, 1}, {0, 0, 0.04});
  ASSERT_EQ(ctab_rows_df(false, 0, -1, 0), 0);
  auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(cols(l[0], 15, 78), "(dropped)");
  EXPECT_EQ(l[0].find("(dropped)"), 16u);
  EXPECT_EQ(cols(l[1], 17, 25), ".5");
  for (auto [a, b] : {std::pair{28, 36}, {38, 45}, {49, 53}, {58, 66}, {70, 78}})
    EXPECT_EQ(cols(l[1], (size_t)a, (size_t)b), ".") << a;

  // eform: no _cons row, exp(b), the limits exponentiated, p of b/se.
  post({"x", "_cons"}, {std::log(2.0), 1}, {0.25, 1});
  rec.clear();
  ASSERT_EQ(ctab_rows_df(true, 0, -1, 0), 0);
  l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(cols(l[0], 17, 25), "2");
  EXPECT_EQ(cols(l[0], 28, 36), "1");  // exp(b) x se
  EXPECT_NEAR(num(l[0], 38, 45), std::log(2.0) / 0.5, 0.005);
  EXPECT_NEAR(num(l[0], 58, 66), std::exp(std::log(2.0) - 0.5 * Z95), 1e-6);
  EXPECT_NEAR(num(l[0], 70, 78), std::exp(std::log(2.0) + 0.5 * Z95), 1e-5);
  EXPECT_NEAR(num(l[0], 49, 53), 0.166, 1e-9);  // 2 * normal(-1.386)
}

TEST_F(CoefTable, RowStatistics) {
  CoefRowStats st{};
  st.df = 20;
  // ctab_row_stats reads the degrees of freedom and the critical value from the struct, so the
  // caller fills both in first, and they have to match.
  st.critval = ctab_critval(20);
  EXPECT_NEAR(st.critval, T20, 1e-9);
  ctab_row_stats(false, 1, 1e-10, &st);
  EXPECT_TRUE(is_missing(st.t));  // |t| above 9999
  // Only the displayed statistic goes missing; the p-value is still computed from it.
  EXPECT_LT(st.p, 1e-10);
  // exp(800) lies beyond the largest double, which is near exp(709.8), so the coefficient and its
  // standard error come out missing instead of infinite.
  ctab_row_stats(true, 800, 1, &st);  // exp overflows
  EXPECT_TRUE(is_missing(st.b));
  EXPECT_TRUE(is_missing(st.se));
  ctab_row_stats(false, 1, -1, &st);
  // A negative variance spoils only what depends on it: the coefficient itself is kept.
  EXPECT_EQ(st.b, 1);
  EXPECT_TRUE(is_missing(st.se) && is_missing(st.p) && is_missing(st.lo));
  st.df = -1;
  // A df of -1 selects the normal distribution.
  st.critval = ctab_critval(-1);
  EXPECT_NEAR(st.critval, Z95, 1e-9);
}

TEST_F(CoefTable, AncillaryAndOffsetRows) {
  post({"x", "_cons", "lnsig"}, {1, 2, 0.5}, {1, 1, 0.01});
  // The second argument is the number of trailing coefficients treated as ancillary. With 1 of 3
  // the output is two rows, a rule and the row lnsig.
  ASSERT_EQ(ctab_rows_df(false, 1, -1, 0), 0);
  auto l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2], "{hline 13}+{hline 64}");
  EXPECT_EQ(cols(l[3], 1, 12), "lnsig");
  // After the standard error, which ends in column 36, a remark takes the place of the statistics.
  // Its padding keeps the right edge at column 67: 10 + 21 characters here, 9 + 22 for the plural
  // below.
  EXPECT_EQ(l[3].substr(36), std::string(10, ' ') + "(Ancillary parameter)");

  post({"x", "s1", "s2"}, {1, 2, 3}, {1, 1, 1});
  rec.clear();
  ASSERT_EQ(ctab_rows_df(false, 2, -1, 0), 0);
  l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2].substr(36), std::string(9, ' ') + "(Ancillary parameters)");
  EXPECT_EQ(l[3].size(), 36u);  // later ancillary rows end after the standard error

  post({"x"}, {1}, {1});
  ASSERT_EQ(eret_setstr("offset", "ln(exposure)"), 0);
  rec.clear();
  ASSERT_EQ(ctab_rows_df(false, 0, -1, 0), 0);
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  // An offset stored as ln(name) is labelled with the bare name and marked "(exposure)"; the plain
  // name further down is marked "(offset)". Either row ends with the coefficient column.
  EXPECT_EQ(l[1], "    exposure | (exposure)");
  EXPECT_EQ(l[1].size(), 25u);

  post({"x"}, {1}, {1});
  ASSERT_EQ(eret_setstr("offset1", "off"), 0);
  rec.clear();
  // The numbered offset of an equation, e(offset1), is reached here through ctab_rows_range
  // instead of ctab_rows_df.
  ASSERT_EQ(ctab_rows_range(false, 0, -1, 0, -1, -1, 0, true), 0);
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1], "         off |   (offset)");
}

TEST_F(CoefTable, OperatorRowsAndVarianceType) {
  post({"L.x", "L2.x", "y"}, {1, 2, 3}, {1, 1, 1});
  est_tsop = 1;
  ASSERT_EQ(ctab_rows_df(false, 0, -1, 0), 0);
  auto l = lines();
  // L.x and L2.x share a heading row with the name x and then show only their operators, L written
  // as L1; y has no operator and stays a single row. That makes four lines for three coefficients.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "           x |");
  EXPECT_EQ(cols(l[1], 1, 12), "L1.");
  EXPECT_EQ(cols(l[2], 1, 12), "L2.");
  EXPECT_EQ(cols(l[3], 1, 12), "y");
  EXPECT_EQ(l[1].find("L1."), 9u);

  // An element without operator beside one with it reads "--.".
  StripeElement s[2] = {};
  ASSERT_EQ(stripe_parse_name("x", &s[0], true, false), 0);
  ASSERT_EQ(stripe_parse_name("L.x", &s[1], true, false), 0);
  rec.clear();
  (void)ctab_row_label(s, 0, 2, 14);
  (void)ctab_row_label(s, 1, 2, 14);
  l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "           x |");
  // The label call writes no newline after a row, so the label of the second element follows on
  // the same line. The heading x appears once, since both elements belong to it.
  EXPECT_EQ(l[1], "         --. |         L1. |");
  // Cleared before the title check below, since the operator setting is a global that would carry
  // over into it.
  est_tsop = 0;

  ASSERT_EQ(eret_setstr("vcetype", "Robust"), 0);
  rec.clear();
  (void)ctab_top();
  (void)ctab_set_eq("y");
  (void)ctab_titles_df(-1, "Coef.");
  l = lines();
  ASSERT_EQ(l.size(), 3u);
  // The variance type gets a line of its own above the titles, placed in columns 30 to 35 over the
  // standard errors.
  EXPECT_EQ(l[1], std::string(13, ' ') + "|" + std::string(15, ' ') + "Robust");
}

TEST_F(CoefTable, MissingColnamesAndBreak) {
  // Nothing has been posted yet, so there are no column names: both entry points return 950 before
  // writing anything.
  EXPECT_EQ(ctab_rows_df(false, 0, -1, 0), 950);
  EXPECT_EQ(ctab_coef_rows(false, 0, 0), 950);
  EXPECT_TRUE(rec.all().empty());
  post({"x", "z", "_cons"}, {1, 2, 3}, {1, 1, 1});
  break_pending = 1;
  // The Break is noticed after a row has been written, not before: one of the three rows is out
  // when code 1 comes back.
  EXPECT_EQ(ctab_rows_df(false, 0, -1, 0), 1);
  break_pending = 0;
  EXPECT_EQ(lines().size(), 1u);  // stopped after the first row
}

TEST_F(CoefTable, Header) {
  MlControl ctl{};
  ctl.nobs = 12;
  ctl.crit = -10.5;
  strcpy(ctl.crit_name, "log likelihood");
  ASSERT_EQ(ctab_header_nobs(&ctl, "0123456789"), 0);
  auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "");
  // The right-hand part of the header starts after 50 columns: an 18-character label, then the
  // value in 10, which again gives 78.
  EXPECT_EQ(l[1].find("Number of obs   = "), 50u);
  EXPECT_EQ(l[1].substr(68), "        12");

  // Reaching the iteration limit adds the text passed as second argument on a line of its own and
  // puts the warning to the left of the number of observations.
  ctl.state = ML_STATE_ITER_LIMIT;
  ctl.iter = 7;
  rec.clear();
  (void)ctab_header_nobs(&ctl, "0123456789");
  l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1], "0123456789");
  EXPECT_EQ(l[2].find("{bf:convergence not achieved}"), 0u);
  // The raw text counts the 5 characters of the {bf:} markup, so the label is found at index 55
  // although it prints after column 50.
  EXPECT_EQ(l[2].find("Number of obs"), 29u + 26u);  // 24 columns + 26 blanks

  ASSERT_EQ(run("ereturn post, obs(12)"), 0);
  ASSERT_EQ(eret_setnum("chi2", 123456789), 0);
  ASSERT_EQ(eret_setnum("df_m", 5), 0);
  rec.clear();
  ASSERT_EQ(ctab_header_stats(&ctl), 0);
  l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].substr(0, 29), "(stopped after 7 iterations) ");
  EXPECT_EQ(l[0].substr(50, 18), "chi2(5)         = ");
  // The exponent form still fits the 10 columns of the value, so the line keeps its width.
  EXPECT_EQ(l[0].size(), 78u);
  EXPECT_NE(l[0].find("e+08"), std::string::npos);  // the exponent form above 10^7
  EXPECT_EQ(l[1].substr(0, 27), "Log likelihood =      -10.5");
  EXPECT_EQ(l[1].substr(50), "Prob > chi2     =     0.0000");
  EXPECT_EQ(l[2], "");

  ctl.state = ML_STATE_COEF_TOL;
  ctl.tol_given = 1;
  ctl.tol = 1e-6;
  // With the statistic gone but e(df_m) still 5, the label keeps its "(5)" while the value and its
  // p-value show as ".".
  eret_drop("chi2");
  ASSERT_EQ(eret_setstr("chi2type", "Wald"), 0);
  ASSERT_EQ(eret_setnum("r2_p", 0.25), 0);
  rec.clear();
  (void)ctab_header_stats(&ctl);
  l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].substr(0, 32), "(coefficient tolerance 1.00e-06)");
  // For a missing Wald statistic the label itself becomes a help link. The padding after it counts
  // only the visible text, "Wald chi2(5)".
  EXPECT_NE(l[0].find("{help j_robustsingular:Wald chi2(5)}    =          ."), std::string::npos);
  EXPECT_EQ(l[1], std::string(50, ' ') + "Prob > chi2     =          .");
  // A stored e(r2_p) adds a line, and the log likelihood moves down from the p-value line to stand
  // beside it.
  EXPECT_EQ(l[2].find("Pseudo R2       =     0.2500"), 50u);
  EXPECT_EQ(l[2].substr(0, 17), "Log likelihood = ");

  // Small statistics in the fixed format, with their p-value.
  ASSERT_EQ(eret_setnum("chi2", 11.07049769), 0);
  // State 0 has no note about how the iterations ended, so the left part of the first line is 50
  // blanks.
  ctl.state = 0;
  rec.clear();
  (void)ctab_header_stats(&ctl);
  l = lines();
  EXPECT_EQ(l[0], std::string(50, ' ') + "Wald chi2(5)    =      11.07");
  // 11.0705 is the 95% point of chi2 with 5 degrees of freedom, hence a p-value of 0.0500.
  EXPECT_EQ(l[1].substr(50), "Prob > chi2     =     0.0500");
}

TEST_F(CoefTable, StubNamesStackAndCarryOperators) {
  // Names set one after another stack in the stub above the title row.
  (void)ctab_top();
  (void)ctab_set_eq("y1");
  (void)ctab_set_eq("y2");
  (void)ctab_titles_coefonly("Coef.");
  auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  // The earlier name moves to a line of its own, and the last one set shares the line with the
  // titles.
  EXPECT_EQ(l[1], "          y1 |");
  EXPECT_EQ(l[2], "          y2 |      Coef.");

  // Under operators a prefix shows before its name, on a line of its own
  // when the two do not fit in the stub; without operators it does not show.
  struct Case {
    uint8_t tsop;
    const char *prefix, *name;
    std::vector<std::string> want;
  } cases[] = {
      {0, "L2D", "income", {"      income |"}},
      {1, "L2D", "income", {"  L2D.income |"}},
      {1, "", "income", {"      income |"}},
      {1, "L2D", "averyverylongname", {"L2D.         |", "averyveryl~e |"}},
      {1, "L2DS12S4S7S9", "x", {"L2DS12S4S7S9 |", "           x |"}},
  };
  for (const Case &c : cases) {
    est_tsop = c.tsop;
    rec.clear();
    (void)ctab_name_label(c.name, c.prefix, false);
    // The stub has 12 columns. L2D.income takes 10 and stays on one line, while averyverylongname
    // is cut to its first 10 characters, "~" and its last one, with the prefix moved to the line
    // above.
    EXPECT_EQ(lines(), c.want) << c.prefix << "." << c.name;
  }
  est_tsop = 0;
  // The beta column in place of the interval.
  rec.clear();
  (void)ctab_title_row(10, "Coef.", "y", "", false, true);
  l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], "           y |      Coef.   Std. Err.      t    P>|t|                     Beta");
}

}  // namespace
