// cross(), crossdev(), quadcross() and quadcrossdev().  Operands may be
// views, read row by row into small buffers; the symmetric form (Z the very
// object X) fills only the lower triangle and mirrors it.
#include "tovi/numeric/cross.h"

#include <algorithm>
#include <vector>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/numeric/frame.h"

namespace {

// The operands of one call; null where the form has none.
struct cross_ops {
  const tovi_value *X = nullptr, *xc = nullptr, *x = nullptr, *w = nullptr, *Z = nullptr,
                   *zc = nullptr, *z = nullptr;
};

// Element k of a vector (a row or a column), through the dataset for a view.
double vec_el(const tovi_value *v, int64_t k) {
  return tovi_is_view(v) ? tovi_view_get_at(v, k) : tovi_reals(v)[k];
}

// Row i of v (cols elements) into out, less dev[j] when dev is given.
void load_row(const tovi_value *v, int32_t i, const double *dev, double *out) {
  const int32_t c = v->cols;
  if (tovi_is_view(v)) {
    for (int32_t j = 0; j < c; ++j) out[j] = tovi_view_get(v, i, j);
  } else {
    std::copy_n(tovi_reals(v) + (int64_t)i * c, c, out);
  }
  if (dev)
    for (int32_t j = 0; j < c; ++j) out[j] -= dev[j];
}

// Row i of v: in place for an array, else read into buf; less dev when
// given (into buf).
const double *row_of(const tovi_value *v, int32_t i, const double *dev, double *buf) {
  if (!dev && !tovi_is_view(v)) return tovi_reals(v) + (int64_t)i * v->cols;
  load_row(v, i, dev, buf);
  return buf;
}

// Two doubles at any 8-byte boundary, and the mask of a comparison of two.
typedef double double_pair __attribute__((vector_size(16), aligned(8)));
typedef long long mask_pair __attribute__((vector_size(16)));

// Whether the count doubles at x hold no missing value, tested two at a
// time.
inline bool block_clean(const double *x, int64_t count) {
  const double_pair m = {sys_missing, sys_missing};
  mask_pair any = {0, 0};
  int64_t k = 0;
  for (; k + 2 <= count; k += 2) any |= *reinterpret_cast<const double_pair *>(x + k) >= m;
  bool miss = any[0] | any[1];
  if (k < count) miss |= x[k] >= sys_missing;
  return !miss;
}

// Whether row i of v holds a missing value.
inline bool row_has_missing(const tovi_value *v, int32_t i, double *buf) {
  return !block_clean(row_of(v, i, nullptr, buf), v->cols);
}

// The roles of the arguments of each form, in order: X and Z the
// operands, c a constant switch, w the weights, d a deviation vector.
const char *cross_roles(int argc, bool dev) {
  static const char *const plain[] = {"XZ", "XwZ", "XcZc", "XcwZc"};
  static const char *const devs[] = {"XdZd", "XdwZd", "XcdZcd", "XcdwZcd"};
  return dev ? devs[argc - 4] : plain[argc - 2];
}

// The operands of the form by role.
cross_ops cross_layout(int argc, const char *roles) {
  cross_ops o;
  bool after_z = false;
  for (int i = 0; i < argc; ++i) {
    const tovi_value *v = tovi_arg(argc, i);
    switch (roles[i]) {
      case 'X': o.X = v; break;
      case 'Z': o.Z = v, after_z = true; break;
      case 'w': o.w = v; break;
      case 'c': (after_z ? o.zc : o.xc) = v; break;
      default: (after_z ? o.z : o.x) = v; break;
    }
  }
  return o;
}

// The checks, in argument order (3102, 3253, and the shape of each role).
bool cross_checks(int argc, const char *roles, const cross_ops &o) {
  for (int i = 0; i < argc; ++i) {
    const tovi_value *v = tovi_arg(argc, i);
    if (tovi_require_matrix(v) || tovi_require_real(v)) return false;
    if (roles[i] == 'c' && tovi_require_scalar(v)) return false;
    if (roles[i] == 'd' && v->rows != 1) return vm_status = 3202, false;
    if (roles[i] == 'w' && v->rows != 1 && v->cols != 1) return vm_status = 3201, false;
  }
  const int32_t n = o.Z->rows;
  const bool xscalar = o.X->rows == 1 && o.X->cols == 1;
  if (o.X->rows != n && !xscalar) return vm_status = 3200, false;
  if (o.w && tovi_count(o.w) != n && tovi_count(o.w) != 1) return vm_status = 3200, false;
  return true;
}

// R += t, the rounding error of the addition into lo.
inline void quad_add(double *r, double *lo, double t) {
  const double old = *r;
  *r = old + t;
  accum_add_dev(lo, *r, old, t);
}

// Two doubles from p / into p.
inline double_pair pair_at(const double *p) { return *reinterpret_cast<const double_pair *>(p); }
inline void pair_put(double *p, double_pair v) { *reinterpret_cast<double_pair *>(p) = v; }

// Columns up to which the symmetric form holds a row of the result in
// registers while it adds a block of rows.
constexpr int32_t REG_COLS = 16;

// Rows [0, nb) of p (weights w) added to row j of the symmetric result,
// elements 0 .. 2P - 1 two at a time and, with Tail, element 2P alone;
// each element's terms added in the rows' order.  Unit: every weight is 1,
// whose product with an element is the element itself.
template <int P, bool Tail, bool Unit>
void row_in_registers(double *row, int32_t j, const double *const *p, const double *w, int nb) {
  double_pair acc[P > 0 ? P : 1];
  for (int q = 0; q < P; ++q) acc[q] = pair_at(row + 2 * q);
  double t = Tail ? row[2 * P] : 0;
  for (int b = 0; b < nb; ++b) {
    const double *x = p[b];
    const double a = Unit ? x[j] : w[b] * x[j];
    const double_pair a2 = {a, a};
    for (int q = 0; q < P; ++q) acc[q] += a2 * pair_at(x + 2 * q);
    if (Tail) t += a * x[2 * P];
  }
  for (int q = 0; q < P; ++q) pair_put(row + 2 * q, acc[q]);
  if (Tail) row[2 * P] = t;
}

template <int P>
void row_in_registers(double *row, int32_t j, const double *const *p, const double *w, int nb,
                      bool tail, bool unit) {
  if (unit) {
    if (tail) row_in_registers<P, true, true>(row, j, p, w, nb);
    else row_in_registers<P, false, true>(row, j, p, w, nb);
  } else {
    if (tail) row_in_registers<P, true, false>(row, j, p, w, nb);
    else row_in_registers<P, false, false>(row, j, p, w, nb);
  }
}

template <typename Group>
void column_of_groups(double *col, int32_t d, const Group &x, const Group &z);

// Rows taken together, each row's terms added to every element of the
// result in the rows' order, as one row at a time would add them: whole
// fours without a test, the rest skipping a zero factor.  The result is
// read and written once per group: the symmetric form of up to REG_COLS
// columns takes groups of BLOCK rows and keeps a row of the result in
// registers, any other groups of four.
struct row_group {
  static constexpr int GROUP = 4, BLOCK = 32;
  const double *p[BLOCK] = {};
  double w[BLOCK] = {};
  int nb = 0;
  int cap;            // rows a group takes
  bool unit = false;  // every weight is 1
  int32_t len;
  bool con;
  std::vector<double> buf[BLOCK];

  // Rows of len elements, the last the constant con_value when con; cap
  // rows a group.
  row_group(int32_t len_, bool con_, double con_value, int cap_)
      : cap(cap_), len(len_), con(con_) {
    for (int b = 0; b < cap; ++b) {
      buf[b].assign((size_t)len, 0);
      if (con) buf[b][(size_t)len - 1] = con_value;
    }
  }
  bool full() const { return nb == cap; }
  // Row i of v (less dev) with weight wi: in place when nothing is
  // appended or subtracted.
  const double *take(const tovi_value *v, int32_t i, const double *dev, double wi) {
    double *b = buf[nb].data();
    const double *r = con ? (load_row(v, i, dev, b), b) : row_of(v, i, dev, b);
    p[nb] = r;
    w[nb++] = wi;
    return r;
  }
  // The 1 x 1 X as the row's first element.
  const double *take_scalar(double x, double wi) {
    buf[nb][0] = x;
    p[nb] = buf[nb].data();
    w[nb++] = wi;
    return p[nb - 1];
  }
  // The symmetric form's lower triangle (lower) of the c x c r.  Row j's
  // elements 0 .. j in registers: an odd count below c takes element
  // j + 1 too, above the diagonal, where the mirror writes later.
  void update(double *r, int32_t c) const {
    const int whole = nb - nb % GROUP;
    if (whole && c <= REG_COLS) {
      for (int32_t j = 0; j < c; ++j) {
        const int32_t n = j + 1;
        const bool tail = n % 2 && n == c;
        double *row = r + (int64_t)j * c;
        switch (tail ? n / 2 : (n + 1) / 2) {
          case 0: row_in_registers<0>(row, j, p, w, whole, tail, unit); break;
          case 1: row_in_registers<1>(row, j, p, w, whole, tail, unit); break;
          case 2: row_in_registers<2>(row, j, p, w, whole, tail, unit); break;
          case 3: row_in_registers<3>(row, j, p, w, whole, tail, unit); break;
          case 4: row_in_registers<4>(row, j, p, w, whole, tail, unit); break;
          case 5: row_in_registers<5>(row, j, p, w, whole, tail, unit); break;
          case 6: row_in_registers<6>(row, j, p, w, whole, tail, unit); break;
          case 7: row_in_registers<7>(row, j, p, w, whole, tail, unit); break;
          default: row_in_registers<8>(row, j, p, w, whole, tail, unit); break;
        }
      }
    } else {
      for (int g = 0; g < whole; g += GROUP) fours(r, c, g);
    }
    for (int32_t j = 0; j < c; ++j) {
      double *row = r + (int64_t)j * c;
      for (int b = whole; b < nb; ++b) {
        const double a = w[b] * p[b][j];
        if (a == 0) continue;
        for (int32_t k = 0; k <= j; ++k) row[k] += a * p[b][k];
      }
    }
  }
  // Rows g .. g + 3 into the lower triangle of r.
  void fours(double *r, int32_t c, int g) const {
    const double *const *q = p + g;
    for (int32_t j = 0; j < c; ++j) {
      double *row = r + (int64_t)j * c;
      double a[GROUP];
      for (int b = 0; b < GROUP; ++b) a[b] = w[g + b] * q[b][j];
      for (int32_t k = 0; k <= j; ++k) {
        double v = row[k];
        for (int b = 0; b < GROUP; ++b) v += a[b] * q[b][k];
        row[k] = v;
      }
    }
  }
  // The general form: rows of x against rows of z into the d x e r.  A
  // column z of a few rows' elements takes groups of BLOCK rows and keeps
  // the column of the result in registers.
  static void update_pair(double *r, int32_t d, int32_t e, const row_group &x,
                          const row_group &z) {
    if (e == 1 && d <= REG_COLS) {
      column_of_groups(r, d, x, z);
      return;
    }
    for (int32_t j = 0; j < d; ++j) {
      double *row = r + (int64_t)j * e;
      if (x.nb == GROUP) {
        double a[GROUP];
        for (int b = 0; b < GROUP; ++b) a[b] = x.p[b][j] * x.w[b];
        for (int32_t k = 0; k < e; ++k) {
          double v = row[k];
          for (int b = 0; b < GROUP; ++b) v += a[b] * z.p[b][k];
          row[k] = v;
        }
      } else {
        for (int b = 0; b < x.nb; ++b) {
          const double a = x.p[b][j] * x.w[b];
          if (a == 0) continue;
          for (int32_t k = 0; k < e; ++k) row[k] += a * z.p[b][k];
        }
      }
    }
  }
};

// The rows of the general form against a column, as column_update takes
// them: x(b) row b of X, z(b) its one element of the column, w(b) its
// weight; unit when every weight is 1.  Those of a group ...
struct group_rows {
  const row_group &gx, &gz;
  const double *x(int b) const { return gx.p[b]; }
  double z(int b) const { return gz.p[b][0]; }
  double w(int b) const { return gx.w[b]; }
  bool unit() const { return gx.unit; }
};
// ... and those of two arrays, from row first on, with no weights.
struct array_rows {
  const double *X;  // rows of p elements
  int32_t p;
  const double *Z;  // the column
  const double *x(int b) const { return X + (int64_t)b * p; }
  double z(int b) const { return Z[b]; }
  static double w(int) { return 1; }
  static bool unit() { return true; }
};

// Rows [0, nb) added to the column col of the general result: elements
// 0 .. 2P - 1 two at a time and, with Tail, element 2P alone; each
// element's terms added in the rows' order.  Unit: every weight is 1,
// whose product with an element is the element itself.
template <int P, bool Tail, bool Unit, typename Rows>
void column_in_registers(double *col, const Rows &rows, int nb) {
  double_pair acc[P > 0 ? P : 1];
  for (int q = 0; q < P; ++q) acc[q] = pair_at(col + 2 * q);
  double t = Tail ? col[2 * P] : 0;
  for (int b = 0; b < nb; ++b) {
    const double *xb = rows.x(b);
    const double zb = rows.z(b);
    const double_pair z2 = {zb, zb};
    if constexpr (Unit) {
      for (int q = 0; q < P; ++q) acc[q] += pair_at(xb + 2 * q) * z2;
      if (Tail) t += xb[2 * P] * zb;
    } else {
      const double wb = rows.w(b);
      const double_pair w2 = {wb, wb};
      for (int q = 0; q < P; ++q) acc[q] += (pair_at(xb + 2 * q) * w2) * z2;
      if (Tail) t += (xb[2 * P] * wb) * zb;
    }
  }
  for (int q = 0; q < P; ++q) pair_put(col + 2 * q, acc[q]);
  if (Tail) col[2 * P] = t;
}

template <int P, typename Rows>
void column_in_registers(double *col, const Rows &rows, int nb, bool tail) {
  if (rows.unit()) {
    if (tail) column_in_registers<P, true, true>(col, rows, nb);
    else column_in_registers<P, false, true>(col, rows, nb);
  } else {
    if (tail) column_in_registers<P, true, false>(col, rows, nb);
    else column_in_registers<P, false, false>(col, rows, nb);
  }
}

// Rows [0, nb) into the column col of d (at most REG_COLS) elements, as
// groups of GROUP rows add them: the whole groups in registers, the rows
// of a last short group skipping a zero factor.
template <typename Rows>
void column_update(double *col, int32_t d, const Rows &rows, int nb) {
  const int whole = nb - nb % row_group::GROUP;
  const bool tail = d % 2;
  switch (d / 2) {
    case 0: column_in_registers<0>(col, rows, whole, tail); break;
    case 1: column_in_registers<1>(col, rows, whole, tail); break;
    case 2: column_in_registers<2>(col, rows, whole, tail); break;
    case 3: column_in_registers<3>(col, rows, whole, tail); break;
    case 4: column_in_registers<4>(col, rows, whole, tail); break;
    case 5: column_in_registers<5>(col, rows, whole, tail); break;
    case 6: column_in_registers<6>(col, rows, whole, tail); break;
    case 7: column_in_registers<7>(col, rows, whole, tail); break;
    default: column_in_registers<8>(col, rows, whole, tail); break;
  }
  for (int b = whole; b < nb; ++b)
    for (int32_t j = 0; j < d; ++j) {
      const double a = rows.x(b)[j] * rows.w(b);
      if (a == 0) continue;
      col[j] += a * rows.z(b);
    }
}

template <typename Group>
void column_of_groups(double *col, int32_t d, const Group &x, const Group &z) {
  column_update(col, d, group_rows{x, z}, x.nb);
}

template <bool Quad, bool Dev>
struct cross_run {
  const cross_ops &o;
  int32_t n, p, q;
  bool xscalar, xcon, zcon, wrows;
  double wscalar;  // the 1 x 1 weight, else 1
  const double *dx, *dz;  // deviation vectors (Dev only)
  double ex, ez;          // the constants' deviations, or 1
  std::vector<double> scan;

  // Whether row i takes part: no missing value in Z's row, in X's when X
  // is another object with n rows, nor in its weight.
  bool row_usable(int32_t i) {
    if (row_has_missing(o.Z, i, scan.data())) return false;
    if (o.X != o.Z && !xscalar && row_has_missing(o.X, i, scan.data())) return false;
    return !wrows || vec_el(o.w, i) < sys_missing;
  }

  int32_t clean_to = 0;  // rows below this one hold no missing value

  // The symmetric form, into r (c x c).
  bool symmetric(double *r) {
    const int32_t c = p + xcon;
    std::vector<double> lod(Quad ? (size_t)c : 0);
    row_group g(c, xcon, Dev ? ex : 1, !Quad && c <= REG_COLS ? row_group::BLOCK : row_group::GROUP);
    g.unit = !wrows;
    const auto flush = [&] {
      if constexpr (!Quad) g.update(r, c);
      g.nb = 0;
    };
    // Rows by blocks, their poll steps taken together; an array's block
    // with no missing value and no weights is tested once.
    constexpr int32_t STEP = row_group::BLOCK;
    const bool whole_rows = !wrows && !tovi_is_view(o.X);
    for (int32_t i = 0; i < n; ++i) {
      if (i % STEP == 0) {
        const int32_t m = std::min(STEP, n - i);
        if (tovi_break_poll_rows(m)) return false;
        clean_to = whole_rows && block_clean(tovi_reals(o.X) + (int64_t)i * p, (int64_t)m * p) ? i + m : 0;
      }
      if (i >= clean_to && !row_usable(i)) continue;
      const double *tr = g.take(o.X, i, Dev ? dx : nullptr, wrows ? vec_el(o.w, i) : 1);
      if constexpr (Quad) {
        const double wi = g.w[0];
        for (int32_t j = 0; j < c; ++j) {
          const double tj = tr[j];
          if (!Dev && tj == 0) continue;
          const double a = wi * tj;
          double *row = r + (int64_t)j * c;
          for (int32_t k = 0; k < j; ++k) quad_add(row + k, r + (int64_t)k * c + j, a * tr[k]);
          quad_add(row + j, &lod[(size_t)j], a * tj);
        }
        g.nb = 0;
      } else if (g.full()) {
        flush();
      }
    }
    flush();
    for (int32_t j = 0; j < c; ++j) {
      if constexpr (Quad) {
        for (int32_t k = 0; k < j; ++k) r[(int64_t)j * c + k] += r[(int64_t)k * c + j];
        r[(int64_t)j * c + j] += lod[(size_t)j];
      }
      for (int32_t k = 0; k < j; ++k) r[(int64_t)k * c + j] = r[(int64_t)j * c + k];
    }
    if (wscalar != 1)
      for (int64_t k = 0; k < (int64_t)c * c; ++k) r[k] *= wscalar;
    return true;
  }

  // The general form, into r (d x e).
  bool general(double *r) {
    const int32_t d = p + xcon, e = q + zcon;
    std::vector<double> lo(Quad ? (size_t)d * e : 0);
    const int cap = !Quad && e == 1 && d <= REG_COLS ? row_group::BLOCK : row_group::GROUP;
    row_group gx(d, xcon, Dev ? ex : 1, cap), gz(e, zcon, Dev ? ez : 1, cap);
    gx.unit = !wrows && wscalar == 1;
    const bool column_rows = cap == row_group::BLOCK && gx.unit && !Dev && !xcon && !zcon && !xscalar &&
                             !tovi_is_view(o.X) && !tovi_is_view(o.Z);
    const double xval =
        xscalar ? (tovi_is_view(o.X) ? tovi_view_get(o.X, 0, 0) : tovi_reals(o.X)[0]) : 0;
    const auto flush = [&] {
      if constexpr (!Quad) row_group::update_pair(r, d, e, gx, gz);
      gx.nb = gz.nb = 0;
    };
    // Rows by blocks, their poll steps taken together, as the symmetric
    // form takes them; a block of two arrays with no missing value and no
    // weights is tested once.
    constexpr int32_t STEP = row_group::BLOCK;
    const bool whole_rows = !wrows && !xscalar && !tovi_is_view(o.X) && !tovi_is_view(o.Z);
    for (int32_t i = 0; i < n; ++i) {
      if (i % STEP == 0) {
        const int32_t m = std::min(STEP, n - i);
        if (tovi_break_poll_rows(m)) return false;
        clean_to = whole_rows && block_clean(tovi_reals(o.X) + (int64_t)i * p, (int64_t)m * p) &&
                           block_clean(tovi_reals(o.Z) + (int64_t)i * q, (int64_t)m * q)
                       ? i + m
                       : 0;
        // A clean block of two arrays against a column, no group begun:
        // its rows go straight to the column, as the group would take them.
        if (column_rows && clean_to > i && gx.nb == 0) {
          column_update(r, d, array_rows{tovi_reals(o.X) + (int64_t)i * p, p, tovi_reals(o.Z) + i}, m);
          i += m - 1;
          continue;
        }
      }
      if (i >= clean_to && !row_usable(i)) continue;
      const double f = wrows ? vec_el(o.w, i) : wscalar;
      const double *rx = xscalar ? gx.take_scalar(xval, f) : gx.take(o.X, i, Dev ? dx : nullptr, f);
      const double *rz = gz.take(o.Z, i, Dev ? dz : nullptr, 1);
      if constexpr (Quad) {
        for (int32_t j = 0; j < d; ++j) {
          const double a = rx[j] * f;
          if (!Dev && a == 0) continue;
          double *row = r + (int64_t)j * e, *lrow = lo.data() + (size_t)j * e;
          for (int32_t k = 0; k < e; ++k) quad_add(row + k, lrow + k, a * rz[k]);
        }
        gx.nb = gz.nb = 0;
      } else if (gx.full()) {
        flush();
      }
    }
    flush();
    if constexpr (Quad)
      for (int64_t k = 0; k < (int64_t)d * e; ++k) r[k] += lo[(size_t)k];
    return true;
  }
};

// A deviation vector's elements into out; false with 3200 when it has
// neither cols elements nor, with a constant, cols + 1.  *e: the
// constant's deviation (1, or 1 less the extra element); *miss: whether
// an element is missing.
bool dev_vector(const tovi_value *v, int32_t cols, bool con, std::vector<double> *out,
                double *e, bool *miss) {
  const int64_t k = tovi_count(v);
  if (k != cols && !(con && k == cols + 1)) return vm_status = 3200, false;
  out->resize((size_t)k);
  for (int64_t i = 0; i < k; ++i) {
    (*out)[(size_t)i] = vec_el(v, i);
    if ((*out)[(size_t)i] >= sys_missing) *miss = true;
  }
  *e = k > cols ? 1 - (*out)[(size_t)cols] : 1;
  return true;
}

template <bool Quad, bool Dev>
void cross_common(int argc) {
  const char *roles = cross_roles(argc, Dev);
  const cross_ops o = cross_layout(argc, roles);
  if (!cross_checks(argc, roles, o)) return;
  const int32_t n = o.Z->rows, p = o.X->cols, q = o.Z->cols;
  const bool xscalar = o.X->rows == 1 && o.X->cols == 1;
  const auto on = [](const tovi_value *s) {
    return s && (tovi_is_view(s) ? tovi_view_get(s, 0, 0) : tovi_reals(s)[0]) != 0;
  };
  const bool xcon = on(o.xc), zcon = on(o.zc);
  const bool sym = o.Z == o.X && xcon == zcon && (!Dev || o.z == o.x);
  const bool wrows = o.w && tovi_count(o.w) == n && n != 1;
  const double wscalar = o.w && !wrows ? vec_el(o.w, 0) : 1;
  std::vector<double> dx, dz;
  double ex = 1, ez = 1;
  bool dev_missing = false;
  if constexpr (Dev) {
    if (!dev_vector(o.x, p, xcon, &dx, &ex, &dev_missing)) return;
    if (!sym && !dev_vector(o.z, q, zcon, &dz, &ez, &dev_missing)) return;
    if (sym) dz = dx, ez = ex;
  }
  // No row takes part when a 1 x 1 X or a 1 x 1 weight is missing.
  const double xval = xscalar ? (tovi_is_view(o.X) ? tovi_view_get(o.X, 0, 0) : tovi_reals(o.X)[0]) : 0;
  const bool none = (xscalar && xval >= sys_missing) || (o.w && !wrows && wscalar >= sys_missing);
  const int32_t rows = p + xcon, cols = sym ? rows : q + zcon;
  tovi_value *r = tovi_alloc("", TV_REAL, rows, cols);
  if (!r) return;
  std::fill_n(tovi_reals(r), (int64_t)rows * cols, 0.0);
  if (!dev_missing && !none) {
    cross_run<Quad, Dev> run{o,     n,       p,         q,         xscalar, xcon, zcon,
                             wrows, wscalar, dx.data(), dz.data(), ex,      ez,
                             std::vector<double>((size_t)std::max(p, q) + 1)};
    if (!(sym ? run.symmetric(tovi_reals(r)) : run.general(tovi_reals(r)))) {
      tovi_free_value(r);
      return;
    }
  }
  (void)tovi_return(argc, r);
}

}  // namespace

void tovi_bi_cross(int argc) {
  vm_builtin_name = "cross()";
  cross_common<false, false>(argc);
}
void tovi_bi_crossdev(int argc) {
  vm_builtin_name = "crossdev()";
  cross_common<false, true>(argc);
}
void tovi_bi_quadcross(int argc) {
  vm_builtin_name = "quadcross()";
  cross_common<true, false>(argc);
}
void tovi_bi_quadcrossdev(int argc) {
  vm_builtin_name = "quadcrossdev()";
  cross_common<true, true>(argc);
}
