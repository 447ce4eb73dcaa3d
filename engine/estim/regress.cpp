// _regress: least squares on the cross products of the estimation sample.
// One matsize array holds the cross products, then the inverse (the sweep)
// while the stored "VCE" holds X'X, and the two change places before the
// coefficients are solved by a Cholesky factor of the scaled normal
// equations.  Cross products, the factor and the sums of squares run in
// long double, so ill-conditioned designs keep the digits the data carry.
#include "engine/estim/regress.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/keptvec.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/regsummary.h"
#include "engine/estim/robust.h"
#include "engine/expr/eval.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdfv.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/multivar/xprod.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int POSTED = EST_POSTED_OBJTYPE;

struct RegOpts {
  int32_t dof = -1;
  bool means = false, constant = true, hascons = false, bmat = false, rssmat = false;
  bool format = true, mse1 = false, tsscons = false, checkorder = true;
  bool beta = false, header = true, plus = false;
  // Strings: only their first bytes need clearing (a fit under by makes
  // one of these a group).
  char depname[274];
  char eform[64];
  RegOpts() { depname[0] = eform[0] = 0; }
};

// The work of one fit: the array and the vectors, freed on every path.
struct Work {
  double *A = nullptr;
  // The cross products' block is kept from fit to fit, so that a fit under
  // by allocates none; a fit started while another is running (a program
  // run by its if condition) has a block of its own.
  static inline std::vector<long double> xl_store;
  static inline bool xl_busy = false;
  const bool xl_kept = !xl_busy;
  std::vector<long double> xl_own;
  // The cross products as accumulated, before rounding to double: the
  // coefficients are solved from these.  Indexed like A, stride xs.
  std::vector<long double> &XL = xl_kept ? xl_store : xl_own;
  int32_t xs = 0;
  // Per array index, the power of two at which the column was accumulated
  // (all 0 unless a column lay outside 2^-400..2^400); the sweeps run at it.
  std::vector<int> ex;
  const int *exps() const { return ex.empty() ? nullptr : ex.data(); }
  long double &xl(int32_t i, int32_t j) { return XL[(size_t)i * (size_t)xs + (size_t)j]; }
  Work() { xl_busy = true; }
  Work(const Work &) = delete;
  Work &operator=(const Work &) = delete;
  ~Work() {
    if (A) mat_work_free(A);
    if (!xl_kept) return;
    xl_busy = false;
    if (xl_store.capacity() > KEPT_MAX) std::vector<long double>().swap(xl_store);
  }
  // rows: the leading rows and columns of A the fit reads or writes (all
  // when negative); only that corner is cleared, which under by is most of
  // a small group's cost.
  bool alloc(int32_t rows = -1) {
    A = mat_work_alloc();
    if (!A) return false;
    if (rows < 0 || rows > matsize) rows = matsize;
    if (rows == matsize) std::fill(A, A + (int64_t)rows * matsize, 0.0);
    else
      for (int32_t i = 0; i < rows; ++i) std::fill(A + (int64_t)i * matsize, A + (int64_t)i * matsize + rows, 0.0);
    return true;
  }
  double &at(int32_t i, int32_t j) { return A[(int64_t)i * matsize + j]; }
};

int list_var(int32_t pos) { return parsed_varlist.vars[(size_t)pos]; }

// Observations are read a chunk at a time into column buffers, so that the
// sums run over contiguous arrays with the cell type fixed per column.
constexpr int32_t CHUNK = 512;
// The columns of a chunk lie XSTRIDE doubles apart: not a multiple of 4096
// bytes, so that the stores of one record into its columns do not alias.
constexpr int32_t XSTRIDE = CHUNK + 8;

struct Chunk {
  int32_t n = 0;
  std::vector<double> x, w;  // x column-major: column j at j * XSTRIDE
  std::vector<double> d, wd;  // accumulate's deviations and weighted deviations
  std::vector<int32_t> obs;
  std::vector<int32_t> off, type;  // the columns' places in a record
  // The pass's layout, set by chunk_begin: the columns, the marker's and
  // the weight's places, whether every column is a double, and the bytes
  // of a record the pass reads.
  int32_t p = 0, moff = 0, mtype = 0, woff = 0, wtype = 0, span_lo = 0, span_hi = 0;
  int wvar = 0, marker = 0;
  bool all_double = true;
  // The last pass read the whole sample into this one chunk, unscaled and
  // with the weights as the data still hold them: a following pass over the
  // same columns may sum from the buffers instead of reading the records
  // again (under by, most groups fit in one chunk).
  bool whole = false;
  std::vector<int> cols;  // the pass's variables
};

// Grows v to n elements; a kept buffer already that long is left alone.
template <class T>
[[gnu::always_inline]] inline void grow_to(std::vector<T> &v, size_t n) {
  if (v.size() < n) v.resize(n);
}

// The column buffers of the passes, kept from fit to fit: a fit under by
// would otherwise allocate and zero them for each small group.  The passes
// never nest.
// At namespace scope, made before any fit: a call reads it without the
// guard of a function's first-use object.
Chunk chunk_store;
Chunk &chunk_buffers() { return chunk_store; }

// Sets up a pass over the sample reading the columns vars, the marker and
// the weight variable wvar (0 none): their places and types in a record
// are looked up once per pass, not per chunk.
void chunk_begin(Chunk &c, const std::vector<int> &vars, int marker, int wvar) {
  const int32_t p = c.p = (int32_t)vars.size();
  c.whole = false;
  c.cols.assign(vars.begin(), vars.end());
  c.marker = marker;
  grow_to(c.x, (size_t)p * XSTRIDE);
  grow_to(c.w, CHUNK);
  grow_to(c.obs, CHUNK);
  grow_to(c.off, (size_t)p);
  grow_to(c.type, (size_t)p);
  c.all_double = true;
  for (int32_t j = 0; j < p; ++j) {
    c.off[(size_t)j] = var_table.offsets[vars[(size_t)j] - 1];
    c.type[(size_t)j] = var_table.types[vars[(size_t)j] - 1];
    c.all_double = c.all_double && c.type[(size_t)j] == TYPE_DOUBLE;
  }
  c.moff = var_table.offsets[marker - 1];
  c.mtype = var_table.types[marker - 1];
  c.wvar = wvar;
  c.woff = wvar ? var_table.offsets[wvar - 1] : 0;
  c.wtype = wvar ? var_table.types[wvar - 1] : 0;
  // The bytes of a record the pass reads: its marker, weight and columns.
  int32_t span_lo = c.moff, span_hi = c.moff + 1;
  for (int32_t j = 0; j < p; ++j) {
    span_lo = std::min(span_lo, c.off[(size_t)j]);
    span_hi = std::max(span_hi, c.off[(size_t)j] + 8);
  }
  if (wvar) {
    span_lo = std::min(span_lo, c.woff);
    span_hi = std::max(span_hi, c.woff + 8);
  }
  c.span_lo = span_lo;
  c.span_hi = std::min(span_hi, dataset.width);
}

// The next chunk of sample observations from *next on, in the layout of
// chunk_begin; false at the end.  With ex the columns are read at the
// scale 2^ex[j]; with big the largest magnitude of each column is kept.
// Each record is read once: its marker, its weight and its cells.
bool next_chunk(Chunk &c, int32_t *next, const int *ex = nullptr, double *big = nullptr) {
  c.n = 0;
  if (*next > sample_last) return false;
  const int32_t p = c.p;
  const int32_t moff = c.moff, mtype = c.mtype, woff = c.woff, wtype = c.wtype;
  const int32_t span_lo = c.span_lo, span_hi = c.span_hi;
  const bool all_double = c.all_double, wvar = c.wvar != 0;
  double *x = c.x.data();
  const int32_t *offp = c.off.data();
  const int32_t *typep = c.type.data();
  int32_t i = *next;
  for (; i <= sample_last && c.n < CHUNK; ++i) {
    const unsigned char *rec = data_recordptr(i);
    // The records lie in the order of the map: ask early for the lines of
    // a later one that the pass reads.
    if (i + 8 <= sample_last) {
      const unsigned char *ahead = data_recordptr(i + 8), *end = ahead + span_hi - 1;
      for (const unsigned char *q = ahead + span_lo; q < end; q += 64) __builtin_prefetch(q);
      __builtin_prefetch(end);
    }
    // A byte marker is 0 exactly when its cell is.
    if (mtype == TYPE_BYTE ? rec[moff] == 0 : cell_value(rec + moff, mtype) == 0) continue;
    const int32_t k = c.n++;
    c.obs[(size_t)k] = i;
    c.w[(size_t)k] = wvar ? cell_value(rec + woff, wtype) : 1.0;
    if (all_double) {
      // A typed store into the column: it cannot alias the offsets, so
      // they stay in registers through the record.
      double *dst = x + k;
      for (int32_t j = 0; j < p; ++j) {
        double v;
        memcpy(&v, rec + offp[j], 8);
        dst[(size_t)j * XSTRIDE] = v;
      }
    } else
      for (int32_t j = 0; j < p; ++j)
        x[(size_t)j * XSTRIDE + (size_t)k] = cell_value(rec + offp[j], typep[j]);
  }
  *next = i;
  for (int32_t j = 0; big && j < p; ++j) {
    const double *col = &x[(size_t)j * XSTRIDE];
    double m = big[j];
    for (int32_t k = 0; k < c.n; ++k) {
      const double a = std::fabs(col[k]);
      m = a > m ? a : m;
    }
    big[j] = m;
  }
  for (int32_t j = 0; ex && j < p; ++j) {
    double *col = &x[(size_t)j * XSTRIDE];
    for (int32_t k = 0; k < c.n; ++k) col[k] = std::ldexp(col[k], ex[j]);
  }
  return c.n > 0;
}

// out[b] += the sum over k < n of wa[k] cols[b][k], for b = 0..nb-1: the
// terms and the four running sums (k mod 4) of dot3 with wa = w a, four
// columns a pass so that wa is read once for them.
using v2d = double __attribute__((vector_size(16)));
inline v2d load2(const double *p) {
  v2d v;
  memcpy(&v, p, sizeof v);
  return v;
}
// The sums of M columns of one pass; each column's are its own, so a pass
// of fewer than four columns sums them as a pass of four would.
// Column q of the pass lies at base + q * XSTRIDE.
template <int M>
void dots_pass(const double *wa, const double *base, int32_t n, long double *out) {
  v2d lo[M] = {}, hi[M] = {};  // lanes (t0, t1) and (t2, t3)
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const v2d a01 = load2(wa + k), a23 = load2(wa + k + 2);
    for (int q = 0; q < M; ++q) {
      lo[q] += a01 * load2(base + (size_t)q * XSTRIDE + k);
      hi[q] += a23 * load2(base + (size_t)q * XSTRIDE + k + 2);
    }
  }
  for (int q = 0; q < M; ++q) {
    const double *bq = base + (size_t)q * XSTRIDE;
    double t0 = lo[q][0];
    for (int32_t r = k; r < n; ++r) t0 += wa[r] * bq[r];
    out[q] += (long double)((t0 + lo[q][1]) + (hi[q][0] + hi[q][1]));
  }
}
void dots_into(const double *wa, const double *cols, int32_t nb, int32_t n, long double *out) {
  for (int32_t b = 0; b < nb; b += 4) {
    const double *base = cols + (size_t)b * XSTRIDE;
    switch (std::min<int32_t>(4, nb - b)) {
      case 1: dots_pass<1>(wa, base, n, out + b); break;
      case 2: dots_pass<2>(wa, base, n, out + b); break;
      case 3: dots_pass<3>(wa, base, n, out + b); break;
      default: dots_pass<4>(wa, base, n, out + b); break;
    }
  }
}

// The same with deviations a - ma, b - mb formed in long double.
long double dot3_dev(const double *w, const double *a, long double ma, const double *b,
                     long double mb, int32_t n) {
  long double t = 0;
  for (int32_t k = 0; k < n; ++k) t += (long double)w[k] * (a[k] - ma) * (b[k] - mb);
  return t;
}

// The cross products of list elements 0..p-1 (array indexes 1..p) over the
// sample: (0,0) N, (0,j) the sums of w x_j, (i,j) the sums of w x_i x_j,
// about the means when centred.  Analytic weights are rescaled to mean 1
// and written back.  One pass: when centred the sums are taken about the
// first observation's values and moved to the means at the end, so that a
// large common level of a variable does not cost digits.  The products are
// summed in double by chunks into long double totals; when the regressors
// are nearly collinear (a variance inflation above 1e4, where double sums
// would cost digits the fit needs) the sums are formed again term by term
// in long double.
// A column whose largest magnitude lies outside 2^-400..2^400 makes the
// sums again with every column at a power of two that brings it into 1..2
// (ex, per list element): the sums are then moved back to the units of the
// data in long double, and one that no double can hold is refused (1400).
int accumulate(Work &w, int32_t p, bool centred, int marker, int wvar, int wtype,
               bool rescaled, bool precise = false, const std::vector<int> *ex = nullptr) {
  const int32_t ms = matsize;
  // The scaled and precise passes below call this again only to return its
  // result, so that the kept vectors are no longer read here when they do.
  static std::vector<long double> s1_keep, xp_keep;
  static std::vector<double> shift_keep, big_keep;
  static std::vector<int> vars_keep, e_keep;
  Kept<long double> s1k(s1_keep, (size_t)p, 0.0L), xpk(xp_keep, (size_t)p * (size_t)p, 0.0L);
  Kept<double> shiftk(shift_keep, (size_t)p, 0.0);
  Kept<int> varsk(vars_keep, kept_contents);
  std::vector<long double> &s1 = s1k.v, &xp = xpk.v;
  std::vector<double> &shift = shiftk.v;
  std::vector<int> &vars = varsk.v;
  vars.resize((size_t)p);  // chunk_begin takes the list's length from it
  for (int32_t j = 0; j < p; ++j) vars[(size_t)j] = list_var(j);
  long double count = 0, sumw = 0;
  Chunk &c = chunk_buffers();
  chunk_begin(c, vars, marker, wvar);
  // Written before they are read, over each chunk's observations.
  grow_to(c.d, (size_t)p * XSTRIDE);
  grow_to(c.wd, CHUNK);
  std::vector<double> &d = c.d, &wd = c.wd;
  bool first = true;
  int32_t chunks = 0, end = sample_first, last_n = 0;
  Kept<double> bigk(big_keep, ex ? 0 : (size_t)p, 0.0);
  std::vector<double> &big = bigk.v;
  for (int32_t next = sample_first;
       next_chunk(c, &next, ex ? ex->data() : nullptr, ex ? nullptr : big.data());) {
    ++chunks;
    end = next;
    last_n = c.n;
    if (poll_step()) return 1;
    if (first && centred)
      for (int32_t j = 0; j < p; ++j) shift[(size_t)j] = c.x[(size_t)j * XSTRIDE];
    first = false;
    count += c.n;
    // Unweighted, every w is 1: their sum is the count, exactly.
    if (wvar)
      for (int32_t k = 0; k < c.n; ++k) sumw += c.w[(size_t)k];
    else
      sumw += c.n;
    for (int32_t j = 0; j < p; ++j) {
      const double *col = &c.x[(size_t)j * XSTRIDE];
      const double sh = shift[(size_t)j];
      double *dj = &d[(size_t)j * XSTRIDE];
      for (int32_t k = 0; k < c.n; ++k) dj[k] = col[k] - sh;
    }
    // The sums of w d in long double, four columns side by side: each is
    // the same chain of additions, and the four overlap.
    // Unweighted, every w is 1 and w d is d exactly.
    const double *wk = c.w.data();
    for (int32_t j = 0; j < p; j += 4) {
      const int32_t m = std::min<int32_t>(4, p - j);
      const double *d0 = &d[(size_t)j * XSTRIDE], *d1 = d0 + (m > 1 ? XSTRIDE : 0),
                   *d2 = d0 + (m > 2 ? 2 * XSTRIDE : 0), *d3 = d0 + (m > 3 ? 3 * XSTRIDE : 0);
      long double t0 = 0, t1 = 0, t2 = 0, t3 = 0;
      if (wvar) {
        for (int32_t k = 0; k < c.n; ++k) {
          const long double w = wk[k];
          t0 += w * d0[k];
          t1 += w * d1[k];
          t2 += w * d2[k];
          t3 += w * d3[k];
        }
      } else {
        for (int32_t k = 0; k < c.n; ++k) {
          t0 += d0[k];
          t1 += d1[k];
          t2 += d2[k];
          t3 += d3[k];
        }
      }
      const long double t[4] = {t0, t1, t2, t3};
      for (int32_t q = 0; q < m; ++q) s1[(size_t)(j + q)] += t[q];
    }
    if (precise) {
      for (int32_t a = 0; a < p; ++a)
        for (int32_t b = 0; b <= a; ++b)
          xp[(size_t)a * p + b] += dot3_dev(c.w.data(), &c.x[(size_t)a * XSTRIDE], shift[(size_t)a],
                                            &c.x[(size_t)b * XSTRIDE], shift[(size_t)b], c.n);
      continue;
    }
    for (int32_t a = 0; a < p; ++a) {
      // Unweighted, w a is a itself.
      const double *da = &d[(size_t)a * XSTRIDE];
      if (wvar) {
        for (int32_t k = 0; k < c.n; ++k) wd[(size_t)k] = c.w[(size_t)k] * da[k];
        da = wd.data();
      }
      dots_into(da, d.data(), a + 1, c.n, &xp[(size_t)a * p]);
    }
  }
  c.whole = chunks == 1 && end > sample_last && !ex;
  if (c.whole) c.n = last_n;  // the loop's last call found no more
  if (!ex) {
    // ex is null, so this is the outermost call: e is not in use above.
    Kept<int> ek(e_keep, kept_contents, (size_t)p);
    std::vector<int> &e = ek.v;
    bool scaled = false;
    for (int32_t j = 0; j < p; ++j) {
      e[(size_t)j] = xprod_scale_exp(big[(size_t)j]);
      scaled = scaled || e[(size_t)j] != 0;
    }
    if (scaled) return accumulate(w, p, centred, marker, wvar, wtype, rescaled, precise, &e);
  }
  long double scale = 1;
  const bool aw = wvar && wtype == WGT_AW;
  if (aw && !rescaled) {
    out_class = OUT_TEXT;
    char buf[64];
    snprintf(buf, sizeof buf, "(sum of wgt is %12.4e)", (double)sumw);
    out_text(buf);
    out_newline();
    if (sumw == 0) return (void)err_report(2000), 2000;
    scale = count / sumw;
  }
  const long double N = aw || !wvar ? count : sumw;
  if (centred && sumw != 0)
    for (int32_t a = 0; a < p; ++a)
      for (int32_t b = 0; b <= a; ++b) xp[(size_t)a * p + b] -= s1[(size_t)a] * s1[(size_t)b] / sumw;
  if (aw && !rescaled) {
    c.whole = false;  // the weights are written back rescaled
    for (auto &e : xp) e *= scale;
    for (int32_t i = sample_first; i <= sample_last; ++i)
        if (data_getnum(marker, i) != 0) data_putnum(wvar, i, (double)(data_getnum(wvar, i) * scale));
  }
  w.xs = p + 2;
  w.XL.assign((size_t)w.xs * (size_t)w.xs, 0.0L);
  w.xl(0, 0) = N;
  for (int32_t j = 0; j < p; ++j)
    w.xl(0, j + 1) = w.xl(j + 1, 0) = (s1[(size_t)j] + sumw * shift[(size_t)j]) * scale;
  for (int32_t a = 0; a < p; ++a)
    for (int32_t b = 0; b <= a; ++b) w.xl(a + 1, b + 1) = w.xl(b + 1, a + 1) = xp[(size_t)a * p + b];
  w.ex.assign(ex ? (size_t)ms : 0, 0);
  if (ex) {
    for (int32_t j = 0; j < p; ++j) w.ex[(size_t)j + 1] = (*ex)[(size_t)j];
    for (int32_t a = 0; a <= p; ++a)
      for (int32_t b = 0; b <= p; ++b) w.xl(a, b) = std::ldexp(w.xl(a, b), -(w.ex[(size_t)a] + w.ex[(size_t)b]));
  }
  // A sum beyond doubles, or a scaled column's sum of squares below them,
  // is no figure a fit could be built on.
  // Each element times zero is 0 but for an infinity or NaN, whose NaN the
  // sum keeps: one test after the copy instead of one an element.
  double nonfinite = 0;
  for (int32_t a = 0; a <= p; ++a) {
    const long double *src = &w.xl(a, 0);
    double *dst = w.A + (int64_t)a * ms;
    for (int32_t b = 0; b <= p; ++b) {
      dst[b] = (double)src[b];
      nonfinite += dst[b] * 0.0;
    }
  }
  if (std::isnan(nonfinite)) return err_report(1400);
  for (int32_t a = 0; ex && a <= p; ++a) {
    const long double v = w.xl(a, a);
    if (w.ex[(size_t)a] != 0 && v != 0 && std::fabs(w.at(a, a)) < DBL_MIN) return err_report(1400);
  }
  if (N <= 1 && !(wtype == WGT_IW && N > 0)) return (void)err_report(2000), 2000;
  if (precise || p < 3) return 0;
  // Variance inflation of each regressor: X'X(j,j) times its inverse's.
  // Rows 0..p of the work layout: the inversion reads and writes rows and
  // columns 2..p alone, each written here first, so the kept block is not
  // cleared.
  static std::vector<double> inv_keep;
  Kept<double> invk(inv_keep, kept_contents, (size_t)(p + 1) * ms);
  std::vector<double> &inv = invk.v;
  for (int32_t a = 2; a <= p; ++a)
    for (int32_t b = 2; b <= p; ++b) inv[(size_t)a * ms + b] = w.at(a, b);
  if (int rc = mat_invsym_scaled(inv.data(), 2, p, -1, w.exps())) return rc;
  double vif = 0;
  for (int32_t a = 2; a <= p; ++a) vif = std::max(vif, w.at(a, a) * inv[(size_t)a * ms + a]);
  if (vif <= 1e4) return 0;
  // Analytic weights now hold their rescaled values.
  return accumulate(w, p, centred, marker, wvar, wtype, true, true, ex);
}

// Marks the sample of list elements, the cluster variable and the weight,
// and makes the marker the estimation sample "(e)".  Fewer than two usable
// observations, one included, are "no observations" to the fit.
int sample(int cluster, const RegOpts &o, double *A, bool centred) {
  cmd_state.few_obs_none = 1;
  if (!o.means) return mark_sample(1, 0, 0, cluster, 0);
  // The shared accumulation prints the observation count and the table of
  // means (and rescales analytic weights); the fit then sums on its own.
  const bool dev = centred;
  return corr_compute(true, A, false, true, o.format, &dev, cluster);
}

bool store_rowvec(const char *name, const double *x, int32_t n) {
  mat_cur_type = POSTED;
  return mat_store_rowvec(name, x, 0, n - 1) != nullptr;
}

void split_depname(const char *depname, RegressSummary *r) {
  const char *dot = strrchr(depname, '.');
  if (dot) {
    snprintf(r->depvar_ops, sizeof r->depvar_ops, "%.*s", (int)std::min<ptrdiff_t>(dot - depname, 19), depname);
    txt_lcopy(r->depvar, dot + 1, sizeof r->depvar);
  } else {
    r->depvar_ops[0] = 0;
    txt_lcopy(r->depvar, depname, sizeof r->depvar);
  }
}

// The stripe "colnames" of the k coefficients: list elements first..end-1
// with their operators, and "_cons" when constant.
bool make_colnames(int32_t first, int32_t end, bool constant) {
  const int32_t k = end - first + (constant ? 1 : 0);
  StripeElement *s = stripe_create("colnames", EST_STRIPE_OBJTYPE, k);
  if (!s) return false;
  stripe_from_varlist(s, nullptr, first, end, constant);
  return true;
}

// Degrees of freedom of a fit with k_nz kept coefficients.
void degrees(RegressSummary &r, const RegOpts &o) {
  int32_t Nint = 0;
  (void)dbl_toint(r.N, &Nint);
  r.df_r = o.dof >= 0 ? o.dof : o.mse1 ? Nint : Nint - r.k_nz;
  if (o.mse1 && o.dof < 0) r.df_r = Nint;
  const int32_t c = o.constant || o.tsscons ? 1 : 0;
  r.df_t = Nint - c;
  r.df_m = r.k_nz - c;
}

// The residual e = y - x'b of observation i, x the list elements 1..n-1
// (plus 1 for the constant when cons).
long double residual(int32_t i, const double *b, int32_t nreg, bool cons) {
  long double xb = 0;
  for (int32_t j = 0; j < nreg; ++j) xb += (long double)b[j] * data_getnum(list_var(j + 1), i);
  if (cons) xb += b[nreg];
  return (long double)data_getnum(list_var(0), i) - xb;
}

// sum plus the chunk's terms w e^2, e = y - x'b, in the order of the
// observations.  Out of line and free of calls, so that the running sum
// stays in a register; the pass's own sum lives across its polls.
[[gnu::noinline]] long double rss_add(long double sum, const Chunk &c, const double *b,
                                      int32_t nreg, bool cons) {
  const double *x = c.x.data(), *wk = c.w.data();
  for (int32_t k = 0; k < c.n; ++k) {
    long double xb = cons ? b[nreg] : 0.0;
    for (int32_t j = 0; j < nreg; ++j) xb += (long double)b[j] * x[(size_t)(j + 1) * XSTRIDE + (size_t)k];
    const long double e = x[(size_t)k] - xb;
    sum += wk[k] * e * e;
  }
  return sum;
}

int rss_pass(int marker, int wvar, const double *b, int32_t nreg, bool cons, double *rss) {
  long double sum = 0;
  Chunk &c = chunk_buffers();
  // The sample still in the buffers from the cross products' pass is read
  // from there: the same cells of the same records.
  bool kept = c.whole && c.marker == marker && c.wvar == wvar && c.p > nreg;
  for (int32_t j = 0; kept && j <= nreg; ++j) kept = c.cols[(size_t)j] == list_var(j);
  if (!kept) {
    static std::vector<int> vars_keep;
    Kept<int> varsk(vars_keep, kept_contents);
    std::vector<int> &vars = varsk.v;
    vars.resize((size_t)nreg + 1);  // chunk_begin takes the list's length from it
    for (int32_t j = 0; j <= nreg; ++j) vars[(size_t)j] = list_var(j);
    chunk_begin(c, vars, marker, wvar);
  }
  c.whole = false;
  for (int32_t next = sample_first; kept ? next <= sample_last : next_chunk(c, &next);) {
    if (kept) next = sample_last + 1;
    if (poll_step()) return 1;
    sum = rss_add(sum, c, b, nreg, cons);
  }
  *rss = sum > 0 ? (double)sum : 0.0;
  return 0;
}

void fit_stats(RegressSummary &r, const RegOpts &o) {
  r.mse = o.mse1 ? 1 : r.df_r <= 0 ? 0 : r.rss / r.df_r;
  if (r.tss > 0) {
    r.r2 = 1 - r.rss / r.tss;
    if (r.r2 > 0.99999999999999) {
      r.r2 = 1;
      r.mss = r.tss;
      r.rss = 0;
      r.mse = o.mse1 ? 1 : 0;
    } else if (r.r2 < 0) {
      r.r2 = sys_missing;
    }
  } else {
    r.r2 = sys_missing;
  }
  if (r.df_m != 0) {
    r.F = r.mse > 0 && r.df_m > 0 ? r.mss / r.df_m / r.mse : sys_missing;
    if (r.F < 0) r.F = sys_missing;
  } else {
    r.F = 0;
  }
  r.r2_a = !is_missing(r.r2) && r.df_r > 0 ? 1 - (1 - r.r2) * r.df_t / r.df_r : sys_missing;
}

// Writes each sample observation's score: the residual (times the weight
// when weighted); for HC2/HC3 divided by sqrt(1 - h) or 1 - h.
int write_scores(RobustSpec &rs, int marker, int wvar, const double *b, int32_t k, bool cons,
                 const double *V, bool hc) {
  const int32_t nreg = k - (cons ? 1 : 0);
  // The leverage's row, kept from fit to fit; written before it is read.
  static std::vector<double> x_keep;
  Kept<double> xk(x_keep, kept_contents, (size_t)k);
  std::vector<double> &x = xk.v;
  for (int32_t i = sample_first; i <= sample_last; ++i) {
    if (poll_step()) return 1;
    if (data_getnum(marker, i) == 0) continue;
    long double u = residual(i, b, nreg, cons);
    if (hc) {
      for (int32_t j = 0; j < nreg; ++j) x[(size_t)j] = data_getnum(list_var(j + 1), i);
      if (cons) x[(size_t)nreg] = 1;
      const double h = reg_leverage(x.data(), V, matsize, k);
      // A leverage of 1 up to rounding: the observation is fitted exactly
      // and its residual is rounding noise that 1 - h would blow up.
      if (std::fabs(1 - h) <= 1e-12) {
        rs.lev_one = 1;
        u = 0;
      } else {
        const double t = 1 - h;
        u /= rs.hc2 ? std::sqrt(t) : t;
      }
    }
    if (wvar) u *= data_getnum(wvar, i);
    data_putnum(rs.score_var, i, (double)u);
  }
  return 0;
}

// The e() scalars, the slots and the record written back into reg, the
// fit's posted "regress".  The fit cleared e() and has posted none of these
// scalars: each is set without a look-up for an older one.
int post_results(void *reg, RegressSummary &r, const double *b, int32_t k, bool iv, int score_var) {
  mat_cur_type = POSTED;
  if (!store_rowvec("_b", b, k)) return est_clear(false);
  memcpy(reg, &r, sizeof r);
  regress_slots_set(&r);
  if (int rc = est_post_weights()) return rc;
  int32_t Nint = 0;
  (void)dbl_toint(r.N, &Nint);
  const struct {
    const char *name;
    double v;
  } nums[] = {{"N", (double)Nint}, {"df_m", (double)r.df_m}, {"df_r", (double)r.df_r},
              {"F", r.F},          {"r2", r.r2},             {"rmse", std::sqrt(r.mse)},
              {"mss", r.mss},      {"rss", r.rss},           {"r2_a", r.r2_a}};
  for (const auto &n : nums)
    if (int rc = eret_setnum(n.name, n.v)) return rc;
  if (int rc = est_post_scorevars(score_var, score_var ? 1 : 0)) return rc;
  if (iv) {
    if (int rc = eret_setstr("predict", "regriv_p")) return rc;
    return eret_setstr("model", "iv");
  }
  if (int rc = eret_setstr("estat_cmd", "regress_estat")) return rc;
  if (int rc = eret_setstr("model", "ols")) return rc;
  if (int rc = eret_setstr("predict", "regres_p")) return rc;
  const double n = Nint;
  if (r.rss > 0 && !is_missing(r.rss))
    if (int rc = eret_setnum("ll", -0.5 * n * (std::log(2 * M_PI) + std::log(r.rss / n) + 1)))
      return rc;
  if (r.has_constant && !is_missing(r.rss) && !is_missing(r.mss) && r.rss + r.mss > 0)
    if (int rc = eret_setnum(
            "ll_0", -0.5 * n * (std::log(2 * M_PI) + std::log((r.rss + r.mss) / n) + 1)))
      return rc;
  return 0;
}

// The robust variance of a fit whose unscaled inverse is in w.A (k x k):
// scores, the sandwich, e(vcetype), df_r, and "VCE".
int robust_fit(RobustSpec &rs, Work &w, RegressSummary &r, const double *b, int32_t k,
               bool cons, int marker, int wvar, bool hc, bool iv) {
  if (!iv)
    if (int rc = write_scores(rs, marker, wvar, b, k, cons, w.A, hc)) return rc;
  rs.touse_var = marker;
  rs.n_index = 0;
  rs.weight_var = wvar;
  rs.regress_adj = 1;
  rs.k = r.k_nz;
  rs.N = std::floor(r.N + 0.5);
  rs.constant = cons;
  rs.n_regressors = k - (cons ? 1 : 0);
  rs.hc_mode = hc;
  rs.fweighted = weight_spec.given && weight_spec.type == WGT_FW;
  if (int rc = robust_variance(&rs, w.A)) return rc;
  if (hc)
    if (int rc = eret_set_vcetype(rs.hc2 ? "Robust HC2" : "Robust HC3")) return rc;
  r.df_r = rs.df;
  mat_cur_type = POSTED;
  if (!mat_store_sym("VCE", w.A, 0, k - 1)) return est_clear(false);
  if (r.df_m != 0) {
    static std::vector<double> bb_keep;
    Kept<double> bbk(bb_keep, kept_contents);
    std::vector<double> &bb = bbk.v;
    bb.assign(b, b + k);
    int32_t df = 0;
    double chi2 = sys_missing;
    if (int rc = model_wald_test(&df, &chi2, -1, k, cons, bb.data(), w.A)) return rc;
    r.df_m = df;
    r.F = is_missing(chi2) || df == 0 ? sys_missing : chi2 / df;
  } else {
    r.F = 0;
  }
  return 0;
}

// Ordinary least squares of list element 0 on elements 1..p-1.
int ols_fit(const RegOpts &o, RobustSpec &rs, bool robust, bool hc, int cluster) {
  const int32_t p = parsed_varlist.count, ms = matsize;
  if (p > matsize - 2) return err_report(908);
  static std::vector<double> s2_keep, mean_keep, xty_keep, b_keep;
  static std::vector<uint8_t> dropped_keep;
  static std::vector<long double> lx_keep, ly_keep;
  Work w;
  // Rows 0 to p + 1: the cross products with the constant's row and column;
  // the table of means fills one row per column of the list, on a cleared
  // corner.  Without it nothing is read that is not written first: the
  // cross products fill rows and columns 0..p, and the constant's row and
  // column are set below, so the corner is not cleared.
  if (!w.alloc(o.means ? std::max(p, cmd_varlist_ncols()) + 2 : 0)) return err_report(909);
  const bool centred = o.constant && !o.hascons;
  if (int rc = sample(cluster, o, w.A, centred)) return rc;
  const int marker = sample_marker_var, wvar = sample_weight_var;
  const int wtype = weight_spec.given ? weight_spec.type : 0;
  if (int rc = accumulate(w, p, centred, marker, wvar, wtype, o.means)) {
    if (rc == 2000) (void)est_clear(false);
    return rc;
  }
  eret_clear();
  const double N = w.at(0, 0);
  int32_t q;
  if (centred) {
    q = p + 1;
    for (int32_t j = 0; j <= q; ++j) w.at(q, j) = w.at(j, q) = 0;
  } else {
    q = o.hascons ? p + 1 : p;
    if (o.hascons) {
      for (int32_t j = 0; j <= p; ++j) {
        w.at(q, j) = w.at(j, q) = w.at(0, j);
        w.xl(q, j) = w.xl(j, q) = w.xl(0, j);
      }
      w.at(q, q) = N;
      w.xl(q, q) = w.xl(0, 0);
    }
  }
  const int32_t k = q - 1;
  mat_cur_type = POSTED;
  if (N > 1) {
    Kept<double> s2k(s2_keep, kept_contents, (size_t)q);
    std::vector<double> &s2 = s2k.v;
    for (int32_t i = 1; i <= q; ++i) {
      const double m = centred ? 0 : w.at(0, i) / N;
      const double v = w.at(i, i) / N - m * m;
      s2[(size_t)i - 1] = v < 0 ? 0 : v;
    }
    if (!store_rowvec("s2", s2.data(), q)) return est_clear(false);
  }
  void *vce = nullptr;
  if (!o.bmat && !(vce = mat_store_sym("VCE", w.A, 2, q))) return est_clear(false);
  Kept<double> meank(mean_keep, kept_contents, (size_t)q + 1);
  std::vector<double> &mean = meank.v;
  for (int32_t j = 2; j <= p; ++j) mean[(size_t)j] = w.at(0, j) / N;
  if (centred) {
    if (int rc = mat_invsym_scaled(w.A, 2, p, -1, w.exps())) return rc;
    reg_cons_row(w.A, ms, 2, p, q, mean.data(), N);
    w.at(0, q) = w.at(q, 0) = N;
  } else {
    if (int rc = mat_invsym_scaled(w.A, 2, q, o.hascons ? q : -1, w.exps())) return rc;
  }
  Kept<uint8_t> droppedk(dropped_keep, kept_contents, (size_t)k);
  std::vector<uint8_t> &dropped = droppedk.v;
  int32_t k_nz = 0;
  for (int32_t j = 0; j < k; ++j) {
    dropped[(size_t)j] = w.at(j + 2, j + 2) == 0;
    if (!dropped[(size_t)j]) ++k_nz;
  }
  if (poll_step()) return est_clear(false);

  RegressSummary r{};
  r.sum_y = w.at(0, 1);
  r.yy = w.at(1, 1);
  r.N = N;
  r.stepwise = -1;
  split_depname(o.depname[0] ? o.depname : var_table.names[varlist_var(0) - 1], &r);
  if (!o.depname[0] && ts_opvar(0)) snprintf(r.depvar_ops, sizeof r.depvar_ops, "%s", tsop_text(ts_opvar(0), false));
  r.has_constant = o.constant;
  r.hascons = o.hascons;
  r.weighted = weight_spec.given && weight_spec.type != WGT_FW;
  r.centred = centred;
  r.k_nz = k_nz;
  mat_cur_type = POSTED;
  if (!make_colnames(1, p, o.constant)) return est_clear(false);
  void *reg = obj_create_copy("regress", POSTED, k, 2, &r, sizeof r);
  if (!reg) return est_clear(false);
  if (!store_rowvec("mns", &w.at(0, 2), k) || !store_rowvec("xTy", &w.at(1, 2), k))
    return est_clear(false);
  Kept<double> xtyk(xty_keep, kept_contents, (size_t)k);
  std::vector<double> &xty = xtyk.v;
  std::copy(&w.at(1, 2), &w.at(1, 2) + k, xty.begin());
  const int32_t e = centred ? k - 1 : k;
  Kept<double> bk(b_keep, kept_contents, (size_t)k);
  std::vector<double> &b = bk.v;
  mat_cur_type = POSTED;
  if (o.bmat) {
    if (!mat_store_sym("VCE", w.A, 2, q)) return est_clear(false);
    for (int32_t j = 0; j < e; ++j) {
      CompensatedSum t;
      for (int32_t h = 0; h < e; ++h) t.add(w.at(j + 2, h + 2) * xty[(size_t)h]);
      b[(size_t)j] = t.value();
    }
  } else {
    // "VCE" held X'X until now; from here on it holds the inverse, written
    // into the matrix made above (same name and shape): its packed lower
    // triangle follows the header.
    double *el = reinterpret_cast<double *>(static_cast<char *>(vce) + MAT_HDR);
    for (int32_t i = 2, n = 0; i <= q; ++i)
      for (int32_t j = 2; j <= i; ++j) el[n++] = w.at(i, j);
    // The factor runs on the cross products as accumulated, rows of
    // dropped regressors zero.
    Kept<long double> lxk(lx_keep, kept_contents, (size_t)e * (size_t)e),
        lyk(ly_keep, kept_contents, (size_t)e);
    std::vector<long double> &lx = lxk.v, &ly = lyk.v;
    for (int32_t i = 0; i < e; ++i) {
      ly[(size_t)i] = dropped[(size_t)i] ? 0.0L : w.xl(1, i + 2);
      for (int32_t j = 0; j < e; ++j)
        lx[(size_t)i * e + j] = dropped[(size_t)i] || dropped[(size_t)j] ? 0.0L : w.xl(i + 2, j + 2);
    }
    if (int rc = reg_chol_solve_ld(lx.data(), e, e, ly.data(), b.data())) return err_report(rc);
  }
  if (centred) {
    long double t = w.xl(0, 1) / w.xl(0, 0);
    for (int32_t j = 0; j < e; ++j) t -= w.xl(0, j + 2) / w.xl(0, 0) * b[(size_t)j];
    b[(size_t)k - 1] = (double)t;
  }
  // The inverse moves to the array's leading k x k corner, as "VCE" holds
  // it: the lower triangle and its mirror.
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j <= i; ++j) w.at(i, j) = w.at(i + 2, j + 2);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < i; ++j) w.at(j, i) = w.at(i, j);

  degrees(r, o);
  const bool tss_raw = (!o.tsscons && !o.constant) || centred;
  if (o.rssmat) {
    long double u = 0;
    for (int32_t j = 0; j < e; ++j) u += (long double)b[(size_t)j] * xty[(size_t)j];
    if (tss_raw) {
      r.tss = r.yy;
      r.rss = (double)(r.tss - u);
      r.mss = (double)u;
    } else {
      const double v = r.sum_y * r.sum_y / N;
      r.tss = r.yy - v;
      r.rss = (double)(r.yy - u);
      r.mss = (double)(u - v);
    }
    if (r.rss < 0) {
      r.rss = 0;
      r.mss = r.tss;
    }
    if (r.mss < 0) r.mss = 0;
  } else {
    r.tss = tss_raw ? r.yy : r.yy - r.sum_y * r.sum_y / N;
    if (r.df_m != 0) {
      if (int rc = rss_pass(marker, wvar, b.data(), p - 1, o.constant, &r.rss)) return (void)est_clear(false), rc;
      r.mss = r.tss - r.rss;
      if (r.mss < 0) {
        r.mss = 0;
        r.rss = r.tss;
      }
    } else {
      r.mss = 0;
      r.rss = r.tss;
    }
  }
  fit_stats(r, o);
  if (robust) {
    if (int rc = robust_fit(rs, w, r, b.data(), k, o.constant, marker, wvar, hc, false)) return rc;
  } else if (rs.score_var) {
    if (int rc = write_scores(rs, marker, 0, b.data(), k, o.constant, w.A, false)) return rc;
  }
  return post_results(reg, r, b.data(), k, false, rs.score_given ? rs.score_var : 0);
}

bool same_element(int32_t a, int32_t b) {
  if (varlist_var(a) != varlist_var(b)) return false;
  const tsop *oa = ts_opvar(a), *ob = ts_opvar(b);
  const bool ea = !oa || tsop_empty(oa), eb = !ob || tsop_empty(ob);
  if (ea || eb) return ea == eb;
  return tsop_equal(*oa, *ob);
}

void swap_elements(int32_t a, int32_t b) {
  ParsedVarlist &pv = parsed_varlist;
  std::swap(pv.vars[(size_t)a], pv.vars[(size_t)b]);
  if (pv.opidx.size() > (size_t)std::max(a, b)) std::swap(pv.opidx[(size_t)a], pv.opidx[(size_t)b]);
  if (pv.basevars.size() > (size_t)std::max(a, b))
    std::swap(pv.basevars[(size_t)a], pv.basevars[(size_t)b]);
}

// The vectors of two-stage fits, kept from fit to fit: under by a fit
// would otherwise allocate some twenty a group.  Each slot serves one
// vector at a time.
std::vector<int32_t> &iv_ints(int slot) {
  static std::vector<int32_t> v[4];
  return v[slot];
}
std::vector<double> &iv_doubles(int slot) {
  static std::vector<double> v[12];
  return v[slot];
}

// Two-stage least squares: list y x... (z...).  The list is reordered to
// y, endogenous, exogenous, excluded instruments.
int iv_fit(const RegOpts &o, RobustSpec &rs, bool robust, int cluster) {
  ParsedVarlist &pv = parsed_varlist;
  const int32_t nreg_end = pv.bounds[0];  // regressors are elements 1..nreg_end-1
  if (pv.ngroups != 1 || nreg_end < 2) return err_report(198);
  const int32_t gfirst = nreg_end, gend = pv.count;
  const int32_t nreg = nreg_end - 1, ninst = gend - gfirst;
  if (o.checkorder && ninst < nreg) return err_report(481);
  // Drop instruments that repeat a regressor; move the endogenous first.
  Kept<int32_t> instk(iv_ints(0), 0, 0);
  std::vector<int32_t> &inst = instk.v;
  for (int32_t g = gfirst; g < gend; ++g) inst.push_back(g);
  auto in_instruments = [&](int32_t el) {
    for (int32_t g : inst)
      if (same_element(el, g)) return true;
    return false;
  };
  static std::vector<uint8_t> exo_keep;
  Kept<uint8_t> exok(exo_keep, (size_t)gend, 0);
  std::vector<uint8_t> &exo = exok.v;
  for (int32_t j = 1; j < nreg_end; ++j) exo[(size_t)j] = in_instruments(j);
  int32_t next = 1;
  for (int32_t j = 1; j < nreg_end; ++j)
    if (!exo[(size_t)j]) {
      if (j != next) {
        swap_elements(j, next);
        std::swap(exo[(size_t)j], exo[(size_t)next]);
      }
      ++next;
    }
  const int32_t e_end = next;  // endogenous: 1..e_end-1; exogenous e_end..nreg_end-1
  // Excluded instruments: those not among the regressors, appended in order.
  Kept<int32_t> exclk(iv_ints(1), 0, 0);
  std::vector<int32_t> &excl = exclk.v;
  for (int32_t g = gfirst; g < gend; ++g) {
    bool is_reg = false;
    for (int32_t j = 1; j < nreg_end; ++j) is_reg = is_reg || same_element(g, j);
    bool dup = false;
    for (int32_t h : excl) dup = dup || same_element(g, h);
    if (!is_reg && !dup) excl.push_back(g);
  }
  {
    int32_t pos = nreg_end;
    for (int32_t g : excl) {
      if (g != pos) swap_elements(g, pos);
      ++pos;
    }
    pv.count = pos;
  }
  const int32_t m = pv.count;  // list elements 0..m-1, array indexes 1..m
  const int32_t a_last = nreg_end;  // array index of the last regressor
  if (m > matsize - 2) return err_report(908);
  Work w;
  // Rows 0 to m + 1: the cross products with the constant's row and column;
  // the table of means fills one row per column of the list, on a cleared
  // corner.  Without it the cross products fill rows and columns 0..m and
  // the constant's are set before they are read.
  if (!w.alloc(o.means ? std::max(m, cmd_varlist_ncols()) + 2 : 0)) return err_report(909);
  const bool centred = o.constant && !o.hascons;
  const bool cons = o.constant;
  if (int rc = sample(cluster, o, w.A, centred)) return rc;
  const int marker = sample_marker_var, wvar = sample_weight_var;
  // The algebra below works on raw cross products: every product with the
  // constant is a sum.
  if (int rc = accumulate(w, m, false, marker, wvar, weight_spec.given ? weight_spec.type : 0,
                          o.means)) {
    if (rc == 2000) (void)est_clear(false);
    return est_rc_byok(rc);
  }
  eret_clear();
  const double N = w.at(0, 0);
  const int32_t k = nreg + (cons ? 1 : 0);
  Kept<double> sumk(iv_doubles(0), (size_t)m + 2, 0.0);
  std::vector<double> &sum = sumk.v;
  for (int32_t j = 1; j <= m; ++j) sum[(size_t)j] = w.at(0, j);
  const int32_t c = m + 1;  // the constant's array index
  if (cons) {
    for (int32_t j = 0; j <= m; ++j) w.at(c, j) = w.at(j, c) = sum[(size_t)j];
    w.at(c, 0) = w.at(0, c) = N;
    w.at(c, c) = N;
  }
  // Regressor indexes 2..a_last (+ c), instrument indexes e_end+1..m (+ c).
  Kept<int32_t> Xk(iv_ints(2), 0, 0), Zk(iv_ints(3), 0, 0);
  std::vector<int32_t> &X = Xk.v, &Z = Zk.v;
  for (int32_t i = 2; i <= a_last; ++i) X.push_back(i);
  for (int32_t i = e_end + 1; i <= m; ++i) Z.push_back(i);
  if (cons) {
    X.push_back(c);
    Z.push_back(c);
  }
  const int32_t L = (int32_t)Z.size();
  RegressSummary r{};
  r.sum_y = w.at(0, 1);
  r.yy = centred ? (double)(w.xl(1, 1) - w.xl(0, 1) * w.xl(0, 1) / w.xl(0, 0)) : w.at(1, 1);
  r.N = N;
  r.stepwise = -1;
  split_depname(o.depname[0] ? o.depname : var_table.names[varlist_var(0) - 1], &r);
  r.has_constant = cons;
  r.hascons = o.hascons;
  r.weighted = weight_spec.given && weight_spec.type != WGT_FW;
  r.centred = centred;
  mat_cur_type = POSTED;
  if (!make_colnames(1, a_last, cons)) return est_clear(false);
  {
    Kept<double> mnsk(iv_doubles(1), 0, 0.0), s2k(iv_doubles(2), 0, 0.0);
    std::vector<double> &mns = mnsk.v, &s2 = s2k.v;
    for (int32_t i = 2; i <= m; ++i) mns.push_back(sum[(size_t)i]);
    if (cons) mns.push_back(N);
    for (int32_t i = 1; i <= a_last; ++i) {
      const double mu = sum[(size_t)i] / N;
      const double v = w.at(i, i) / N - mu * mu;
      s2.push_back(v < 0 ? 0 : v);
    }
    s2.push_back(0);
    Kept<double> xrxk(iv_doubles(3), (size_t)k * k, 0.0), xryk(iv_doubles(4), (size_t)k, 0.0);
    std::vector<double> &xrx = xrxk.v, &xry = xryk.v;
    for (int32_t a = 0; a < k; ++a) {
      xry[(size_t)a] = w.at(1, X[(size_t)a]);
      for (int32_t b = 0; b < k; ++b) xrx[(size_t)a * k + b] = w.at(X[(size_t)a], X[(size_t)b]);
    }
    if (!store_rowvec("mns", mns.data(), (int32_t)mns.size()) ||
        !store_rowvec("s2", s2.data(), (int32_t)s2.size()) || !store_rowvec("xry", xry.data(), k) ||
        !mat_store("xrx", MAT_SYMMETRIC, xrx.data(), k, 0, k - 1, 0, k - 1))
      return est_clear(false);
  }
  // The inverses below are swept in arrays of their own size, rows L or k
  // doubles apart, each element written before the sweep: a fit under by
  // clears no matsize array for them.
  static const int32_t no_preferred[] = {-1};
  // (Z'Z)^-1, then P = X'Z (Z'Z)^-1.
  Kept<double> zzk(iv_doubles(5), (size_t)L * L, 0.0);
  std::vector<double> &zz = zzk.v;
  for (int32_t a = 0; a < L; ++a)
    for (int32_t b = 0; b < L; ++b) zz[(size_t)a * L + b] = w.at(Z[(size_t)a], Z[(size_t)b]);
  if (int rc = mat_sweep_stride(zz.data(), L, 0, L - 1, no_preferred, -1)) return rc;
  Kept<double> Pk(iv_doubles(6), (size_t)k * L, 0.0);
  std::vector<double> &P = Pk.v;
  for (int32_t r0 = 0; r0 < k; ++r0)
    for (int32_t l = 0; l < L; ++l) {
      long double t = 0;
      for (int32_t h = 0; h < L; ++h)
        t += (long double)w.at(X[(size_t)r0], Z[(size_t)h]) * zz[(size_t)h * L + l];
      P[(size_t)r0 * L + l] = (double)t;
    }
  Kept<double> xhyk(iv_doubles(7), (size_t)k, 0.0), Hk(iv_doubles(8), (size_t)k * k, 0.0);
  std::vector<double> &xhy = xhyk.v, &H = Hk.v;
  for (int32_t r0 = 0; r0 < k; ++r0) {
    if (poll_step()) return est_clear(false);
    long double t = 0;
    for (int32_t l = 0; l < L; ++l) t += (long double)P[(size_t)r0 * L + l] * w.at(1, Z[(size_t)l]);
    xhy[(size_t)r0] = (double)t;
    for (int32_t s = 0; s <= r0; ++s) {
      long double u = 0;
      for (int32_t l = 0; l < L; ++l)
        u += (long double)P[(size_t)r0 * L + l] * w.at(X[(size_t)s], Z[(size_t)l]);
      H[(size_t)r0 * k + s] = H[(size_t)s * k + r0] = (double)u;
    }
  }
  if (!store_rowvec("xTy", xhy.data(), k)) return est_clear(false);
  if (int rc = mat_sweep_stride(H.data(), k, 0, k - 1, no_preferred, o.hascons && cons ? k - 1 : -1))
    return rc;
  int32_t k_nz = 0;
  for (int32_t j = 0; j < k; ++j)
    if (H[(size_t)j * k + j] != 0) ++k_nz;
  r.k_nz = k_nz;
  Kept<double> bk(iv_doubles(9), (size_t)k, 0.0);
  std::vector<double> &b = bk.v;
  for (int32_t j = 0; j < k; ++j) {
    long double t = 0;
    for (int32_t h = 0; h < k; ++h) t += (long double)H[(size_t)j * k + h] * xhy[(size_t)h];
    b[(size_t)j] = (double)t;
  }
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) w.at(i, j) = H[(size_t)i * k + j];
  mat_cur_type = POSTED;
  if (!mat_store_sym("VCE", w.A, 0, k - 1)) return est_clear(false);
  void *reg = obj_create_copy("regress", POSTED, k, 2, &r, sizeof r);
  if (!reg) return est_clear(false);
  degrees(r, o);
  double rss = 0;
  if (int rc = rss_pass(marker, wvar, b.data(), nreg, cons, &rss)) return (void)est_clear(false), rc;
  r.rss = rss;
  r.tss = (!o.tsscons && !cons) || centred ? r.yy : r.yy - r.sum_y * r.sum_y / N;
  r.mss = r.tss - r.rss;
  r.mse = o.mse1 ? 1 : r.df_r < 1 ? 0 : r.rss / r.df_r;
  r.r2 = r.tss > 0 ? 1 - r.rss / r.tss : sys_missing;
  if (!is_missing(r.r2) && r.r2 < 0) r.r2 = sys_missing;
  r.F = sys_missing;
  if (cons && r.tss > 0 && r.df_m > 0) {
    // F of the slopes: b' V^-1 b with the constant measured from the mean.
    Kept<double> Vik(iv_doubles(10), (size_t)k * k, 0.0);
    std::vector<double> &Vi = Vik.v;
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j) Vi[(size_t)i * k + j] = w.at(i, j);
    if (int rc = mat_sweep_stride(Vi.data(), k, 0, k - 1, no_preferred, -1)) return rc;
    Kept<double> bck(iv_doubles(11), kept_contents);
    std::vector<double> &bc = bck.v;
    bc.assign(b.begin(), b.end());
    bc[(size_t)k - 1] -= r.sum_y / N;
    long double q = 0;
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j) q += (long double)bc[(size_t)i] * Vi[(size_t)i * k + j] * bc[(size_t)j];
    if (r.mse > 0) r.F = (double)(q / (r.mse * r.df_m));
  } else {
    r.r2 = sys_missing;
  }
  r.r2_a = !is_missing(r.r2) && r.df_r > 0 ? 1 - (1 - r.r2) * r.df_t / r.df_r : sys_missing;
  if (rs.score_var || robust) {
    const int sv = rs.score_var;
    for (int32_t i = sample_first; i <= sample_last && sv; ++i) {
      if (data_getnum(marker, i) == 0) continue;
      long double u = residual(i, b.data(), nreg, cons);
      if (robust && wvar) u *= data_getnum(wvar, i);
      data_putnum(sv, i, (double)u);
    }
  }
  if (robust) {
    mat_cur_type = POSTED;
    if (!mat_store("z'z", MAT_DENSE, P.data(), L, 0, k - 1, 0, L - 1)) return est_clear(false);
    snprintf(rs.proj_name, sizeof rs.proj_name, "%s", "z'z");
    rs.project = 1;
    rs.instr_first = e_end;
    rs.instr_end = m;
    if (int rc = robust_fit(rs, w, r, b.data(), k, cons, marker, wvar, false, true)) return rc;
    mat_cur_type = POSTED;
    mat_drop_ns("z'z", POSTED);
  }
  return post_results(reg, r, b.data(), k, true, rs.score_given ? rs.score_var : 0);
}

int read_display_opts(RegOpts &o) {
  // With no options given every reader gives its default, as o holds it;
  // the level is still set from the session's.
  if (opt_table.count == 0) return opt_level(1);
  o.format = opt_switch("format", 1, 1) != 0;
  o.beta = opt_switch("beta", 1, 0) != 0;
  o.header = opt_switch("header", 2, 1) != 0;
  o.plus = opt_switch("plus", 4, 0) != 0;
  if (int rc = opt_level(1)) return rc;
  if (!opt_string("eform", 2, o.eform, sizeof o.eform, 10)) return 9701;
  if (strlen(o.eform) > 11) o.eform[11] = 0;
  return 0;
}

int show(const RegOpts &o) {
  if (est_kind != 1 && est_kind != 11 && est_kind != 2 && est_kind != 20) {
    out_class = OUT_ERROR;
    return err_report(301);
  }
  if (est_kind == 2 && o.beta) return err_report(198);
  return regress_display(nullptr, o.beta, o.header, o.eform[0] ? o.eform : nullptr, o.plus);
}

}  // namespace

void regress_slots_set(const RegressSummary *r) {
  ret_result_slots[1] = std::trunc(r->N);
  ret_result_slots[2] = r->mss;
  ret_result_slots[3] = r->df_m;
  ret_result_slots[4] = r->rss;
  ret_result_slots[5] = r->df_r;
  ret_result_slots[6] = r->F;
  ret_result_slots[7] = r->r2;
  ret_result_slots[8] = r->r2_a;
  ret_result_slots[9] = std::sqrt(r->mse);
}

int reg_chol_solve(double *xtx, int32_t stride, int32_t e, const double *xty, double *b) {
  std::vector<long double> lx((size_t)e * (size_t)e), ly((size_t)e);
  for (int32_t i = 0; i < e; ++i) {
    ly[(size_t)i] = xty[i];
    for (int32_t j = 0; j < e; ++j) lx[(size_t)i * e + j] = xtx[(int64_t)i * stride + j];
  }
  const int rc = reg_chol_solve_ld(lx.data(), e, e, ly.data(), b);
  for (int32_t i = 0; i < e; ++i)
    for (int32_t j = 0; j < e; ++j) xtx[(int64_t)i * stride + j] = (double)lx[(size_t)i * e + j];
  return rc;
}

int reg_chol_solve_ld(long double *xtx, int32_t stride, int32_t e, const long double *xty,
                      double *b) {
  auto at = [&](int32_t i, int32_t j) -> long double & { return xtx[(int64_t)i * stride + j]; };
  // One block for the factor and its vectors, kept from call to call: a
  // fit under by solves once per group.
  // Every element read below is written first.
  static std::vector<long double> block;
  static std::vector<uint8_t> kept_store;
  if (block.size() < (size_t)e * (size_t)(e + 3)) block.resize((size_t)e * (size_t)(e + 3));
  if (kept_store.size() < (size_t)e) kept_store.resize((size_t)e);
  long double *const L = block.data(), *const d = L + (size_t)e * e, *const z = d + e,
                     *const x = z + e;
  uint8_t *const kept_at = kept_store.data();
  auto kept = [&](size_t i) { return kept_at[i] != 0; };
  for (int32_t i = 0; i < e; ++i) kept_at[i] = at(i, i) != 0;
  for (int32_t i = 0; i < e; ++i) d[(size_t)i] = kept((size_t)i) ? std::sqrt(at(i, i)) : 1.0L;
  for (int32_t i = 0; i < e; ++i)
    for (int32_t j = 0; j <= i; ++j)
      L[(size_t)i * e + j] = at(i, j) / (d[(size_t)i] * d[(size_t)j]);
  for (int32_t i = 0; i < e; ++i) {
    if (!kept((size_t)i)) continue;
    for (int32_t j = i; j < e; ++j) {
      if (!kept((size_t)j)) continue;
      long double g = L[(size_t)j * e + i];
      for (int32_t h = 0; h < i; ++h) g -= L[(size_t)i * e + h] * L[(size_t)j * e + h];
      if (j == i) {
        if (!(g > 1.176836507e-16L * (i + 1))) return 506;
        L[(size_t)i * e + i] = std::sqrt(g);
      } else {
        L[(size_t)j * e + i] = g / L[(size_t)i * e + i];
      }
    }
  }
  for (int32_t i = 0; i < e; ++i) {
    // A dropped column's z is 0: the later rows multiply it by their zero.
    if (!kept((size_t)i)) {
      z[(size_t)i] = 0;
      continue;
    }
    long double t = xty[i] / d[(size_t)i];
    for (int32_t h = 0; h < i; ++h) t -= L[(size_t)i * e + h] * z[(size_t)h];
    z[(size_t)i] = t / L[(size_t)i * e + i];
  }
  for (int32_t i = e - 1; i >= 0; --i) {
    if (!kept((size_t)i)) continue;
    long double t = z[(size_t)i];
    for (int32_t h = i + 1; h < e; ++h)
      if (kept((size_t)h)) t -= L[(size_t)h * e + i] * x[(size_t)h];
    x[(size_t)i] = t / L[(size_t)i * e + i];
  }
  for (int32_t i = 0; i < e; ++i) {
    b[i] = kept((size_t)i) ? (double)(x[(size_t)i] / d[(size_t)i]) : 0.0;
    for (int32_t j = 0; j <= i; ++j) at(i, j) = L[(size_t)i * e + j];
    for (int32_t j = i + 1; j < e; ++j) at(i, j) = 0;
  }
  return 0;
}

void reg_cons_row(double *V, int32_t stride, int32_t first, int32_t last, int32_t q,
                  const double *mean, double N) {
  auto at = [&](int32_t i, int32_t j) -> double & { return V[(int64_t)i * stride + j]; };
  for (int32_t j = first; j <= last; ++j) {
    CompensatedSum t;
    for (int32_t h = first; h <= last; ++h)
      if (at(h, h) != 0) t.add(mean[h] * at(j, h));
    at(q, j) = at(j, q) = -t.value();
  }
  CompensatedSum t;
  t.add(1 / N);
  for (int32_t j = first; j <= last; ++j) t.add(-mean[j] * at(j, q));
  at(q, q) = t.value();
}

double reg_leverage(const double *x, const double *V, int32_t stride, int32_t n) {
  long double h = 0;
  for (int32_t j = 0; j < n; ++j) {
    h += (long double)x[j] * x[j] * V[(int64_t)j * stride + j];
    for (int32_t k = 0; k < j; ++k) h += 2.0L * x[j] * x[k] * V[(int64_t)j * stride + k];
  }
  return (double)h;
}

int regress_cmd() {
  bool have_list = false;
  if (int rc = est_parse_start(WGT_AW | WGT_FW | WGT_PW | WGT_IW, true, &have_list)) return rc;
  RegOpts o;
  if (int rc = read_display_opts(o)) return rc;
  if (!have_list) {
    if (int rc = opt_finish()) return rc;
    return show(o);
  }
  (void)wgt_default_scale(WGT_AW, 1);
  // With no options given the switches keep o's defaults.
  const bool any = opt_table.count > 0;
  o.rssmat = rssmat;
  o.bmat = bmat;
  if (any) {
    o.constant = opt_switch("constant", 1, 1) != 0;
    o.hascons = opt_switch("hascons", 1, 0) != 0;
    if (o.hascons) o.constant = true;
    o.mse1 = opt_switch("mse1", 2, 0) != 0;
    o.checkorder = opt_switch("checkorder", 10, 1) != 0;
    o.tsscons = opt_switch("tsscons", 7, 0) != 0;
    o.rssmat = opt_switch("rssmat", 6, rssmat ? 1 : 0) != 0 || o.tsscons;
    o.bmat = opt_switch("bmat", 4, bmat ? 1 : 0) != 0;
    o.means = opt_switch("means", 1, 0) != 0;
    double dof = 0;
    if (opt_reals("dof", 3, &dof, 1, true) == 1) {
      if (is_missing(dof) || dof <= 0 || dof >= 2147483647.0) return err_report(198);
      o.dof = (int32_t)dof;
    }
    if (!opt_string("depname", 3, o.depname, sizeof o.depname, 1)) return 9701;
  }
  const bool iv = parsed_varlist.ngroups > 0;
  if (!iv && parsed_varlist.count == 1 && !o.constant) return err_report(102);
  RobustSpec rs;
  if (int rc = robust_parse(&rs, 2, 1, 5, nullptr)) return rc;
  const int cluster = rs.cluster_var;
  if (cluster && o.beta) return err_paragraph("options cluster() and beta", 184, false);
  bool hc = false;
  if (any && !cluster && !iv) {
    rs.hc2 = opt_switch("hc2", 3, 0) == 1;
    rs.hc3 = !rs.hc2 && opt_switch("hc3", 3, 0) == 1;
    hc = rs.hc2 || rs.hc3;
    if (hc) rs.robust = 1;
  }
  if (int rc = opt_finish()) return rc;
  if (weight_spec.given && weight_spec.type == WGT_PW && rs.robust) weight_spec.type = WGT_AW;
  if (rs.robust && weight_spec.given && weight_spec.type == WGT_IW) {
    out_class = OUT_ERROR;
    out_text("iweights not allowed with robust");
    out_newline();
    return 101;
  }
  if (rs.score_given) cmd_state.nvars_visible = var_table.count;
  if (int rc = robust_score_var(&rs)) return rc;
  if (parsed_varlist.ntsops)
    if (int rc = ts_make_vars()) return rc;
  const int rc = iv ? iv_fit(o, rs, rs.robust, cluster) : ols_fit(o, rs, rs.robust, hc, cluster);
  // A fit that a Break stopped leaves no results of an earlier fit behind
  // that would read as its own.
  if (rc == 1) {
    (void)est_clear(false);
    return 1;
  }
  if (rc) return est_rc_byok(rc);
  if (!o.depname[0]) {
    const tsop *op = ts_opvar(0);
    if (op && !tsop_empty(op))
      snprintf(o.depname, sizeof o.depname, "%s", tsop_varname(op, varlist_var(0)));
    else
      txt_lcopy(o.depname, var_table.names[varlist_var(0) - 1], sizeof o.depname);
  }
  if (int rc2 = eret_setstr("properties", "b V")) return rc2;
  if (int rc2 = est_set_cmd("regress", o.depname)) return rc2;
  est_kind = rs.robust ? 20 : 1;
  est_tsop = parsed_varlist.ntsops > 0 || strchr(o.depname, '.') ? 1 : 0;
  // Quietly, the display of a fit would only set the numbered slots from
  // the record just posted, which the posting set from the same figures;
  // with hascons it may still note that the constant was kept.
  if (out_threshold >= 3 && !o.hascons) return 0;
  return show(o);
}
