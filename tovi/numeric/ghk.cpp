// _ghk(): the probability that a mean-zero normal vector lies below its
// limits, by the GHK recursive simulator over quasi-random, pseudo-random
// or supplied draws, with derivatives by the limits and the Cholesky
// factor; and ghalton(), successive values of one Halton sequence.
#include "tovi/numeric/ghk.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/expr/random.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/svydesign.h"

namespace {

// Sums and products of the two-part points, each part's error kept.
inline halton_point dd_fast(double s, double e) {
  const double hi = s + e;
  return {hi, e - (hi - s)};
}
inline halton_point dd_add(halton_point a, halton_point b) {
  const double s = a.hi + b.hi, bb = s - a.hi;
  const double e = (a.hi - (s - bb)) + (b.hi - bb) + (a.lo + b.lo);
  return dd_fast(s, e);
}
inline halton_point dd_mul(halton_point a, double b) {
  const double p = a.hi * b;
  return dd_fast(p, std::fma(a.hi, b, -p) + a.lo * b);
}
inline halton_point dd_div(halton_point a, double b) {
  const double q = a.hi / b;
  return dd_fast(q, (std::fma(-q, b, a.hi) + a.lo) / b);
}
inline bool dd_less(halton_point a, halton_point b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

}  // namespace

void halton_base_init(halton_base &t, double b) {
  t.b = b;
  halton_point h{1, 0};
  for (int k = 0; k < HALTON_POWERS; ++k, h = dd_div(h, b)) {
    t.h[k] = h;
    t.carry[k] = dd_mul(h, b + 1);
  }
  t.wholes = 0;
  for (double w = 1; w <= (double)HALTON_WHOLE && t.wholes < HALTON_POWERS; w *= b)
    t.whole[t.wholes++] = (int64_t)w;
}

halton_point halton_start(double x, const halton_base &t) {
  halton_point p{x, 0};
  for (int32_t K = 0; K < t.wholes; ++K) {
    const double w = (double)t.whole[K], y = x * w;
    if (std::fma(x, w, -y) == 0 && y == std::floor(y)) {
      p.num = (int64_t)y;
      p.den = t.whole[K];
      p.K = K;
      break;
    }
  }
  return p;
}

const halton_base *halton_primes() {
  static const std::array<halton_base, 20> table = [] {
    std::array<halton_base, 20> t;
    for (int j = 0; j < 20; ++j) halton_base_init(t[(size_t)j], ghk_primes[j]);
    return t;
  }();
  return table.data();
}

double halton_carry(halton_point &x, const halton_base &t) {
  if (x.den) {
    // 1 - x is (den - num) / den: the digit carried is at the first power
    // b^j (j = K - 1 down to 0) below den - num, and the point gains
    // (b + 1) b^j - b^K; past the last digit it becomes 1 / b^(K + 1).
    const int64_t d = x.den - x.num;
    int32_t j = x.K - 1;
    while (j >= 0 && d <= t.whole[j]) --j;
    if (j >= 0) {
      x.num += t.whole[j + 1] + t.whole[j] - x.den;
      x.hi = (double)x.num / (double)x.den;
      return x.hi;
    }
    if (x.K + 1 < t.wholes) {
      x.den = t.whole[++x.K];
      x.num = 1;
      x.hi = 1 / (double)x.den;
      return x.hi;
    }
    // The next denominator is beyond the form: on as the two-part sum.
    const double n = (double)x.num, den = (double)x.den;
    x.hi = n / den;
    x.lo = std::fma(-x.hi, den, n) / den;
    x.den = 0;
    x.K = 0;
  }
  const halton_point r = dd_add({1 - 100 * 0x1p-52, 0}, {-x.hi, -x.lo});
  int k = 0;
  while (k < HALTON_POWERS && dd_less(r, t.h[k]) && t.h[k].hi > 0) ++k;
  halton_point carry;
  if (k < HALTON_POWERS) {
    carry = t.carry[k];
  } else {
    // A start within a few ulps of 1: the powers beyond the table.
    halton_point h = dd_div(t.h[HALTON_POWERS - 1], t.b);
    while (dd_less(r, h) && h.hi > 0) h = dd_div(h, t.b);
    carry = dd_mul(h, t.b + 1);
  }
  x = dd_add(dd_add(carry, x), {-1, 0});
  return x.hi;
}

halton_point radical_inverse(double h, double p) {
  // Digits reversed into num / den while both stay exact doubles.
  double num = 0, den = 1, k = h;
  while (k > 0 && den * p <= 0x1p53) {
    const double d = std::fmod(k, p);
    num = num * p + d;
    den *= p;
    k = (k - d) / p;
  }
  if (k == 0) {
    const double q = num / den;
    halton_point x = dd_fast(q, std::fma(-q, den, num) / den);
    if (den <= (double)HALTON_WHOLE && num == std::floor(num)) {
      x.num = (int64_t)num;
      x.den = (int64_t)den;
      for (double w = den; w > 1; w /= p) ++x.K;
    }
    return x;
  }
  // Beyond that, the plain sum of the digits.
  double f = 1, sum = 0;
  while (h > 0) {
    f /= p;
    const double d = std::fmod(h, p);
    sum += d * f;
    h = (h - d) / p;
  }
  return {sum, 0};
}

namespace {

constexpr double EPS = 0x1p-52;
constexpr int32_t GHK_MAX_ACTIVE = 20;

// Element k of an option vector of any shape, or dflt when it is shorter.
double option(const tovi_value *o, int64_t k, double dflt) {
  return tovi_count(o) > k ? tovi_reals(o)[k] : dflt;
}
// A count or code: rounded, halves upward; missing stays missing.
double rounded(double x) { return x < sys_missing ? std::floor(x + 0.5) : x; }

struct ghk_options {
  int deriv = 1, method = 2;
  int32_t N = 0;
  double h = 0;
  bool anti = false;
};

// The working copies: n limits and the n x n covariance (stride n) in the
// order of `order`, the factor, and the m active variables in front.
struct ghk_work {
  int32_t n = 0, m = 0;
  double *x = nullptr, *W = nullptr, *L = nullptr, *order = nullptr, *score = nullptr;
  bool *removed = nullptr;
  double W_at(int32_t i, int32_t j) const { return W[(int64_t)i * n + j]; }
};

// Exchanges positions a and b of the order, limits, scores and marks.
void ghk_swap(ghk_work &w, int32_t a, int32_t b) {
  std::swap(w.order[a], w.order[b]);
  std::swap(w.x[a], w.x[b]);
  std::swap(w.score[a], w.score[b]);
  std::swap(w.removed[a], w.removed[b]);
}

// The prepared outcome: the probability settled (0 or 1), or m active.
enum class ghk_outcome { zero, one, active };

// Scores, removes and orders the variables, then rearranges the
// covariance of the active ones (V read from the caller's matrix).
ghk_outcome ghk_prepare(ghk_work &w, const double *V) {
  const int32_t n = w.n;
  double maxsd = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double v = V[(int64_t)i * n + i];
    maxsd = std::max(maxsd, v > 0 ? std::sqrt(v) : 0.0);
  }
  const double small = 0.1 * maxsd;
  for (int32_t i = 0; i < n; ++i) {
    const double v = V[(int64_t)i * n + i];
    const double sd = v < 0 ? sys_missing : std::sqrt(v);
    double s;
    w.removed[i] = false;
    if (sd <= 0 || w.x[i] >= sys_missing) {
      s = 100;
      w.removed[i] = true;
    } else {
      const double z = w.x[i] / sd;
      s = z <= -50 ? 0 : z >= 50 ? 100 : sd < small && z < 1 ? 100 : z + 50;
    }
    if (s < 1e-8) return ghk_outcome::zero;
    w.score[i] = s;
  }
  w.m = n;
  for (int32_t p = 0; p < w.m;) {
    if (!w.removed[p]) {
      ++p;
      continue;
    }
    ghk_swap(w, p, --w.m);
  }
  if (w.m == 0) return ghk_outcome::one;
  for (int32_t p = 0; p + 1 < w.m; ++p) {
    int32_t best = p;
    for (int32_t q = p + 1; q < w.m; ++q)
      if (w.score[q] < w.score[best]) best = q;
    if (best != p) ghk_swap(w, p, best);
  }
  for (int32_t a = 0; a < w.m; ++a) {
    const int64_t va = (int64_t)w.order[a] - 1;
    for (int32_t b = 0; b < w.m; ++b) w.W[(int64_t)a * n + b] = V[va * n + (int64_t)w.order[b] - 1];
  }
  return ghk_outcome::active;
}

// Moves active position i to the end of the active part (m already
// lowered): later rows, columns, limits and order entries shift up.
void ghk_move_last(ghk_work &w, int32_t i) {
  const int32_t n = w.n, end = w.m + 1;
  std::rotate(w.order + i, w.order + i + 1, w.order + end);
  std::rotate(w.x + i, w.x + i + 1, w.x + end);
  for (int32_t r = 0; r < end; ++r) {
    double *row = w.W + (int64_t)r * n;
    std::rotate(row + i, row + i + 1, row + end);
  }
  for (int32_t c = 0; c < end; ++c)
    for (int32_t r = i; r + 1 < end; ++r) std::swap(w.W[(int64_t)r * n + c], w.W[(int64_t)(r + 1) * n + c]);
}

// The Cholesky factor of the active covariance, dropping numerically
// dependent variables; 0, 3352 when none is left, or 1 on a Break.
int ghk_cholesky(ghk_work &w) {
  const int32_t n = w.n;
restart:
  std::fill_n(w.L, (int64_t)n * n, 0.0);
  for (int32_t i = 0; i < w.m; ++i) {
    if (tovi_break_poll()) return 1;
    double *Li = w.L + (int64_t)i * n;
    for (int32_t k = i; k < w.m; ++k) {
      double *Lk = w.L + (int64_t)k * n;
      double s = 0;
      for (int32_t p = 0; p < i; ++p) s += Li[p] * Lk[p];
      const double d = w.W_at(k, i) - s;
      if (k > i) {
        Lk[i] = d / Li[i];
        continue;
      }
      if (d > w.W_at(i, i) * 100 * EPS * (i + 1)) {
        Li[i] = std::sqrt(d);
        continue;
      }
      if (--w.m == 0) return 3352;
      if (i < w.m) {
        ghk_move_last(w, i);
        goto restart;
      }
      for (int32_t c = 0; c < n; ++c) Li[c] = w.L[(int64_t)c * n + i] = 0;
      return 0;
    }
  }
  return 0;
}

// A derivative term that is missing or not a number counts as 0.
inline double usable(double x) { return std::fabs(x) < sys_missing ? x : 0; }

// The simulation's per-draw vectors.
struct ghk_draw {
  double *u, *v, *d, *e, *E, *M, *lam;
  halton_point *pt;  // the quasi-random coordinates
};

// One GHK recursion over the uniforms u; the draw's probability.  d, e, E
// and M of the draw are left in dr.
double ghk_step(const ghk_work &w, const double *u, const ghk_draw &dr) {
  const int32_t n = w.n, m = w.m;
  double p = 1;
  for (int32_t j = 0; j < m; ++j) {
    const double *Lj = w.L + (int64_t)j * n;
    double s = 0;
    for (int32_t i = 0; i < j; ++i) s += Lj[i] * dr.e[i];
    double dj = (w.x[j] - s) / Lj[j];
    dj = dj < -30 ? -30 : dj > 30 ? 30 : dj;
    const double P = fn_normal(dj), phi = fn_normalden(dj);
    p *= P;
    dr.d[j] = dj;
    dr.M[j] = phi / P;
    if (j + 1 < m) {
      dr.e[j] = fn_invnormal(u[j] * P);
      dr.E[j] = u[j] * phi / fn_normalden(dr.e[j]);
    }
  }
  return p;
}

// The running means of the derivatives after one draw of probability p.
// The derivative of d_l by a parameter entering at step k is linear in
// that entry's derivative, so one backward pass (lam) gives every limit's
// and factor element's sum over the later steps.
void ghk_derivs(const ghk_work &w, const ghk_draw &dr, double p, double g, double *dx, double *dL) {
  const int32_t n = w.n, m = w.m;
  for (int32_t l = m - 1; l >= 0; --l) {
    double s = 0;
    for (int32_t i = l + 1; i < m; ++i) s += w.L[(int64_t)i * n + l] * dr.lam[i];
    dr.lam[l] = (dr.M[l] - (l + 1 < m ? dr.E[l] * s : 0)) / w.L[(int64_t)l * n + l];
  }
  for (int32_t i = 0; i < m; ++i) dx[i] += (p * usable(dr.lam[i]) - dx[i]) / g;
  int64_t q = 0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t k = j; k < m; ++k, ++q) {
      const double D = -(k == j ? dr.d[k] : dr.e[j]) * dr.lam[k];
      dL[q] += (p * usable(D) - dL[q]) / g;
    }
}

// The simulation for 2 <= m <= 20: the mean probability, the draw count
// and the derivatives' means.  0 or 1 on a Break.
int ghk_simulate(const ghk_work &w, const ghk_options &o, const tovi_value *U, double *draws,
                 int32_t draw_cols, double *prob, double *count, double *dx, double *dL,
                 const ghk_draw &dr) {
  const int32_t m = w.m, k = m - 1;
  double h = o.h;
  if (h < 0) h = 5 * ghk_primes[m - 2];
  const double step = o.N > 0 ? 1.0 / o.N : 0;
  if (o.method == 1)
    for (int32_t j = 0; j < k; ++j) dr.pt[j] = radical_inverse(h, ghk_primes[j]);
  if (o.method == 2 && o.N > 0) {
    const double a = (2 * h - 1) / (2.0 * o.N);
    dr.u[0] = a - std::floor(a);
    for (int32_t j = 1; j < k; ++j) dr.pt[j] = radical_inverse(h, ghk_primes[j - 1]);
  }
  const halton_base *primes = halton_primes();
  double mean = 0, g = 0;
  int64_t row = 0;
  for (int32_t r = 0; r < o.N; ++r) {
    if (tovi_break_poll()) return 1;
    switch (o.method) {
      case 1:
        for (int32_t j = 0; j < k; ++j) dr.u[j] = halton_next(dr.pt[j], primes[j]);
        break;
      case 2: {
        const double a = dr.u[0] + step;
        dr.u[0] = a - std::floor(a);
        for (int32_t j = 1; j < k; ++j) dr.u[j] = halton_next(dr.pt[j], primes[j - 1]);
        break;
      }
      case 3:
        for (int32_t j = 0; j < k; ++j) dr.u[j] = rng_uniform();
        break;
      default:
        for (int32_t j = 0; j < k; ++j)
          dr.u[j] = tovi_is_view(U) ? tovi_view_get(U, r, j) : tovi_reals(U)[(int64_t)r * U->cols + j];
    }
    for (int pass = 0; pass < (o.anti ? 2 : 1); ++pass) {
      const double *u = dr.u;
      if (pass == 1) {
        for (int32_t j = 0; j < k; ++j) dr.v[j] = 1 - dr.u[j];
        u = dr.v;
      }
      if (draws) std::copy_n(u, k, draws + row++ * draw_cols);
      const double p = ghk_step(w, u, dr);
      g += 1;
      mean += (p - mean) / g;
      if (o.deriv) ghk_derivs(w, dr, p, g, dx, dL);
    }
  }
  *prob = mean;
  *count = g;
  return 0;
}

// The argument checks of _ghk(); false with the status set.
bool ghk_args(int argc, ghk_options &o) {
  const tovi_value *x = tovi_arg(argc, 0), *V = tovi_arg(argc, 1), *opt = tovi_arg(argc, 2);
  const tovi_value *U = argc == 4 ? tovi_arg(argc, 3) : nullptr;
  if (tovi_require_matrix(x) || tovi_require_matrix(V) || tovi_require_array(x) ||
      tovi_require_array(V) || tovi_require_array(opt) || (U && tovi_require_matrix(U)))
    return false;
  if (V->rows != V->cols || (x->rows != 1 && x->cols != 1) || tovi_count(x) != V->rows)
    return vm_status = 3200, false;
  if (U && tovi_require_real(U)) return false;
  if (U && U->cols < V->rows - 1) return vm_status = 3200, false;
  if (tovi_require_real(opt) || tovi_require_real(x) || tovi_require_real(V)) return false;
  const double deriv = rounded(option(opt, 0, 1)), method = rounded(option(opt, 1, 2));
  const double N = rounded(option(opt, 2, 100.0 * V->rows));
  if (!(method >= 1 && method <= 4) || !(N >= 1 || tovi_count(opt) < 3) || N >= 2147483648.0)
    return vm_status = 3300, false;
  if (deriv != 0 && deriv != 1 && deriv != 2) return vm_status = 3001, false;
  if (deriv == 2 && U) return vm_status = 3258, false;
  if (method == 4 && !U) return vm_status = 3257, false;
  o.deriv = (int)deriv;
  o.method = (int)method;
  o.N = U ? U->rows : (int32_t)N;
  o.h = U ? 0 : rounded(option(opt, 3, 0));
  o.anti = option(opt, 4, 0) != 0;
  if (o.deriv == 2 && o.anti && o.N > INT32_MAX / 2) return vm_status = 3300, false;
  return true;
}

// Frees the values made so far when the call fails.
struct ghk_results {
  tovi_value *v[7] = {};
  ~ghk_results() {
    for (tovi_value *p : v)
      if (p) tovi_free_value(p);
  }
};

}  // namespace

void tovi_bi__ghk(int argc) {
  vm_builtin_name = "_ghk()";
  if (tovi_break_poll()) return;
  ghk_options o;
  if (!ghk_args(argc, o)) return;
  const tovi_value *X = tovi_arg(argc, 0), *V = tovi_arg(argc, 1);
  const tovi_value *U = argc == 4 ? tovi_arg(argc, 3) : nullptr;
  const int32_t n = V->rows, k = std::max(n - 1, 0);
  const double *Vd = tovi_reals(V);
  for (int64_t i = 0; i < (int64_t)n * n; ++i)
    if (Vd[i] >= sys_missing) {
      vm_status = 3351;
      return;
    }
  ghk_results res;
  const int nres = o.deriv == 0 ? 4 : o.deriv == 1 ? 6 : 7;
  const int32_t rows[7] = {1, n, 1, 1, 1, 1, o.deriv == 2 ? (o.anti ? 2 * o.N : o.N) : 0};
  const int32_t cols[7] = {2, n, n, 1, n, (int32_t)((int64_t)n * (n + 1) / 2), k};
  for (int r = 0; r < nres; ++r) {
    if (!(res.v[r] = tovi_alloc("", TV_REAL, rows[r], cols[r]))) return;
    std::fill_n(tovi_reals(res.v[r]), tovi_count(res.v[r]), 0.0);
  }
  double *out[7];
  for (int r = 0; r < 7; ++r) out[r] = res.v[r] ? tovi_reals(res.v[r]) : nullptr;

  svy_block wblock, bblock, pblock;
  if (!wblock.take(2 * (int64_t)n * n + 3 * (int64_t)n + 7 * (int64_t)n + 1)) return;
  if (!pblock.take(n, (int32_t)sizeof(halton_point))) return;
  if (!bblock.take(n, 1)) return;
  ghk_work w;
  w.n = n;
  w.W = wblock.d();
  w.L = w.W + (int64_t)n * n;
  w.x = w.L + (int64_t)n * n;
  w.order = w.x + n;
  w.score = w.order + n;
  w.removed = static_cast<bool *>(bblock.p);
  double *rest = w.score + n;
  const ghk_draw dr{rest,         rest + n,     rest + 2 * n, rest + 3 * n, rest + 4 * n,
                    rest + 5 * n, rest + 6 * n, static_cast<halton_point *>(pblock.p)};
  for (int32_t i = 0; i < n; ++i) {
    w.x[i] = tovi_reals(X)[i];
    w.order[i] = i + 1;
  }

  const ghk_outcome how = ghk_prepare(w, Vd);
  if (how == ghk_outcome::active) {
    if (const int rc = ghk_cholesky(w)) {
      vm_status = rc;
      return;
    }
  }
  if (how != ghk_outcome::active) {
    out[0][0] = how == ghk_outcome::one ? 1 : 0;
    for (int32_t i = 0; i < n; ++i) out[2][i] = i + 1;
    w.m = 0;
  } else {
    for (int32_t i = 0; i < n; ++i) out[2][i] = w.order[i];
    for (int32_t a = 0; a < w.m; ++a)
      std::copy_n(w.L + (int64_t)a * n, w.m, out[1] + (int64_t)a * n);
  }
  if (w.m == 1) {
    const double l = w.L[0], z = w.x[0] / l, phi = fn_normalden(z);
    out[0][0] = fn_normal(z);
    if (o.deriv) {
      out[4][0] = phi / l;
      out[5][0] = -z * phi / l;
    }
  } else if (w.m > GHK_MAX_ACTIVE) {
    vm_status = 3300;
    return;
  } else if (w.m >= 2) {
    if (const int rc = ghk_simulate(w, o, U, out[6], k, &out[0][0], &out[0][1], out[4], out[5], dr)) {
      vm_status = rc;
      return;
    }
  }
  out[3][0] = w.m;

  tovi_value *ptrs = tovi_alloc("", TV_POINTER, 1, nres);
  if (!ptrs) return;
  for (int r = 0; r < nres; ++r) {
    tovi_ptr_set(tovi_slots(ptrs), r, res.v[r]);
    res.v[r] = nullptr;
  }
  (void)tovi_return(argc, ptrs);
}

void tovi_bi_ghalton(int) {
  vm_builtin_name = "ghalton()";
  if (tovi_break_poll()) return;
  const tovi_value *n = tovi_arg(3, 0), *b = tovi_arg(3, 1), *u0 = tovi_arg(3, 2);
  if (tovi_require_matrix(n) || tovi_require_matrix(b) || tovi_require_matrix(u0) ||
      tovi_require_array(u0))
    return;
  if (n->cols != 1 || n->rows < 1 || b->cols != 1 || b->rows < 1 || u0->rows != 1 || u0->cols != 1) {
    vm_status = 3200;
    return;
  }
  if (tovi_require_real(n) || tovi_require_real(b) || tovi_require_real(u0)) return;
  const double count = tovi_is_view(n) ? tovi_view_get(n, 0, 0) : tovi_reals(n)[0];
  const double base = tovi_is_view(b) ? tovi_view_get(b, 0, 0) : tovi_reals(b)[0];
  const double x = tovi_reals(u0)[0];
  // A start within the step's margin of 1 would leave it no digit to carry.
  if (!(count >= 1) || count >= 2147483648.0 || !(base >= 2) || base >= sys_missing ||
      std::floor(base) != base || !(x >= 0) || !(1 - x - 100 * EPS > 0)) {
    vm_status = 3300;
    return;
  }
  const int32_t len = (int32_t)count;
  tovi_value *res = tovi_alloc("", TV_REAL, len, 1);
  if (!res) return;
  double *out = tovi_reals(res);
  halton_base powers;
  halton_base_init(powers, base);
  halton_point pt = halton_start(x, powers);
  constexpr int32_t BLOCK = 1 << 16;
  for (int32_t i0 = 0; i0 < len; i0 += BLOCK) {
    if (tovi_break_poll_inner(std::min(BLOCK, len - i0))) {
      tovi_free_value(res);
      return;
    }
    const int32_t i1 = std::min(len, i0 + BLOCK);
    for (int32_t i = i0; i < i1; ++i) out[i] = halton_next(pt, powers);
  }
  (void)tovi_return(3, res);
}
