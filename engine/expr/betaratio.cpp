// The incomplete beta function ratio I_x(a, b) and its complement to near
// full double precision (the significant-digit method of ACM TOMS 708), with
// the support routines it shares with the incomplete gamma ratio: machine
// constants, logarithms of gamma and beta functions, error functions, and
// the series, continued-fraction and asymptotic kernels.
#include <cmath>

#include "engine/expr/specfun.h"
#include "engine/expr/specfun_internal.h"

// bratio checks its arguments, settles the limiting cases, exchanges (a, x) with (b, y) where that
// helps, and sends the rest to one kernel or a sum of kernels. The kernels build on a shared
// prefactor x^a y^b / B(a, b), which rests on the gamma and beta logarithms and on helpers that
// avoid cancellation near zero. One of the two ratios is computed and the other is its complement.
// Iterations that run out of steps return through sf_no_convergence; bratio clears this flag
// before choosing a kernel and reads it afterwards, so the flag is shared state between calls.
bool specfun_steps_exhausted = false;

// ---- Machine constants and small helpers ---------------------------------------

int32_t ipmpar(int32_t i) {
  static constexpr int32_t table[10] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  // Entries are numbered from 1, and an index outside 1 to 10 gives 0.
  return i >= 1 && i <= 10 ? table[i - 1] : 0;
}

double spmpar(int32_t i) {
  const double b = ipmpar(4);
  const int32_t m = ipmpar(8);
  // With base 2 and 53 digits this is 2^-52, the spacing of doubles just above 1.
  if (i <= 1) return std::pow(b, 1 - m);
  if (i == 2) {
    const int32_t emin = ipmpar(9);
    // The power is taken three steps high and then divided down, reaching 2^-1022, the smallest
    // normal double.
    return std::pow(b, emin + 2) / (b * b * b);
  }
  const int32_t emax = ipmpar(10);
  const double bm1 = b - 1;
  const double z = std::pow(b, m - 1);
  // w is 1 - 2^-53. The remaining power of two is applied in parts because 2^1024 itself would
  // overflow; the product is the largest double.
  const double w = ((z - 1) * b + bm1) / (b * z);
  return w * std::pow(b, emax - 2) * b * b;
}

double exparg(int32_t l) {
  const int32_t b = ipmpar(4);
  const double lnb = b == 2 ? 0.69314718055995 : b == 8 ? 2.0794415416798
                   : b == 16 ? 2.7725887222398 : std::log((double)b);
  // The limits for exp: about 709.78 for l = 0 and about -708.39 otherwise. The factor 0.99999
  // pulls both slightly towards zero as a margin.
  if (l == 0) return ipmpar(10) * lnb * 0.99999;
  return (ipmpar(9) - 1) * lnb * 0.99999;
}

// exp(mu + x) without losing what either part alone would keep.
static double esum(int32_t mu, double x) {
  // The exponents are added first only when they have opposite signs and x is at least as large as
  // mu in size: mu = -5, x = 8 gives exp(3). Otherwise the two exponentials are multiplied.
  if (x > 0) {
    if (mu > 0 || mu + x < 0) return std::exp((double)mu) * std::exp(x);
  } else {
    if (mu < 0 || mu + x > 0) return std::exp((double)mu) * std::exp(x);
  }
  return std::exp(mu + x);
}

double rexp(double x) {
  static constexpr double p1 = 9.14041914819518e-10, p2 = 0.0238082361044469,
                          q1 = -0.499999999085958, q2 = 0.107141568980644,
                          q3 = -0.0119041179760821, q4 = 5.95130811860248e-4;
  // exp(x) - 1 for small x comes from a rational fit with the factor x, since subtracting 1 from
  // exp(x) would cancel the leading digits.
  if (std::fabs(x) <= 0.15)
    return x * (((p2 * x + p1) * x + 1) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1));
  const double w = std::exp(x);
  if (x > 0) return w * (0.5 + (0.5 - 1 / w));
  return (w - 0.5) - 0.5;
}

double alnrel(double a) {
  static constexpr double p1 = -1.29418923021993, p2 = 0.405303492862024,
                          p3 = -0.0178874546012214, q1 = -1.62752256355323,
                          q2 = 0.747811014037616, q3 = -0.0845104217945565;
  if (std::fabs(a) > 0.375) return std::log(1 + a);
  // ln(1 + a) equals 2 atanh(t) with t = a/(a + 2), so a fit in t^2 is enough. For a = 0.25, t is
  // 1/9 and 2t is already 0.2222 against 0.2231.
  const double t = a / (a + 2), t2 = t * t;
  const double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1);
  return t * 2 * w;
}

// Returns x - ln(1 + x), which is close to x^2/2 near zero, where direct subtraction would lose
// its digits.
double rlog1(double x) {
  static constexpr double a = 0.0566749439387324, b = 0.0456512608815524,
                          p0 = 0.333333333333333, p1 = -0.224696413112536,
                          p2 = 0.00620886815375787, q1 = -1.27408923933623,
                          q2 = 0.354508718369557;
  double h, w1;
  if (x < -0.39 || x > 0.57) {
    w1 = x + 0.5 + 0.5;
    return x - std::log(w1);
  }
  if (x < -0.18) {
    // Here 1 + x = 0.7 (1 + h), so the result is h - ln(1 + h) plus w1, where a is -0.3 - ln(0.7).
    h = (x + 0.3) / 0.7;
    w1 = a - h * 0.3;
  } else if (x > 0.18) {
    // Here 1 + x = (4/3)(1 + h), and b is 1/3 - ln(4/3). Both shifts bring h near zero, where the
    // fit below holds.
    h = x * 0.75 - 0.25;
    w1 = b + h / 3;
  } else {
    h = x;
    w1 = 0;
  }
  const double r = h / (h + 2), t = r * r;
  const double w = ((p2 * t + p1) * t + p0) / ((q2 * t + q1) * t + 1);
  return t * 2 * (1 / (1 - r) - r * w) + w1;
}

// ---- Gamma and beta logarithms -----------------------------------------------------

double gam1(double a) {
  static constexpr double p[7] = {0.577215664901533, -0.409078193005776, -0.230975380857675,
                                  0.0597275330452234, 0.0076696818164949, -0.00514889771323592,
                                  5.89597428611429e-4};
  static constexpr double q[5] = {1., 0.427569613095214, 0.158451672430138, 0.0261132021441447,
                                  0.00423244297896961};
  static constexpr double r[9] = {-0.422784335098468, -0.771330383816272, -0.244757765222226,
                                  0.118378989872749, 9.30357293360349e-4, -0.0118290993445146,
                                  0.00223047661158249, 2.66505979058923e-4, -1.32674909766242e-4};
  static constexpr double s1 = 0.273076135303957, s2 = 0.0559398236957378;
  // Computes 1/Gamma(a + 1) - 1 for a from -0.5 to 1.5. For a above 0.5 the fits work on t = a -
  // 1, and the recurrence of Gamma brings in the division by a.
  double t = a;
  const double d = a - 0.5;
  if (d > 0) t = d - 0.5;
  if (t < 0) {
    const double top = (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t +
                         r[2]) * t + r[1]) * t + r[0];
    const double bot = (s2 * t + s1) * t + 1;
    const double w = top / bot;
    if (d > 0) return t * w / a;
    return a * (w + 0.5 + 0.5);
  }
  // t is zero at a = 0 and a = 1, where Gamma(a + 1) is 1 and the result is exactly 0.
  if (t == 0) return 0;
  const double top = (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
  const double bot = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + 1;
  const double w = top / bot;
  if (d > 0) return t / a * (w - 0.5 - 0.5);
  return a * w;
}

double gamln1(double a) {
  static constexpr double p0 = 0.577215664901533, p1 = 0.844203922187225,
                          p2 = -0.168860593646662, p3 = -0.780427615533591,
                          p4 = -0.402055799310489, p5 = -0.0673562214325671,
                          p6 = -0.00271935708322958;
  static constexpr double q1 = 2.88743195473681, q2 = 3.12755088914843, q3 = 1.56875193295039,
                          q4 = 0.361951990101499, q5 = 0.0325038868253937,
                          q6 = 6.67465618796164e-4;
  static constexpr double r0 = 0.422784335098467, r1 = 0.848044614534529, r2 = 0.565221050691933,
                          r3 = 0.156513060486551, r4 = 0.017050248402265,
                          r5 = 4.97958207639485e-4;
  static constexpr double s1 = 1.24313399877507, s2 = 0.548042109832463, s3 = 0.10155218743983,
                          s4 = 0.00713309612391, s5 = 1.16165475989616e-4;
  // Gives ln Gamma(1 + a) for a from -0.2 to 1.25. One fit carries the factor a and the other a -
  // 1, so the zeros at 0 and 1 are exact.
  if (a < 0.6) {
    const double w = ((((((p6 * a + p5) * a + p4) * a + p3) * a + p2) * a + p1) * a + p0) /
                     ((((((q6 * a + q5) * a + q4) * a + q3) * a + q2) * a + q1) * a + 1);
    return -a * w;
  }
  const double x = a - 0.5 - 0.5;
  const double w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
                   (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1);
  return x * w;
}

// The Stirling series coefficients of gamln, algdiv and bcorr.
static constexpr double stirling_c[6] = {0.0833333333333333,   -0.00277777777760991,
                                         7.9365066682539e-4,    -5.9520293135187e-4,
                                         8.37308034031215e-4,   -0.00165322962780713};

// Callers pass t = 1/a^2 and divide the sum by a, which gives the Stirling correction to ln
// Gamma(a).
static double stirling_sum(double t) {
  const double *c = stirling_c;
  return ((((c[5] * t + c[4]) * t + c[3]) * t + c[2]) * t + c[1]) * t + c[0];
}

double gamln(double a) {
  static constexpr double d = 0.418938533204673;
  if (a <= 0.8) return gamln1(a) - std::log(a);
  if (a <= 2.25) return gamln1(a - 0.5 - 0.5);
  if (a < 10) {
    // The recurrence brings a down to the range of gamln1 and collects the factors in w. For a =
    // 5, n is 3, w is 4 * 3 * 2 = 24, and the result is ln 24.
    const int32_t n = sf_trunc(a - 1.25);
    double t = a, w = 1;
    for (int32_t i = 1; i <= n; i++) {
      t -= 1;
      w = t * w;
    }
    return gamln1(t - 1) + std::log(w);
  }
  const double t = 1 / (a * a);
  const double w = stirling_sum(t) / a;
  // d is (ln(2 pi) - 1)/2, which matches writing the main term as (a - 0.5)(ln a - 1).
  return d + w + (a - 0.5) * (std::log(a) - 1);
}

static double gsumln(double a, double b) {
  // ln Gamma(a + b) for a and b both from 1 to 2. Working from a + b - 2 lets each range reach
  // gamln1 with at most two recurrence factors.
  const double x = a + b - 2;
  if (x <= 0.25) return gamln1(x + 1);
  if (x <= 1.25) return gamln1(x) + alnrel(x);
  return gamln1(x - 1) + std::log(x * (x + 1));
}

// The sums s3 ... s11 of powers of x that the corrections share.
static double correction_series(double x, double t) {
  const double *c = stirling_c;
  const double x2 = x * x;
  // Each sum is 1 + x + ... up to the power one below its number, built from the one before: s5 =
  // 1 + x + x^2 s3.
  const double s3 = x + x2 + 1;
  const double s5 = x + x2 * s3 + 1;
  const double s7 = x + x2 * s5 + 1;
  const double s9 = x + x2 * s7 + 1;
  const double s11 = x + x2 * s9 + 1;
  return ((((c[5] * s11 * t + c[4] * s9) * t + c[3] * s7) * t + c[2] * s5) * t + c[1] * s3) * t +
         c[0];
}

static double bcorr(double a0, double b0) {
  // Gives the Stirling corrections of a0 and b0 less that of a0 + b0. Both must be large, at least
  // 8 at the call sites here; ordering them keeps h at or below 1.
  const double a = sf_min(a0, b0), b = sf_max(a0, b0);
  const double h = a / b, c = h / (h + 1), x = 1 / (h + 1);
  double t = 1 / b;
  t = t * t;
  const double w = correction_series(x, t) * (c / b);
  t = 1 / a;
  t = t * t;
  return stirling_sum(t) / a + w;
}

static double algdiv(double a, double b) {
  double h, c, x, d;
  // Gives ln(Gamma(b)/Gamma(a + b)) for b of at least 8. Both arms give c = a/(a + b) and x = b/(a
  // + b), but each divides the smaller parameter by the larger.
  if (a > b) {
    h = b / a;
    c = 1 / (h + 1);
    x = h / (h + 1);
    d = a + (b - 0.5);
  } else {
    h = a / b;
    c = h / (h + 1);
    x = 1 / (h + 1);
    d = b + (a - 0.5);
  }
  double t = 1 / b;
  t = t * t;
  const double w = correction_series(x, t) * (c / b);
  const double u = d * alnrel(a / b);
  const double v = a * (std::log(b) - 1);
  // The smaller of the two large terms is subtracted first, which limits the rounding error.
  if (u > v) return w - v - u;
  return w - u - v;
}

double betaln(double a0, double b0) {
  static constexpr double e = 0.918938533204673;
  double a = sf_min(a0, b0), b = sf_max(a0, b0);
  // With both parameters at 8 or more, the Stirling main terms are combined by hand, so ln B is
  // not a difference of three large log gammas.
  if (a >= 8) {
    const double w = bcorr(a, b);
    const double h = a / b, c = h / (h + 1);
    const double u = -(a - 0.5) * std::log(c);
    const double v = b * alnrel(h);
    if (u > v) return std::log(b) * -0.5 + e + w - v - u;
    return std::log(b) * -0.5 + e + w - u - v;
  }
  if (a < 1) {
    // Below 8 the log gammas are small enough to subtract; from 8 up algdiv forms the difference
    // for b and a + b without cancellation.
    if (b < 8) return gamln(a) + (gamln(b) - gamln(a + b));
    return gamln(a) + algdiv(a, b);
  }
  double w;
  if (a <= 2) {
    if (b <= 2) return gamln(a) + gamln(b) - gsumln(a, b);
    if (b >= 8) return gamln(a) + algdiv(a, b);
    w = 0;
  } else {
    // 2 < a < 8: reduce a below 2.
    const int32_t n = sf_trunc(a - 1);
    // For large b each factor is about a/b. The powers of b are taken out and returned as -n ln b,
    // so w itself does not become tiny.
    if (b > 1000) {
      w = 1;
      for (int32_t i = 1; i <= n; i++) {
        a -= 1;
        w *= a / (a / b + 1);
      }
      return std::log(w) - n * std::log(b) + (gamln(a) + algdiv(a, b));
    }
    w = 1;
    for (int32_t i = 1; i <= n; i++) {
      a -= 1;
      const double h = a / b;
      // a has already been lowered, so this factor is a/(a + b), the step from B(a + 1, b) to B(a,
      // b).
      w *= h / (h + 1);
    }
    w = std::log(w);
    if (b >= 8) return w + gamln(a) + algdiv(a, b);
  }
  // Reduce b below 2.
  const int32_t n = sf_trunc(b - 1);
  double z = 1;
  for (int32_t i = 1; i <= n; i++) {
    b -= 1;
    z *= b / (a + b);
  }
  return w + std::log(z) + (gamln(a) + (gamln(b) - gsumln(a, b)));
}

double psi(double xx) {
  static constexpr double piov4 = 0.785398163397448, dx0 = 1.4616321449683622;
  static constexpr double p1[7] = {0.0089538502298197, 4.77762828042627, 142.441585084029,
                                   1186.45200713425,   3633.51846806499, 4138.10161269013,
                                   1305.60269827897};
  static constexpr double q1[6] = {44.8452573429826, 520.752771467162, 2210.0079924783,
                                   3641.27349079381, 1908.310765963,   6.91091682714533e-6};
  static constexpr double p2[4] = {-2.12940445131011, -7.01677227766759, -4.48616543918019,
                                   -0.648157123766197};
  static constexpr double q2[4] = {32.2703493791143, 89.2920700481861, 54.6117738103215,
                                   7.77788548522962};
  // Beyond this size either the conversion to an integer would overflow or x has no fractional
  // part left to reduce.
  double xmax1 = ipmpar(3);
  const double d2 = 1 / spmpar(1);
  if (xmax1 > d2) xmax1 = d2;
  static constexpr double xsmall = 1e-9;
  double x = xx, aug = 0;
  if (x < 0.5) {
    if (std::fabs(x) <= xsmall) {
      // Zero is a pole of the digamma function; 0 is returned there and at the other arguments
      // that cannot be evaluated.
      if (x == 0) return 0;
      aug = -1 / x;
    } else {
      // Below 0.5 the reflection psi(1 - x) - pi cot(pi x) is used. The cotangent's argument is
      // cut to a fraction of a quarter turn, and the octant nq decides the sign and whether a
      // tangent or a cotangent is taken.
      double w = -x, sgn = piov4;
      if (w <= 0) {
        w = -w;
        sgn = -sgn;
      }
      if (w >= xmax1) return 0;
      int32_t nq = sf_trunc(w);
      w -= (double)nq;
      nq = sf_trunc(w * 4);
      w = (w - (double)nq * 0.25) * 4;
      int32_t n = nq / 2;
      if (n + n != nq) w = 1 - w;
      const double z = piov4 * w;
      int32_t m = n / 2;
      if (m + m != n) sgn = -sgn;
      n = (nq + 1) / 2;
      m = n / 2;
      m += m;
      if (m == n) {
        if (z == 0) return 0;
        aug = sgn * (std::cos(z) / std::sin(z) * 4);
      } else {
        aug = sgn * (std::sin(z) / std::cos(z) * 4);
      }
    }
    x = 1 - x;
  }
  if (x <= 3) {
    double den = x, upper = p1[0] * x;
    for (int i = 1; i <= 5; i++) {
      den = (den + q1[i - 1]) * x;
      upper = (upper + p1[i]) * x;
    }
    den = (upper + p1[6]) / (den + q1[5]);
    // The fit is multiplied by the distance from dx0, the positive zero of psi, so relative
    // accuracy survives close to that zero.
    return den * (x - dx0) + aug;
  }
  if (x < xmax1) {
    const double w = 1 / (x * x);
    double den = w, upper = p2[0] * w;
    for (int i = 1; i <= 3; i++) {
      den = (den + q2[i - 1]) * w;
      upper = (upper + p2[i]) * w;
    }
    // ln x is added below. Past xmax1 this correction is too small to matter and is skipped.
    aug = upper / (den + q2[3]) - 0.5 / x + aug;
  }
  return aug + std::log(x);
}

// ---- Error functions -------------------------------------------------------------

namespace {
constexpr double erf_a[5] = {7.7105849500132e-5, -0.00133733772997339, 0.0323076579225834,
                             0.0479137145607681, 0.128379167095513};
constexpr double erf_b[3] = {0.00301048631703895, 0.0538971687740286, 0.375795757275549};
constexpr double erf_p[8] = {-1.36864857382717e-7, 0.564195517478974, 7.21175825088309,
                             43.1622272220567,     152.98928504694,   339.320816734344,
                             451.918953711873,     300.459261020162};
constexpr double erf_q[8] = {1.,               12.7827273196294, 77.0001529352295,
                             277.585444743988, 638.980264465631, 931.35409485061,
                             790.950925327898, 300.459260956983};
constexpr double erf_r[5] = {2.10144126479064, 26.2370141675169, 21.3688200555087,
                             4.6580782871847,  0.282094791773523};
constexpr double erf_s[4] = {94.153775055546, 187.11481179959, 99.0191814623914,
                             18.0124575948747};
constexpr double rtpi_inv = 0.564189583547756;

double erf_small(double x) {  // |x| <= 0.5: x times the rational part
  const double t = x * x;
  const double top = (((erf_a[0] * t + erf_a[1]) * t + erf_a[2]) * t + erf_a[3]) * t + erf_a[4] + 1;
  const double bot = ((erf_b[0] * t + erf_b[1]) * t + erf_b[2]) * t + 1;
  return x * (top / bot);
}
// Returns exp(x^2) erfc(x) without the exponential, so erfc1 can hand out the scaled value
// directly.
double erf_middle(double ax) {  // 0.5 < |x| <= 4: P/Q
  const double *p = erf_p, *q = erf_q;
  const double top =
      ((((((p[0] * ax + p[1]) * ax + p[2]) * ax + p[3]) * ax + p[4]) * ax + p[5]) * ax + p[6]) * ax +
      p[7];
  const double bot =
      ((((((q[0] * ax + q[1]) * ax + q[2]) * ax + q[3]) * ax + q[4]) * ax + q[5]) * ax + q[6]) * ax +
      q[7];
  return top / bot;
}
double erf_tail(double t) {  // |x| > 4: top/bot of 1/x^2
  const double *r = erf_r, *s = erf_s;
  const double top = (((r[0] * t + r[1]) * t + r[2]) * t + r[3]) * t + r[4];
  const double bot = (((s[0] * t + s[1]) * t + s[2]) * t + s[3]) * t + 1;
  return top / bot;
}
}  // namespace

double erf_fn(double x) {
  const double ax = std::fabs(x);
  if (ax <= 0.5) return erf_small(x);
  if (ax <= 4) {
    const double r = 0.5 - std::exp(-x * x) * erf_middle(ax) + 0.5;
    return x < 0 ? -r : r;
  }
  // From 5.8 on erfc is below half a unit in the last place of 1, so the result is 1 with the sign
  // of x.
  if (ax >= 5.8) return x > 0 ? 1 : -1;
  const double x2 = x * x, t = 1 / x2;
  double r = (rtpi_inv - erf_tail(t) / x2) / ax;
  r = 0.5 - std::exp(-x2) * r + 0.5;
  return x < 0 ? -r : r;
}

// ind = 0 asks for erfc(x), any other value for exp(x^2) erfc(x), which stays of moderate size for
// large positive x where erfc itself underflows.
double erfc1(int32_t ind, double x) {
  const double ax = std::fabs(x);
  double r;
  if (ax <= 0.5) {
    const double t = x * x;
    r = 0.5 - erf_small(x) + 0.5;
    if (ind != 0) r = std::exp(t) * r;
    return r;
  }
  if (ax <= 4) {
    r = erf_middle(ax);
  } else {
    if (x <= -5.6) {
      r = 2;
      if (ind != 0) r = std::exp(x * x) * 2;
      return r;
    }
    // Only the unscaled form can underflow to 0; the test on x > 100 comes first.
    if (ind == 0 && (x > 100 || x * x > -exparg(1))) return 0;
    const double t = 1 / (x * x);
    r = (rtpi_inv - t * erf_tail(t)) / ax;
  }
  if (ind != 0) {
    // r was found for |x|, so a negative x uses erfc(-x) = 2 - erfc(x), here with the scaling
    // applied to the 2 as well.
    if (x < 0) r = std::exp(x * x) * 2 - r;
    return r;
  }
  r = std::exp(-(x * x)) * r;
  if (x < 0) r = 2 - r;
  return r;
}

// ---- The kernels of the incomplete beta ratio ---------------------------------------

// exp(mu) x^a y^b / B(a, b).
static double brcmp1(int32_t mu, double a, double b, double x, double y) {
  static constexpr double cnst = 0.398942280401433;
  const double a0 = sf_min(a, b);
  // For large parameters the powers and the beta function nearly cancel, so everything is measured
  // from the mean x0 = a/(a + b). lambda is a - (a + b) x, written with y when a is the larger.
  if (a0 >= 8) {
    double h, x0, y0, lambda;
    if (a > b) {
      h = b / a;
      x0 = 1 / (h + 1);
      y0 = h / (h + 1);
      lambda = (a + b) * y - b;
    } else {
      h = a / b;
      x0 = h / (h + 1);
      y0 = 1 / (h + 1);
      lambda = a - (a + b) * x;
    }
    double e = -lambda / a;
    // x/x0 is 1 + e, so both arms give e - ln(1 + e). The linear parts of u and v cancel once
    // weighted by a and b.
    const double u = std::fabs(e) > 0.6 ? e - std::log(x / x0) : rlog1(e);
    e = lambda / b;
    const double v = std::fabs(e) > 0.6 ? e - std::log(y / y0) : rlog1(e);
    const double z = esum(mu, -(a * u + b * v));
    return cnst * std::sqrt(b * x0) * z * std::exp(-bcorr(a, b));
  }
  double lnx, lny;
  // The smaller of x and y gets a plain logarithm; the other is near 1 and goes through alnrel to
  // keep its digits.
  if (x <= 0.375) {
    lnx = std::log(x);
    lny = alnrel(-x);
  } else if (y > 0.375) {
    lnx = std::log(x);
    lny = std::log(y);
  } else {
    lnx = alnrel(-y);
    lny = std::log(y);
  }
  double z = a * lnx + b * lny;
  if (a0 >= 1) {
    z -= betaln(a, b);
    return esum(mu, z);
  }
  double b0 = sf_max(a, b);
  if (b0 >= 8) {
    const double u = gamln1(a0) + algdiv(a0, b0);
    return a0 * esum(mu, z - u);
  }
  if (b0 <= 1) {
    const double ans = esum(mu, z);
    if (ans == 0) return 0;
    const double apb = a + b;
    // gam1 accepts arguments only up to 1.5, so a sum above 1 is lowered by one and divided by
    // apb; either way z is 1/Gamma(1 + a + b).
    if (apb > 1) z = (gam1(a + b - 1) + 1) / apb;
    else z = gam1(apb) + 1;
    const double c = (gam1(a) + 1) * (gam1(b) + 1) / z;
    return ans * (a0 * c) / (a0 / b0 + 1);
  }
  double u = gamln1(a0);
  // For b0 between 1 and 8 the recurrence lowers b0 to between 1 and 2, and u collects the
  // logarithm of the factors.
  const int32_t n = sf_trunc(b0 - 1);
  if (n >= 1) {
    double c = 1;
    for (int32_t i = 1; i <= n; i++) {
      b0 -= 1;
      c *= b0 / (a0 + b0);
    }
    u = std::log(c) + u;
  }
  z -= u;
  b0 -= 1;
  const double apb = a0 + b0;
  const double t = apb > 1 ? (gam1(a0 + b0 - 1) + 1) / apb : gam1(apb) + 1;
  return a0 * esum(mu, z) * (gam1(b0) + 1) / t;
}

// x^a y^b / B(a, b): esum(0, z) is exp(z) exactly.
static double brcomp(double a, double b, double x, double y) {
  // Returning here keeps ln(0) out of the logarithms in brcmp1.
  if (x == 0 || y == 0) return 0;
  return brcmp1(0, a, b, x, y);
}

// I_x(a, b) by its power series (b <= 1 or b x <= 0.7).
static double bpser(double a, double b, double x, double eps) {
  if (x == 0) return 0;
  double ans;
  // The code first forms the leading term x^a / (a B(a, b)), by a route that depends on the size
  // of the parameters, because B(a, b) is awkward when one is small.
  const double a0 = sf_min(a, b);
  if (a0 >= 1) {
    const double z = a * std::log(x) - betaln(a, b);
    ans = std::exp(z) / a;
  } else {
    double b0 = sf_max(a, b);
    if (b0 >= 8) {
      const double u = gamln1(a0) + algdiv(a0, b0);
      const double z = a * std::log(x) - u;
      // The beta function contributes a0, the smaller parameter, while the series divides by a;
      // a0/a accounts for both orders.
      ans = a0 / a * std::exp(z);
    } else if (b0 > 1) {
      double u = gamln1(a0);
      const int32_t m = sf_trunc(b0 - 1);
      if (m >= 1) {
        double c = 1;
        for (int32_t i = 1; i <= m; i++) {
          b0 -= 1;
          c *= b0 / (a0 + b0);
        }
        u = std::log(c) + u;
      }
      const double z = a * std::log(x) - u;
      b0 -= 1;
      const double apb = a0 + b0;
      const double t = apb > 1 ? (gam1(a0 + b0 - 1) + 1) / apb : gam1(apb) + 1;
      ans = std::exp(z) * (a0 / a) * (gam1(b0) + 1) / t;
    } else {
      ans = std::pow(x, a);
      if (ans == 0) return ans;
      const double apb = a + b;
      const double z = apb > 1 ? (gam1(a + b - 1) + 1) / apb : gam1(apb) + 1;
      const double c = (gam1(a) + 1) * (gam1(b) + 1) / z;
      ans = ans * c * (b / apb);
    }
  }
  // When a is this small, a times the sum cannot change the leading 1.
  if (ans == 0 || a <= eps * 0.1) return ans;
  const double tol = eps / a;
  double sum = 0, c = 1, w;
  int32_t n = 0;
  do {
    if (++n > SPECFUN_STEPS_MAX) return sf_no_convergence();
    // The factor is (1 - b/n) x. For b = 1 it is zero at once and the result is x^a: a = 2, x =
    // 0.5 gives 0.25.
    c *= (0.5 - b / n + 0.5) * x;
    w = c / (a + n);
    sum += w;
  } while (std::fabs(w) > tol);
  return ans * (a * sum + 1);
}

// I_x(a, b) - I_x(a + n, b), n a positive integer.
static double bup(double a, double b, double x, double y, int32_t n, double eps) {
  const double apb = a + b, ap1 = a + 1;
  int32_t mu = 0;
  double d = 1;
  // brcmp1 gets the extra factor exp(mu) and the sum starts at exp(-mu). The two cancel, and the
  // prefactor does not underflow before the growing terms make up for it.
  if (n != 1 && a >= 1 && apb >= ap1 * 1.1) {
    mu = sf_trunc(std::fabs(exparg(1)));
    const int32_t k = sf_trunc(exparg(0));
    if (k < mu) mu = k;
    d = std::exp(-(double)mu);
  }
  const double ret = brcmp1(mu, a, b, x, y) / a;
  if (n == 1 || ret == 0) return ret;
  const int32_t nm1 = n - 1;
  double w = d;
  int32_t k = 0;
  // k counts the terms that are still growing. They are summed without a stop test, since a small
  // early term says nothing about the later ones.
  if (b > 1) {
    if (y > 1e-4) {
      const double r = (b - 1) * x / y - a;
      if (r >= 1) k = r < nm1 ? sf_trunc(r) : nm1;
    } else {
      k = nm1;
    }
  }
  for (int32_t i = 0; i < k; i++) {
    d = (apb + i) / (ap1 + i) * x * d;
    w += d;
  }
  for (int32_t i = k; i < nm1; i++) {
    d = (apb + i) / (ap1 + i) * x * d;
    w += d;
    if (d <= eps * w) break;
  }
  return ret * w;
}

// I_x(a, b) for b < min(eps, eps a) and x <= 0.5.
static double fpser(double a, double b, double x, double eps) {
  double ans = 1;
  if (a > eps * 0.001) {
    ans = 0;
    const double t = a * std::log(x);
    if (t < exparg(1)) return ans;
    ans = std::exp(t);
  }
  // For such a tiny b, 1/B(a, b) is b to working accuracy, so the leading term is (b/a) x^a.
  ans = b / a * ans;
  const double tol = eps / a;
  double an = a + 1, t = x, s = t / an, c;
  int32_t n = 0;
  do {
    if (++n > SPECFUN_STEPS_MAX) return sf_no_convergence();
    an += 1;
    t = x * t;
    c = t / an;
    s += c;
  } while (std::fabs(c) > tol);
  return ans * (a * s + 1);
}

// I_{1-x}(b, a) for a <= min(eps, eps b), b x <= 1 and x <= 0.5.
static double apser(double a, double b, double x, double eps) {
  static constexpr double g = 0.577215664901533;
  const double bx = b * x;
  double t = x - bx, c;
  // For very large b, psi(b) is ln b to working accuracy, and the two logarithms merge into ln(b
  // x).
  if (b * eps <= 0.02) c = std::log(x) + psi(b) + g + t;
  else c = std::log(bx) + g + t;
  const double tol = eps * 5 * std::fabs(c);
  double j = 1, s = 0, aj;
  int32_t n = 0;
  do {
    if (++n > SPECFUN_STEPS_MAX) return sf_no_convergence();
    j += 1;
    t *= x - bx / j;
    aj = t / j;
    s += aj;
  } while (std::fabs(aj) > tol);
  return -a * (c + s);
}

double bfrac(double a, double b, double x, double y, double lambda, double eps) {
  const double ret = brcomp(a, b, x, y);
  if (ret == 0) return 0;
  const double c = lambda + 1, c0 = b / a, c1 = 1 / a + 1, yp1 = y + 1;
  // Successive convergents are anp1/bnp1 and start from c1/c. The caller must supply lambda = (a +
  // b) y - b, not negative, for the point to lie on the quickly converging side.
  double n = 0, p = 1, s = a + 1, an = 0, bn = 1, anp1 = 1, bnp1 = c / c1, r = c1 / c;
  for (int32_t steps = 0;; steps++) {
    if (steps >= SPECFUN_STEPS_MAX) return sf_no_convergence();
    n += 1;
    double t = n / a;
    const double w = n * (b - n) * x;
    double e = a / s;
    const double alpha = p * (p + c0) * e * e * (w * x);
    e = (t + 1) / (c1 + t + t);
    const double beta = n + w / s + e * (c + n * yp1);
    p = t + 1;
    s += 2;
    t = alpha * an + beta * anp1;
    an = anp1;
    anp1 = t;
    t = alpha * bn + beta * bnp1;
    bn = bnp1;
    bnp1 = t;
    const double r0 = r;
    r = anp1 / bnp1;
    if (std::fabs(r - r0) <= eps * r) break;
    // Dividing by bnp1 keeps numerators and denominators near 1, so long runs do not overflow, and
    // the ratio is unchanged.
    an /= bnp1;
    bn /= bnp1;
    anp1 = r;
    bnp1 = 1;
  }
  return ret * r;
}

bool sf_small_a_series(double a, double x, double tol, double *p, double *q) {
  // The alternating series for P(a, x), with its first three terms left out of the sum and added
  // back in closed form in j. P is then x^a (1 - j) / Gamma(a + 1).
  double an = 3, c = x, sum = x / (a + 3), t;
  int32_t n = 0;
  do {
    if (++n > SPECFUN_STEPS_MAX) {
      sf_no_convergence();
      return false;
    }
    an += 1;
    c = -c * (x / an);
    t = c / (a + an);
    sum += t;
  } while (std::fabs(t) > tol);
  const double j = a * x * ((sum / 6 - 0.5 / (a + 2)) * x + 1 / (a + 1));
  const double z = a * std::log(x);
  const double h = gam1(a), g = h + 1;
  // The direct product is used where P is the better conditioned side; otherwise Q is built from
  // exp(z) - 1 and 1/Gamma(a + 1) - 1, so that it is not a rounded difference from 1.
  if ((x >= 0.25 && a >= x / 2.59) || (x < 0.25 && z <= -0.13394)) {
    const double w = std::exp(z);
    *p = w * g * (0.5 + (0.5 - j));
    *q = 0.5 + (0.5 - *p);
    return true;
  }
  const double l = rexp(z), w = 0.5 + (0.5 + l);
  *q = (w * j - l) * g - h;
  // Rounding can take a tiny Q below zero; the pair is then set to 1 and 0.
  if (*q < 0) {
    *p = 1, *q = 0;
    return true;
  }
  *p = 0.5 + (0.5 - *q);
  return true;
}

double sf_gamma_fraction(double a, double x, double tol) {
  // Each pass forms two neighbouring convergents and stops when they agree to tol. Q(a, x) is the
  // result times exp(-x) x^a / Gamma(a); -1 reports that the steps ran out.
  double a2nm1 = 1, a2n = 1, b2nm1 = x, b2n = x + (1 - a), c = 1, am0, an0;
  int32_t n = 0;
  do {
    if (++n > SPECFUN_STEPS_MAX) {
      sf_no_convergence();
      return -1;
    }
    a2nm1 = x * a2n + c * a2nm1;
    b2nm1 = x * b2n + c * b2nm1;
    am0 = a2nm1 / b2nm1;
    c += 1;
    const double cma = c - a;
    a2n = a2nm1 + cma * a2n;
    b2n = b2nm1 + cma * b2n;
    an0 = a2n / b2n;
  } while (std::fabs(an0 - am0) >= tol * an0);
  return an0;
}

// P(a, x) and Q(a, x) for 0 <= a <= 1, given r = exp(-x) x^a / Gamma(a).
static void grat1(double a, double x, double r, double *p, double *q, double eps) {
  // With x = 0 and a positive this gives P = 0, and with a = 0 and x positive P = 1.
  if (a * x == 0) {
    if (x <= a) *p = 0, *q = 1;
    else *p = 1, *q = 0;
    return;
  }
  if (a == 0.5) {
    // For a = 0.5, P is erf(sqrt(x)). The ratio likely to be small is computed and the other is
    // its complement.
    if (x < 0.25) {
      *p = erf_fn(std::sqrt(x));
      *q = 0.5 - *p + 0.5;
    } else {
      *q = erfc1(0, std::sqrt(x));
      *p = 0.5 - *q + 0.5;
    }
    return;
  }
  if (x < 1.1) {
    if (!sf_small_a_series(a, x, eps * 0.1 / (a + 1), p, q)) *p = 0, *q = 1;
    return;
  }
  const double an0 = sf_gamma_fraction(a, x, eps);
  if (an0 < 0) {
    *p = 0, *q = 1;
    return;
  }
  *q = r * an0;
  *p = 0.5 - *q + 0.5;
}

// The asymptotic expansion for a larger than b; adds its value to *w.
static void bgrat(double a, double b, double x, double y, double *w, double eps, int32_t *ierr) {
  double c[30], d[30];
  // nu is a + (b - 1)/2, and z = -nu ln x turns the problem into an incomplete gamma ratio Q(b, z)
  // with correction terms.
  const double bm1 = b - 0.5 - 0.5, nu = a + bm1 * 0.5;
  const double lnx = y > 0.375 ? std::log(x) : alnrel(-y);
  const double z = -nu * lnx;
  if (b * z == 0) {
    *ierr = 1;
    return;
  }
  // r is exp(-z) z^b / Gamma(b), the factor that grat1 expects. A zero product or a zero u ends
  // with ierr 1 and *w unchanged.
  double r = b * (gam1(b) + 1) * std::exp(b * std::log(z));
  r *= std::exp(a * lnx) * std::exp(bm1 * 0.5 * lnx);
  double u = algdiv(b, a) + b * std::log(nu);
  u = r * std::exp(-u);
  if (u == 0) {
    *ierr = 1;
    return;
  }
  double p, q;
  grat1(b, z, r, &p, &q, eps);
  // l is the value already in *w measured in units of u, so the stop test below is relative to the
  // final total.
  const double v = 0.25 / (nu * nu), t2 = lnx * 0.25 * lnx, l = *w / u;
  double j = q / r, sum = j, t = 1, cn = 1, n2 = 0;
  for (int32_t n = 1; n <= 30; n++) {
    const double bp2n = b + n2;
    j = (bp2n * (bp2n + 1) * j + (z + bp2n + 1) * t) * v;
    n2 += 2;
    t *= t2;
    // n2 is twice n here, so cn runs through 1/(2n + 1)!: 1/6, then 1/120.
    cn /= n2 * (n2 + 1);
    c[n - 1] = cn;
    double s = 0;
    if (n > 1) {
      double coef = b - n;
      for (int32_t i = 1; i <= n - 1; i++) {
        s += coef * c[i - 1] * d[n - i - 1];
        coef += b;
      }
    }
    // d[n - 1] depends on all the earlier c and d, so both arrays are kept; the loop limit of 30
    // matches their size.
    d[n - 1] = bm1 * cn + s / n;
    const double dj = d[n - 1] * j;
    sum += dj;
    if (sum <= 0) {
      *ierr = 1;
      return;
    }
    if (std::fabs(dj) <= eps * (sum + l)) break;
  }
  *ierr = 0;
  *w += u * sum;
}

double basym(double a, double b, double lambda, double eps) {
  // num must be even: terms are handled in pairs n and n + 1, and the last pair fills index num,
  // the final slot of the arrays.
  constexpr int num = 20;
  static constexpr double e0 = 1.12837916709551, e1 = 0.353553390593274;
  double a0[num + 1], b0[num + 1], c[num + 1], d[num + 1];
  // f measures how far x lies from the mean, zero at lambda = 0. If exp(-f) underflows, the result
  // is 0.
  const double f = a * rlog1(-lambda / a) + b * rlog1(lambda / b);
  const double t = std::exp(-f);
  if (t == 0) return 0;
  const double z0 = std::sqrt(f), z = z0 / e1 * 0.5, z2 = f + f;
  double h, r0, r1, w0;
  // h is the smaller parameter over the larger and w0 is about one over the root of the smaller,
  // so the powers of w0 shrink only when both parameters are large.
  if (a < b) {
    h = a / b;
    r0 = 1 / (h + 1);
    r1 = (b - a) / b;
    w0 = 1 / std::sqrt(a * (h + 1));
  } else {
    h = b / a;
    r0 = 1 / (h + 1);
    r1 = (b - a) / a;
    w0 = 1 / std::sqrt(b * (h + 1));
  }
  a0[0] = r1 * 0.66666666666666663;
  c[0] = a0[0] * -0.5;
  d[0] = -c[0];
  // The scaled erfc leaves exp(-f) out of j0, and that factor is applied once at the end.
  double j0 = 0.5 / e0 * erfc1(1, z0), j1 = e1, sum = j0 + d[0] * w0 * j1;
  double s = 1, h2 = h * h, hn = 1, w = w0, znm1 = z, zn = z2;
  for (int n = 2; n <= num; n += 2) {
    hn = h2 * hn;
    a0[n - 1] = r0 * 2 * (h * hn + 1) / (n + 2);
    const int np1 = n + 1;
    s += hn;
    a0[np1 - 1] = r1 * 2 * s / (n + 3);
    // For each order i, the b0 values are rebuilt from a0 and then give c and d. Entries of d use
    // all the earlier ones, so the orders must be done in sequence.
    for (int i = n; i <= np1; i++) {
      const double r = (i + 1) * -0.5;
      b0[0] = r * a0[0];
      for (int m = 2; m <= i; m++) {
        double bsum = 0;
        for (int jj = 1; jj <= m - 1; jj++) {
          const int mmj = m - jj;
          bsum += (jj * r - mmj) * a0[jj - 1] * b0[mmj - 1];
        }
        b0[m - 1] = r * a0[m - 1] + bsum / m;
      }
      c[i - 1] = b0[i - 1] / (i + 1);
      double dsum = 0;
      for (int jj = 1; jj <= i - 1; jj++) dsum += d[i - jj - 1] * c[jj - 1];
      d[i - 1] = -(dsum + c[i - 1]);
    }
    j0 = e1 * znm1 + (n - 1) * j0;
    j1 = e1 * zn + n * j1;
    znm1 = z2 * znm1;
    zn = z2 * zn;
    w = w0 * w;
    const double t0 = d[n - 1] * w * j0;
    w = w0 * w;
    const double t1 = d[np1 - 1] * w * j1;
    sum += t0 + t1;
    if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
  }
  const double u = std::exp(-bcorr(a, b));
  return e0 * t * u * sum;
}

// ---- The entry point ---------------------------------------------------------------

void bratio(double a, double b, double x, double y, double *w, double *w1, int32_t *ierr) {
  double eps = spmpar(1);
  *w = 0;
  *w1 = 0;
  if (a < 0 || b < 0) return void(*ierr = 1);
  if (a == 0 && b == 0) return void(*ierr = 2);
  if (x < 0 || x > 1) return void(*ierr = 3);
  if (y < 0 || y > 1) return void(*ierr = 4);
  // y is passed separately so that a tiny complement keeps its digits, but x + y must equal 1 to
  // within three spacings.
  if (std::fabs(((x + y) - 0.5) - 0.5) > eps * 3) return void(*ierr = 5);
  // Arguments that are not numbers pass every test above; they give no
  // result either.
  if (std::isnan(a) || std::isnan(b) || std::isnan(x) || std::isnan(y)) return void(*ierr = 3);
  *ierr = 0;
  if (x == 0) {
    // With a = 0 and x = 0 the two limits disagree, so no value is given; a = 0 alone puts all the
    // weight at zero and gives 1.
    if (a == 0) return void(*ierr = 6);
    *w = 0, *w1 = 1;
    return;
  }
  if (y == 0) {
    if (b == 0) return void(*ierr = 7);
    *w = 1, *w1 = 0;
    return;
  }
  if (a == 0) {
    *w = 1, *w1 = 0;
    return;
  }
  if (b == 0) {
    *w = 0, *w1 = 1;
    return;
  }
  eps = sf_max(eps, 1e-15);
  // When both parameters are negligible, x no longer matters: a = 1e-20 and b = 3e-20 give 0.75
  // and 0.25.
  if (sf_max(a, b) < eps * 0.001) {
    *w = b / (a + b);
    *w1 = a / (a + b);
    return;
  }
  specfun_steps_exhausted = false;
  bool ind = false;
  double a0 = a, b0 = b, x0 = x, y0 = y;
  auto swap = [&]() {
    std::swap(a0, b0);
    std::swap(x0, y0);
    ind = true;
  };
  int32_t ierr1 = 0;
  enum { W, W1 } computed = W;  // which of the two the branches filled
  // The branches write straight into the caller's outputs, in the order of the possibly swapped
  // problem; the last line puts them back.
  double &rw = *w, &rw1 = *w1;
  if (sf_min(a0, b0) <= 1) {
    // With a parameter at or below 1, the swap makes x0 at most 0.5, which the small-parameter
    // series need.
    if (x > 0.5) swap();
    if (b0 < sf_min(eps, eps * a0)) {
      rw = fpser(a0, b0, x0, eps);
    } else if (a0 < sf_min(eps, eps * b0) && b0 * x0 <= 1) {
      rw1 = apser(a0, b0, x0, eps);
      computed = W1;
    } else if (sf_max(a0, b0) > 1) {
      if (b0 <= 1) {
        rw = bpser(a0, b0, x0, eps);
      } else if (x0 >= 0.3) {
        // Swapped arguments give the complement, hence computed is set to W1.
        rw1 = bpser(b0, a0, y0, eps);
        computed = W1;
      } else if (x0 < 0.1 && std::pow(x0 * b0, a0) <= 0.7) {
        rw = bpser(a0, b0, x0, eps);
      } else {
        computed = W1;
        // bgrat needs its first parameter well above its second, so a b0 up to 15 is first raised
        // by 20. bup supplies the difference between the two ratios, and bgrat adds to it.
        if (b0 <= 15) {
          rw1 = bup(b0, a0, y0, x0, 20, eps);
          b0 += 20;
        }
        bgrat(b0, a0, y0, x0, &rw1, eps * 15, &ierr1);
      }
    } else if (a0 >= sf_min(0.2, b0) || std::pow(x0, a0) <= 0.9) {
      rw = bpser(a0, b0, x0, eps);
    } else if (x0 >= 0.3) {
      rw1 = bpser(b0, a0, y0, eps);
      computed = W1;
    } else {
      rw1 = bup(b0, a0, y0, x0, 20, eps);
      b0 += 20;
      bgrat(b0, a0, y0, x0, &rw1, eps * 15, &ierr1);
      computed = W1;
    }
  } else {
    double lambda = a > b ? (a + b) * y - b : a - (a + b) * x;
    // A negative lambda means x lies above the mean. After the swap x0 is at or below the mean and
    // the kernels compute the smaller side.
    if (lambda < 0) {
      swap();
      lambda = std::fabs(lambda);
    }
    if (b0 < 40 && b0 * x0 <= 0.7) {
      rw = bpser(a0, b0, x0, eps);
    } else if (b0 < 40) {
      // b0 is split into a whole number n and a remainder that must stay positive: 5.3 gives n = 5
      // and 0.3, while 5 gives n = 4 and 1.
      int32_t n = sf_trunc(b0);
      b0 -= n;
      if (b0 == 0) {
        n--;
        b0 = 1;
      }
      // bup steps over the whole part, and the ratio for the remainder is then added, by the
      // series for x0 up to 0.7 and by the expansion above that.
      rw = bup(b0, a0, y0, x0, n, eps);
      if (x0 <= 0.7) {
        rw += bpser(a0, b0, x0, eps);
      } else {
        if (a0 <= 15) {
          rw += bup(a0, b0, x0, y0, 20, eps);
          a0 += 20;
        }
        bgrat(a0, b0, x0, y0, &rw, eps * 15, &ierr1);
      }
    } else {
      const double m = a0 > b0 ? b0 : a0;
      // The expansion in basym is used only when both parameters exceed 100 and x is within 3
      // percent of the mean in terms of lambda; otherwise the continued fraction is used.
      if (m <= 100 || lambda > m * 0.03) rw = bfrac(a0, b0, x0, y0, lambda, eps * 15);
      else rw = basym(a0, b0, lambda, eps * 100);
    }
  }
  // A kernel that ran out of steps has left no usable value, so both outputs are cleared and the
  // code is 8.
  if (specfun_steps_exhausted) {
    *w = 0, *w1 = 0;
    *ierr = 8;
    return;
  }
  // The other ratio comes from the one that was computed, and only then are the two exchanged to
  // match the caller's order.
  if (computed == W) rw1 = 0.5 + (0.5 - rw);
  else rw = 0.5 + (0.5 - rw1);
  if (ind) std::swap(*w, *w1);
}
