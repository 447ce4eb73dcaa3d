// The distribution and special functions against 40-digit reference values
// (tests/expr/distref.csv, written by scripts/distref.py), each evaluated as
// the language calls it; and the routines that no function reaches alone:
// the incomplete beta and gamma ratios, the gamma function, the polynomial
// helpers, Break during a search and non-finite arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "engine/estim/polyeval.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/specfun.h"
#include "tests/expr/expr_fixture.h"
#include "w/console.h"

namespace {

// A row's tol bounds either |v - want| / |want| or |v - want|, as relative says. In the file the
// arguments in args are separated by blanks, since the comma already ends a field.
struct RefRow {
  std::string name, args;
  double want, tol;
  bool relative;
};

// Returns no rows when the source directory is not set in the environment or the file cannot be
// opened. The caller's check on the number of rows turns that into a failure instead of a test
// that passes over nothing.
std::vector<RefRow> read_reference() {
  const char *src = getenv("NUVRA_TEST_SRC");
  std::vector<RefRow> rows;
  if (!src) return rows;
  std::ifstream in(std::string(src) + "/tests/expr/distref.csv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    RefRow r;
    std::string want, tol, kind;
    std::getline(ss, r.name, ',');
    std::getline(ss, r.args, ',');
    std::getline(ss, want, ',');
    std::getline(ss, tol, ',');
    std::getline(ss, kind, ',');
    // std::stod throws on text that is not a number, so a damaged row stops the test with an
    // exception and is not skipped.
    r.want = std::stod(want);
    r.tol = std::stod(tol);
    r.relative = kind == "rel";
    // Makes the field an argument list for the expression compiler: "2 3 0.4" becomes "2,3,0.4",
    // which the test wraps as name(2,3,0.4).
    for (char &c : r.args)
      if (c == ' ') c = ',';
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

using DistRef = ExprTest;

TEST_F(DistRef, EveryReferenceValueIsMetWithinItsTolerance) {
  const std::vector<RefRow> rows = read_reference();
  // An assertion, not an expectation, because the loop below would succeed silently on an empty
  // list.
  ASSERT_GT(rows.size(), 250u);
  for (const RefRow &r : rows) {
    const std::string text = r.name + "(" + r.args + ")";
    std::string got;
    if (r.name == "bratio" || r.name == "bratio1") {
      // The ratio itself, for parameters the language's functions refuse.
      double a, b, x, w, w1;
      int32_t ierr;
      ASSERT_EQ(sscanf(r.args.c_str(), "%lf,%lf,%lf", &a, &b, &x), 3) << text;
      bratio(a, b, x, 1 - x, &w, &w1, &ierr);
      ASSERT_EQ(ierr, 0) << text;
      // number() writes 17 significant digits, enough to bring back the same double through
      // std::stod, so the detour through text adds no error to the comparison.
      got = number(r.name == "bratio" ? w : w1);
    } else {
      got = value(text);
    }
    // value() answers "rc N" when the text does not compile. Such a row ends the whole test,
    // whereas text that is not a number is recorded below and the loop goes on with the next row.
    ASSERT_NE(got.substr(0, 2), "rc") << text;
    ASSERT_NE(got, ".") << text;
    double v;
    try {
      v = std::stod(got);
    } catch (...) {
      ADD_FAILURE() << text << " gave " << got;
      continue;
    }
    // A reference value of 0 must be given an absolute tolerance: dividing by it yields infinity
    // or NaN, and either one fails the comparison.
    const double err = r.relative ? std::fabs(v - r.want) / std::fabs(r.want) : std::fabs(v - r.want);
    EXPECT_LE(err, r.tol) << text << " = " << got << ", reference " << r.want;
  }
}

// There is one row for each code from 1 to 7. A code is the first check that fails, so a = b = 0
// gives 2. With x = 0.3 and y = 0.7000001 the sum misses 1 by 1e-7, which is code 5. Code 6 is x =
// a = 0 and code 7 is y = b = 0.
TEST(BetaRatio, ErrorCodesInOrderWithBothResultsZero) {
  struct Case {
    double a, b, x, y;
    int32_t ierr;
  } cases[] = {
      {-1, 2, 0.5, 0.5, 1}, {2, -1, 0.5, 0.5, 1}, {0, 0, 0.5, 0.5, 2}, {2, 3, -0.1, 1.1, 3},
      {2, 3, 0.5, 1.5, 4},  {2, 3, 0.3, 0.7000001, 5}, {0, 3, 0, 1, 6}, {2, 0, 1, 0, 7},
  };
  for (const Case &c : cases) {
    // Both results start at 9 so that the zeros checked below must have been stored by the call.
    double w = 9, w1 = 9;
    int32_t ierr = -1;
    bratio(c.a, c.b, c.x, c.y, &w, &w1, &ierr);
    EXPECT_EQ(ierr, c.ierr) << c.a << " " << c.b << " " << c.x;
    EXPECT_EQ(w, 0);
    EXPECT_EQ(w1, 0);
  }
}

TEST(BetaRatio, KnownValuesAndLimits) {
  double w, w1;
  int32_t ierr;
  // With a = b = 1 the distribution is uniform, so the ratio is x itself and its complement is 1 -
  // x.
  for (double x : {0.0001, 0.3, 0.5, 0.97}) {
    bratio(1, 1, x, 1 - x, &w, &w1, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(w, x, 1e-16);
    EXPECT_NEAR(w1, 1 - x, 1e-16);
  }
  bratio(2, 3, 0.3, 0.7 + std::ldexp(1.0, -52), &w, &w1, &ierr);  // off by 2^-52: accepted
  EXPECT_EQ(ierr, 0);
  // For parameters this small the ratio is b / (a + b) at any x well inside the interval: 3e-19 /
  // 4e-19 = 0.75, and the complement is 0.25.
  bratio(1e-19, 3e-19, 0.4, 0.6, &w, &w1, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(w, 0.75);
  EXPECT_DOUBLE_EQ(w1, 0.25);
  // The fifth argument is a - (a + b)x, here 50 - 49.5 = 0.5, and has to match the a, b and x
  // passed before it.
  EXPECT_NEAR(bfrac(50, 60, 0.45, 0.55, 50 - 110 * 0.45, 1e-15 * 15), 0.4642352914306035, 1e-14);
  // Equal parameters with a third argument of 0 put x at the centre, where symmetry makes the
  // ratio one half.
  EXPECT_NEAR(basym(2000, 2000, 0, 1e-15 * 100), 0.5, 1e-14);
  bratio(2, 3, 0, 1, &w, &w1, &ierr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(w1, 1);
  bratio(0, 3, 0.5, 0.5, &w, &w1, &ierr);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(w1, 0);
}

TEST(GammaRatio, ErrorsAndKnownValues) {
  double p = 9, q = 9;
  gratio(0, 2, &p, &q, 0);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(q, 0);
  gratio(3, 0, &p, &q, 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(q, 1);
  // q gets a value that no call here would produce, so the check after the two error calls can
  // tell that neither wrote to it. An error is reported through p = 2, which no probability can
  // equal.
  q = 7;
  gratio(0, 0, &p, &q, 0);
  EXPECT_EQ(p, 2);
  gratio(-1, 1, &p, &q, 0);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(q, 7);  // untouched
  // P(1/2, x) equals erf(sqrt(x)), which gives an independent value from the standard library.
  for (double x : {0.2, 0.3, 2.0}) {
    gratio(0.5, x, &p, &q, 0);
    EXPECT_NEAR(p, std::erf(std::sqrt(x)), 1e-15) << x;
  }
  gratio(1e6, 1e6, &p, &q, 0);
  EXPECT_NEAR(p, 0.5001329807608726, 1e-14);
  // The shorter accuracies stay within their digits.
  gratio(15, 14, &p, &q, 1);
  double exact, qe;
  // The last argument sets the accuracy: 0 gives the full value, against which the result for 1
  // must agree to 1e-6 and the one for 7 to 1e-3.
  gratio(15, 14, &exact, &qe, 0);
  EXPECT_NEAR(p, exact, 1e-6);
  gratio(12, 11, &p, &q, 7);
  gratio(12, 11, &exact, &qe, 0);
  EXPECT_NEAR(p, exact, 1e-3);
}

// The gamma function has no zeros, so a return of 0 can stand for a pole (0 and -3) or an overflow
// (1000). math_gamma, tested further down, returns missing at a pole instead.
TEST(GammaFunction, ValuesAndPoles) {
  EXPECT_NEAR(gamma_fn(5), 24, 1e-12);
  EXPECT_NEAR(gamma_fn(0.5), std::sqrt(MATH_PI), 1e-14);
  EXPECT_NEAR(gamma_fn(-1.5), 4 * std::sqrt(MATH_PI) / 3, 1e-13);
  // 19! is about 1.2e17, so the tolerance is scaled by the value; a fixed 1e-13 would be far below
  // the spacing of doubles there.
  EXPECT_NEAR(gamma_fn(20), 121645100408832000.0, 121645100408832000.0 * 1e-13);
  EXPECT_EQ(gamma_fn(0), 0);
  EXPECT_EQ(gamma_fn(-3), 0);
  EXPECT_EQ(gamma_fn(1000), 0);
}

TEST(PolyEval, HornerBothForms) {
  // Coefficients run from the highest power down. Both arrays stand for x^2 - 1, which is 3 at x =
  // 2; the monic form leaves out the leading 1 and so has one entry fewer for the same degree.
  const double full[] = {1, 0, -1}, monic[] = {0, -1};
  EXPECT_EQ(poly_eval(2, full, 2), 3);
  EXPECT_EQ(poly_eval_monic(2, monic, 2), 3);
}

// A Break pending makes a search return "." at its first poll.
TEST(DistSearch, BreakEndsTheSearch) {
  // The flag is global. The checks are expectations, which do not leave the function, so the reset
  // below is reached even when one fails.
  break_pending = 1;
  EXPECT_EQ(fn_invFtail(3, 10, 0.3), sys_missing);
  EXPECT_EQ(fn_invgammap(3, 0.3), sys_missing);
  EXPECT_EQ(fn_invibeta(2, 3, 0.3), sys_missing);
  break_pending = 0;
  EXPECT_NE(fn_invibeta(2, 3, 0.3), sys_missing);
}

// NaN and infinities in any argument come back at once as "." or a
// boundary constant, never a non-finite value.
TEST(DistSearch, NonFiniteArgumentsReturnPromptly) {
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  auto finite_or_missing = [](double v) { return std::isfinite(v) || v == sys_missing; };
  for (double o : odd) {
    for (int pos = 0; pos < 3; pos++) {
      // One argument at a time is replaced while the others keep ordinary values. A routine that
      // does not take the replaced position is simply called with ordinary arguments in that
      // round.
      double a[3] = {2, 3, 0.4};
      a[pos] = o;
      const double vals[] = {
          fn_ibeta(a[0], a[1], a[2]),     fn_ibetatail(a[0], a[1], a[2]),
          fn_F(a[0], a[1], a[2]),         fn_Ftail(a[0], a[1], a[2]),
          fn_Binomial(a[0], a[1], a[2]),  fn_binomial(a[0], a[1], a[2]),
          fn_betaden(a[0], a[1], a[2]),   fn_Fden(a[0], a[1], a[2]),
          fn_invibeta(a[0], a[1], a[2]),  fn_invibetatail(a[0], a[1], a[2]),
          fn_invF(a[0], a[1], a[2]),      fn_invFtail(a[0], a[1], a[2]),
          fn_invbinomial(a[0], a[1], a[2]), fn_invbinomialtail(a[0], a[1], a[2]),
          fn_invbinomial_pre10(a[0], a[1], a[2]), fn_normalden_ms(a[0], a[1], a[2]),
          fn_lnnormalden_ms(a[0], a[1], a[2]), fn_gammap(a[0], a[1]),
          fn_gammaptail(a[0], a[1]),      fn_chi2(a[0], a[1]),
          fn_chi2tail(a[0], a[1]),        fn_invgammap(a[0], a[2]),
          fn_invgammaptail(a[0], a[2]),   fn_invchi2(a[0], a[2]),
          fn_invchi2tail(a[0], a[2]),     fn_ttail(a[0], a[1]),
          fn_tprob(a[0], a[1]),           fn_tden(a[0], a[1]),
          fn_invttail(a[2], a[1]),        fn_invt(a[2], a[1]),
          fn_gammaden(a[0], a[1], 0, a[2]), fn_normal(a[pos]),
          fn_lnnormal(a[pos]),            fn_invnormal(a[pos]),
          fn_lngamma(a[pos]),             fn_digamma(a[pos]),
          fn_trigamma(a[pos]),            math_lnfactorial(a[pos]),
      };
      // The index in a failure message counts from 0 through the list above, so routine 4 is
      // fn_Binomial.
      for (size_t i = 0; i < sizeof vals / sizeof vals[0]; i++)
        EXPECT_TRUE(finite_or_missing(vals[i])) << "routine " << i << " argument " << pos << " " << o;
    }
  }
}

// The two kernels of the differentiated incomplete gamma integral agree
// where both apply: on P to 1e-14, on dP/da to 1e-11, and on d2P/da2 to
// what trigamma allows (its nine stored terms leave 2e-11 at 1.5, which the
// kernels weigh differently).
TEST(GammaDerivKernels, SeriesAndFractionAgree) {
  for (double x : {2.0, 3.0}) {
    const double a = 1.5, lg = fn_lngamma(a);
    // Selector 5 asks for the integral itself, and there the series gives P while the fraction
    // gives 1 - P. For the derivatives, selectors 3 and 4, both already carry the sign of P and
    // are compared directly.
    const double ps = gam_series_deriv(a, x, lg, 5), qc = gam_cf_deriv(a, x, lg, 5);
    EXPECT_NEAR(ps, 1 - qc, 1e-14) << x;
    EXPECT_NEAR(gam_series_deriv(a, x, lg, 3), gam_cf_deriv(a, x, lg, 3), 1e-11) << x;
    EXPECT_NEAR(gam_series_deriv(a, x, lg, 4), gam_cf_deriv(a, x, lg, 4), 3e-11) << x;
  }
}

// The sign alternates between neighbouring negative integers: negative at -0.5, positive at -1.5.
TEST(MathGamma, SignFollowsTheGammaFunction) {
  EXPECT_NEAR(math_gamma(-0.5), -2 * std::sqrt(MATH_PI), 1e-14);
  EXPECT_NEAR(math_gamma(-1.5), 4 * std::sqrt(MATH_PI) / 3, 1e-14);
  EXPECT_NEAR(math_gamma(5), 24, 1e-12);
  EXPECT_EQ(math_gamma(-2), sys_missing);
}

// Large orders overflow the recurrences: missing, never inf or NaN.
TEST(BesselPolynomials, OverflowGivesMissing) {
  EXPECT_EQ(fn_lnbk(1, 200), sys_missing);
  EXPECT_EQ(fn_dibk(1, 200), sys_missing);
  EXPECT_EQ(fn_tribk(1, 200), sys_missing);
}

// With Break pending the searches and sums return "." at their poll; the
// kernels of the differentiated integral only pump messages.
TEST(DistSearch, BreakEndsTheNoncentralSearchesAndSums) {
  break_pending = 1;
  EXPECT_EQ(fn_invgammap_old(3, 0.3), sys_missing);
  EXPECT_EQ(fn_invibeta_old(2, 3, 0.3), sys_missing);
  EXPECT_EQ(fn_invnchi2(3, 2, 0.5), sys_missing);
  EXPECT_EQ(fn_invnchi2_old(3, 2, 0.5), sys_missing);
  EXPECT_EQ(fn_npnchi2_old(3, 2, 0.3), sys_missing);
  EXPECT_EQ(fn_invnibeta(2, 3, 4, 0.3), sys_missing);
  EXPECT_EQ(fn_invnFtail_old(3, 10, 5, 0.3), sys_missing);
  EXPECT_EQ(fn_E1overkBin(10, 5, 3), sys_missing);
  EXPECT_EQ(fn_E1overkHyp(10, 5, 3), sys_missing);
  // These two must still return a number although Break is pending, unlike the calls above.
  EXPECT_NE(fn_gammap_old(1.5, 2), sys_missing);
  EXPECT_NE(fn_dgammapda(1.5, 3), sys_missing);
  break_pending = 0;
  // The same call gave missing above, so the flag and not the arguments was the cause.
  EXPECT_NE(fn_invnchi2(3, 2, 0.5), sys_missing);
}
