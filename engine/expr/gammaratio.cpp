// The incomplete gamma function ratios P(a, x) and Q(a, x) at a requested
// accuracy (the method of ACM TOMS 654: Taylor series, finite sums, a
// continued fraction, an asymptotic expansion and Temme's uniform
// expansions), with the gamma function and rlog that it adds to the support
// routines of the incomplete beta ratio.
#include <cmath>

#include "engine/expr/specfun.h"
#include "engine/expr/specfun_internal.h"

// Splits the range of a and x into regions, computes one of the two ratios in each and takes the
// other as 1 minus it. gratio settles bad arguments first; a = 0.5, small a with small x, the
// finite sums and Temme's expansions finish on their own, while the remaining regions form r = x^a
// e^-x / gamma(a) and scale a series or the continued fraction by it. rlog supplies the exponent
// for large a without cancellation near x = a. Failure travels in the results: gamma_fn gives 0
// and gratio stores 2 in *ans, after which *qans must not be used.
double gamma_fn(double a) {
  static constexpr double pi = 3.1415926535898, d = 0.41893853320467274178;
  static constexpr double p[7] = {5.39637273585445e-4, 0.00261939260042690, 0.0204493667594920,
                                  0.0730981088720487,  0.279648642639792,   0.553413866010467,
                                  1.0};
  static constexpr double q[7] = {-8.32979206704073e-4, 0.00470059485860584, 0.0225211131035340,
                                  -0.170458969313360,   -0.0567902761974940, 1.13062953091122,
                                  1.0};
  static constexpr double r1 = 8.20756370353826e-4, r2 = -5.95156336428591e-4,
                          r3 = 7.93650663183693e-4, r4 = -0.00277777777770481,
                          r5 = 0.0833333333333333;
  if (std::isnan(a)) return 0;
  double x = a;
  // The recurrence moves the work to gamma(1 + x) with x between 0 and 1. For a = 3.5, t becomes
  // 2.5 * 1.5 = 3.75, x ends at 0.5, and the result is 3.75 * 0.8862 = 3.3234.
  if (std::fabs(a) < 15) {
    double t = 1;
    int32_t m = sf_trunc(a) - 1;
    if (m >= 0) {
      for (int32_t j = 1; j <= m; j++) {
        x -= 1;
        t = x * t;
      }
      x -= 1;
    } else {
      t = a;
      // Zero and negative a step upward and divide by the product. For a = -1.5, m becomes 1, t is
      // -1.5 * -0.5 * 0.5 = 0.375, and 0.8862 / 0.375 = 2.363. A product of 0 means that a is a
      // pole.
      if (a <= 0) {
        m = -m - 1;
        for (int32_t j = 1; j <= m; j++) {
          x += 1;
          t = x * t;
        }
        x = (x + 0.5) + 0.5;
        t = x * t;
        if (t == 0) return 0;
      }
      // 1/t would overflow.
      if (std::fabs(t) < 1e-30) {
        if (std::fabs(t) * spmpar(3) <= 1.0001) return 0;
        // Such a small t comes from a next to 0, where gamma(1 + x) is 1 to working precision, so
        // 1 / t is already the whole result.
        return 1 / t;
      }
    }
    double top = p[0], bot = q[0];
    for (int i = 1; i < 7; i++) {
      top = p[i] + x * top;
      bot = q[i] + x * bot;
    }
    const double g = top / bot;
    return a < 1 ? g / t : g * t;
  }
  if (std::fabs(a) >= 1000) return 0;
  double s = 0;
  if (a <= 0) {
    x = -a;
    const int32_t n = sf_trunc(x);
    double t = x - n;
    // The sine is the same for t and 1 - t, but near t = 1 the smaller argument keeps more digits.
    if (t > 0.9) t = 1 - t;
    s = std::sin(pi * t) / pi;
    // The sign follows the parity of n, since gamma changes sign at each pole: for a = -15.5, n is
    // 15 and the result is positive. At a pole s is 0.
    if (n % 2 == 0) s = -s;
    if (s == 0) return 0;
  }
  const double t = 1 / (x * x);
  double g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
  const double lnx = std::log(x);
  // Stirling's logarithm regrouped: d is (ln(2 pi) - 1) / 2, which lets x - 0.5 multiply ln x - 1
  // in one product.
  g = (d + g) + (x - 0.5) * (lnx - 1);
  // Tested before exp so that overflow becomes the 0 that marks failure. For negative a the
  // exponential is a divisor, so there the 0 stands for an underflow.
  if (g > exparg(0) * 0.99999) return 0;
  const double e = std::exp(g);
  return a < 0 ? 1 / (e * s) / x : e;
}

// Computes x - 1 - ln x. Near x = 1 the direct formula would cancel nearly all its digits, so x is
// written as a fixed point times 1 + u and u - ln(1 + u) comes from a rational approximation.
double rlog(double x) {
  static constexpr double a = 0.0566749439387324, b = 0.0456512608815524,
                          p0 = 0.333333333333333, p1 = -0.224696413112536,
                          p2 = 0.00620886815375787, q1 = -1.27408923933623,
                          q2 = 0.354508718369557;
  if (x < 0.61 || x > 1.57) return ((x - 0.5) - 0.5) - std::log(x);
  double u, w1;
  if (x < 0.82) {
    // With x = 0.7 (1 + u) the value splits into a, which is rlog(0.7), minus 0.3 u, plus u - ln(1
    // + u).
    u = (x - 0.7) / 0.7;
    w1 = a - u * 0.3;
  } else if (x > 1.18) {
    // The same split around 4/3, where b is rlog(4/3) and the linear part is u / 3.
    u = x * 0.75 - 1;
    w1 = b + u / 3;
  } else {
    u = (x - 0.5) - 0.5;
    w1 = 0;
  }
  // ln(1 + u) equals 2 artanh(r), whose series in r has the even powers of r in w. Factoring out 2
  // r^2 removes the leading terms that would cancel.
  const double r = u / (u + 2), t = r * r;
  const double w = ((p2 * t + p1) * t + p0) / ((q2 * t + q1) * t + 1);
  return t * 2 * (1 / (1 - r) - r * w) + w1;
}

namespace {

// The coefficients of Temme's expansions.
constexpr double d0[13] = {0.0833333333333333,   -0.0148148148148148,  0.00115740740740741,
                           3.52733686067019e-4,  -1.78755144032922e-4, 3.91926317852244e-5,
                           -2.18544851067999e-6, -1.85406221071516e-6, 8.29671134095309e-7,
                           -1.76659527368261e-7, 6.70785354340150e-9,  1.02618097842403e-8,
                           -4.38203601845335e-9};
constexpr double d10 = -0.00185185185185185;
constexpr double d1[12] = {-0.00347222222222222, 0.00264550264550265,  -9.90226337448560e-4,
                           2.05761316872428e-4,  -4.01877572016461e-7, -1.80985503344900e-5,
                           7.64916091608111e-6,  -1.61209008945634e-6, 4.64712780280743e-9,
                           1.37863344691572e-7,  -5.75254560351770e-8, 1.19516285997781e-8};
constexpr double d20 = 0.00413359788359788;
constexpr double d2[10] = {-0.00268132716049383, 7.71604938271605e-4, 2.00938786008230e-6,
                           -1.07366532263652e-4, 5.29234488291201e-5, -1.27606351886187e-5,
                           3.42357873409614e-8,  1.37219573090629e-6, -6.29899213838006e-7,
                           1.42806142060642e-7};
constexpr double d30 = 6.49434156378601e-4;
constexpr double d3[8] = {2.29472093621399e-4,  -4.69189494395256e-4, 2.67720632062839e-4,
                          -7.56180167188398e-5, -2.39650511386730e-7, 1.10826541153473e-5,
                          -5.67495282699160e-6, 1.42309007324359e-6};
constexpr double d40 = -8.61888290916712e-4;
constexpr double d4[6] = {7.84039221720067e-4,  -2.99072480303190e-4, -1.46384525788434e-6,
                          6.64149821546512e-5,  -3.96836504717943e-5, 1.13757269706784e-5};
constexpr double d50 = -3.36798553366358e-4;
constexpr double d5[4] = {-6.97281375836586e-5, 2.77275324495939e-4, -1.99325705161888e-4,
                          6.79778047793721e-5};
constexpr double d60 = 5.31307936463992e-4;
constexpr double d6[2] = {-5.92166437353694e-4, 2.70878209671804e-4};
constexpr double d70 = 3.44367606892378e-4;

constexpr double third = 0.333333333333333, rt2pin = 0.398942280401433,
                 rtpi = 1.77245385090552, alog10 = 2.30258509299405;

// The polynomial of degree n in z with the coefficients c[0] (constant
// term's neighbour) ... c[n - 1] times z, plus the constant c0.
double temme_poly(const double *c, int n, double z, double c0) {
  double v = c[n - 1];
  for (int i = n - 2; i >= 0; i--) v = v * z + c[i];
  return v * z + c0;
}

// Horner's rule in u = 1 / a over the coefficients already evaluated in z; d70 enters as a
// constant, its z terms being dropped.
double temme_sum(double u, double c0, double c1, double c2, double c3, double c4, double c5,
                 double c6) {
  return ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
}

// General takes l = x / a at some distance from 1; AtOne takes l so close to 1 that y is tiny and
// short expansions replace exp and erfc1.
enum class Temme { General, AtOne };

// Both Temme expansions; false for an indeterminate result.
bool temme(Temme kind, double a, double l, double s, double y, double z, double e, int iop,
           double *ans, double *qans) {
  const double rta = std::sqrt(a);
  double c, w;
  if (kind == Temme::General) {
    // For huge a, rounding in l decides the result when l is within 2e of 1, so no digit could be
    // trusted and the caller reports failure.
    if (std::fabs(s) <= e * 2 && a * e * e > 0.00328) return false;
    c = std::exp(-y);
    // w carries the factor e^y, so that c * w is erfc(sqrt(y)) / 2, the leading term of the
    // smaller tail.
    w = erfc1(1, std::sqrt(y)) * 0.5;
  } else {
    if (a * e * e > 0.00328) return false;
    c = 0.5 + (0.5 - y);
    // First terms of the erfc series, divided by c because the end of the function multiplies by c
    // again.
    w = (0.5 - std::sqrt(y) * (0.5 + (0.5 - y / 3)) / rtpi) / c;
  }
  const double u = 1 / a;
  // z turns from l - 1 - ln l into the signed variable of the expansion: the square root of twice
  // that value, negative when x is below a. The sign must be set before the polynomials, which
  // have odd powers.
  z = std::sqrt(z + z);
  if (l < 1) z = -z;
  double t;
  // At the highest accuracy the short polynomials also do for General when x is within 0.1 percent
  // of a, as z is then about 0.001 and its high powers vanish.
  const bool at_one = kind == Temme::AtOne || (iop == 1 && std::fabs(s) <= 0.001);
  if (iop == 1 && !at_one) {
    t = temme_sum(u, temme_poly(d0, 13, z, -third), temme_poly(d1, 12, z, d10),
                  temme_poly(d2, 10, z, d20), temme_poly(d3, 8, z, d30), temme_poly(d4, 6, z, d40),
                  temme_poly(d5, 4, z, d50), temme_poly(d6, 2, z, d60));
  } else if (iop == 1) {
    t = temme_sum(u, temme_poly(d0, 7, z, -third), temme_poly(d1, 6, z, d10),
                  temme_poly(d2, 5, z, d20), temme_poly(d3, 4, z, d30), temme_poly(d4, 2, z, d40),
                  temme_poly(d5, 2, z, d50), temme_poly(d6, 1, z, d60));
  } else if (iop == 2 && kind == Temme::General) {
    const double c0 = temme_poly(d0, 6, z, -third), c1 = temme_poly(d1, 4, z, d10),
                 c2 = d2[0] * z + d20;
    t = (c2 * u + c1) * u + c0;
  } else if (iop == 2) {
    const double c0 = (d0[1] * z + d0[0]) * z - third, c1 = d1[0] * z + d10;
    t = (d20 * u + c1) * u + c0;
  } else if (kind == Temme::General) {
    t = ((d0[2] * z + d0[1]) * z + d0[0]) * z - third;
  } else {
    t = d0[0] * z - third;
  }
  // The tail on the side of x is computed directly, since as 1 minus the other it would lose its
  // digits.
  if (l >= 1) {
    *qans = c * (w + rt2pin * t / rta);
    *ans = 0.5 + (0.5 - *qans);
  } else {
    *ans = c * (w - rt2pin * t / rta);
    *qans = 0.5 + (0.5 - *ans);
  }
  return true;
}

// The stored terms of the two series, added smallest first after the tail.
double add_stored(const double *wk, int n, double sum) {
  // n is the number of the first term that was not stored, so the stored ones are wk[0] to wk[n -
  // 2].
  for (int m = n - 1; m >= 1; m--) sum += wk[m - 1];
  return sum;
}

}  // namespace

void gratio(double a, double x, double *ans, double *qans, int32_t ind) {
  static constexpr double acc0[3] = {5e-15, 5e-7, 5e-4}, big[3] = {20, 14, 10},
                          e00[3] = {0.25e-3, 0.025, 0.14}, x00[3] = {31, 17, 9.7};
  const double e = spmpar(1);
  // The negated test also catches NaN. This return comes before the flag is cleared, so the flag
  // keeps its earlier value, and *qans is not written.
  if (!(a >= 0 && x >= 0) || (a == 0 && x == 0)) return void(*ans = 2);
  specfun_steps_exhausted = false;
  const int iop = ind == 0 ? 1 : ind == 1 ? 2 : 3;
  // The index iop - 1 selects one column of each table: the tolerance, the limits for a and x, and
  // the width of the AtOne zone. A tolerance below the precision e could not be met by the loops.
  const double acc = sf_max(acc0[iop - 1], e), e0 = e00[iop - 1], x0 = x00[iop - 1];
  auto limit = [&]() {
    if (x <= a) *ans = 0, *qans = 1;
    else *ans = 1, *qans = 0;
  };
  double r;
  if (a < 1) {
    // P(0.5, x) is erf(sqrt(x)); the test on x selects the function whose value is not formed by
    // cancellation.
    if (a == 0.5) {
      if (x < 0.25) {
        *ans = erf_fn(std::sqrt(x));
        *qans = 0.5 + (0.5 - *ans);
      } else {
        *qans = erfc1(0, std::sqrt(x));
        *ans = 0.5 + (0.5 - *qans);
      }
      return;
    }
    if (x < 1.1) {
      // Taylor series for P(a, x) / x^a.
      if (!sf_small_a_series(a, x, acc * 3 / (a + 1), ans, qans)) *ans = 2;
      return;
    }
    // u is a x^a e^-x, and the factor gam1(a) + 1 turns it into r without calling gamma_fn for
    // small a. If u is 0, the tail above x is 0 too.
    const double t1 = a * std::log(x) - x, u = a * std::exp(t1);
    if (u == 0) {
      *ans = 1, *qans = 0;
      return;
    }
    r = u * (gam1(a) + 1);
  } else if (a >= big[iop - 1]) {
    const double l = x / a;
    if (l == 0) {
      *ans = 0, *qans = 1;
      return;
    }
    const double s = 0.5 + (0.5 - l), z = rlog(l);
    // The result is then 0 or 1, as e^-700 is far below the tolerance. Too close to l = 1 the side
    // of a on which x lies is not known, hence the failure.
    if (z >= 700 / a) {
      if (std::fabs(s) <= e * 2) return void(*ans = 2);
      return limit();
    }
    const double y = a * z, rta = std::sqrt(a);
    // For a = 100 and ind 0, AtOne covers x within 0.0025 of 100 and General about 60 to 140;
    // beyond that r is formed for the methods below.
    if (std::fabs(s) <= e0 / rta || std::fabs(s) <= 0.4) {
      const Temme kind = std::fabs(s) <= e0 / rta ? Temme::AtOne : Temme::General;
      if (!temme(kind, a, l, s, y, z, e, iop, ans, qans)) *ans = 2;
      return;
    }
    const double t = (1 / a) * (1 / a);
    // Stirling's correction for gamma(a), starting with -1 / (12a), goes into the exponent, so r
    // needs no gamma value that could overflow.
    double t1 = (((t * 0.75 - 1) * t + 3.5) * t - 105) / (a * 1260);
    t1 -= y;
    r = rt2pin * rta * std::exp(t1);
  } else {
    const double twoa = a + a;
    const int32_t m = sf_trunc(twoa);
    if (a <= x && x < x0 && twoa == (double)m) {
      // Finite sums for Q when 2a is an integer.
      const int32_t i = m / 2;
      double sum, t, c;
      int32_t n;
      // Integer a starts from e^-x, half-integer a from erfc(sqrt(x)); each pass adds the next
      // term. For a = 3, x = 4 the sum is e^-4 (1 + 4 + 8) = 0.2381.
      if (a == (double)i) {
        sum = std::exp(-x);
        t = sum;
        n = 1;
        c = 0;
      } else {
        const double rtx = std::sqrt(x);
        sum = erfc1(0, rtx);
        t = std::exp(-x) / (rtpi * rtx);
        n = 0;
        c = -0.5;
      }
      while (n != i) {
        n++;
        c += 1;
        t = x * t / c;
        sum += t;
      }
      *qans = sum;
      *ans = 0.5 + (0.5 - *qans);
      return;
    }
    const double t1 = a * std::log(x) - x;
    r = std::exp(t1) / gamma_fn(a);
  }

  // An underflowed r would wipe out the factor from any series, so the limit on the side of x is
  // returned. This also covers x = 0 for the middle range of a.
  if (r == 0) return limit();
  if (a >= 1 && x <= sf_max(a, alog10)) {
    // Taylor series for P / r.
    double wk[20];
    // Each term is the last one times x / (a + k). For a = 2, x = 1 the terms 1/3, 1/12, 1/60 and
    // so on sum to 0.43656, and r / a * 1.43656 = 0.26424.
    double apn = a + 1, t = x / apn;
    wk[0] = t;
    int n;
    for (n = 2; n <= 20; n++) {
      apn += 1;
      t *= x / apn;
      if (t <= 0.001) break;
      wk[n - 1] = t;
    }
    // Without a break n leaves the loop as 21 with the twentieth term both in t and in wk[19];
    // setting it to 20 keeps add_stored from adding that term twice.
    if (n > 20) n = 20;
    double sum = t;
    const double tol = acc * 0.5;
    int32_t steps = 0;
    do {
      if (++steps > SPECFUN_STEPS_MAX) return void(*ans = 2);
      apn += 1;
      t *= x / apn;
      sum += t;
    } while (t > tol);
    sum = add_stored(wk, n, sum);
    *ans = r / a * (sum + 1);
    *qans = 0.5 + (0.5 - *ans);
    return;
  }
  if (a >= 1 && x >= x0) {
    // Asymptotic expansion for Q.
    double wk[20];
    // The terms are (a - 1) / x, (a - 1)(a - 2) / x^2 and so on. For integer a a factor reaches 0
    // and the sum ends exactly; for a = 1 it is empty and Q is e^-x.
    double amn = a - 1, t = amn / x;
    wk[0] = t;
    int n;
    for (n = 2; n <= 20; n++) {
      amn -= 1;
      t *= amn / x;
      if (std::fabs(t) <= 0.001) break;
      wk[n - 1] = t;
    }
    if (n > 20) n = 20;
    double sum = t;
    int32_t steps = 0;
    while (std::fabs(t) > acc) {
      if (++steps > SPECFUN_STEPS_MAX) return void(*ans = 2);
      amn -= 1;
      t *= amn / x;
      sum += t;
    }
    sum = add_stored(wk, n, sum);
    *qans = r / x * (sum + 1);
    *ans = 0.5 + (0.5 - *qans);
    return;
  }
  // Continued fraction.
  const double an0 = sf_gamma_fraction(a, x, sf_max(e * 5, acc));
  if (an0 < 0) return void(*ans = 2);
  *qans = r * an0;
  *ans = 0.5 + (0.5 - *qans);
}
