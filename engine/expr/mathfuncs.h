// Elementary numeric routines with the system's missing-value rules: roots,
// logarithms, powers, trigonometric and logit functions, the overflow-safe
// hypotenuse, the weight check and compensated-sum step of the summary
// commands, and the legacy uniform generator of the oldest versions.
#pragma once
#include <bit>
#include <cstdint>

// Set when a matrix expression produced missing values (its evaluator then
// returns 504); the matrix language clears it before each statement and
// when it abandons an incomplete one.
extern bool expr_missing_flag;

// Constant pi of the language (_pi).
constexpr double MATH_PI = 3.141592653589793;

// The four primitives.  They do not test for missing arguments: a missing
// value counts as the large number it is stored as; callers test first.
double math_sqrt(double x);           // x < 0: missing
double math_ln(double x);             // x <= 0: missing
double math_exp(double x);            // x > 709: missing; x < -709: 0
double math_pow(double x, double y);  // the ^ operator

// Functions that test their arguments; a missing argument gives ".".
double math_atan(double x);
double math_asin(double x);
double math_acos(double x);
double math_atan2(double y, double x);
double safe_sin(double x);  // missing outside [-1e18, 1e18]
double safe_cos(double x);
double safe_tan(double x);
double math_logit(double x);
double math_invlogit(double x);
double math_cloglog(double x);
double math_invcloglog(double x);
double math_tanh(double x);
double math_atanh(double x);
// sqrt(a^2 + b^2) without overflow; math_pythag does not test for missing
// values.  A pair that has no finite answer (infinite or NaN) gives ".".
double math_hypot(double a, double b);
double math_pythag(double a, double b);
// x, or "." when x is missing, infinite or not a number.
double math_finite_or_missing(double x);

// Error-compensation step of a running sum: after new_sum = old_sum + x,
// adds the part of x lost in that addition to *correction.  The difference
// is taken first against the operand of the larger binary exponent, so that
// it is exact; the exponents are compared as their stored bits, which order
// every finite value as its exponent does (a zero or subnormal operand makes
// the sum exact either way).  Inline: summary passes call it per observation.
inline void accum_add_dev(double *correction, double new_sum, double old_sum, double x) {
  const uint64_t e_old = (std::bit_cast<uint64_t>(old_sum) >> 52) & 0x7FF;
  const uint64_t e_x = (std::bit_cast<uint64_t>(x) >> 52) & 0x7FF;
  *correction += e_old >= e_x ? (old_sum - new_sum) + x : (x - new_sum) + old_sum;
}

// A running sum that keeps the rounding error of every addition beside it;
// value() is the two together.
struct CompensatedSum {
  double sum = 0, correction = 0;
  void add(double x) {
    const double old = sum;
    sum += x;
    accum_add_dev(&correction, sum, old, x);
  }
  double value() const { return sum + correction; }
};

// The rule applied to one observation's weight w of type wtype (the WGT_
// codes of the command's weight specification): -1 when w
// is missing or 0 (the observation is skipped); 402 "negative weights
// encountered" for a negative weight other than an iweight; 401 "may not
// use noninteger frequency weights" for a fractional fweight (both printed
// through the error reporter); else 0.
[[nodiscard]] int weight_check(double w, int wtype);
// The current command's weight (the compiled weight expression of its
// weight specification, under its type) at observation obs, stored in *out,
// then weight_check's answer.  Without a weight it is 1 and the answer 0.
[[nodiscard]] int weight_value(double *out, int32_t obs);

// The generator of versions before 3.2: s = 69069 s mod 2^31, giving s/2^31.
double rng_legacy_uniform();
// The `seed0` setting: 0 becomes 1001, a negative value its absolute value,
// and the value is made odd.
void rng_legacy_seed(int32_t seed);
