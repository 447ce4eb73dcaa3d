// _qreg: the q-th regression quantile by a simplex method on a basis of k
// observations with zero residuals, several breakpoints of the objective
// passed in one step; posts b and a regression summary, and leaves the
// sparsity figures the variance is built from in r().
#include "engine/estim/qreg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/regsummary.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int KIND_QREG = 15;

// The fit: 1-based columns and basis positions 1..k.
struct QregFit {
  int32_t k = 0, nreg = 0;
  bool cons = false;
  int y = 0, marker = 0, wvar = 0;
  std::vector<int> reg;  // regressor variables, columns 1..nreg
  double q = 0.5, tol = 0, objective = 0;
  std::vector<double> B;  // (k+1) x (k+1): entry (row p, column c) at p * (k+1) + c
  std::vector<double> yb, b, g, d;
  std::vector<int32_t> basic, perm;
  // The sample's cells copied once, indexed by observation - off over
  // sample_first .. sample_last: the marker, y, the weights (1 outside the
  // sample) and the regressors column by column; the residuals and
  // directions kept in single precision, and the signs -1, 0, 1 as doubles
  // so that the passes over the observations need no conversions.
  int32_t off = 0;
  size_t n = 0;
  std::vector<unsigned char> inm;
  std::vector<double> yv, wv, X, sv;
  std::vector<float> rv, uv;
  double &at(int32_t p, int32_t c) { return B[(size_t)p * (size_t)(k + 1) + (size_t)c]; }
  double wq(int s) const { return s < 0 ? 2 * (q - 1) : s > 0 ? 2 * q : 0; }
  size_t ix(int32_t i) const { return (size_t)(i - off); }
  bool in(int32_t i) const { return inm[ix(i)] != 0; }
  double w(int32_t i) const { return wvar ? wv[ix(i)] : 1; }
  double x(int32_t j, int32_t i) const { return j > nreg ? 1 : X[(size_t)(j - 1) * n + ix(i)]; }
  double yat(int32_t i) const { return yv[ix(i)]; }
  int s(int32_t i) const { return (int)sv[ix(i)]; }
  void put_s(int32_t i, int v) { sv[ix(i)] = v; }
  double r(int32_t i) const { return cvt_float_cell(rv[ix(i)]); }
  double u(int32_t i) const { return cvt_float_cell(uv[ix(i)]); }
  void put_r(int32_t i, double v) { rv[ix(i)] = to_cell(v); }
  void put_u(int32_t i, double v) { uv[ix(i)] = to_cell(v); }
  // Whether v is 0 or of a size that stores as a plain rounding whose float
  // reads back as itself: then to_cell(v) is v == 0 ? 0 : (float)v and
  // cvt_float_cell of that is the plain widening.  Branch-free, for the
  // passes that test a block of observations at once.
  static bool plain_cell(double v) {
    const double a = std::fabs(v);
    return ((a >= 0x1p-127) & (a < 0x1p126)) | (v == 0);
  }
  // A float cell's value as storing v makes it: the conversion inline where
  // it is a plain rounding, the cell rules for the rest.
  static float to_cell(double v) {
    const double a = std::fabs(v);
    if (a >= 0x1p-127 && a < 0x1p127) [[likely]]
      return (float)v;
    if (v == 0) return 0.0f;
    return to_cell_rare(v);
  }
  [[gnu::noinline, gnu::cold]] static float to_cell_rare(double v) {
    float f;
    (void)cvt_dbl_to_float(v, &f);
    return f;
  }
};

// (Re)factorises basis columns f..k; in choosing mode the observations are
// taken in turn, else each column starts from its recorded observation.  A
// column whose observation gives no pivot above tol moves on to the next
// observation of the sample, which is then recorded as the basic one.  The
// last observation examined, or -1 when they run out.
int32_t qreg_factor(QregFit *F, int32_t f, bool choosing, double tol) {
  const int32_t k = F->k;
  int32_t cursor = 0;
  for (int32_t c = f; c <= k; ++c) {
    if (!choosing) cursor = F->basic[(size_t)c] - 1;
    int32_t best = 0;
    while (best == 0) {
      do {
        ++cursor;
      } while (cursor <= sample_last && !F->in(cursor));
      if (cursor > sample_last) return -1;
      const double wi = F->w(cursor);
      for (int32_t j = 1; j <= k; ++j) F->at(j, c) = F->x(j, cursor) * wi;
      for (int32_t m = 1; m < c; ++m) {
        const double piv = F->at(F->perm[(size_t)m], c);
        for (int32_t j = m + 1; j <= k; ++j) {
          const int32_t p = F->perm[(size_t)j];
          F->at(p, c) -= piv * F->at(p, m);
        }
      }
      double big = tol;
      for (int32_t j = c; j <= k; ++j) {
        const double a = std::fabs(F->at(F->perm[(size_t)j], c));
        if (a > big) big = a, best = j;
      }
    }
    std::swap(F->perm[(size_t)c], F->perm[(size_t)best]);
    F->basic[(size_t)c] = cursor;
    const double piv = F->at(F->perm[(size_t)c], c);
    for (int32_t j = c + 1; j <= k; ++j) F->at(F->perm[(size_t)j], c) /= piv;
  }
  return cursor;
}

// B' out = rhs: forward through the upper factor, backward through the
// multipliers.  With skip c the first c components are 0 (a unit
// right-hand side at c + 1).
void qreg_solve_t(QregFit *F, int32_t skip, std::vector<double> &out, const std::vector<double> &rhs) {
  const int32_t k = F->k;
  std::vector<double> z((size_t)k + 1, 0.0);
  for (int32_t c = skip + 1; c <= k; ++c) {
    double t = rhs[(size_t)c];
    for (int32_t i = skip + 1; i < c; ++i) t -= F->at(F->perm[(size_t)i], c) * z[(size_t)i];
    z[(size_t)c] = t / F->at(F->perm[(size_t)c], c);
  }
  for (int32_t i = k; i >= 1; --i) {
    double t = z[(size_t)i];
    for (int32_t j = i + 1; j <= k; ++j) t -= F->at(F->perm[(size_t)j], i) * z[(size_t)j];
    z[(size_t)i] = t;
  }
  for (int32_t i = 1; i <= k; ++i) out[(size_t)F->perm[(size_t)i]] = z[(size_t)i];
}

// B d = g: forward through the multipliers in pivot order, backward through
// the upper factor.
void qreg_dual(QregFit *F) {
  const int32_t k = F->k;
  std::vector<double> z((size_t)k + 1, 0.0);
  for (int32_t i = 1; i <= k; ++i) {
    double t = F->g[(size_t)F->perm[(size_t)i]];
    for (int32_t m = 1; m < i; ++m) t -= F->at(F->perm[(size_t)i], m) * z[(size_t)m];
    z[(size_t)i] = t;
  }
  for (int32_t c = k; c >= 1; --c) {
    double t = z[(size_t)c];
    for (int32_t j = c + 1; j <= k; ++j) t -= F->at(F->perm[(size_t)c], j) * F->d[(size_t)j];
    F->d[(size_t)c] = t / F->at(F->perm[(size_t)c], c);
  }
}

double xb_at(const QregFit *F, const std::vector<double> &v, int32_t i) {
  double t = 0;
  for (int32_t j = 1; j <= F->k; ++j) t += F->x(j, i) * v[(size_t)j];
  return t;
}

// g += f x_i.
void g_add(QregFit *F, int32_t i, double f) {
  if (f == 0) return;
  for (int32_t j = 1; j <= F->k; ++j) F->g[(size_t)j] += f * F->x(j, i);
}

void solve_b(QregFit *F) {
  for (int32_t c = 1; c <= F->k; ++c) {
    const int32_t o = F->basic[(size_t)c];
    F->yb[(size_t)c] = F->yat(o) * F->w(o);
  }
  qreg_solve_t(F, 0, F->b, F->yb);
}

// Copies the sample's cells into the fit's arrays: 909 when they cannot be
// had.  The per-observation passes then read no dataset cells.
int qreg_copy_sample(QregFit *F) {
  F->off = sample_first;
  F->n = sample_last >= sample_first ? (size_t)(sample_last - sample_first + 1) : 0;
  const size_t n = F->n;
  try {
    F->inm.assign(n, 0);
    F->yv.assign(n, 0.0);
    F->wv.assign(F->wvar ? n : 0, 1.0);
    F->X.assign((size_t)F->nreg * n, 0.0);
    F->rv.assign(n, 0.0f);
    F->uv.assign(n, 0.0f);
    F->sv.assign(n, 0);
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  for (int32_t i = sample_first; i <= sample_last; ++i) {
    const size_t o = F->ix(i);
    if (data_getbyte(F->marker, i) != 1) continue;
    F->inm[o] = 1;
    F->yv[o] = data_getnum(F->y, i);
    if (F->wvar) F->wv[o] = data_getnum(F->wvar, i);
    for (int32_t j = 0; j < F->nreg; ++j) F->X[(size_t)j * n + o] = data_getnum(F->reg[(size_t)j], i);
  }
  return 0;
}

// A double's bits turned so that unsigned order is numeric order; -0 is
// taken as +0, which compares equal to it.
inline uint64_t order_key(double v) {
  if (v == 0) v = 0;
  uint64_t b;
  memcpy(&b, &v, 8);
  return b & 0x8000000000000000u ? ~b : b | 0x8000000000000000u;
}

// Orders observations (given in ascending order) by value, ties by
// observation number, as sorting (value, observation) pairs would: a
// stable radix sort on the keys, 11 bits a pass, passes whose digit is the
// same everywhere skipped.  The values hold no missing or NaN.  1 on Break.
template <class Value>
int sort_by_value(std::vector<int32_t> &order, Value value) {
  const size_t n = order.size();
  std::vector<std::pair<uint64_t, int32_t>> a(n), b(n);
  for (size_t r = 0; r < n; ++r) a[r] = {order_key(value(order[r])), order[r]};
  if (poll_step()) return 1;
  constexpr int DIGIT = 11;
  constexpr uint64_t MASK = (1u << DIGIT) - 1;
  std::vector<size_t> count(MASK + 2);
  for (int shift = 0; shift < 64; shift += DIGIT) {
    std::fill(count.begin(), count.end(), 0);
    for (const auto &e : a) ++count[((e.first >> shift) & MASK) + 1];
    if (count[((a.empty() ? 0 : a[0].first >> shift) & MASK) + 1] == n) continue;
    for (size_t d = 1; d <= MASK + 1; ++d) count[d] += count[d - 1];
    for (const auto &e : a) b[count[(e.first >> shift) & MASK]++] = e;
    a.swap(b);
  }
  for (size_t r = 0; r < n; ++r) order[r] = a[r].second;
  return 0;
}

int qreg_init(QregFit *F, double accuracy) {
  if (F->k > matsize) return err_report(908);
  // Every column dropped as collinear: no basis can be formed.
  if (F->k < 1) return err_report(2001);
  if (int rc = qreg_copy_sample(F)) return rc;
  const size_t n = (size_t)F->k + 1;
  F->B.assign(n * n, 0.0);
  F->yb.assign(n, 0.0);
  F->b.assign(n, 0.0);
  F->g.assign(n, 0.0);
  F->d.assign(n, 0.0);
  F->basic.assign(n, 0);
  F->perm.assign(n, 0);
  for (int32_t j = 1; j <= F->k; ++j) F->perm[(size_t)j] = j;
  if (qreg_factor(F, 1, true, accuracy) < 0) return err_report(2001);
  solve_b(F);
  F->objective = 0;
  for (int32_t i = sample_first; i <= sample_last; ++i) {
    if (poll_step()) return 1;
    if (!F->in(i)) continue;
    const double r = F->yat(i) - xb_at(F, F->b, i);
    const int s = r < 0 ? -1 : 1;
    F->put_r(i, r);
    F->put_s(i, s);
    F->objective += F->wq(s) * r * F->w(i);
  }
  std::fill(F->yb.begin(), F->yb.end(), 0.0);
  for (int32_t c = 1; c <= F->k; ++c) F->put_s(F->basic[(size_t)c], 0);
  for (int32_t i = sample_first; i <= sample_last; ++i)
    if (F->in(i)) g_add(F, i, F->wq(F->s(i)) * F->w(i));
  F->tol = F->objective * accuracy;
  return 0;
}

int print_trace(const QregFit *F) {
  for (int32_t j = 1; j <= F->k; ++j) {
    out_spaces((j - 1) % 5 == 0 ? 12 : 2);
    out_class = OUT_RESULT;
    out_number("%9.0g", F->b[(size_t)j]);
    out_class = OUT_TEXT;
    if (j % 5 == 0) out_newline();
  }
  out_newline();
  return break_pending ? 1 : 0;
}

// A crossing: its ratio, the float cell of its direction u and its
// observation.  With tol >= 0 a crossing's s u > tol makes s the sign of u
// and s u = |u|, so that neither needs a read of the observation's sign;
// a negative tol (from a negative accuracy()) lets any sign cross.
struct Candidate {
  double t;
  float uf;
  int32_t obs;
};

// Heap order of the candidates: the largest ratio on top, and of equal
// ratios the earlier observation.  Both sides are evaluated, so that the
// choice of a child costs no branch.
inline bool ratio_below(const Candidate &a, const Candidate &b) {
  return (a.t < b.t) | ((a.t == b.t) & (a.obs > b.obs));
}

// The candidates' heap, laid out entry for entry as the standard library's
// push_heap and pop_heap lay it out, since the list's order is the order in
// which the crossings passed are added into g.  Adds v.
void heap_push(std::vector<Candidate> &list, const Candidate &v) {
  list.push_back(v);
  Candidate *h = list.data();
  ptrdiff_t hole = (ptrdiff_t)list.size() - 1, parent = (hole - 1) / 2;
  while (hole > 0 && ratio_below(h[parent], v)) {
    h[hole] = h[parent];
    hole = parent;
    parent = (hole - 1) / 2;
  }
  h[hole] = v;
}

// Takes the top off: the hole it leaves goes down to a leaf by the larger
// child (the children's children asked for ahead), and the last entry is
// put in it and moved up.
Candidate heap_pop(std::vector<Candidate> &list) {
  Candidate *h = list.data();
  const ptrdiff_t len = (ptrdiff_t)list.size() - 1;
  const Candidate top = h[0], value = h[len];
  ptrdiff_t hole = 0, child = 0;
  while (child < (len - 1) / 2) {
    __builtin_prefetch(h + 4 * child + 3);
    __builtin_prefetch(h + 4 * child + 6);
    child = 2 * (child + 1);
    child -= ratio_below(h[child], h[child - 1]);
    h[hole] = h[child];
    hole = child;
  }
  if ((len & 1) == 0 && child == (len - 2) / 2) {
    child = 2 * (child + 1);
    h[hole] = h[child - 1];
    hole = child - 1;
  }
  ptrdiff_t parent = (hole - 1) / 2;
  while (hole > 0 && ratio_below(h[parent], value)) {
    h[hole] = h[parent];
    hole = parent;
    parent = (hole - 1) / 2;
  }
  h[hole] = value;
  list.pop_back();
  return top;
}

// Counts the block of observations from i towards the poll: 1 on Break.
// The passes take their observations 256 at a time, so the poll runs as
// often as one poll_step per observation would run it.
constexpr int32_t POLL_BLOCK = 256;
inline int poll_block(int32_t i) {
  const int32_t left = sample_last - i + 1;
  poll_steps(left < POLL_BLOCK ? left : POLL_BLOCK);
  return break_pending ? 1 : 0;
}

// The scratch of one block of observations in the passes.
struct QregBlock {
  double xd[POLL_BLOCK], t[POLL_BLOCK];
  double keep[POLL_BLOCK];
  float f[POLL_BLOCK];
  int32_t pick[POLL_BLOCK];
};

// xd_l = in_l + x1_l d_0 + x2_l d_1 + ... for the C columns from x1, n
// apart, added left to right (in_l 0 without in; in may be xd itself).
template <int C>
static inline void ratio_columns(double *__restrict xd, const double *in, const double *x1, size_t n,
                                 const double *d, size_t m) {
  const double *x[C];
  double dc[C];
  for (int c = 0; c < C; ++c) {
    x[c] = x1 + (size_t)c * n;
    dc[c] = d[c];
  }
  for (size_t l = 0; l < m; ++l) {
    double t = in ? in[l] : 0.0;
    for (int c = 0; c < C; ++c) t += x[c][l] * dc[c];
    xd[l] = t;
  }
}

// The ratio test's work on observations o0 .. o0 + m - 1 that needs no
// order: the direction x_i' delta (terms added in the order xb_at adds
// them), u_i = sigma times it (0 for a basic observation; times the
// weight) stored in its float cell, and the ratio r_i / u_i (times the
// weight).  The block's values are widened and stored by the plain rules
// when all of them allow it, else by the cell rules one by one.  Lists in
// pick the observations the ordered part must see: those crossing
// (s_i u_i > tol) whose ratio may be the nearest, in (0, tmin), or below
// the threshold; returns their number.  The ordered part works their
// ratios out again, by the same operations.
template <bool Weighted>
size_t qreg_ratio_block(QregFit *F, const double *delta, int sigma, double tol, size_t o0, size_t m,
                        double tmin, double threshold, QregBlock &B) {
  double *__restrict xd = B.xd;
  double *__restrict keep = B.keep;
  // Up to six regressors a sweep, their terms added left to right; the
  // constant's is added last, below (0 without a constant: adding 0 can
  // only turn a -0 into 0, which stores as the same cell).
  // Without regressors X is empty: no pointer into it is formed.
  const double *X = F->nreg > 0 ? F->X.data() + o0 : nullptr;
  if (F->nreg == 0)
    for (size_t l = 0; l < m; ++l) xd[l] = 0.0;
  for (int32_t j = 1; j <= F->nreg; j += 6) {
    const double *x1 = X + (size_t)(j - 1) * F->n;
    const double *in = j == 1 ? nullptr : xd;
    switch (std::min(F->nreg - j + 1, 6)) {
      case 1: ratio_columns<1>(xd, in, x1, F->n, delta + j, m); break;
      case 2: ratio_columns<2>(xd, in, x1, F->n, delta + j, m); break;
      case 3: ratio_columns<3>(xd, in, x1, F->n, delta + j, m); break;
      case 4: ratio_columns<4>(xd, in, x1, F->n, delta + j, m); break;
      case 5: ratio_columns<5>(xd, in, x1, F->n, delta + j, m); break;
      default: ratio_columns<6>(xd, in, x1, F->n, delta + j, m);
    }
  }
  const double dk = F->cons ? delta[(size_t)F->k] : 0.0;
  const double *__restrict sv = F->sv.data() + o0;
  const double *__restrict wv = Weighted ? F->wv.data() + o0 : nullptr;
  float *__restrict uv = F->uv.data() + o0;
  const float *__restrict rv = F->rv.data() + o0;
  int plain = 1;
  for (size_t l = 0; l < m; ++l) {
    const double x = xd[l] + dk;
    double uw = sv[l] != 0 ? x : 0.0;
    if (Weighted) uw *= wv[l];
    const double v = sigma * uw;
    const float rf = rv[l];
    plain &= QregFit::plain_cell(v) & !(rf >= flt_missing);
    const float uf = v == 0 ? 0.0f : (float)v;
    uv[l] = uf;
    const double u = uf;
    double ti = (double)rf / u;
    if (Weighted) ti *= wv[l];
    const bool k = (sv[l] * u > tol) & (((ti > 0) & (ti < tmin)) | (ti < threshold));
    keep[l] = k ? 1.0 : 0.0;
  }
  if (!plain)
    for (size_t l = 0; l < m; ++l) {
      double uw = sv[l] != 0 ? xd[l] + dk : 0.0;
      if (Weighted) uw *= wv[l];
      const float uf = QregFit::to_cell(sigma * uw);
      uv[l] = uf;
      const double u = cvt_float_cell(uf);
      double ti = cvt_float_cell(rv[l]) / u;
      if (Weighted) ti *= wv[l];
      const bool k = (sv[l] * u > tol) & (((ti > 0) & (ti < tmin)) | (ti < threshold));
      keep[l] = k ? 1.0 : 0.0;
    }
  // Eight at a time: most groups hold none.
  size_t np = 0;
  for (size_t g = 0; g < m; g += 8) {
    const size_t e = std::min(g + 8, m);
    double any = 0;
    for (size_t l = g; l < e; ++l) any += keep[l];
    if (any == 0) continue;
    for (size_t l = g; l < e; ++l) {
      B.pick[np] = (int32_t)l;
      np += keep[l] != 0;
    }
  }
  return np;
}

// The residuals of observations o0 .. o0 + m - 1 moved by the step, and
// their terms of the objective added to it in observation order.
template <bool Weighted>
double qreg_update_block(QregFit *F, double step, const double *wqt, size_t o0, size_t m,
                         double objective, QregBlock &B) {
  const double *__restrict sv = F->sv.data() + o0;
  const double *__restrict wv = Weighted ? F->wv.data() + o0 : nullptr;
  const float *__restrict uv = F->uv.data() + o0;
  float *__restrict rv = F->rv.data() + o0;
  const unsigned char *inm = F->inm.data() + o0;
  const double w_neg = wqt[0], w_zero = wqt[1], w_pos = wqt[2];
  int plain = 1;
  for (size_t l = 0; l < m; ++l) {
    double du = (double)uv[l] * step;
    if (Weighted) du /= wv[l];
    const double v = (double)rv[l] - du;
    plain &= !(uv[l] >= flt_missing) & !(rv[l] >= flt_missing) & QregFit::plain_cell(v);
    const float rf = v == 0 ? 0.0f : (float)v;
    B.f[l] = rf;
    const double si = sv[l];
    double term = (double)rf * (si < 0 ? w_neg : si > 0 ? w_pos : w_zero);
    if (Weighted) term *= wv[l];
    B.t[l] = term;
  }
  if (plain) {
    for (size_t l = 0; l < m; ++l) rv[l] = B.f[l];
    for (size_t l = 0; l < m; ++l)
      if (inm[l]) objective += B.t[l];
    return objective;
  }
  for (size_t l = 0; l < m; ++l) {
    if (!inm[l]) continue;
    double du = cvt_float_cell(uv[l]) * step;
    if (Weighted) du /= wv[l];
    const float rf = QregFit::to_cell(cvt_float_cell(rv[l]) - du);
    rv[l] = rf;
    double term = cvt_float_cell(rf) * wqt[(int)sv[l] + 1];
    if (Weighted) term *= wv[l];
    objective += term;
  }
  return objective;
}

struct Flip {
  double f;
  size_t o;
};

// g_j += f x_ij for each flip in the list's order, for the C regressor
// columns from j0 side by side, each sum on its own.
template <int C>
void flip_columns(QregFit *F, int32_t j0, const std::vector<Flip> &flips) {
  const double *x[C];
  double g[C];
  for (int c = 0; c < C; ++c) {
    x[c] = F->X.data() + (size_t)(j0 + c - 1) * F->n;
    g[c] = F->g[(size_t)(j0 + c)];
  }
  for (const Flip &e : flips)
    for (int c = 0; c < C; ++c) g[c] += e.f * x[c][e.o];
  for (int c = 0; c < C; ++c) F->g[(size_t)(j0 + c)] = g[c];
}

// The iterations; *t_end the counter at the end, *state the convergence code.
// Weighted chooses the weights' pass; without weights each factor of 1 is
// left out, which changes no result.
template <bool Weighted>
int qreg_iterate(QregFit *F, int32_t iterate, bool trace, int32_t *t_end, int *state) {
  int32_t t = 1;
  const double *sv = F->sv.data();
  const float *uv = F->uv.data();
  const double wqt[3] = {F->wq(-1), F->wq(0), F->wq(1)};
  const int32_t off = F->off;
  const size_t n = F->n;
  std::vector<Candidate> list;
  std::vector<Flip> flips;
  std::vector<double> delta((size_t)F->k + 1, 0.0);
  QregBlock blk;
  for (; t <= iterate; ++t) {
    out_class = OUT_TEXT;
    char head[64];
    snprintf(head, sizeof head, "Iteration %2d: sum of abs. weighted deviations = ", (int)t);
    out_text(head);
    out_class = OUT_RESULT;
    out_number("%10.0g", F->objective);
    if (out_newline() || break_pending) return 1;
    if (trace)
      if (int rc = print_trace(F)) return rc;
    out_flush();
    qreg_dual(F);
    double best = F->tol;
    int32_t cstar = 0;
    int sigma_star = 1;
    for (int32_t c = 1; c <= F->k; ++c) {
      const double dc = F->d[(size_t)c];
      const int sigma = dc < 0 ? -1 : 1;
      const double v = sigma * (dc + F->wq(-sigma));
      if (v >= best) cstar = c, sigma_star = sigma, best = v;
    }
    if (cstar == 0) {
      *state = 1;
      break;
    }
    std::fill(delta.begin(), delta.end(), 0.0);
    F->yb[(size_t)cstar] = 1;
    qreg_solve_t(F, cstar - 1, delta, F->yb);
    F->yb[(size_t)cstar] = 0;
    // The direction of each observation's residual, stored, then the
    // breakpoints passed: the crossings whose weights, from the nearest on,
    // add up to less than half the rate of descent; the one that reaches
    // it stops the step.  A block's directions and ratios are worked out
    // first; its crossings are then taken in observation order.
    const double half = best / 2, tol = F->tol;
    double slope = tol, last = 0, threshold = 1e38, tmin = 1e38;
    int32_t imin = 0, leave = 0;
    list.clear();
    for (int32_t b0 = sample_first; b0 <= sample_last; b0 += POLL_BLOCK) {
      if (poll_block(b0)) return 1;
      const size_t o0 = (size_t)(b0 - off);
      const size_t m = std::min((size_t)POLL_BLOCK, n - o0);
      const size_t np = qreg_ratio_block<Weighted>(F, delta.data(), sigma_star, tol, o0, m, tmin,
                                                   threshold, blk);
      for (size_t c = 0; c < np; ++c) {
        const size_t l = (size_t)blk.pick[c];
        const int32_t i = b0 + (int32_t)l;
        const size_t o = o0 + l;
        const int si = (int)sv[o];
        const double u = cvt_float_cell(uv[o]);
        double ti = cvt_float_cell(F->rv[o]) / u;
        if (Weighted) ti *= F->wv[o];
        if (ti > 0 && ti < tmin) tmin = ti, imin = i;
        if (!(ti < threshold)) continue;
        slope += si * u;
        if (slope - last < half) {
          heap_push(list, {ti, uv[o0 + l], i});
          continue;
        }
        for (;;) {
          slope -= last;
          threshold = ti;
          // The list is a heap on the ratio: its largest entry, when above
          // ti, is the nearest crossing to give up.
          if (list.empty() || !(list.front().t > ti)) {
            leave = i;
            last = si * u;
            break;
          }
          const Candidate top = heap_pop(list);
          last = tol >= 0 ? std::fabs(cvt_float_cell(top.uf))
                          : F->s(top.obs) * cvt_float_cell(top.uf);
          if (slope - last < half) {
            leave = top.obs;
            threshold = top.t;
            heap_push(list, {ti, uv[o0 + l], i});
            break;
          }
        }
      }
    }
    if (imin == 0) break;
    double step;
    if (leave == 0) {
      leave = imin;
      list.clear();
      step = F->r(imin) / F->u(imin) * F->w(imin);
      out_class = OUT_TEXT;
      out_text("(small step)\n");
    } else {
      step = threshold;
    }
    // The crossings passed change sign, and g moves by -2 s_i w_i x_i for
    // each: the terms go into each g_j in the list's order, up to four
    // columns a sweep.
    flips.clear();
    for (const Candidate &e : list) {
      const int so = tol >= 0 ? (cvt_float_cell(e.uf) > 0) * 2 - 1 : F->s(e.obs);
      const double f = -2.0 * so * F->w(e.obs);
      F->put_s(e.obs, -so);
      if (f != 0) flips.push_back({f, F->ix(e.obs)});
    }
    for (int32_t j = 1; j <= F->nreg; j += 4) {
      switch (std::min(F->nreg - j + 1, 4)) {
        case 1: flip_columns<1>(F, j, flips); break;
        case 2: flip_columns<2>(F, j, flips); break;
        case 3: flip_columns<3>(F, j, flips); break;
        default: flip_columns<4>(F, j, flips);
      }
    }
    if (F->cons) {
      double gk = F->g[(size_t)F->k];
      for (const Flip &e : flips) gk += e.f;
      F->g[(size_t)F->k] = gk;
    }
    const int32_t out = F->basic[(size_t)cstar];
    F->basic[(size_t)cstar] = leave;
    F->put_u(out, sigma_star);
    g_add(F, out, F->wq(-sigma_star) * F->w(out));
    g_add(F, leave, -F->wq(F->s(leave)) * F->w(leave));
    F->put_s(out, -sigma_star);
    F->put_s(leave, 0);
    (void)qreg_factor(F, cstar, false, F->tol);
    // The residuals moved by the step, a block between polls.
    double objective = 0;
    for (int32_t b0 = sample_first; b0 <= sample_last; b0 += POLL_BLOCK) {
      if (poll_block(b0)) return 1;
      const size_t o0 = (size_t)(b0 - off);
      const size_t m = std::min((size_t)POLL_BLOCK, n - o0);
      objective = qreg_update_block<Weighted>(F, step, wqt, o0, m, objective, blk);
    }
    F->objective = objective;
    for (int32_t j = 1; j <= F->k; ++j) F->b[(size_t)j] += sigma_star * step * delta[(size_t)j];
    // The crossings reach half the rate within tol: past the stop the
    // objective is flat, and other bases are optimal too.  (slope started at
    // tol, which is taken off before the comparison.)
    if (slope - F->tol - half < F->tol) {
      out_class = OUT_TEXT;
      out_text("note:  alternate solutions exist\n");
    }
  }
  if (t > iterate) *state = 3;
  solve_b(F);
  // The residuals and the objective again from the final b: the single
  // precision updates drift by more than the rounding of one value.  The
  // basic observations lie on the fit, so their residuals are exactly 0 and
  // the sparsity window sees them as such.
  F->objective = 0;
  for (int32_t i = sample_first; i <= sample_last; ++i) {
    if (poll_step()) return 1;
    if (!F->in(i)) continue;
    const double r = F->s(i) == 0 ? 0 : F->yat(i) - xb_at(F, F->b, i);
    F->put_r(i, r);
    F->objective += F->wq(r < 0 ? -1 : 1) * r * F->w(i);
  }
  *t_end = t;
  return 0;
}

// The position of quantile q in the sorted list: the first whose cumulative
// weight reaches q W; its cumulative weight in *cum.
int32_t quantile_pos(const QregFit *F, const std::vector<int32_t> &order, double W, bool weighted,
                     double *cum) {
  const int32_t n = (int32_t)order.size();
  double c = 0;
  for (int32_t p = 1; p <= n; ++p) {
    c += weighted ? F->w(order[(size_t)p - 1]) : 1;
    if (c / W >= F->q) {
      *cum = c;
      return p;
    }
  }
  *cum = c;
  return n;
}

int qreg_post(QregFit *F, const MlControl *ctl, int32_t t_end, int state) {
  (void)est_clear(false);
  double W = 0;
  std::vector<int32_t> order;
  for (int32_t i = sample_first; i <= sample_last; ++i)
    if (F->in(i)) {
      W += F->w(i);
      order.push_back(i);
    }
  const int32_t n = (int32_t)order.size();
  const bool weighted = F->wvar != 0;
  if (sort_by_value(order, [F](int32_t i) { return F->yat(i); })) return 1;
  auto yat = [&](int32_t p) { return F->yat(order[(size_t)p - 1]); };
  double cum = 0;
  int32_t pos;
  if (!weighted) {
    pos = (int32_t)std::floor((n + 1) * F->q);
    pos = pos < 1 ? 1 : pos > n ? n : pos;
  } else {
    pos = quantile_pos(F, order, W, true, &cum);
  }
  const double q_v = yat(pos);
  double sum_rdev = 0;
  for (int32_t i = sample_first; i <= sample_last; ++i)
    if (F->in(i)) {
      const double dv = F->yat(i) - q_v;
      sum_rdev += F->w(i) * F->wq(dv > 0 ? 1 : -1) * dv;
    }
  // Back to observation order, so that tied residuals stay in it.
  order.clear();
  for (int32_t i = sample_first; i <= sample_last; ++i)
    if (F->in(i)) order.push_back(i);
  if (sort_by_value(order, [F](int32_t i) { return F->r(i); })) return 1;
  auto res = [&](int32_t p) { return F->r(order[(size_t)p - 1]); };
  auto wat = [&](int32_t p) { return F->w(order[(size_t)p - 1]); };
  const int32_t p = quantile_pos(F, order, W, weighted, &cum);
  double above = cum - F->q * W, below = wat(p) - above;
  const double r = std::sqrt(W);
  int32_t j1 = p, j2 = p;
  while (j1 < n && !(res(j1) > 0 && above >= r)) above += wat(++j1);
  above = std::min(above, r);
  while (j2 > 1 && !(res(j2) < 0 && below >= r)) below += wat(--j2);
  below = std::min(below, r);
  double f_r = res(j1) - res(j2);
  if (f_r > 0) f_r = ((above + below - F->k) / W) / f_r;

  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("mns", F->g.data(), 1, F->k)) return est_clear(false);
  if (void *old = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, F->k);
  if (!cn) return est_clear(false);
  stripe_from_varlist(cn, nullptr, 1, parsed_varlist.count, F->cons);
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("_b", F->b.data(), 1, F->k)) return est_clear(false);
  RegressSummary rs{};
  rs.sum_y = q_v;
  rs.mse = 1;
  rs.N = ctl->nobs;
  rs.df_r = ctl->nobs - F->k;
  rs.k_nz = F->k;
  rs.stepwise = 0;
  snprintf(rs.depvar, sizeof rs.depvar, "%s", var_table.names[F->y - 1]);
  rs.has_constant = F->cons;
  rs.hascons = 1;
  if (!obj_create_copy("regress", EST_POSTED_OBJTYPE, F->k, 2, &rs, sizeof rs))
    return est_clear(false);
  est_kind = KIND_QREG;
  est_tsop = 0;
  const SlotResult out[] = {
      {"N", 1, (double)ctl->nobs}, {"sum_w", 2, W},           {"df_m", 3, (double)F->nreg},
      {"ic", 7, (double)t_end},    {"sum_adev", 9, F->objective}, {"f_r", 10, f_r},
      {"q", 11, F->q},             {"q_v", 12, q_v},          {"sum_rdev", 13, sum_rdev},
      {"convcode", 14, (double)state}, {"j1_r", 15, (double)j1}, {"j2_r", 16, (double)j2}};
  return ret_post_slots(out, (int)(sizeof out / sizeof out[0]));
}

int qreg_fit(MlControl *ctl, double accuracy, double q) {
  QregFit F;
  F.q = q;
  F.cons = ctl->cons != 0;
  F.k = ctl->k;
  F.nreg = ctl->k - (F.cons ? 1 : 0);
  F.y = parsed_varlist.vars[0];
  F.marker = sample_marker_var;
  F.wvar = weight_spec.given ? sample_weight_var : 0;
  for (int32_t j = 1; j <= F.nreg; ++j) F.reg.push_back(parsed_varlist.vars[(size_t)j]);
  if (int rc = qreg_init(&F, accuracy)) return rc;
  int32_t t_end = 0;
  int state = 0;
  const int rc = F.wvar ? qreg_iterate<true>(&F, ctl->iterate, ctl->trace != 0, &t_end, &state)
                        : qreg_iterate<false>(&F, ctl->iterate, ctl->trace != 0, &t_end, &state);
  if (rc) return rc;
  return qreg_post(&F, ctl, t_end, state);
}

}  // namespace

int qreg_cmd() {
  (void)var_add_delete(0, false);
  ret_clear_slots();
  if (int rc = esample_create()) return rc;
  cmd_state.weight_types = WGT_AW | WGT_FW;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const bool have_list = parsed_varlist.given && parsed_varlist.count > 0;
  MlControl ctl{};
  ctl.show_log = 1;
  if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 0)) return rc;
  double accuracy = 1e-10, q = 0.5;
  (void)opt_reals("accuracy", 2, &accuracy, 1, true);
  (void)opt_reals("quantile", 2, &q, 1, true);
  if (int rc = opt_level(1)) return rc;
  if (have_list) {
    ctl.model_kind = KIND_QREG;
    ctl.cons = opt_switch("constant", 1, 1) == 1;
    ctl.collinear = 0;
    if (parsed_varlist.count == 1 && !ctl.cons) return err_report(102);
    int rc = mark_sample(1, 1, 0, 0, 0);
    if (!rc) rc = ml_initial_values(true, &ctl, false);
    if (rc) return est_rc_byok(rc);
  }
  if (int rc = opt_finish()) return rc;
  if (!have_list) return 0;
  (void)weight_assume(WGT_AW);
  int rc = qreg_fit(&ctl, accuracy, q);
  if (rc) {
    (void)est_clear(false);
    ret_clear_slots();
  }
  return rc < 0 ? 0 : rc;
}
