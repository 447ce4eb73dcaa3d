// Elementary functions at the edges of their domains, with the missing-value
// rules, the hypotenuse, the compensated-sum step, the weight rule and the
// legacy generator.
#include "engine/expr/mathfuncs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/cells.h"
#include "engine/interp/cmdparse.h"
#include "support/recorder.h"

namespace {

// Missing is an ordinary number here, not a NaN: it equals itself, so EXPECT_EQ can test for it,
// and it lies above the finite results, so EXPECT_LT(x, dot) also shows that x is not missing.
const double dot = sys_missing;
const double dota = missing_value(1);
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(MathFuncs, ResultsWithoutValueAreSystemMissing) {
  // Several rows sit just past a limit whose near side is checked in the next test: exp(709.0001)
  // is missing, exp(709) is not. Others overflow on the way: 1e-300 to the power -2 would be
  // 1e600. In cloglog(1e-300) the difference 1 - 1e-300 rounds to 1, so the inner logarithm is 0
  // and the outer one has no value. The .a and .b rows expect plain missing, so these functions do
  // not pass the extended code through.
  struct {
    const char *what;
    double value;
  } cases[] = {
      {"sqrt(-0.0001)", math_sqrt(-0.0001)},
      {"ln(0)", math_ln(0)},
      {"exp(709.0001)", math_exp(709.0001)},
      {"0^-1", math_pow(0, -1)},
      {"(-8)^(1/3)", math_pow(-8, 1.0 / 3)},
      {"10^400", math_pow(10, 400)},
      {"(-10)^309", math_pow(-10, 309)},
      {"10^-400 of a tiny base", math_pow(1e-300, -2)},
      {"(-1e-320)^-1", math_pow(-1e-320, -1)},
      {"asin(1.0000001)", math_asin(1.0000001)},
      {"acos(-1.5)", math_acos(-1.5)},
      {"asin(.)", math_asin(dot)},
      {"sin(2e18)", safe_sin(2e18)},
      {"cos(-2e18)", safe_cos(-2e18)},
      {"tan(.)", safe_tan(dot)},
      {"logit(0)", math_logit(0)},
      {"logit(1)", math_logit(1)},
      {"logit(.a)", math_logit(dota)},
      {"cloglog(1)", math_cloglog(1)},
      {"cloglog(1e-300)", math_cloglog(1e-300)},
      {"invcloglog(710)", math_invcloglog(710)},
      {"atanh(1)", math_atanh(1)},
      {"atanh(-1)", math_atanh(-1)},
      {"atan(.a)", math_atan(dota)},
      {"atan2(1,.)", math_atan2(1, dot)},
      {"invlogit(.)", math_invlogit(dot)},
      {"tanh(.b)", math_tanh(missing_value(2))},
  };
  for (auto &c : cases) EXPECT_EQ(c.value, dot) << c.what;
}

TEST(MathFuncs, ExactValuesAtTheEdges) {
  // About 8.2e307, close to the top of the double range, and it must still compare below missing.
  EXPECT_LT(math_exp(709), dot);
  // The true value, about 1.2e-308, would fit as a subnormal; past the limit the result is cut to
  // exactly 0.
  EXPECT_EQ(math_exp(-709.0001), 0);
  EXPECT_EQ(math_pow(0, 0), 1);
  // A zero exponent is decided before the base is looked at, so even a missing base gives 1.
  EXPECT_EQ(math_pow(dot, 0), 1);
  EXPECT_EQ(math_pow(0, 3), 0);
  EXPECT_EQ(math_pow(2, 64), 18446744073709551616.0);
  // A product of factors, left to right, not the library's pow.
  EXPECT_EQ(math_pow(1.001, 3), 1.001 * 1.001 * 1.001);
  EXPECT_EQ(math_pow(2, -2), 0.25);
  EXPECT_EQ(math_pow(4, -1), 0.25);
  EXPECT_EQ(math_pow(-2, 3), -8);
  EXPECT_EQ(math_pow(-2, 2), 4);
  // Dividing by the signed power makes the tolerance relative and tests the sign too: an odd
  // exponent must keep the minus, while the even 66 below must drop it.
  EXPECT_NEAR(math_pow(-2, 65) / -std::ldexp(1, 65), 1, 1e-14);
  EXPECT_NEAR(math_pow(-2, 66) / std::ldexp(1, 66), 1, 1e-14);
  EXPECT_NEAR(math_pow(2, 0.5), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(math_asin(-1), -MATH_PI / 2);
  EXPECT_EQ(math_asin(1), MATH_PI / 2);
  EXPECT_EQ(math_acos(1), 0);
  EXPECT_EQ(math_acos(-1), MATH_PI);
  EXPECT_NEAR(math_asin(0.5), MATH_PI / 6, 1e-15);
  EXPECT_NEAR(math_acos(0.5), MATH_PI / 3, 1e-15);
  // The double nearest to pi/2 falls just short of the pole, so the tangent is huge, about 1.6e16,
  // but finite.
  EXPECT_GT(safe_tan(MATH_PI / 2), 1e16);
  EXPECT_LT(safe_tan(MATH_PI / 2), dot);
  // exp(800) has no value, so the function must settle at its limit instead of passing a missing
  // intermediate on. The tanh checks at 800 and -800 ask the same.
  EXPECT_EQ(math_invlogit(800), 1);
  EXPECT_EQ(math_invlogit(-800), 0);
  EXPECT_EQ(math_invlogit(0), 0.5);
  // By hand: ln((1 + 0.5) / (1 - 0.5)) / 2 = ln(3) / 2.
  EXPECT_EQ(math_atanh(0.5), std::log(3.0) / 2);
  EXPECT_EQ(math_tanh(-800), -1);
  EXPECT_EQ(math_tanh(800), 1);
  EXPECT_EQ(math_tanh(0), 0);
  EXPECT_NEAR(math_logit(0.75), std::log(3.0), 1e-15);
  EXPECT_NEAR(math_cloglog(math_invcloglog(0.3)), 0.3, 1e-12);
}

TEST(MathFuncs, Hypotenuse) {
  EXPECT_NEAR(math_hypot(3, 4), 5, 1e-15);
  EXPECT_NEAR(math_hypot(-3, 4), 5, 1e-15);
  // Squaring 1e200 directly would overflow. Dividing the result by 1e200 brings it near 1.41,
  // where the absolute tolerance means something.
  EXPECT_NEAR(math_hypot(1e200, 1e200) / 1e200, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(math_hypot(0, 0), 0);
  EXPECT_EQ(math_hypot(dot, 1), dot);
  EXPECT_EQ(math_hypot(1, nan), dot);
  // Without a finite answer the iteration must still end.
  EXPECT_EQ(math_pythag(inf, inf), dot);
  EXPECT_EQ(math_pythag(nan, 1), dot);
  EXPECT_EQ(math_pythag(1, nan), dot);
  // Infinity, NaN and the extended code .a all end as plain missing; an ordinary number passes
  // unchanged.
  EXPECT_EQ(math_finite_or_missing(inf), dot);
  EXPECT_EQ(math_finite_or_missing(nan), dot);
  EXPECT_EQ(math_finite_or_missing(dota), dot);
  EXPECT_EQ(math_finite_or_missing(-2.5), -2.5);
}

TEST(MathFuncs, CompensatedSumKeepsTheLostPart) {
  double corr = 0;
  // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16 and the whole addend is lost;
  // the correction must come out as exactly 1.
  double old_sum = 1e16, x = 1;
  double new_sum = old_sum + x;
  accum_add_dev(&corr, new_sum, old_sum, x);
  EXPECT_EQ(corr, 1);
  // The other order of exponents: a small sum and a large addend.
  corr = 0;
  accum_add_dev(&corr, 1 + 1e16, 1, 1e16);
  EXPECT_EQ(corr, 1);
}

// Running sums whose plain total is wrong; the compensated one is exact.
TEST(MathFuncs, CompensatedSumOfTerms) {
  // Adding this to 1 leaves 1 unchanged, so the expected total can only come from the correction,
  // with no bit of it lost.
  const double tiny = 0x1p-1070;  // subnormal
  const struct {
    // In the third row each 1 is half the spacing above 2^53 and rounds away, so the plain total
    // is 0 where 2 is wanted.
    std::vector<double> terms;
    double want;
  } cases[] = {
      {{1e16, 1, -1e16}, 1},
      {{1, 1e16, -1e16}, 1},
      {{0x1p53, 1, 1, -0x1p53}, 2},      // equal exponents, the second smaller
      {{0, 1e-300, 1e300, -1e300}, 1e-300},
      {{tiny, 1, -1}, tiny},
      {{-0.0, 0.0}, 0},
  };
  for (const auto &c : cases) {
    CompensatedSum s;
    for (double t : c.terms) s.add(t);
    EXPECT_EQ(s.value(), c.want) << c.terms.size();
  }
}

TEST(MathFuncs, WeightRule) {
  // Records what the checks print. It is cleared after each refusal so that a message cannot
  // satisfy a later search.
  OutputRecorder rec;
  EXPECT_EQ(weight_check(2.5, WGT_FW), 401);
  EXPECT_NE(rec.literal().find("may not use noninteger frequency weights"), std::string::npos);
  rec.clear();
  EXPECT_EQ(weight_check(-3, WGT_AW), 402);
  EXPECT_NE(rec.literal().find("negative weights encountered"), std::string::npos);
  rec.clear();
  // The sign is refused for WGT_AW but accepted for WGT_IW, and the fraction refused for WGT_FW is
  // accepted for WGT_AW.
  EXPECT_EQ(weight_check(-3, WGT_IW), 0);
  EXPECT_EQ(weight_check(2.5, WGT_AW), 0);
  EXPECT_EQ(weight_check(3, WGT_FW), 0);
  // Zero and missing weights give -1 for each type, distinct from both 0 for a usable weight and
  // the positive error codes.
  for (int type : {WGT_AW, WGT_FW, WGT_PW, WGT_IW}) {
    EXPECT_EQ(weight_check(0, type), -1);
    EXPECT_EQ(weight_check(dot, type), -1);
    EXPECT_EQ(weight_check(dota, type), -1);
  }
  // Nothing was printed since the last clear, so the accepted weights and the -1 results are
  // silent.
  EXPECT_EQ(rec.literal(), "");
}

TEST(MathFuncs, LegacyGenerator) {
  rng_legacy_seed(0);  // 0 means the start-up seed 1001
  // Multiplying by 2^31 recovers the integer state exactly: 69069 * 1001 = 69138069, still below
  // the modulus.
  EXPECT_EQ(rng_legacy_uniform() * 2147483648.0, 69138069);
  // The sign is dropped, so -1001 starts the same sequence as 1001.
  rng_legacy_seed(-1001);
  EXPECT_EQ(rng_legacy_uniform() * 2147483648.0, 69138069);
  rng_legacy_seed(1000);  // made odd
  EXPECT_EQ(rng_legacy_uniform() * 2147483648.0, 69138069);
  // The sequence is 69069 s mod 2^31, strictly inside (0, 1).
  uint64_t s = 1001;
  // The draw above has moved the state on, so the generator must be seeded again to start level
  // with s.
  rng_legacy_seed(1001);
  for (int i = 0; i < 1000; ++i) {
    // s stays below 2^31 and the factor below 2^17, so the product fits easily in 64 bits.
    s = (69069 * s) % 2147483648u;
    double u = rng_legacy_uniform();
    ASSERT_EQ(u * 2147483648.0, (double)s);
    // An odd state times an odd factor stays odd modulo 2^31, so it cannot reach 0; this is why
    // even seeds are made odd.
    ASSERT_GT(u, 0);
    ASSERT_LT(u, 1);
  }
  // This seed has no positive counterpart in 32 bits, so dropping its sign is a case of its own;
  // only the open interval is checked.
  rng_legacy_seed(INT32_MIN);
  double u = rng_legacy_uniform();
  EXPECT_GT(u, 0);
  EXPECT_LT(u, 1);
}

}  // namespace
