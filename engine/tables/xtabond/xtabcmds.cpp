// The dynamic-panel moment commands: _xtzv (sum of Zi'vi), _xta2 (sum of
// (Zi'vi)(Zi'vi)'), _xtzw (Z'y, Z'W and A = sum of Zi'H Zi) and _xtwhw (w'W,
// Z'Hw and w'Hw), each one pass over the panels 1..imax.
#include <algorithm>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/tables/xtabond/xtabond.h"
#include "w/console.h"

namespace {

// The standard parse under the modes of the dynamic-panel commands.
int xtab_parse(xtab_state *st) {
  st->mats.reserve(8);
  return cmd_parse_varlist_options();
}

// After the options: the final check, the time-series variables and the
// instrument lists (and the wv list when asked).
int xtab_prepare(xtab_state *st, bool wv) {
  if (int rc = opt_finish()) return rc;
  if (int rc = ts_make_vars()) return rc;
  if (int rc = xtab_read_lists(st)) return rc;
  return wv ? xtab_read_wv(st) : 0;
}

// Moves to panel k and builds its Zi; the poll tick of the panel first.
int xtab_next_panel(xtab_state *st, int32_t k) {
  if (poll_step()) return 1;
  st->panel = k;
  if (int rc = xtab_panel_start(st, k)) return rc;
  return xtab_build_zi(st);
}

// The values of var at the times tmin..tmax of the current panel into out:
// 0 when missing, and with sample_only also outside the sample.
void xtab_column(const xtab_state *st, int32_t var, bool sample_only, std::vector<double> &out) {
  out.clear();
  for (int64_t t = st->tmin; t <= st->tmax; ++t) {
    const int64_t o = st->start + t - 1;
    double x = sample_only && !xtab_in_sample(st, o) ? 0.0 : xtab_value(var, o);
    out.push_back(is_missing(x) ? 0.0 : x);
  }
}

// Zi'x for the column x of the times tmin..tmax into h (L entries); the
// internal error `what` when a time has no row of Zi.
int xtab_zi_times(const xtab_state *st, const std::vector<double> &x, const char *what,
                  std::vector<double> &h) {
  const int64_t L = st->L, r0 = (int64_t)st->tmin - st->lags - 2;
  if (r0 < 0 || r0 + (int64_t)x.size() > st->T) return xtab_internal_error(what);
  // Row by row of Zi; each h[q] still adds its terms in time order.
  h.assign((size_t)L, 0.0);
  for (size_t i = 0; i < x.size(); ++i) {
    const double xi = x[i], *zr = st->zel + (r0 + (int64_t)i) * L;
    for (int64_t q = 0; q < L; ++q) h[(size_t)q] += zr[q] * xi;
  }
  return 0;
}

MatrixView *xtab_view(xtab_state *st, int index) { return &st->mats[(size_t)index].view; }

int xtzv_run(xtab_state *st) {
  char zvname[XTAB_NAME_SIZE];
  if (int rc = xtab_parse(st)) return rc;
  if (int rc = xtab_parse_common(st)) return rc;
  if (int rc = xtab_name_opt("zvname", 6, zvname, false)) return rc;
  if (int rc = xtab_prepare(st, false)) return rc;
  if (int rc = xtab_create(st, st->zimat, st->T, st->L, true)) return rc;
  if (int rc = xtab_create(st, zvname, st->L, 1, false)) return rc;
  xtab_reopen(st);
  double *zv = xtab_view(st, 1)->el;
  const int32_t v = parsed_varlist.vars[0];
  std::vector<double> col, h;
  st->start = 0;
  for (int32_t k = 1; k <= st->imax; ++k) {
    if (int rc = xtab_next_panel(st, k)) return rc;
    xtab_column(st, v, true, col);
    if (int rc = xtab_zi_times(st, col, "resval out of bounds", h)) return rc;
    for (int32_t q = 0; q < st->L; ++q) zv[q] += h[(size_t)q];
  }
  return 0;
}

int xta2_run(xtab_state *st) {
  char a2name[XTAB_NAME_SIZE], hzname[XTAB_NAME_SIZE];
  if (int rc = xtab_parse(st)) return rc;
  if (int rc = xtab_parse_common(st)) return rc;
  if (int rc = xtab_name_opt("a2name", 6, a2name, false)) return rc;
  if (int rc = xtab_name_opt("hzname", 6, hzname, false)) return rc;
  if (int rc = xtab_prepare(st, false)) return rc;
  if (int rc = xtab_create(st, st->zimat, st->T, st->L, true)) return rc;
  if (int rc = xtab_create(st, a2name, st->L, st->L, false)) return rc;
  if (int rc = xtab_create(st, hzname, 1, st->L, false, true)) return rc;
  xtab_reopen(st);
  double *a2 = xtab_view(st, 1)->el, *hz = xtab_view(st, 2)->el;
  const int32_t v = parsed_varlist.vars[0], L = st->L;
  std::vector<double> col, h;
  st->start = 0;
  for (int32_t k = 1; k <= st->imax; ++k) {
    if (int rc = xtab_next_panel(st, k)) return rc;
    // Rows of Zi outside the sample are 0 already: v is read everywhere.
    xtab_column(st, v, false, col);
    if (int rc = xtab_zi_times(st, col, "resval out of bounds", h)) return rc;
    for (int32_t q = 0; q < L; ++q) {
      hz[q] = h[(size_t)q];
      for (int32_t p = 0; p <= q; ++p) {
        const double x = h[(size_t)q] * h[(size_t)p];
        a2[(int64_t)q * L + p] += x;
        if (p < q) a2[(int64_t)p * L + q] += x;
      }
    }
  }
  return 0;
}

int xtzw_run(xtab_state *st) {
  char aname[XTAB_NAME_SIZE], zwname[XTAB_NAME_SIZE], zyname[XTAB_NAME_SIZE],
      hzname[XTAB_NAME_SIZE], hztname[XTAB_NAME_SIZE], zitname[XTAB_NAME_SIZE];
  if (int rc = xtab_parse(st)) return rc;
  if (int rc = xtab_name_opt("aname", 5, aname, false)) return rc;
  if (int rc = xtab_name_opt("zwname", 6, zwname, false)) return rc;
  if (int rc = xtab_name_opt("zyname", 6, zyname, false)) return rc;
  if (int rc = xtab_name_opt("hzname", 6, hzname, false)) return rc;
  if (int rc = xtab_name_opt("hztname", 7, hztname, false)) return rc;
  if (int rc = xtab_name_opt("zitname", 5, zitname, false)) return rc;
  if (int rc = xtab_parse_common(st)) return rc;
  if (int rc = xtab_parse_wv(st)) return rc;
  for (const char *n : {aname, zwname, zyname})
    if (int rc = name_check(n, true)) return rc;
  if (int rc = xtab_prepare(st, true)) return rc;
  const int64_t T = st->T, L = st->L, K = st->K;
  if (int rc = xtab_create(st, zwname, L, K, false)) return rc;
  if (int rc = xtab_create(st, aname, L, L, false)) return rc;
  if (int rc = xtab_create(st, st->zimat, T, L, true)) return rc;
  if (int rc = xtab_create(st, zyname, L, 1, false)) return rc;
  if (int rc = xtab_create(st, hzname, T, L, true)) return rc;
  if (int rc = xtab_create(st, zitname, T, L, true)) return rc;
  if (int rc = xtab_create(st, hztname, T, L, true)) return rc;
  xtab_reopen(st);
  double *zw = xtab_view(st, 0)->el, *a = xtab_view(st, 1)->el, *zy = xtab_view(st, 3)->el;
  const int32_t y = parsed_varlist.vars[0];
  // H times one column of Zi, formed in a vector of its own (the work
  // matrix's column would be read with a stride of L).
  std::vector<double> col, h, c((size_t)T);
  st->start = 0;
  for (int32_t k = 1; k <= st->imax; ++k) {
    if (int rc = xtab_next_panel(st, k)) return rc;
    xtab_column(st, y, true, col);
    if (int rc = xtab_zi_times(st, col, "yval out of bounds", h)) return rc;
    for (int64_t q = 0; q < L; ++q) zy[q] += h[(size_t)q];
    for (int64_t j = 0; j < K; ++j) {
      xtab_column(st, st->wv[(size_t)j], true, col);
      if (int rc = xtab_zi_times(st, col, "yval out of bounds", h)) return rc;
      for (int64_t q = 0; q < L; ++q) zw[q * K + j] += h[(size_t)q];
    }
    const double *z = st->zel;
    for (int64_t q = 0; q < L; ++q) {
      if (T == 1) {
        c[0] = z[q];
      } else {
        c[0] = z[q] - 0.5 * z[L + q];
        c[(size_t)T - 1] = z[(T - 1) * L + q] - 0.5 * z[(T - 2) * L + q];
        for (int64_t r = 1; r + 1 < T; ++r)
          c[(size_t)r] = z[r * L + q] - 0.5 * z[(r - 1) * L + q] - 0.5 * z[(r + 1) * L + q];
      }
      // Four columns p at a time, so that four sums advance together; each
      // still adds its terms in row order.
      int64_t p = 0;
      for (; p + 3 <= q; p += 4) {
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int64_t r = 0; r < T; ++r) {
          const double cr = c[(size_t)r], *zr = z + r * L + p;
          s0 += zr[0] * cr;
          s1 += zr[1] * cr;
          s2 += zr[2] * cr;
          s3 += zr[3] * cr;
        }
        const double sums[4] = {s0, s1, s2, s3};
        for (int u = 0; u < 4; ++u) {
          a[q * L + p + u] += sums[u];
          if (p + u < q) a[(p + u) * L + q] += sums[u];
        }
      }
      for (; p <= q; ++p) {
        double sum = 0;
        for (int64_t r = 0; r < T; ++r) sum += z[r * L + p] * c[(size_t)r];
        a[q * L + p] += sum;
        if (p < q) a[p * L + q] += sum;
      }
    }
  }
  return 0;
}

int xtwhw_run(xtab_state *st) {
  rret_clear();
  char zhname[XTAB_NAME_SIZE], wwname[XTAB_NAME_SIZE], hwname[XTAB_NAME_SIZE],
      wtname[XTAB_NAME_SIZE];
  if (int rc = xtab_parse(st)) return rc;
  if (int rc = xtab_name_opt("zhname", 6, zhname, false)) return rc;
  if (int rc = xtab_name_opt("wwname", 6, wwname, false)) return rc;
  if (int rc = xtab_name_opt("hwname", 6, hwname, false)) return rc;
  if (int rc = xtab_name_opt("wtname", 6, wtname, false)) return rc;
  int32_t res1 = 0;
  const bool robust = opt_varlist("res1", 4, &res1, 1) == 1;
  if (int rc = xtab_parse_common(st)) return rc;
  if (int rc = xtab_parse_wv(st)) return rc;
  if (int rc = xtab_prepare(st, true)) return rc;
  const int64_t T = st->T, L = st->L, K = st->K;
  if (int rc = xtab_create(st, st->zimat, T, L, true)) return rc;
  if (int rc = xtab_create(st, wwname, 1, K, false)) return rc;
  if (int rc = xtab_create(st, hwname, T, 1, true)) return rc;
  if (int rc = xtab_create(st, zhname, L, 1, false)) return rc;
  if (int rc = xtab_create(st, wtname, T, 1, true)) return rc;
  xtab_reopen(st);
  double *ww = xtab_view(st, 1)->el, *hw = xtab_view(st, 2)->el, *zh = xtab_view(st, 3)->el;
  double *wt = xtab_view(st, 4)->el;
  const int32_t w = parsed_varlist.vars[0];
  std::vector<double> wcol, xcol, ecol;
  std::vector<int64_t> rows;  // the Zi row of each in-sample time
  double total = 0;
  st->start = 0;
  for (int32_t k = 1; k <= st->imax; ++k) {
    if (int rc = xtab_next_panel(st, k)) return rc;
    xtab_column(st, w, true, wcol);
    for (int64_t j = 0; j < K; ++j) {
      xtab_column(st, st->wv[(size_t)j], true, xcol);
      double s = 0;
      for (size_t i = 0; i < wcol.size(); ++i) s += xcol[i] * wcol[i];
      ww[j] += s;
    }
    if (robust) xtab_column(st, res1, true, ecol);
    // The in-sample times, compacted in time order.
    rows.clear();
    int64_t n = 0;
    double s = 0;
    for (int64_t t = st->tmin, i = 0; t <= st->tmax; ++t, ++i) {
      if (!xtab_in_sample(st, st->start + t - 1)) continue;
      const int64_t r = t - st->lags - 2;
      if (n >= T || r < 0 || r >= T) return xtab_internal_error("wt out of bounds");
      rows.push_back(r);
      wt[n++] = wcol[(size_t)i];
      if (robust) s += wcol[(size_t)i] * ecol[(size_t)i];
    }
    if (robust) {
      for (int64_t i = 0, m = 0; m < n; ++i) {
        if (!xtab_in_sample(st, st->start + st->tmin + i - 1)) continue;
        hw[m] = s * ecol[(size_t)i];
        total += wt[m] * hw[m];
        ++m;
      }
    } else {
      for (int64_t i = 0; i < n; ++i) {
        double x = wt[i];
        if (i > 0) x -= 0.5 * wt[i - 1];
        if (i + 1 < n) x -= 0.5 * wt[i + 1];
        hw[i] = x;
      }
      for (int64_t i = 0; i < n; ++i) total += wt[i] * hw[i];
    }
    for (int64_t q = 0; q < L; ++q) {
      double x = 0;
      for (int64_t i = 0; i < n; ++i) x += st->zel[rows[(size_t)i] * L + q] * hw[i];
      zh[q] += x;
    }
  }
  return rret_setnum("wHw", total);
}

int xtab_run(int (*run)(xtab_state *)) {
  xtab_state st;
  const int rc = run(&st);
  return xtab_finish(&st, rc);
}

}  // namespace

int xtzv_cmd() { return xtab_run(xtzv_run); }
int xta2_cmd() { return xtab_run(xta2_run); }
int xtzw_cmd() { return xtab_run(xtzw_run); }
int xtwhw_cmd() { return xtab_run(xtwhw_run); }
