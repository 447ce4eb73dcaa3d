// Small numeric functions and their missing-value rules, with the rounding
// and combination routines of the cells module as the expression functions
// int(), floor(), round() and comb() use them.
#include "engine/expr/numfuncs.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/session/settings.h"

namespace {

// The two codes are different numbers, so the table can tell a function that keeps .a, such as
// recode, from one that turns it into plain missing, such as abs.
const double dot = sys_missing;
const double dota = missing_value(1);

// These wrappers let a row spell out its arguments as a list. The vector is a copy that lives
// through the call, and its first element is the value under test where the function takes one.
double recode(std::vector<double> a) { return fn_recode(a.data(), (int)a.size()); }
double irecode(std::vector<double> a) { return fn_irecode(a.data(), (int)a.size()); }
double maxof(std::vector<double> a) { return fn_minmax(a.data(), (int)a.size(), true); }
double minof(std::vector<double> a) { return fn_minmax(a.data(), (int)a.size(), false); }
double inlist(std::vector<double> a) { return fn_inlist(a.data(), (int)a.size()); }

TEST(NumFuncs, Table) {
  // recode gives the first cut point not below the value, or the last one if the value is beyond
  // them all; irecode counts the cut points strictly below it, so 1 against 1, 3 gives 0. Cut
  // points out of order give missing. For autocode(3,4,0,8) the width is (8 - 0) / 4 = 2, the
  // upper ends are 2, 4, 6 and 8, and 3 falls under 4; values outside go to the first or last end.
  struct {
    const char *what;
    // A missing bound in clip and inrange means no bound on that side, yet a missing value is not
    // in the range 1 to 2. mod takes the sign of the divisor: -1 - 3 * floor(-1/3) = 2. Halves
    // round upward, so -2.5 becomes -2.
    double value, expected;
  } cases[] = {
      {"mod(-1,3)", fn_mod(-1, 3), 2},
      {"mod(7,3)", fn_mod(7, 3), 1},
      {"mod(7.5,2)", fn_mod(7.5, 2), 1.5},
      {"mod(5,0)", fn_mod(5, 0), dot},
      {"mod(5,-2)", fn_mod(5, -2), dot},
      {"mod(.a,3)", fn_mod(dota, 3), dot},
      {"recode(5,1,3,7)", recode({5, 1, 3, 7}), 7},
      {"recode(0,1,3,7)", recode({0, 1, 3, 7}), 1},
      {"recode(9,1,3,7)", recode({9, 1, 3, 7}), 7},
      {"recode(2,3,1)", recode({2, 3, 1}), dot},
      {"recode(.a,1,3)", recode({dota, 1, 3}), dota},
      {"irecode(2,1,3)", irecode({2, 1, 3}), 1},
      {"irecode(0,1,3)", irecode({0, 1, 3}), 0},
      {"irecode(4,1,3)", irecode({4, 1, 3}), 2},
      {"irecode(1,1,3)", irecode({1, 1, 3}), 0},
      {"irecode(.,1,3)", irecode({dot, 1, 3}), dot},
      {"irecode(2,3,1)", irecode({2, 3, 1}), dot},
      {"max(.,2,.a)", maxof({dot, 2, dota}), 2},
      {"min(.,.)", minof({dot, dot}), dot},
      {"min(3,-1,.)", minof({3, -1, dot}), -1},
      {"max(-5,-7)", maxof({-5, -7}), -5},
      {"inlist(.a,1,.a)", inlist({dota, 1, dota}), 1},
      {"inlist(2,1,3)", inlist({2, 1, 3}), 0},
      {"clip(5,.,3)", fn_clip(5, dot, 3), 3},
      {"clip(5,6,.)", fn_clip(5, 6, dot), 6},
      {"clip(5,.,.)", fn_clip(5, dot, dot), 5},
      {"clip(.a,1,2)", fn_clip(dota, 1, 2), dota},
      {"clip(5,3,1)", fn_clip(5, 3, 1), dot},
      {"inrange(.,1,2)", fn_inrange(dot, 1, 2), 0},
      {"inrange(5,.,.)", fn_inrange(5, dot, dot), 1},
      {"inrange(5,6,.)", fn_inrange(5, 6, dot), 0},
      {"inrange(2,1,2)", fn_inrange(2, 1, 2), 1},
      {"abs(.a)", fn_abs(dota), dot},
      {"abs(-2)", fn_abs(-2), 2},
      {"sign(-0.1)", fn_sign(-0.1), -1},
      {"sign(0)", fn_sign(0), 0},
      {"sign(.b)", fn_sign(missing_value(2)), dot},
      {"log10(1)", fn_log10(1), 0},
      {"log10(0)", fn_log10(0), dot},
      {"log10(.)", fn_log10(dot), dot},
      {"chop(2.0000001,1e-6)", fn_chop(2.0000001, 1e-6), 2},
      {"chop(2.1,1e-6)", fn_chop(2.1, 1e-6), 2.1},
      {"chop(2.5,-1)", fn_chop(2.5, -1), dot},
      {"chop(.a,1)", fn_chop(dota, 1), dota},
      {"autocode(3,4,0,8)", fn_autocode(3, 4, 0, 8), 4},
      {"autocode(9,4,0,8)", fn_autocode(9, 4, 0, 8), 8},
      {"autocode(-1,4,0,8)", fn_autocode(-1, 4, 0, 8), 2},
      {"autocode(3,0,0,8)", fn_autocode(3, 0, 0, 8), dot},
      {"autocode(3,1000,0,8)", fn_autocode(3, 1000, 0, 8), dot},
      {"autocode(3,4,8,0)", fn_autocode(3, 4, 8, 0), dot},
      {"autocode(.a,4,0,8)", fn_autocode(dota, 4, 0, 8), dota},
      {"int(-2.7)", math_trunc(-2.7), -2},
      {"floor(-2.7)", math_floor(-2.7), -3},
      {"ceil(-2.7)", math_ceil(-2.7), -2},
      {"int(.a)", math_trunc(dota), dota},
      {"round(-2.5)", math_round(-2.5, 1), -2},
      {"comb(5,2)", math_comb(5, 2), 10},
      {"comb(5,2.5)", math_comb(5, 2.5), dot},
  };
  // Exact comparison, so .a where plain missing is expected counts as a failure.
  for (auto &c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

TEST(NumFuncs, Log10IsTheRatioOfLogarithms) {
  // ln(1000) / ln(10) can miss 3 by the last bit, hence the tolerance.
  EXPECT_NEAR(fn_log10(1000), 3, 1e-15);
}

TEST(NumFuncs, ReldifFollowsTheVersion) {
  // The setting is global, so it is put back at the end; the checks between are EXPECT, which do
  // not leave the test early and skip that.
  int32_t saved = version;
  version = 1000;
  // At 1000 two equal missing codes differ by 0, while two different codes give missing; at 700
  // below, even equal codes give missing.
  EXPECT_EQ(fn_reldif(dot, dot), 0);
  EXPECT_EQ(fn_reldif(dota, dota), 0);
  EXPECT_EQ(fn_reldif(dot, dota), dot);
  // |3 - 1| / (|1| + 1) = 1, the same under both versions.
  EXPECT_EQ(fn_reldif(3, 1), 1);
  version = 700;
  EXPECT_EQ(fn_reldif(dot, dot), dot);
  EXPECT_EQ(fn_reldif(2, 2), 0);
  EXPECT_EQ(fn_reldif(3, 1), 1);
  version = saved;
}

}  // namespace
