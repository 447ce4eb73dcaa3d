// Single-linkage clustering by the pointer representation (SLINK): points
// are added one at a time, each keeping the later point it joins (pi) and
// the level at which it joins it (lambda); then the conversion to the leaf
// order of the dendrogram and the height of each leaf.  The per-position
// work lives in plain arrays of n entries, written to the result variables
// at the end; the clustering variables are read in place from the records.
#include "engine/estim/slink.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/multivar/cluster.h"
#include "engine/multivar/measure.h"
#include "w/console.h"

namespace {

// One run: the five result variables and the work arrays by position
// (entry 0 unused): pi and lambda, M (the dissimilarities of the point
// being added, later the heights), next (the links of the level list and
// the order), link (the working pointer of the conversion) and the
// observation of each position.
struct Slink {
  int idvar = 0, ordvar = 0, hgtvar = 0, pivar = 0, lamvar = 0;
  int32_t n = 0;
  int code = 0;
  double param = 0;
  int32_t v = 0;  // clustering variables
  std::vector<uint8_t> gbin;
  std::vector<double> gmax, gmin;
  std::vector<int32_t> pi, nxt, lnk, obs;
  std::vector<double> lam, m;
  // The record of each position, and the variables' offsets and storage
  // types.
  std::vector<const unsigned char *> rec;
  std::vector<int32_t> offsets, types;
  std::vector<double> xc;  // the values of the point being added
  // The L family worked out pair by pair (some plain sums reached the
  // missing values): L2 and L(#) then hold distances, not sums of powers,
  // and a pair beyond the range leaves its code here.
  bool careful = false;
  int rc = 0;
};

int32_t obs_of(const Slink &s, int32_t k) { return s.obs[(size_t)k]; }
double lambda(const Slink &s, int32_t k) { return s.lam[(size_t)k]; }
double M(const Slink &s, int32_t k) { return s.m[(size_t)k]; }
void set_M(Slink &s, int32_t k, double x) { s.m[(size_t)k] = x; }
int32_t next(const Slink &s, int32_t k) { return s.nxt[(size_t)k]; }
void set_next(Slink &s, int32_t k, int32_t x) { s.nxt[(size_t)k] = x; }
int32_t link(const Slink &s, int32_t k) { return s.lnk[(size_t)k]; }
void set_link(Slink &s, int32_t k, int32_t x) { s.lnk[(size_t)k] = x; }

// Cell readers of the dissimilarity kernels: variable k of a record, for
// clustering variables all stored as doubles, and for any storage types.
struct DoubleCells {
  const int32_t *off;
  double operator()(const unsigned char *r, int32_t k) const {
    double x;
    memcpy(&x, r + off[k], 8);
    return x;
  }
};
struct AnyCells {
  const int32_t *off, *type;
  double operator()(const unsigned char *r, int32_t k) const {
    return cell_value(r + off[k], type[k]);
  }
};

// The internal dissimilarity of the earlier point with record r and the new
// point, whose values are in xc; Code is the measure, so the choice folds
// away in each kernel.
template <int Code, class Cells>
[[gnu::always_inline]] inline double dissimilarity(const Slink &s, const unsigned char *r,
                                                   const double *xc, Cells cell) {
  const int32_t v = s.v;
  const double V = v;
  if constexpr (meas_is_binary(Code)) {
    double a = 0, b = 0, c1 = 0, d = 0;
    for (int32_t k = 0; k < v; ++k) {
      const bool xi = cell(r, k) != 0, xk = xc[k] != 0;
      a += xi && xk;
      b += xi && !xk;
      c1 += !xi && xk;
      d += !xi && !xk;
    }
    const double m = a + d, u = b + c1, ni = a + b, nc = a + c1;
    switch (Code) {
      case MEAS_KULCZYNSKI:
        if (ni + nc == 0) return 0;
        if (a == 0) return 2;
        return 2 - (a / ni + a / nc);
      case MEAS_ANDERBERG:
        if (m == V) return 0;
        if (nc == 0 || ni == 0 || nc == V || ni == V) return 4;
        return 4 - (a / ni + a / nc + d / (V - ni) + d / (V - nc));
      case MEAS_HAMANN:
      case MEAS_MATCHING: return 1 - m / V;
      case MEAS_JACCARD: return d == V ? 0 : 1 - a / (V - d);
      case MEAS_RUSSELL: return 1 - a / V;
      case MEAS_DICE: return 2 * a + u == 0 ? 0 : 1 - 2 * a / (2 * a + u);
      case MEAS_ANTIDICE: return a + 2 * u == 0 ? 0 : 1 - a / (a + 2 * u);
      case MEAS_ROGERS: return 1 - m / (m + 2 * u);
      case MEAS_SNEATH: return 1 - 2 * m / (2 * m + u);
      case MEAS_OCHIAI:
        if (ni + nc == 0) return 0;
        if (a == 0) return 1;
        return 1 - a / math_sqrt(ni * nc);
      case MEAS_YULE:
        if (u == 0) return 0;
        if (m == 0) return 2;
        if (a * d - b * c1 == 0) return 1;
        return 1 - (a * d - b * c1) / (a * d + b * c1);
      case MEAS_GOWER2:
        if (u == 0) return 0;
        if (a * d == 0) return 1;
        return 1 - a * d / math_sqrt((a + b) * (a + c1) * (d + b) * (d + c1));
      default:  // Pearson
        if (u == 0) return 0;
        if (m == 0) return 2;
        if (a * d - b * c1 == 0) return 1;
        return 1 - (a * d - b * c1) / math_sqrt((a + b) * (a + c1) * (d + b) * (d + c1));
    }
  } else {
    double t = 0;
    switch (Code) {
      case MEAS_CORRELATION:
      case MEAS_ANGULAR: {
        double si = 0, sc = 0, qi = 0, qc = 0, p = 0;
        for (int32_t k = 0; k < v; ++k) {
          const double xi = cell(r, k), xk = xc[k];
          si += xi, sc += xk, qi += xi * xi, qc += xk * xk, p += xi * xk;
        }
        if (Code == MEAS_ANGULAR) {
          if (qi == 0 && qc == 0) return 0;
          if (p == 0) return 1;
          return 1 - p / math_sqrt(qi * qc);
        }
        const double vi = qi - si * si / V, vc = qc - sc * sc / V, cov = p - si * sc / V;
        if (vi == 0 && vc == 0) return 0;
        if (cov == 0) return 1;
        return 1 - cov / math_sqrt(vi * vc);
      }
      case MEAS_LMINKOWSKI:
      case MEAS_LPOWER:
        for (int32_t k = 0; k < v; ++k) t += math_pow(math_abs(xc[k] - cell(r, k)), s.param);
        return t;
      case MEAS_L1:
        for (int32_t k = 0; k < v; ++k) t += math_abs(xc[k] - cell(r, k));
        return t;
      case MEAS_L2:
      case MEAS_L2SQUARED:
        for (int32_t k = 0; k < v; ++k) {
          const double e = xc[k] - cell(r, k);
          t += e * e;
        }
        return t;
      case MEAS_LINFINITY:
        for (int32_t k = 0; k < v; ++k) {
          const double e = math_abs(xc[k] - cell(r, k));
          if (e > t) t = e;
        }
        return t;
      case MEAS_CANBERRA:
        for (int32_t k = 0; k < v; ++k) {
          const double xi = cell(r, k), xk = xc[k];
          if (xk != xi) t += math_abs(xk - xi) / (math_abs(xi) + math_abs(xk));
        }
        return t;
      default: {  // Gower
        double bin = 0, cont = 0;
        for (int32_t k = 0; k < v; ++k) {
          const double xi = cell(r, k), xk = xc[k];
          if (s.gbin[(size_t)k]) bin += (xk == 0 && xi == 1) || (xk != 0 && xi == 0);
          else if (s.gmax[(size_t)k] != s.gmin[(size_t)k])
            cont += math_abs(xk - xi) / (s.gmax[(size_t)k] - s.gmin[(size_t)k]);
        }
        return (bin + cont) / V;
      }
    }
  }
}

// M(i) = D(i, c) for the earlier positions i of the new point c.
template <int Code, class Cells>
void dissimilarities(Slink &s, int32_t c, Cells cell) {
  const double *xc = s.xc.data();
  const unsigned char *const *rec = s.rec.data();
  double *m = s.m.data();
  for (int32_t i = 1; i < c; ++i) m[i] = dissimilarity<Code>(s, rec[i], xc, cell);
}

// M(i) for the L family in the careful pass: the plain value, its root
// for L2 and L(#), or what meas_l_overflow makes of a sum that reached the
// missing values.
template <int Code>
void row_careful_code(Slink &s, int32_t c) {
  const AnyCells cell{s.offsets.data(), s.types.data()};
  const double *xc = s.xc.data();
  for (int32_t i = 1; i < c && !s.rc; ++i) {
    const unsigned char *r = s.rec[(size_t)i];
    double t = dissimilarity<Code>(s, r, xc, cell);
    if (t < sys_missing) {
      if (Code == MEAS_L2) t = math_sqrt(t);
      else if (Code == MEAS_LMINKOWSKI) t = math_pow(t, 1.0 / s.param);
    } else {
      auto pair = [&](int32_t k, double &x, double &y) { x = xc[k], y = cell(r, k); };
      s.rc = meas_l_overflow(Code, s.param, s.v, pair, &t);
    }
    s.m[(size_t)i] = t;
  }
}
void row_careful(Slink &s, int32_t c) {
  switch (s.code) {
    case MEAS_LMINKOWSKI: return row_careful_code<MEAS_LMINKOWSKI>(s, c);
    case MEAS_LPOWER: return row_careful_code<MEAS_LPOWER>(s, c);
    case MEAS_L1: return row_careful_code<MEAS_L1>(s, c);
    case MEAS_L2: return row_careful_code<MEAS_L2>(s, c);
    case MEAS_L2SQUARED: return row_careful_code<MEAS_L2SQUARED>(s, c);
    default: return row_careful_code<MEAS_LINFINITY>(s, c);
  }
}

using RowFn = void (*)(Slink &, int32_t);
template <int Code>
void row_double(Slink &s, int32_t c) {
  dissimilarities<Code>(s, c, DoubleCells{s.offsets.data()});
}
template <int Code>
void row_any(Slink &s, int32_t c) {
  dissimilarities<Code>(s, c, AnyCells{s.offsets.data(), s.types.data()});
}
// The kernel of each measure code (entry 0 unused), for double cells and
// for any storage types.
template <int... C>
constexpr auto row_table(std::integer_sequence<int, C...>, bool dbl) {
  return std::array<RowFn, sizeof...(C)>{(dbl ? row_double<C> : row_any<C>)...};
}
constexpr auto row_double_table = row_table(std::make_integer_sequence<int, 25>{}, true);
constexpr auto row_any_table = row_table(std::make_integer_sequence<int, 25>{}, false);

int pointer_representation(Slink &s) {
  bool dbl = true;
  for (int32_t k = 0; k < s.v; ++k) dbl = dbl && s.types[(size_t)k] == TYPE_DOUBLE;
  const RowFn row =
      s.careful ? row_careful : (dbl ? row_double_table : row_any_table)[(size_t)s.code];
  int32_t *pi = s.pi.data();
  double *lam = s.lam.data(), *m = s.m.data();
  for (int32_t c = 2; c <= s.n; ++c) {
    if (poll_step()) return 1;
    for (int32_t k = 0; k < s.v; ++k)
      s.xc[(size_t)k] = cell_value(s.rec[(size_t)c] + s.offsets[(size_t)k], s.types[(size_t)k]);
    row(s, c);
    if (s.rc) return s.rc;
    // When lambda(i) >= M(i), i joins c at level M(i) and offers its old
    // level to M(pi(i)); otherwise it offers M(i).  Written without
    // branches: the comparisons follow the data and would mispredict.
    for (int32_t i = 1; i < c; ++i) {
      const int32_t P = pi[i];
      const double li = lam[i], mi = m[i];
      const bool joins = li >= mi;
      const double offer = joins ? li : mi, mp = m[P];
      m[P] = offer < mp ? offer : mp;
      lam[i] = joins ? mi : li;
      pi[i] = joins ? c : P;
    }
    for (int32_t i = 1; i < c; ++i) pi[i] = lam[pi[i]] <= lam[i] ? c : pi[i];
  }
  return 0;
}

// The packed representation: the leaf order into ordvar and the height of
// each leaf into hgtvar.
int slink_packed(Slink &s) {
  const int32_t n = s.n;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    data_putnum(s.ordvar, i, sys_missing);
    data_putnum(s.hgtvar, i, sys_missing);
  }
  if (n == 1) {
    data_putnum(s.ordvar, obs_of(s, 1), 1);
    return 0;
  }
  for (int32_t k = 1; k <= n; ++k) {
    set_link(s, k, s.pi[(size_t)k]);
    data_putnum(s.hgtvar, obs_of(s, k), lambda(s, k));
    set_next(s, k, CELL_LONG_MISSING);
    set_M(s, k, sys_missing);
  }
  // The level list, ascending in lambda, from next(n) back to n.  The walk
  // ends at n itself, so a level at or above missing is placed last.
  set_next(s, n, n);
  for (int32_t j = n - 1; j >= 1; --j) {
    if (poll_step()) return 1;
    const double h = lambda(s, j);
    int32_t a = n, t = next(s, n);
    while (t != n && lambda(s, t) <= h) a = t, t = next(s, t);
    set_next(s, a, j);
    set_next(s, j, t);
  }
  int32_t cur = next(s, n);
  while (cur != n) {
    if (poll_step()) return 1;
    const int32_t a = cur, t = link(s, a);
    const int32_t na = next(s, a);
    if (na == 0) return 9392;
    if (na > 0) {
      cur = na;
      const int32_t nt = next(s, t);
      if (nt == 0) return 9393;
      if (nt > 0) {
        set_next(s, a, nt);
        set_next(s, t, -a);
      } else {
        const int32_t e = -nt;
        set_next(s, a, next(s, e));
        set_next(s, t, -a);
        set_link(s, a, e);
      }
      if (cur > n) return nt > 0 ? 9394 : 9395;
    } else {
      const int32_t e = -na;
      cur = next(s, e);
      const int32_t nt = next(s, t);
      if (nt == 0) return 9396;
      if (nt > 0) {
        set_next(s, e, nt);
        set_next(s, t, -e);
      } else {
        set_link(s, a, -nt);
        set_next(s, t, -e);
        set_next(s, e, next(s, link(s, a)));
      }
      if (cur > n) return nt > 0 ? 9397 : 9398;
    }
  }
  cur = -next(s, n);
  for (int32_t k = 1; k <= n; ++k) {
    set_M(s, k, lambda(s, k));
    set_next(s, k, cur);
    cur = link(s, cur);
  }
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t leaf = next(s, k);
    data_putnum(s.ordvar, obs_of(s, k), leaf);
    data_putnum(s.hgtvar, obs_of(s, k), M(s, leaf));
  }
  for (int32_t k = 1; k <= n; ++k) set_next(s, (int32_t)data_getnum(s.ordvar, obs_of(s, k)), k);
  return 0;
}

// The heights and levels of a similarity measure back in its own units.
double similarity_units(int code, double D) {
  if (code == MEAS_KULCZYNSKI) return 1 - D / 2;
  if (code == MEAS_ANDERBERG) return 1 - D / 4;
  if (code == MEAS_HAMANN) return 1 - 2 * D;
  return 1 - D;
}

int slink_body(Slink &s) {
  static constexpr ClusNameOption opts[] = {
      {"idvar", 5}, {"ordvar", 6}, {"hgtvar", 6}, {"pivar", 5}, {"lamvar", 6}};
  char names[5][40];
  if (int rc = clus_name_options(opts, 5, names)) return rc;
  if (int rc = opt_finish()) return rc;
  if (s.code < 1 || s.code > 24) return 9391;
  int *out[5] = {&s.idvar, &s.ordvar, &s.hgtvar, &s.pivar, &s.lamvar};
  const int types[5] = {TYPE_LONG, TYPE_LONG, TYPE_DOUBLE, TYPE_LONG, TYPE_DOUBLE};
  for (int i = 0; i < 5; ++i) {
    if (int rc = var_add(names[i], types[i])) return rc;
    *out[i] = var_table.count;
  }
  try {
    s.obs.resize((size_t)dataset.N + 1);
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    data_putnum(s.lamvar, i, sys_missing);
    if (i >= obs_range.first && i <= obs_range.last && cmd_touse(i)) {
      ++s.n;
      data_putnum(s.idvar, i, s.n);
      data_putnum(s.pivar, i, s.n);
      s.obs[(size_t)s.n] = i;
    } else {
      data_putnum(s.idvar, i, sys_missing);
      data_putnum(s.pivar, i, sys_missing);
    }
  }
  if (s.n == 0) return (void)err_report(2000), 2000;  // the message passes as 0
  s.v = parsed_varlist.count;
  const size_t n1 = (size_t)s.n + 1;
  try {
    s.pi.resize(n1);
    s.nxt.resize(n1);
    s.lnk.resize(n1);
    s.lam.assign(n1, sys_missing);
    s.m.assign(n1, sys_missing);
    s.rec.resize(n1);
    s.offsets.resize((size_t)s.v);
    s.types.resize((size_t)s.v);
    s.xc.resize((size_t)s.v);
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  for (int32_t k = 1; k <= s.n; ++k) {
    s.pi[(size_t)k] = k;
    s.rec[(size_t)k] = data_recordptr(obs_of(s, k));
  }
  for (int32_t k = 0; k < s.v; ++k) {
    s.offsets[(size_t)k] = var_table.offsets[parsed_varlist.vars[(size_t)k] - 1];
    s.types[(size_t)k] = var_table.types[parsed_varlist.vars[(size_t)k] - 1];
  }
  if (s.code == MEAS_GOWER) {
    const size_t v = (size_t)parsed_varlist.count;
    try {
      s.gbin.assign(v, 1);
      s.gmax.assign(v, 0.0);
      s.gmin.assign(v, 0.0);
    } catch (const std::bad_alloc &) {
      return err_report(909);
    }
    for (size_t k = 0; k < v; ++k) {
      double hi = -sys_missing, lo = sys_missing;
      for (int32_t p = 1; p <= s.n; ++p) {
        const double x = data_getnum(parsed_varlist.vars[k], obs_of(s, p));
        if (!is_missing(x) && x != 0 && x != 1) s.gbin[k] = 0;
        if (x > hi) hi = x;
        if (!is_missing(x) && x < lo) lo = x;
      }
      s.gmax[k] = s.gbin[k] ? 1 : hi;
      s.gmin[k] = s.gbin[k] ? 0 : lo;
    }
  }
  if (int rc = pointer_representation(s)) return rc;
  // A level at or above missing of the L family before the last point: a
  // sum that left the double range (or a missing value) took part, so the
  // points are added again with each pair worked out on its own.
  bool settled = true;
  for (int32_t k = 1; k < s.n; ++k) settled = settled && s.lam[(size_t)k] < sys_missing;
  if (meas_is_lfamily(s.code) && !settled) {
    for (int32_t k = 1; k <= s.n; ++k) s.pi[(size_t)k] = k;
    s.lam.assign(n1, sys_missing);
    s.m.assign(n1, sys_missing);
    s.careful = true;
    if (int rc = pointer_representation(s)) return rc;
  }
  for (int32_t k = 1; k < s.n && !s.careful; ++k) {
    double &l = s.lam[(size_t)k];
    if (s.code == MEAS_L2) l = math_sqrt(l);
    else if (s.code == MEAS_LMINKOWSKI) l = math_pow(l, 1.0 / s.param);
  }
  for (int32_t k = 1; k <= s.n; ++k) {
    data_putnum(s.pivar, obs_of(s, k), s.pi[(size_t)k]);
    data_putnum(s.lamvar, obs_of(s, k), s.lam[(size_t)k]);
  }
  if (int rc = slink_packed(s)) return rc;
  if (s.code <= 16)
    for (int32_t k = 1; k < s.n; ++k) {
      const int32_t obs = obs_of(s, k);
      data_putnum(s.lamvar, obs, similarity_units(s.code, data_getnum(s.lamvar, obs)));
      data_putnum(s.hgtvar, obs, similarity_units(s.code, data_getnum(s.hgtvar, obs)));
    }
  cmd_state.nvars_visible = s.lamvar;
  data_touch();
  return break_pending ? 1 : 0;
}

}  // namespace

int slink_run(int code, double param) {
  Slink s;
  s.code = code;
  s.param = param;
  return slink_body(s);
}
