// The GHK simulator of multivariate normal probabilities, _ghk(), with its
// derivatives, and the one-dimensional Halton sequences of ghalton(): both
// advance their quasi-random coordinates by the one Halton step below.
#pragma once
#include <cstdint>

#include "tovi/compiler/vm/builtins.h"

// The first 20 primes: coordinate j (from 0) of a Halton point uses
// ghk_primes[j].
inline constexpr double ghk_primes[20] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29,
                                          31, 37, 41, 43, 47, 53, 59, 61, 67, 71};

// A point of a Halton sequence carried with twice the precision of a
// double (hi + lo, |lo| <= half an ulp of hi): stepping a plain double
// lets rounding drift build up until the step carries the wrong digit
// (base 31 goes wrong at its 961st point).  The two parts drift too, far
// more slowly: over millions of steps in a large base a small point can
// come out an ulp or more from the exact one.
//
// So while den > 0 the point is held exactly as num / den, den = b^K (at
// most HALTON_WHOLE): the step carries its digit in whole numbers and the
// value is their quotient, the exact point rounded once, at a fraction of
// the two-part step's cost.  Past that denominator the two parts take
// over from the exact point.
struct halton_point {
  double hi = 0, lo = 0;
  int64_t num = 0, den = 0;
  int32_t K = 0;
};

// The powers a Halton step in base b reads: 1/b^k and (b + 1)/b^k for
// k = 0 .. HALTON_POWERS - 1, each worked out as the step would work it
// out, so that a point is the same whether read from here or recomputed.
inline constexpr int HALTON_POWERS = 64;
// The largest denominator of the whole-number form: below it the step's
// margin of 100 machine epsilons is under one unit 1/den, so the digit the
// step carries is the one the exact point gives.
inline constexpr int64_t HALTON_WHOLE = (int64_t)1 << 44;
struct halton_base {
  double b = 2;
  halton_point h[HALTON_POWERS], carry[HALTON_POWERS];
  int64_t whole[HALTON_POWERS];  // b^0, b^1, ... up to HALTON_WHOLE
  int32_t wholes = 0;
};
void halton_base_init(halton_base &t, double b);
// The powers of ghk_primes[0 .. 19], made once.
const halton_base *halton_primes();

// The next point of the Halton sequence in base t.b after x: the digit
// carried is the largest power 1/b^k that lies above r = 1 - x - 100
// machine epsilons, and the next point is (b + 1)/b^k + x - 1.  The search
// ends for any b >= 2 (the power shrinks to 0).  Returns the new x.hi.
// halton_carry takes every step but the commonest.
double halton_carry(halton_point &x, const halton_base &t);
inline double halton_next(halton_point &x, const halton_base &t) {
  // The commonest step, in whole numbers: the first digit is below b - 1
  // (den - num > b^(K-1)) and gains 1, the point b^(K-1) / den.
  if (x.K > 0 && x.den - x.num > t.whole[x.K - 1]) {
    x.num += t.whole[x.K - 1];
    x.hi = (double)x.num / (double)x.den;
    return x.hi;
  }
  return halton_carry(x, t);
}

// The radical inverse of the non-negative whole number h in base p, as a
// point that halton_next can continue from.
halton_point radical_inverse(double h, double p);
// The point x (0 <= x < 1) as a start in base t.b, in whole numbers when
// x is a multiple of a power 1/b^K that the form holds.
halton_point halton_start(double x, const halton_base &t);

void tovi_bi__ghk(int argc);
void tovi_bi_ghalton(int argc);

inline constexpr tovi_builtin_reg tovi_ghk_builtins[] = {
    {297, tovi_bi__ghk},
    {322, tovi_bi_ghalton},
};
