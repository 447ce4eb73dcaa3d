// The groups and the conditional likelihood of the conditional logit.
// Every index is centred within its group and shifted by the group's
// largest one, so no exponential exceeds 1; several positives per group go
// through the elementary-symmetric recursion, whose state lives in dataset
// work variables addressed by position, so nothing depends on group size.
#include "engine/estim/clogitlik.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/memory.h"
#include "engine/core/variables.h"
#include "engine/estim/mlmax.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Cells of the double work variables, by row.
inline double wk(int v, int32_t row) {
  double x;
  memcpy(&x, data_cellptr(v, row), 8);
  return x;
}
inline void wk_put(int v, int32_t row, double x) { memcpy(data_cellptr(v, row), &x, 8); }

inline int32_t obs_at(const ClogitWork *w, int32_t p) {
  const int32_t o = data_getlong(w->index, p);
  return o < 0 ? -o : o;
}
inline bool positive_at(const ClogitWork *w, int32_t obs) { return data_getnum(w->depvar, obs) != 0; }

// The recursions read and write cells of one position's record at a time:
// the record is found once and its cells at their offsets.
inline double rd(const unsigned char *rec, int off) {
  double x;
  memcpy(&x, rec + off, 8);
  return x;
}
inline void wr(unsigned char *rec, int off, double x) { memcpy(rec + off, &x, 8); }
inline int off_of(int v) { return var_table.offsets[v - 1]; }
// A numeric variable's cell in an observation's record.
struct NumCol {
  int off, type;
  explicit NumCol(int v) : off(var_table.offsets[v - 1]), type(var_table.types[v - 1]) {}
  double at(const unsigned char *rec) const { return cell_value(rec + off, type); }
};
// Member i of a group: its observation's record.
inline const unsigned char *member_rec(int index_off, const unsigned char *rec_i) {
  int32_t o;
  memcpy(&o, rec_i + index_off, 4);
  return data_recordptr(o < 0 ? -o : o);
}

// The remembered group value of clogit_group_changed.
struct GroupValue {
  bool text = false;
  double num = 0;
  char str[TYPE_STR_MAX + 1] = {};
};
GroupValue group_value;

// The order in which the recursions visit their cells, for a group at s..e
// with k positives: begin(i) loads member i; cell(m, assign) sets (true)
// or adds to (false) the cells of position m (order m - s + 1) from the
// still old cells of m - 1, order 0 standing below position s.  The first
// member sets order 1; each later member up to e - 1 opens a new highest
// order while there is one to reach, updates the orders still needed from
// high to low, and order 1 while it can still reach order k.  The last
// member enters in the caller's final step.  One poll unit per member; the
// Break code.
template <class Begin, class Cell>
int recurse(int32_t s, int32_t e, int k, Begin begin, Cell cell) {
  const int32_t top = s + k - 1, T = e - k + 1;
  begin(s);
  cell(s, true);
  for (int32_t i = s + 1; i <= e - 1; ++i) {
    if (poll_step()) return 1;
    begin(i);
    int32_t start = top;
    if (i <= top) {
      cell(i, true);
      start = i - 1;
    }
    // Order r (at s + r - 1) is needed while r >= k - (e - i); order 1 last.
    const int32_t rlow = k - (e - i) > 2 ? k - (e - i) : 2;
    for (int32_t m = start; m >= s + rlow - 1; --m) cell(m, false);
    if (i <= T) cell(s, false);
  }
  return poll_step();
}

}  // namespace

double ln_binomial(int64_t n, int64_t k) {
  const int64_t kk = k < n - k ? k : n - k;
  double sum = 0;
  for (int64_t i = 1; i <= kk; ++i) sum += std::log((double)(n - kk + i) / (double)(kk - i + 1));
  return sum;
}

bool clogit_group_changed(int groupvar, int32_t obs) {
  const bool text = type_is_str(var_table.types[groupvar - 1]);
  const int32_t o = obs < 0 ? -obs : obs;
  double num = 0;
  char str[TYPE_STR_MAX + 1];
  if (text) data_getstr(groupvar, o, str);
  else num = data_getnum(groupvar, o);
  if (obs > 0 && text == group_value.text &&
      (text ? strcmp(str, group_value.str) == 0 : num == group_value.num))
    return true;
  group_value.text = text;
  group_value.num = num;
  if (text) memcpy(group_value.str, str, sizeof str);
  return obs < 0;
}

// ---- the groups ---------------------------------------------------------------------

int clogit_order_sample(ClogitWork *w, bool sort, bool tie, double *fwtotal) {
  const int W = var_add_delete(TYPE_DOUBLE, true);
  if (W < 0) return -W;
  w->W = W;
  int tv = 0;
  if (tie && sort) {
    tv = var_add_delete(TYPE_LONG, true);
    if (tv < 0) return -tv;
  }
  const bool fw = weight_spec.given && weight_spec.type == WGT_FW;
  int32_t N = 0;
  double total = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (data_getlong(w->index, i) == 0) continue;
    data_putlong(w->index, ++N, i);
    wk_put(W, i, data_getnum(w->depvar, i) != 0 ? 1.0 : 0.0);
    if (tv) data_putlong(tv, i, i);
    if (fw) total += data_getnum(w->weight, i);
  }
  w->N = N;
  *fwtotal = total;
  if (N < 2) {
    out_class = OUT_TEXT;
    out_text("insufficient observations");
    out_newline();
    return 2000;
  }
  if (!sort) return 0;
  // By group (and observation) first, which data already in group order
  // pass through by a scan; then each group's outcome-0 members are moved
  // before its positives, keeping their order: the order of a sort by
  // group, outcome (and observation) without its comparisons of two keys.
  const int keys[] = {w->groupvar, tv, 0};
  if (int rc = sort_index_byvars(keys, w->index, 1, N, false)) return cmd_said(rc);
  std::vector<int32_t> pos;
  (void)clogit_group_changed(w->groupvar, -data_getlong(w->index, 1));
  for (int32_t s = 1; s <= N;) {
    int32_t e = s;
    while (e < N && clogit_group_changed(w->groupvar, data_getlong(w->index, e + 1))) ++e;
    pos.clear();
    int32_t q = s;
    for (int32_t p = s; p <= e; ++p) {
      if (poll_step()) return 1;
      const int32_t obs = data_getlong(w->index, p);
      if (wk(W, obs) != 0) pos.push_back(obs);
      else data_putlong(w->index, q++, obs);
    }
    for (int32_t obs : pos) data_putlong(w->index, q++, obs);
    s = e + 1;
  }
  return 0;
}

namespace {

// "note: " and the text, in the text class.
void note(const char *text) {
  out_class = OUT_TEXT;
  out_text("note: ");
  out_text(text);
  out_newline();
}

// A count for the notes: "%d" when it fits an int32, else "%12.0g" without
// its leading blanks.
std::string count_text(double x) {
  char buf[48];
  if (x >= -2147483647.0 && x <= 2147483647.0) {
    snprintf(buf, sizeof buf, "%d", (int)x);
    return buf;
  }
  numfmt_number_to_n(buf, sizeof buf, "%12.0g", x);
  const char *p = buf;
  while (*p == ' ') ++p;
  return p;
}

}  // namespace

int clogit_groups(ClogitWork *w, bool full, bool warn, bool check_order, int32_t marker,
                  int32_t *marks, double *store, int32_t *offset_var, ClogitGroupResult *res) {
  const int32_t N = w->N;
  const ParsedVarlist &pv = parsed_varlist;
  const int items = pv.count;
  const int32_t off = full ? *offset_var : 0;
  const bool fw = weight_spec.given && weight_spec.type == WGT_FW;
  if (full)
    for (int it = 0; it < items; ++it) marks[it] = 0;
  int32_t off_mark = 0;
  double off_first = 0;
  (void)clogit_group_changed(w->groupvar, -obs_at(w, 1));
  int32_t P = 0, P0 = 0, e = 1;
  bool compact = false, multi = false, bad_weight = false;
  double ll0 = 0, t = 0, d = 0, u = 1;
  int64_t g = 0;
  bool first_pos = false;
  for (int32_t j = 1; j <= N; ++j) {
    if (poll_step()) return 1;
    const int32_t obs = obs_at(w, j);
    if (j == e) {
      P0 = P;
      g = 0;
      first_pos = positive_at(w, obs);
      if (w->weight) u = data_getnum(w->weight, obs);
      if (full) {
        for (int it = 0; it < items; ++it)
          if (marks[it] == 0) store[it] = data_getnum(pv.vars[(size_t)it], obs);
        if (off && off_mark == 0) off_first = data_getnum(off, obs);
      }
    } else {
      if (w->weight && data_getnum(w->weight, obs) != u) {
        bad_weight = true;
        break;
      }
      if (full) {
        for (int it = 0; it < items; ++it)
          if (marks[it] == 0 && data_getnum(pv.vars[(size_t)it], obs) != store[it]) marks[it] = e;
        if (off && off_mark == 0 && data_getnum(off, obs) != off_first) off_mark = e;
      }
    }
    const bool pos = positive_at(w, obs);
    if (pos) ++g;
    // Every member goes to the next kept position; without a dropped
    // group before it that is its own position.
    ++P;
    if (compact) data_putlong(w->index, P, obs);
    const bool end = j == N || !clogit_group_changed(w->groupvar, obs_at(w, j + 1));
    if (!end) continue;
    const int64_t D = j - e + 1;
    if (g >= 2) multi = true;
    if (g != 0 && g != D) {
      if (check_order && (first_pos || !pos)) return err_report(5);
      if (fw) t += u * (double)D;
      ll0 -= u * (g == 1 || g == D - 1 ? std::log((double)D) : ln_binomial(D, g));
      data_putlong(w->index, P, -obs);
    } else {
      if (full)
        for (int32_t q = P0 + 1; q <= P; ++q) data_putbyte(marker, obs_at(w, q), 0);
      compact = true;
      P = P0;
      d += fw ? u : 1;
      if (full) {
        for (int it = 0; it < items; ++it)
          if (marks[it] == e) marks[it] = 0;
        if (off_mark == e) off_mark = 0;
      }
    }
    e = j + 1;
  }
  if (bad_weight) return err_report(407);
  out_class = OUT_TEXT;
  if (P == 0) {
    w->N = 0;
    res->wtotal = 0;
    out_text("outcome does not vary in any group");
    out_newline();
    return full ? -2000 : 2000;
  }
  w->multi = multi;
  if (multi) {
    int32_t *vars[6] = {&w->B, &w->A, &w->A2, &w->Q, &w->Wx, &w->Bx};
    for (int32_t *v : vars) {
      const int nv = var_add_delete(TYPE_DOUBLE, true);
      if (nv < 0) return -nv;
      *v = nv;
    }
    if (warn || !full) note("multiple positive outcomes within groups encountered.");
  }
  if (d > 0) {
    if (warn || !full) {
      const std::string groups = d == 1 ? "1 group (" : count_text(std::trunc(d)) + " groups (";
      const std::string nobs = fw ? count_text(res->wtotal - t) : count_text(N - P);
      out_class = OUT_TEXT;
      out_text("note: ");
      out_text(groups.c_str());
      out_text(nobs.c_str());
      out_text(" obs) dropped because of all positive or");
      out_newline();
      out_text("      all negative outcomes.");
      out_newline();
    }
    w->N = P;
    res->wtotal = t;
  } else if (fw) {
    res->wtotal = t;
  }
  if (full) {
    for (int it = items - 1; it >= 1; --it) {
      if (marks[it] != 0) continue;
      if (warn) {
        char buf[128];
        snprintf(buf, sizeof buf, "%s omitted because of no within-group variance.",
                 var_table.names[pv.vars[(size_t)it] - 1]);
        note(buf);
      }
      ml_varlist_remove(it);
    }
    if (off && off_mark == 0) {
      if (warn) {
        char buf[128];
        snprintf(buf, sizeof buf, "offset %s omitted because of no within-group variance.",
                 var_table.names[off - 1]);
        note(buf);
      }
      *offset_var = 0;
    }
  }
  res->ll0 = ll0;
  return break_pending ? 1 : 0;
}

// ---- the recursion kernels -----------------------------------------------------------

namespace {

// Each order's cells are kept scaled by a power of two so that |B| stays
// within [2^-256, 2^256]: a weight (at least 2^-505, else carried with its
// own exponent) times such a cell stays a normal double.  Scaling by powers
// of two is exact, so values that never leave the band are the same to the
// bit as plain arithmetic.
constexpr double CELL_HI = 0x1p256, CELL_LO = 0x1p-256;

// x * 2^by for an integer by (far below the range: 0).
inline double scale2(double x, double by) {
  return std::ldexp(x, by < -4000 ? -4000 : by > 4000 ? 4000 : (int)by);
}

// Adds t (at exponent et) to the n cells c (at *ex), the sum at the scale
// of the larger B (a B of 0 has all its cells 0 and no scale of its own).
inline void cells_add(double *c, double *ex, const double *t, double et, int n) {
  if (et == *ex) {
    for (int q = 0; q < n; ++q) c[q] += t[q];
  } else if (t[0] == 0) {
  } else if (c[0] == 0) {
    for (int q = 0; q < n; ++q) c[q] = t[q];
    *ex = et;
  } else if (et + std::ilogb(t[0]) > *ex + std::ilogb(c[0])) {
    for (int q = 0; q < n; ++q) c[q] = scale2(c[q], *ex - et) + t[q];
    *ex = et;
  } else {
    for (int q = 0; q < n; ++q) c[q] += scale2(t[q], et - *ex);
  }
}
// Brings B back into its band, the other cells with it.
inline void cells_norm(double *c, double *ex, int n) {
  const double a = std::fabs(c[0]);
  if (a != 0 && (a < CELL_LO || a > CELL_HI)) {
    const int sh = std::ilogb(c[0]);
    for (int q = 0; q < n; ++q) c[q] = std::ldexp(c[q], -sh);
    *ex += sh;
  }
}

// The cells of one order at a position: B (then A, A2, Q) at off, their
// common exponent at oX.
template <int N>
struct OrderCells {
  int off[N];
  int oX;
  void load(const unsigned char *r, double *c, double *ex) const {
    for (int q = 0; q < N; ++q) c[q] = rd(r, off[q]);
    *ex = rd(r, oX);
  }
  // The old cells of the order below position m; order 0 under s is B = 1.
  void below(int32_t s, int32_t m, double *c, double *ex) const {
    if (m > s) return load(data_recordptr(m - 1), c, ex);
    c[0] = 1;
    for (int q = 1; q < N; ++q) c[q] = 0;
    *ex = 0;
  }
  // Sets (assign) or adds to the cells of position m the terms t at et.
  void put(int32_t m, bool assign, const double *t, double et) const {
    unsigned char *r = data_recordptr(m);
    double c[N], ex = et;
    if (assign) {
      for (int q = 0; q < N; ++q) c[q] = t[q];
    } else {
      load(r, c, &ex);
      cells_add(c, &ex, t, et, N);
    }
    cells_norm(c, &ex, N);
    for (int q = 0; q < N; ++q) wr(r, off[q], c[q]);
    wr(r, oX, ex);
  }
  // The last member's terms t (at et) added to the cells at top, into c, *ex.
  void last(int32_t top, const double *t, double et, double *c, double *ex) const {
    load(data_recordptr(top), c, ex);
    cells_add(c, ex, t, et, N);
  }
};

}  // namespace

int clogit_denominator(const ClogitWork *w, int32_t s, int32_t e, int k, int32_t excl, double *D,
                       double *Dx) {
  const int oW = off_of(w->W), oWx = off_of(w->Wx);
  const OrderCells<1> oc{{off_of(w->B)}, off_of(w->Bx)};
  double wi = 0, xi = 0;
  auto begin = [&](int32_t i) {
    const unsigned char *r = data_recordptr(i);
    wi = i == excl ? 0.0 : rd(r, oW);
    xi = i == excl ? 0.0 : rd(r, oWx);
  };
  auto terms = [&](int32_t m, double *t) {
    double c0, e0;
    oc.below(s, m, &c0, &e0);
    t[0] = wi * c0;
    return e0 + xi;
  };
  const int rc = recurse(s, e, k, begin, [&](int32_t m, bool assign) {
    double t[1];
    const double et = terms(m, t);
    oc.put(m, assign, t, et);
  });
  const int32_t top = s + k - 1;
  begin(e);
  double t[1];
  const double et = terms(top, t);
  oc.last(top, t, et, D, Dx);
  return rc;
}

int clogit_grad_multi_one(const ClogitWork *w, int32_t s, int32_t e, int k, int c, double xbar,
                          double *D, double *Dx, double *G, double *mvec) {
  const int oI = off_of(w->index), oW = off_of(w->W), oWx = off_of(w->Wx);
  const OrderCells<2> oc{{off_of(w->B), off_of(w->A)}, off_of(w->Bx)};
  const NumCol x(w->cov[(size_t)c]), y(w->depvar);
  double sumd = 0, wi = 0, xi = 0, di = 0;
  // Member i's weight and deviation, read once for all its cells; the
  // positives' deviations summed.
  auto begin = [&](int32_t i) {
    const unsigned char *ri = data_recordptr(i), *ro = member_rec(oI, ri);
    wi = rd(ri, oW);
    xi = rd(ri, oWx);
    di = x.at(ro) - xbar;
    if (i > s && y.at(ro) != 0) sumd += di;
  };
  // The terms that member i adds to the cells of position m: B, A.
  auto terms = [&](int32_t m, double *t) {
    double c0[2], e0;
    oc.below(s, m, c0, &e0);
    t[0] = wi * c0[0];
    t[1] = t[0] * di + wi * c0[1];
    return e0 + xi;
  };
  const int rc = recurse(s, e, k, begin, [&](int32_t m, bool assign) {
    double t[2];
    const double et = terms(m, t);
    oc.put(m, assign, t, et);
  });
  begin(e);  // positive, by the order of the group
  const int32_t top = s + k - 1;
  double t[2], cl[2];
  const double et = terms(top, t);
  oc.last(top, t, et, cl, Dx);
  *D = cl[0];
  const double E = cl[1] / cl[0];
  *G = E - sumd;
  *mvec = E / k;
  return rc;
}

int clogit_hess_multi_pair(const ClogitWork *w, int32_t s, int32_t e, int k, int ci, int cj,
                           const double *xbar, const double *mvec, double *cov) {
  const int oI = off_of(w->index), oW = off_of(w->W), oWx = off_of(w->Wx);
  const OrderCells<4> oc{{off_of(w->B), off_of(w->A), off_of(w->A2), off_of(w->Q)},
                         off_of(w->Bx)};
  const NumCol xu(w->cov[(size_t)ci]), xv(w->cov[(size_t)cj]);
  double wi = 0, xi = 0, ui = 0, vi = 0;
  const double cu = xbar[ci] + mvec[ci], cv = xbar[cj] + mvec[cj];
  auto begin = [&](int32_t i) {
    const unsigned char *ri = data_recordptr(i), *ro = member_rec(oI, ri);
    wi = rd(ri, oW);
    xi = rd(ri, oWx);
    ui = xu.at(ro) - cu;
    vi = xv.at(ro) - cv;
  };
  // The terms that member i adds to the cells of position m: B, A, A2, Q.
  auto terms = [&](int32_t m, double *t) {
    double c0[4], e0;
    oc.below(s, m, c0, &e0);
    const double B0 = c0[0], A0 = c0[1], A20 = c0[2], Q0 = c0[3];
    t[0] = wi * B0;
    t[1] = wi * (ui * B0 + A0);
    t[2] = wi * (vi * B0 + A20);
    t[3] = wi * (ui * vi * B0 + ui * A20 + vi * A0 + Q0);
    return e0 + xi;
  };
  const int rc = recurse(s, e, k, begin, [&](int32_t m, bool assign) {
    double t[4];
    const double et = terms(m, t);
    oc.put(m, assign, t, et);
  });
  begin(e);
  const int32_t top = s + k - 1;
  double t[4], cl[4], ex;
  const double et = terms(top, t);
  oc.last(top, t, et, cl, &ex);
  *cov = cl[3] / cl[0];
  return rc;
}

namespace {

// The row of the block of the sample at position p, read from the
// dataset into row when there is no block: the covariates, the offset,
// the outcome and the group end.
void sample_row(const ClogitWork *w, const std::vector<NumCol> &xs, int32_t p, double *row) {
  const int K = (int)xs.size();
  int32_t raw;
  memcpy(&raw, data_recordptr(p) + off_of(w->index), 4);
  const unsigned char *ro = data_recordptr(raw < 0 ? -raw : raw);
  for (int c = 0; c < K; ++c) row[c] = xs[(size_t)c].at(ro);
  row[K] = w->offset ? NumCol(w->offset).at(ro) : 0.0;
  row[K + 1] = NumCol(w->depvar).at(ro) != 0 ? 1.0 : 0.0;
  row[K + 2] = raw < 0 ? 1.0 : 0.0;
}

// Where an evaluation reads its cells: the index and W in a position's
// record, the covariates, offset, outcome and group end in the block of
// the sample (ClogitWork::X), without one through the index into the
// one-row scratch (each row read is used before the next is asked for).
struct Cols {
  const ClogitWork *w;
  int oI, oW, K, xw;
  const double *X;
  std::vector<NumCol> xs;
  double *scratch;
  Cols(const ClogitWork *w_, double *scratch_)
      : w(w_), oI(off_of(w_->index)), oW(off_of(w_->W)), K((int)w_->cov.size()), xw(w_->xw),
        X(w_->X), scratch(scratch_) {
    if (!X)
      for (int32_t v : w->cov) xs.emplace_back(v);
  }
  const double *row(int32_t p) const {
    if (X) return X + (size_t)(p - 1) * (size_t)xw;
    sample_row(w, xs, p, scratch);
    return scratch;
  }
};

// The recursions of one several-positive group for every covariate (and
// with HESS every pair) at once, in one pass over its members: the cells of
// clogit_grad_multi_one (B and the A of each covariate, deviations from
// xbar) or of clogit_hess_multi_pair (B, the A of each covariate and the Q
// of each pair i >= j, deviations from xbar + mvec), in buf: for each of
// the k orders its cells, then the k exponents, the member's deviations,
// the terms and order 0.  Each covariate's and pair's arithmetic is that of
// its kernel, so the results are the same to the bit.  Without HESS: *D,
// *Dx, G[c] and mvec[c]; with HESS: H[j][i] += r cov_ij for j <= i.
template <bool HESS>
int multi_all(const ClogitWork *w, const Cols &cl, int32_t s, int32_t e, int k,
              const double *xbar, double *mvec, double *buf, double *D, double *Dx, double *G,
              double r, double *H) {
  const int K = cl.K;
  const int C = HESS ? 1 + K + K * (K + 1) / 2 : 1 + K;
  const int oW = cl.oW, oWx = off_of(w->Wx);
  double *ex = buf + (size_t)k * (size_t)C, *u = ex + k, *t = u + K, *zero = t + C;
  zero[0] = 1;
  for (int q = 1; q < C; ++q) zero[q] = 0;
  if (!HESS)
    for (int c = 0; c < K; ++c) G[c] = 0;  // the positives' sums of deviations
  double wi = 0, xi = 0;
  auto begin = [&](int32_t i) {
    const unsigned char *ri = data_recordptr(i);
    const double *x = cl.row(i);
    wi = rd(ri, oW);
    xi = rd(ri, oWx);
    if (HESS) {
      for (int c = 0; c < K; ++c) u[c] = x[c] - (xbar[c] + mvec[c]);
    } else {
      for (int c = 0; c < K; ++c) u[c] = x[c] - xbar[c];
      if (i > s && x[K + 1] != 0)
        for (int c = 0; c < K; ++c) G[c] += u[c];
    }
  };
  // Member i's terms for the order at position m into t; their exponent.
  auto terms = [&](int32_t m) {
    const double *c0 = m > s ? buf + (size_t)(m - 1 - s) * (size_t)C : zero;
    const double e0 = m > s ? ex[m - 1 - s] : 0.0;
    const double B0 = c0[0];
    const double *A0 = c0 + 1;
    t[0] = wi * B0;
    if (!HESS) {
      for (int c = 0; c < K; ++c) t[1 + c] = t[0] * u[c] + wi * A0[c];
      return e0 + xi;
    }
    for (int c = 0; c < K; ++c) t[1 + c] = wi * (u[c] * B0 + A0[c]);
    const double *Q0 = c0 + 1 + K;
    double *tq = t + 1 + K;
    for (int i = 0; i < K; ++i)
      for (int j = 0; j <= i; ++j, ++tq, ++Q0)
        *tq = wi * (u[i] * u[j] * B0 + u[i] * A0[j] + u[j] * A0[i] + *Q0);
    return e0 + xi;
  };
  const int rc = recurse(s, e, k, begin, [&](int32_t m, bool assign) {
    const double et = terms(m);
    double *c = buf + (size_t)(m - s) * (size_t)C;
    double *ec = &ex[m - s];
    if (assign) {
      for (int q = 0; q < C; ++q) c[q] = t[q];
      *ec = et;
    } else {
      cells_add(c, ec, t, et, C);
    }
    cells_norm(c, ec, C);
  });
  begin(e);  // positive, by the order of the group
  const int32_t top = s + k - 1;
  const double et = terms(top);
  double *c = buf + (size_t)(top - s) * (size_t)C;
  cells_add(c, &ex[top - s], t, et, C);
  if (!HESS) {
    *D = c[0];
    *Dx = ex[top - s];
    for (int q = 0; q < K; ++q) {
      const double E = c[1 + q] / c[0];
      G[q] = E - G[q];
      mvec[q] = E / k;
    }
    return rc;
  }
  const size_t ms = (size_t)matsize;
  const double *q = c + 1 + K;
  for (int i = 0; i < K; ++i)
    for (int j = 0; j <= i; ++j, ++q) H[(size_t)j * ms + (size_t)i] += r * (*q / c[0]);
  return rc;
}

}  // namespace

// ---- the evaluation ----------------------------------------------------------------

bool clogit_sample_block(ClogitWork *w) {
  const int xw = (int)w->cov.size() + 3;
  const double bytes = (double)w->N * xw * sizeof(double);
  if (bytes > 4294967295.0) return false;
  auto *X = static_cast<double *>(mem_alloc((uint32_t)bytes));
  if (!X) return false;
  std::vector<NumCol> xs;
  for (int32_t v : w->cov) xs.emplace_back(v);
  for (int32_t p = 1; p <= w->N; ++p) sample_row(w, xs, p, X + (size_t)(p - 1) * (size_t)xw);
  w->X = X;
  w->xw = xw;
  return true;
}

void clogit_sample_block_free(ClogitWork *w) {
  if (w->X) mem_free(w->X);
  w->X = nullptr;
}

namespace {

struct GroupIndex {
  int32_t next = 0;    // position after the group
  int32_t e = 0;       // its last position
  int64_t npos = 0;    // positives after the first member
  double sumpos = 0;   // their indices, shifted by the largest
  double rest = 0;     // sum of w_p over every member but the largest's
};

// The group's means of the covariates (into xbar) and of the offset.
double group_means(const ClogitWork *w, const Cols &cl, int32_t s, double *xbar) {
  const int K = cl.K;
  for (int c = 0; c < K; ++c) xbar[c] = 0;
  double offbar = 0;
  int32_t p = s;
  for (;; ++p) {
    const double *x = cl.row(p);
    for (int c = 0; c < K; ++c) xbar[c] += x[c];
    if (w->offset) offbar += x[K];
    if (x[K + 2] != 0) break;
  }
  const double n = (double)(p - s + 1);
  for (int c = 0; c < K; ++c) xbar[c] /= n;
  return offbar / n;
}

// Weights below 2^-505 are carried as a mantissa and a power of two.
constexpr double WEIGHT_LOW = -350;
// ln 2 in two parts, the first with trailing zero bits so that j * LN2_HI
// is exact for the exponents that occur.
constexpr double LN2_HI = 6.93147180369123816490e-01, LN2_LO = 1.90821492927058770002e-10;

// The indices eta_p into W, then w_p = exp(eta_p - eta_max), the largest
// (its first position) exactly 1.  With scaled (a group of several
// positives) the weights below exp(WEIGHT_LOW) go into W and Wx as
// exp(l - j ln 2) and j, with l = eta_p - eta_max and j = floor(l / ln 2).
GroupIndex group_index(const ClogitWork *w, const Cols &cl, int32_t s, const double *b,
                       const double *xbar, double offbar, bool multi) {
  const int K = cl.K;
  GroupIndex gi;
  double emax = 0;
  int32_t pmax = s;
  for (int32_t p = s;; ++p) {
    unsigned char *rp = data_recordptr(p);
    const double *x = cl.row(p);
    double eta = 0;
    for (int c = 0; c < K; ++c) eta += (x[c] - xbar[c]) * b[c];
    if (w->offset) eta += x[K] - offbar;
    wr(rp, cl.oW, eta);
    if (p == s || eta > emax) {
      emax = eta;
      pmax = p;
    }
    if (p > s && x[K + 1] != 0) {
      ++gi.npos;
      gi.sumpos += eta;
    }
    if (x[K + 2] != 0) {
      gi.e = p;
      break;
    }
  }
  const bool scaled = multi && gi.npos >= 2;
  const int oWx = scaled ? off_of(w->Wx) : 0;
  for (int32_t p = s; p <= gi.e; ++p) {
    unsigned char *rp = data_recordptr(p);
    if (p == pmax) {
      wr(rp, cl.oW, 1.0);
      if (scaled) wr(rp, oWx, 0.0);
      continue;
    }
    const double l = rd(rp, cl.oW) - emax;
    if (scaled) {
      const double j = l >= WEIGHT_LOW ? 0.0 : std::floor(l / M_LN2);
      wr(rp, cl.oW, j == 0 ? std::exp(l) : std::exp((l - j * LN2_HI) - j * LN2_LO));
      wr(rp, oWx, j);
      continue;
    }
    const double wp = std::exp(l);
    wr(rp, cl.oW, wp);
    gi.rest += wp;
  }
  gi.next = gi.e + 1;
  gi.sumpos -= (double)gi.npos * emax;
  return gi;
}

struct Vectors {
  double *xbar, *mvec, *dev, *dsq, *row;
  // The cells of hess_multi_all, grown to the largest number of positives
  // met; without them the pairs go one by one.
  double *cells = nullptr;
  int cells_k = 0;
};

// Gradient, second derivatives and scores of a one-positive group (the
// positive member last), rest the weight of every member but the largest's.
void single_derivs(const ClogitWork *w, const Cols &cl, int32_t s, int32_t e, double r,
                   double rest, const Vectors &v, double *g, double *H, int what) {
  const int K = cl.K;
  const double S = 1 + rest;
  const size_t ms = (size_t)matsize;
  double *m = v.mvec;
  for (int c = 0; c < K; ++c) m[c] = 0;
  // Member p's weight and deviations from centre into v.dev; its observation.
  auto member = [&](int32_t p, const double *centre, double *wp) {
    const unsigned char *rp = data_recordptr(p);
    const double *x = cl.row(p);
    *wp = rd(rp, cl.oW);
    for (int c = 0; c < K; ++c) v.dev[c] = x[c] - centre[c];
    if (!(what & CLOGIT_SCORE)) return (int32_t)0;
    int32_t raw;
    memcpy(&raw, rp + cl.oI, 4);
    return raw < 0 ? -raw : raw;
  };
  double wp = 0;
  for (int32_t p = s; p < e; ++p) {
    const int32_t obs = member(p, v.xbar, &wp);
    for (int c = 0; c < K; ++c) m[c] += wp * v.dev[c];
    if (what & CLOGIT_SCORE) data_putnum(w->scorevar, obs, -wp / S);
  }
  double wL = 0;
  const int32_t oL = member(e, v.xbar, &wL);
  // The others' weight S - wL, without the cancellation of 1 + rest - 1
  // when the positive member holds the largest weight, exactly 1.
  const double others = wL == 1 ? rest : 1 + (rest - wL);
  if (what & CLOGIT_SCORE) data_putnum(w->scorevar, oL, others / S);
  for (int c = 0; c < K; ++c) {
    const double dL = v.dev[c];
    if (what & CLOGIT_GRAD) g[c] += r * (m[c] - others * dL) / S;
    m[c] = (m[c] + wL * dL) / S;
  }
  if (!(what & CLOGIT_HESS)) return;
  for (int32_t p = s; p <= e; ++p) {
    (void)member(p, v.xbar, &wp);
    for (int c = 0; c < K; ++c) v.dev[c] -= m[c];
    for (int i = 0; i < K; ++i) {
      const double di = v.dev[i];
      v.dsq[i] = p == s ? wp * di * di : v.dsq[i] + wp * di * di;
      double *row = H + (size_t)i * ms;
      for (int j = 0; j < i; ++j) row[j] = p == s ? wp * di * v.dev[j] : row[j] + wp * di * v.dev[j];
    }
  }
  for (int i = 0; i < K; ++i) {
    H[(size_t)i * ms + (size_t)i] += r * v.dsq[i] / S;
    for (int j = 0; j < i; ++j) H[(size_t)j * ms + (size_t)i] += r * H[(size_t)i * ms + (size_t)j] / S;
  }
}

// Room in v->cells for a group of k positives, false when refused.
bool cells_for(Vectors *v, int K, int k) {
  if (k <= v->cells_k) return true;
  const double C = 1 + K + K * (K + 1) / 2.0;  // the larger, Hessian, form
  const double bytes = ((double)k * (C + 1) + K + 2 * C) * sizeof(double);
  if (bytes > 1e9) return false;
  if (v->cells) mem_free(v->cells);
  v->cells = static_cast<double *>(mem_alloc_raw((uint32_t)bytes));
  v->cells_k = v->cells ? k : 0;
  return v->cells != nullptr;
}

int evaluate(const ClogitWork *w, bool multi, const double *b, double *f, double *g, double *H,
             int what, Vectors &v) {
  const int K = (int)w->cov.size();
  const size_t ms = (size_t)matsize;
  if (K == 0) what &= CLOGIT_SCORE;
  *f = 0;
  if (what & CLOGIT_GRAD)
    for (int c = 0; c < K; ++c) g[c] = 0;
  if (what & CLOGIT_HESS)
    for (int i = 0; i < K; ++i)
      for (int j = i; j < K; ++j) H[(size_t)i * ms + (size_t)j] = 0;
  double sum = 0;
  const Cols cl(w, v.row);
  for (int32_t s = 1; s <= w->N;) {
    if (poll_step()) return 1;
    const int32_t obs_s = obs_at(w, s);
    const double r = w->weight ? data_getnum(w->weight, obs_s) : 1.0;
    const double offbar = group_means(w, cl, s, v.xbar);
    const GroupIndex gi = group_index(w, cl, s, b, v.xbar, offbar, multi);
    const int32_t e = gi.e;
    if (!multi || gi.npos == 1) {
      // ln(1 + rest) keeping the digits of a rest far below 1.
      sum += r * (std::log1p(gi.rest) - gi.sumpos);
      if (what) single_derivs(w, cl, s, e, r, gi.rest, v, g, H, what);
    } else {
      const int k = (int)gi.npos;
      double D = 0, Dx = 0;
      const bool all = (what & (CLOGIT_GRAD | CLOGIT_HESS)) && cells_for(&v, K, k);
      if (all) {
        if (int rc = multi_all<false>(w, cl, s, e, k, v.xbar, v.mvec, v.cells, &D, &Dx, v.dev,
                                      r, H))
          return rc;
        if (what & CLOGIT_GRAD)
          for (int c = 0; c < K; ++c) g[c] += r * v.dev[c];
      } else if (what & (CLOGIT_GRAD | CLOGIT_HESS)) {
        for (int c = 0; c < K; ++c) {
          double G = 0;
          if (int rc = clogit_grad_multi_one(w, s, e, k, c, v.xbar[c], &D, &Dx, &G, &v.mvec[c]))
            return rc;
          if (what & CLOGIT_GRAD) g[c] += r * G;
        }
      } else {
        if (int rc = clogit_denominator(w, s, e, k, 0, &D, &Dx)) return rc;
      }
      sum += r * (std::log(D) + Dx * M_LN2 - gi.sumpos);
      if ((what & CLOGIT_HESS) && all) {
        if (int rc = multi_all<true>(w, cl, s, e, k, v.xbar, v.mvec, v.cells, nullptr, nullptr,
                                     nullptr, r, H))
          return rc;
      } else if (what & CLOGIT_HESS)
        for (int i = 0; i < K; ++i)
          for (int j = 0; j <= i; ++j) {
            double cv = 0;
            if (int rc = clogit_hess_multi_pair(w, s, e, k, i, j, v.xbar, v.mvec, &cv)) return rc;
            H[(size_t)j * ms + (size_t)i] += r * cv;
          }
      if (what & CLOGIT_SCORE)
        for (int32_t p = s; p <= e; ++p) {
          if (poll_step()) return 1;
          double Dp = 0, Dpx = 0;
          if (int rc = clogit_denominator(w, s, e, k, p, &Dp, &Dpx)) return rc;
          const int32_t obs = obs_at(w, p);
          data_putnum(w->scorevar, obs, scale2(Dp / D, Dpx - Dx) - (cl.row(p)[K + 1] != 0 ? 0.0 : 1.0));
        }
    }
    s = gi.next;
  }
  *f = sum;
  return 0;
}

// evaluate with its work vectors, allocated for the call.
int evaluate_alloc(const ClogitWork *w, bool multi, const double *b, double *f, double *g,
                   double *H, int what) {
  const size_t K = w->cov.size() > 0 ? w->cov.size() : 1;
  double *mem = static_cast<double *>(mem_alloc((uint32_t)((5 * K + 3) * sizeof(double))));
  if (!mem) return err_report(909);
  Vectors v{mem, mem + K, mem + 2 * K, mem + 3 * K, mem + 4 * K};
  const int rc = evaluate(w, multi, b, f, g, H, what, v);
  if (v.cells) mem_free(v.cells);
  mem_free(mem);
  return rc;
}

}  // namespace

int clogit_evaluate(const ClogitWork *w, const double *b, double *f, double *g, double *H,
                    int what) {
  return evaluate_alloc(w, w->multi, b, f, g, H, what);
}

namespace {

int eval_ml(MlControl *ctl, bool multi, double *b, double *f, double *g, double *H, int need) {
  const ClogitWork *w = static_cast<const ClogitWork *>(ctl->model_data);
  ml_eval_init(ctl, f, g, H, need);
  int rc = evaluate_alloc(w, multi, b, f, g, H, need ? CLOGIT_GRAD | CLOGIT_HESS : 0);
  // The lower triangle mirrors the upper, so that every inversion the
  // maximiser may take (also at the scale of the diagonal) reads a whole
  // symmetric matrix.
  if (!rc) rc = ml_hessian_fill(ctl, H, need);
  return rc;
}

}  // namespace

int clogit_eval_single(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  return eval_ml(ctl, false, b, f, g, H, need);
}

int clogit_eval_multi(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  return eval_ml(ctl, true, b, f, g, H, need);
}
