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

bool row_has_missing(const tovi_value *v, int32_t i, double *buf) {
  load_row(v, i, nullptr, buf);
  return std::any_of(buf, buf + v->cols, [](double x) { return x >= sys_missing; });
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

template <bool Quad, bool Dev>
struct cross_run {
  const cross_ops &o;
  int32_t n, p, q;
  bool xscalar, xcon, zcon, wrows;
  double wscalar;  // the 1 x 1 weight, else 1
  const std::vector<uint8_t> &mask;
  const double *dx, *dz;  // deviation vectors (Dev only)
  double ex, ez;          // the constants' deviations, or 1

  // The symmetric form, into r (c x c).
  bool symmetric(double *r) {
    const int32_t c = p + xcon;
    std::vector<double> t((size_t)c), lod(Quad ? (size_t)c : 0);
    if (xcon) t[(size_t)p] = Dev ? ex : 1;
    for (int32_t i = 0; i < n; ++i) {
      if (!mask[(size_t)i]) continue;
      if (tovi_break_poll()) return false;
      load_row(o.X, i, Dev ? dx : nullptr, t.data());
      const double wi = wrows ? vec_el(o.w, i) : 1;
      for (int32_t j = 0; j < c; ++j) {
        const double tj = t[(size_t)j];
        if (!Dev && tj == 0) continue;
        const double a = wi * tj;
        double *row = r + (int64_t)j * c;
        if constexpr (Quad) {
          for (int32_t k = 0; k < j; ++k) quad_add(row + k, r + (int64_t)k * c + j, a * t[(size_t)k]);
          quad_add(row + j, &lod[(size_t)j], a * tj);
        } else {
          for (int32_t k = 0; k <= j; ++k) row[k] += a * t[(size_t)k];
        }
      }
    }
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
    const int32_t px = p, d = px + xcon, e = q + zcon;
    std::vector<double> tx((size_t)d), tz((size_t)e), lo(Quad ? (size_t)d * e : 0);
    if (xcon) tx[(size_t)px] = Dev ? ex : 1;
    if (zcon) tz[(size_t)q] = Dev ? ez : 1;
    if (xscalar) tx[0] = tovi_is_view(o.X) ? tovi_view_get(o.X, 0, 0) : tovi_reals(o.X)[0];
    for (int32_t i = 0; i < n; ++i) {
      if (!mask[(size_t)i]) continue;
      if (tovi_break_poll()) return false;
      if (!xscalar) load_row(o.X, i, Dev ? dx : nullptr, tx.data());
      load_row(o.Z, i, Dev ? dz : nullptr, tz.data());
      const double f = wrows ? vec_el(o.w, i) : wscalar;
      for (int32_t j = 0; j < d; ++j) {
        const double a = tx[(size_t)j] * f;
        if (!Dev && a == 0) continue;
        double *row = r + (int64_t)j * e;
        if constexpr (Quad) {
          double *lrow = lo.data() + (size_t)j * e;
          for (int32_t k = 0; k < e; ++k) quad_add(row + k, lrow + k, a * tz[(size_t)k]);
        } else {
          for (int32_t k = 0; k < e; ++k) row[k] += a * tz[(size_t)k];
        }
      }
    }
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
  // The rows that take part, one poll step each.
  std::vector<uint8_t> mask((size_t)n, 0);
  const double xval = xscalar ? (tovi_is_view(o.X) ? tovi_view_get(o.X, 0, 0) : tovi_reals(o.X)[0]) : 0;
  if (!(xscalar && xval >= sys_missing) && !(o.w && !wrows && wscalar >= sys_missing)) {
    std::vector<double> buf((size_t)std::max(p, q) + 1);
    for (int32_t i = 0; i < n; ++i) {
      if (tovi_break_poll()) return;
      bool ok = !row_has_missing(o.Z, i, buf.data());
      if (ok && o.X != o.Z && !xscalar) ok = !row_has_missing(o.X, i, buf.data());
      if (ok && wrows) ok = vec_el(o.w, i) < sys_missing;
      mask[(size_t)i] = ok;
    }
  }
  const int32_t rows = p + xcon, cols = sym ? rows : q + zcon;
  tovi_value *r = tovi_alloc("", TV_REAL, rows, cols);
  if (!r) return;
  std::fill_n(tovi_reals(r), (int64_t)rows * cols, 0.0);
  if (!dev_missing) {
    cross_run<Quad, Dev> run{o,    n,     p,  q,         xscalar,      xcon,     zcon,
                             wrows, wscalar, mask, dx.data(), dz.data(), ex, ez};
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
