// The passes of Cox regression over its event list: the sort of the events
// (a shuffle with the private draws, then a quicksort that keeps its pending
// ranges on a bounded stack), the walk with running risk-set sums, the
// partial-likelihood evaluator with its four ties methods and the frailty
// penalty, the baseline survivor and hazard, and the residuals.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/estim/cox.h"
#include "engine/estim/coxrun.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/shuffle.h"
#include "engine/output/output.h"
#include "w/console.h"

CoxSpec *cox_spec = nullptr;

// ---- the event list ------------------------------------------------------------

namespace {

int32_t ev_index(int32_t e) { return e > 0 ? e - 1 : -e - 1; }
bool ev_exit(int32_t e) { return e < 0; }
uint8_t ev_code(const CoxSpec *s, int32_t e) {
  return ev_exit(e) ? s->code[(size_t)ev_index(e)] : (uint8_t)COX_ENTRY;
}

// Sorts v[a..b] (0-based, inclusive) ascending by less: (b - a + 1)/2
// exchanges of positions drawn from the private generator, so that data
// already in order cost no more than any other, then a quicksort that
// works on the smaller part and keeps the larger on a stack of at most
// log2 n ranges.  1 on Break.
template <class T, class Less>
int sort_range(std::vector<T> &v, int32_t a, int32_t b, Less less) {
  if (a >= b) return 0;
  rand_range_set(a, b);
  for (int32_t c = 0; c < (b - a + 1) / 2; ++c) {
    const int32_t y = rand_range_draw();
    const int32_t x = rand_range_draw();
    std::swap(v[(size_t)x], v[(size_t)y]);
  }
  struct Range {
    int32_t lo, hi;
  };
  Range stack[64];
  int top = 0;
  int32_t lo = a, hi = b;
  int rounds = 0;
  for (;;) {
    while (lo < hi) {
      // Hoare's partition about the middle element: both scans stop at
      // keys equal to the pivot, so equal keys cost no more than others.
      const T pivot = v[(size_t)lo + (size_t)(hi - lo) / 2];
      int32_t i = lo - 1, j = hi + 1;
      for (;;) {
        do ++i;
        while (less(v[(size_t)i], pivot));
        do --j;
        while (less(pivot, v[(size_t)j]));
        if (i >= j) break;
        std::swap(v[(size_t)i], v[(size_t)j]);
        if (++rounds == 100) {
          rounds = 0;
          if (poll_step()) return 1;
        }
      }
      // lo..j and j+1..hi: work on the smaller, keep the larger.
      if (j - lo < hi - j) {
        stack[top++] = {j + 1, hi};
        hi = j;
      } else {
        stack[top++] = {lo, j};
        lo = j + 1;
      }
    }
    if (top == 0) return 0;
    --top;
    lo = stack[top].lo;
    hi = stack[top].hi;
  }
}

// Orders numbers as doubles and string cells byte by byte.
int value_compare(int v, int32_t oa, int32_t ob) {
  const int type = var_table.types[v - 1];
  if (type_is_str(type)) {
    const int c = strncmp((const char *)data_cellptr(v, oa), (const char *)data_cellptr(v, ob),
                          (size_t)type);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  const double x = data_getnum(v, oa), y = data_getnum(v, ob);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Stratum numbers: the sample ranked by its stratum values.
int number_strata(CoxSpec *s) {
  s->stratum.assign((size_t)s->n, 0);
  if (s->strata.empty()) return 0;
  std::vector<int32_t> ord((size_t)s->n);
  for (int32_t i = 0; i < s->n; ++i) ord[(size_t)i] = i;
  auto cmp = [s](int32_t a, int32_t b) {
    for (int32_t v : s->strata)
      if (int c = value_compare(v, s->obs[(size_t)a], s->obs[(size_t)b])) return c;
    return 0;
  };
  if (int rc = sort_range(ord, 0, s->n - 1, [&](int32_t a, int32_t b) {
        const int c = cmp(a, b);
        return c != 0 ? c < 0 : a < b;
      }))
    return rc;
  int32_t num = 0;
  for (int32_t q = 0; q < s->n; ++q) {
    if (q > 0 && cmp(ord[(size_t)q - 1], ord[(size_t)q]) != 0) ++num;
    s->stratum[(size_t)ord[(size_t)q]] = num;
  }
  return 0;
}

}  // namespace

int cox_implied_t0(CoxSpec *s) {
  if (int rc = number_strata(s)) return rc;
  std::vector<int32_t> ord((size_t)s->n);
  for (int32_t i = 0; i < s->n; ++i) ord[(size_t)i] = i;
  const int idv = s->idvar;
  auto same = [&](int32_t a, int32_t b) {
    return s->stratum[(size_t)a] == s->stratum[(size_t)b] &&
           value_compare(idv, s->obs[(size_t)a], s->obs[(size_t)b]) == 0;
  };
  if (int rc = sort_range(ord, 0, s->n - 1, [&](int32_t a, int32_t b) {
        if (s->stratum[(size_t)a] != s->stratum[(size_t)b])
          return s->stratum[(size_t)a] < s->stratum[(size_t)b];
        if (int c = value_compare(idv, s->obs[(size_t)a], s->obs[(size_t)b])) return c < 0;
        if (s->t1[(size_t)a] != s->t1[(size_t)b]) return s->t1[(size_t)a] < s->t1[(size_t)b];
        return a < b;
      }))
    return rc;
  for (int32_t q = 0; q < s->n; ++q) {
    const int32_t i = ord[(size_t)q];
    double d = 0;
    if (q > 0 && same(ord[(size_t)q - 1], i)) d = s->t1[(size_t)ord[(size_t)q - 1]];
    if (!(s->t1[(size_t)i] > d)) {
      out_class = OUT_ERROR;
      out_text("implied t0() >= ");
      out_text(var_table.names[s->timevar - 1]);
      out_newline();
      return 498;
    }
    s->t0[(size_t)i] = d;
  }
  return 0;
}

int cox_event_sort(CoxSpec *s) {
  if (!s->has_id)
    if (int rc = number_strata(s)) return rc;
  const int32_t n = s->n;
  // The keys travel with the events, so that the sort reads no other array.
  struct Keyed {
    double time;
    int32_t stratum;
    int32_t idx;  // sample index; ties of everything else go by it
    int32_t ev;
    uint8_t code;
  };
  std::vector<Keyed> keyed((size_t)2 * (size_t)n);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t st = s->stratum[(size_t)i];
    keyed[(size_t)i] = {s->t0[(size_t)i], st, i, i + 1, COX_ENTRY};
    keyed[(size_t)n + (size_t)i] = {s->t1[(size_t)i], st, i, -(i + 1), s->code[(size_t)i]};
  }
  auto less = [](const Keyed &a, const Keyed &b) {
    if (a.stratum != b.stratum) return a.stratum < b.stratum;
    if (a.time != b.time) return a.time < b.time;
    if (a.code != b.code) return a.code < b.code;
    return a.idx < b.idx;
  };
  const bool all = s->t0var || s->has_id || !s->strata.empty();
  if (int rc = sort_range(keyed, all ? 0 : n, 2 * n - 1, less)) return rc;
  s->ev.resize((size_t)2 * (size_t)n);
  for (size_t p = 0; p < keyed.size(); ++p) s->ev[p] = keyed[p].ev;
  return 0;
}

// ---- risk-set sums and the walk ---------------------------------------------------

namespace {

// Running sums over the risk set of w exp(xb) times 1, x and x x' (the
// lower triangle), each with its rounding compensation unless fast.
struct RiskSums {
  int32_t k = 0;
  int level = 2;  // 0: S0 only; 1: S0 and S1; 2: all
  bool fast = false;
  double S0 = 0, S0c = 0;
  std::vector<double> S1, S1c, S2, S2c;
  void init(int32_t kk, int lev, bool f) {
    k = kk;
    level = lev;
    fast = f;
    S1.assign((size_t)k, 0);
    S1c.assign((size_t)k, 0);
    S2.assign(lev >= 2 ? (size_t)k * (size_t)k : 0, 0);
    S2c.assign(S2.size(), 0);
  }
  void reset() {
    S0 = S0c = 0;
    std::fill(S1.begin(), S1.end(), 0);
    std::fill(S1c.begin(), S1c.end(), 0);
    std::fill(S2.begin(), S2.end(), 0);
    std::fill(S2c.begin(), S2c.end(), 0);
  }
  static void comp(double *sum, double *c, double a) {
    const double old = *sum;
    *sum = old + a;
    accum_add_dev(c, *sum, old, a);
  }
  void add(double r, const double *x) {
    if (fast) {
      S0 += r;
      if (level >= 1)
        for (int32_t i = 0; i < k; ++i) {
          const double c = r * x[i];
          S1[(size_t)i] += c;
          if (level >= 2) {
            double *row = &S2[(size_t)i * (size_t)k];
            for (int32_t j = 0; j <= i; ++j) row[j] += c * x[j];
          }
        }
      return;
    }
    comp(&S0, &S0c, r);
    if (level >= 1)
      for (int32_t i = 0; i < k; ++i) {
        const double c = r * x[i];
        comp(&S1[(size_t)i], &S1c[(size_t)i], c);
        if (level >= 2)
          for (int32_t j = 0; j <= i; ++j) {
            const size_t at = (size_t)i * (size_t)k + (size_t)j;
            comp(&S2[at], &S2c[at], c * x[j]);
          }
      }
  }
  double s0() const { return S0 + S0c; }
  double s1(int32_t i) const { return S1[(size_t)i] + S1c[(size_t)i]; }
  double s2(int32_t i, int32_t j) const {  // j <= i
    const size_t at = (size_t)i * (size_t)k + (size_t)j;
    return S2[at] + S2c[at];
  }
};

// The design row of sample index i at time tau: covariates, tvc() values
// times tau, the frailty indicator; returns xb (with the offset).
double design_row(const CoxSpec *s, const double *b, int32_t i, double tau, double *x) {
  const int32_t o = s->obs[(size_t)i];
  int32_t p = 0;
  double xb = 0;
  for (int32_t v : s->cov) {
    x[p] = data_getnum(v, o);
    xb += x[p] * b[p];
    ++p;
  }
  for (int32_t v : s->tvc) {
    x[p] = data_getnum(v, o) * tau;
    xb += x[p] * b[p];
    ++p;
  }
  if (s->G) {
    for (int32_t g = 0; g < s->G; ++g) x[p + g] = 0;
    const int32_t g = s->group[(size_t)i] - 1;
    x[p + g] = 1;
    xb += b[p + g];
  }
  if (s->offsetvar) xb += data_getnum(s->offsetvar, o);
  return xb;
}

// The member list of the risk set (sample indices, doubly linked).
struct Members {
  std::vector<int32_t> next, prev;
  int32_t head = -1;
  bool on = false;
  void init(int32_t n, bool use) {
    on = use;
    if (use) next.assign((size_t)n, -1), prev.assign((size_t)n, -1);
    head = -1;
  }
  void add(int32_t i) {
    if (!on) return;
    prev[(size_t)i] = -1;
    next[(size_t)i] = head;
    if (head >= 0) prev[(size_t)head] = i;
    head = i;
  }
  void remove(int32_t i) {
    if (!on) return;
    const int32_t a = next[(size_t)i], b = prev[(size_t)i];
    if (b >= 0) next[(size_t)b] = a;
    else head = a;
    if (a >= 0) prev[(size_t)a] = b;
  }
};

// One failure group as the walk hands it over: rows, linear predictors,
// weights and risk scores of its d failures at the group's tau.
struct Group {
  int32_t d = 0;
  double t = 0, tau = 0;
  std::vector<int32_t> idx;
  std::vector<double> x, xb, w, r;
};

// Walks the events: entries join and censorings leave the sums (with tvc()
// the sums are rebuilt at each failure time at its tau), each failure group
// goes to on_group with the sums covering it, then leaves them.  0, 1 on
// Break, or on_group's code.
template <class OnGroup>
int cox_walk(const CoxSpec *s, const double *b, RiskSums &sums, Members &mem, OnGroup on_group) {
  const int32_t k = s->k, n2 = 2 * s->n;
  std::vector<double> x((size_t)std::max(k, 1));
  Group grp;
  const bool tvc = !s->tvc.empty();
  int32_t start = 0;  // first event of the current stratum
  for (int32_t p = 0; p < n2; ++p) {
    if (poll_step()) return 1;
    const int32_t e = s->ev[(size_t)p];
    const int32_t i = ev_index(e);
    if (p == 0 || s->stratum[(size_t)i] != s->stratum[(size_t)ev_index(s->ev[(size_t)p - 1])]) {
      sums.reset();
      mem.head = -1;
      start = p;
    }
    const uint8_t c = ev_code(s, e);
    if (c == COX_ENTRY || (c == COX_CENSOR && !tvc)) {
      const double w = s->wt[(size_t)i];
      const double xb = design_row(s, b, i, 0, x.data());
      sums.add((c == COX_ENTRY ? w : -w) * math_exp(xb), x.data());
      if (c == COX_ENTRY) mem.add(i);
      else mem.remove(i);
      continue;
    }
    if (c != COX_FAIL) continue;
    const double t = s->t1[(size_t)i], tau = s->tau[(size_t)i];
    if (tvc) {
      sums.reset();
      mem.head = -1;
      for (int32_t q = start; q < p; ++q) {
        const int32_t eq = s->ev[(size_t)q], iq = ev_index(eq);
        const double w = s->wt[(size_t)iq];
        const double xb = design_row(s, b, iq, tau, x.data());
        const bool entry = !ev_exit(eq);
        sums.add((entry ? w : -w) * math_exp(xb), x.data());
        if (entry) mem.add(iq);
        else mem.remove(iq);
      }
    }
    int32_t q = p;
    while (q + 1 < n2) {
      const int32_t en = s->ev[(size_t)q + 1], in = ev_index(en);
      if (!ev_exit(en) || s->code[(size_t)in] != COX_FAIL || s->t1[(size_t)in] != t ||
          s->stratum[(size_t)in] != s->stratum[(size_t)i])
        break;
      ++q;
    }
    grp.d = q - p + 1;
    grp.t = t;
    grp.tau = tau;
    grp.idx.resize((size_t)grp.d);
    grp.x.resize((size_t)grp.d * (size_t)std::max(k, 1));
    grp.xb.resize((size_t)grp.d);
    grp.w.resize((size_t)grp.d);
    grp.r.resize((size_t)grp.d);
    for (int32_t m = 0; m < grp.d; ++m) {
      const int32_t im = ev_index(s->ev[(size_t)(p + m)]);
      grp.idx[(size_t)m] = im;
      grp.xb[(size_t)m] = design_row(s, b, im, tau, &grp.x[(size_t)m * (size_t)std::max(k, 1)]);
      grp.w[(size_t)m] = s->wt[(size_t)im];
      grp.r[(size_t)m] = grp.w[(size_t)m] * math_exp(grp.xb[(size_t)m]);
    }
    if (int rc = on_group(grp)) return rc;
    for (int32_t m = grp.d - 1; m >= 0; --m) {
      sums.add(-grp.r[(size_t)m], &grp.x[(size_t)m * (size_t)std::max(k, 1)]);
      mem.remove(grp.idx[(size_t)m]);
    }
    p = q;
  }
  return 0;
}

// ---- the evaluator --------------------------------------------------------------

// Adds the contribution of the risk set's means: for weight v, the sums
// (s0, s1, s2) give ll -= v ln s0 and the derivatives of f.
struct Contribution {
  int32_t k;
  double *g, *H;
  size_t ms;
  bool deriv;
  std::vector<double> e;
  void add(double v, double s0, const std::vector<double> &s1,
           const std::vector<double> &s2) {  // s2 lower triangle, k x k
    if (!deriv) return;
    const double inv = 1 / s0;
    for (int32_t i = 0; i < k; ++i) e[(size_t)i] = s1[(size_t)i] * inv;
    for (int32_t i = 0; i < k; ++i) {
      g[i] += e[(size_t)i] * v;
      const double *row = &s2[(size_t)i * (size_t)k];
      double *hrow = H + (size_t)i * ms;
      for (int32_t j = 0; j <= i; ++j) hrow[j] += (row[j] * inv - e[(size_t)i] * e[(size_t)j]) * v;
    }
  }
};

}  // namespace

int cox_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  CoxSpec *s = cox_spec;
  const int32_t k = s->k, kk = std::max(k, 1);
  const size_t ms = (size_t)matsize;
  const bool deriv = need != 0;
  (void)ctl;
  for (int32_t i = 0; deriv && i < k; ++i) {
    g[i] = 0;
    for (int32_t j = 0; j < k; ++j) H[(size_t)i * ms + (size_t)j] = 0;
  }
  RiskSums sums;
  sums.init(k, deriv ? 2 : 0, s->fast_sums);
  Members mem;
  mem.init(s->n, s->ties == COX_EXACTP);
  double ll = 0;
  Contribution con{k, g, H, ms, deriv, std::vector<double>((size_t)kk)};
  std::vector<double> s1((size_t)k), s2((size_t)k * (size_t)k);
  // Scratch of the exact methods.
  std::vector<double> mr, mx, B, Bf, Bh, Bfh, q1, gx, gw, X((size_t)kk);
  auto load_sums = [&](double frac, const Group &gp, double *s0out) {
    double s0 = sums.s0();
    for (int32_t m = 0; m < gp.d && frac != 0; ++m) s0 -= frac * gp.r[(size_t)m];
    *s0out = s0;
    if (!deriv) return;
    if (frac == 0) {
      for (int32_t i = 0; i < k; ++i) {
        s1[(size_t)i] = sums.s1(i);
        for (int32_t j = 0; j <= i; ++j) s2[(size_t)i * (size_t)k + (size_t)j] = sums.s2(i, j);
      }
      return;
    }
    for (int32_t i = 0; i < k; ++i) {
      double a = sums.s1(i);
      for (int32_t m = 0; m < gp.d; ++m) a -= frac * gp.r[(size_t)m] * gp.x[(size_t)m * kk + i];
      s1[(size_t)i] = a;
      for (int32_t j = 0; j <= i; ++j) {
        double c = sums.s2(i, j);
        for (int32_t m = 0; m < gp.d; ++m)
          c -= frac * gp.r[(size_t)m] * gp.x[(size_t)m * kk + i] * gp.x[(size_t)m * kk + j];
        s2[(size_t)i * (size_t)k + (size_t)j] = c;
      }
    }
  };
  auto on_group = [&](const Group &gp) -> int {
    const int32_t d = gp.d;
    double W = 0, XB = 0;
    std::fill(X.begin(), X.end(), 0);
    for (int32_t m = 0; m < d; ++m) {
      const double w = gp.w[(size_t)m];
      W += w;
      XB += w * gp.xb[(size_t)m];
      for (int32_t i = 0; i < k; ++i) X[(size_t)i] += w * gp.x[(size_t)m * kk + i];
    }
    if (d >= 2) s->ties_seen = true;
    const int ties = s->ties;
    const bool breslow = ties == COX_BRESLOW || (d == 1 && (ties == COX_EFRON || ties == COX_EXACTP)) ||
                         (d == 1 && ties == COX_EXACTM && gp.w[0] == 1);
    if (breslow) {
      double s0;
      load_sums(0, gp, &s0);
      ll += XB - W * math_ln(s0);
      if (deriv) {
        for (int32_t i = 0; i < k; ++i) g[i] -= X[(size_t)i];
        con.add(W, s0, s1, s2);
      }
      return 0;
    }
    if (ties == COX_EFRON) {
      const double v = W / d;
      ll += XB;
      if (deriv)
        for (int32_t i = 0; i < k; ++i) g[i] -= X[(size_t)i];
      for (int32_t m = 0; m < d; ++m) {
        if (poll_step()) return 1;
        double s0;
        load_sums((double)m / d, gp, &s0);
        ll -= v * math_ln(s0);
        con.add(v, s0, s1, s2);
      }
      return 0;
    }
    if (ties == COX_EXACTP) {
      // The members of the risk set, the tied failures among them.
      mr.clear();
      mx.clear();
      for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j]) mr.push_back(0);
      const int32_t nm = (int32_t)mr.size();
      mx.assign((size_t)nm * (size_t)kk, 0);
      std::vector<double> row((size_t)kk);
      int32_t c = 0;
      for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j], ++c) {
        const double xb = design_row(s, b, j, 0, row.data());
        mr[(size_t)c] = math_exp(xb);
        for (int32_t i = 0; i < k; ++i) mx[(size_t)i * (size_t)nm + (size_t)c] = row[(size_t)i];
      }
      if (d >= nm) return 0;
      B.assign((size_t)d + 1, 0);
      Bf = Bh = Bfh = B;
      const double Q = cox_esf(nm, d, mr.data(), B.data());
      ll += XB - math_ln(Q);
      if (!deriv) return poll_step();
      q1.assign((size_t)kk, 0);
      for (int32_t fi = 0; fi < k; ++fi) {
        q1[(size_t)fi] = cox_esf_d1(nm, d, mr.data(), &mx[(size_t)fi * (size_t)nm], B.data(), Bf.data());
        g[fi] -= X[(size_t)fi] - q1[(size_t)fi] / Q;
      }
      for (int32_t fi = 0; fi < k; ++fi)
        for (int32_t h = 0; h <= fi; ++h) {
          if (poll_step()) return 1;
          const double Q2 = cox_esf_d2(nm, d, mr.data(), &mx[(size_t)fi * (size_t)nm],
                                       &mx[(size_t)h * (size_t)nm], B.data(), Bf.data(), Bh.data(),
                                       Bfh.data());
          H[(size_t)fi * ms + (size_t)h] += Q2 / Q - q1[(size_t)fi] / Q * (q1[(size_t)h] / Q);
        }
      return 0;
    }
    // Exact marginal: the risk set without the tied failures.
    double S;
    load_sums(1, gp, &S);
    if (!(S > 0)) return 0;
    mr.assign((size_t)d, 0);
    gw.assign(gp.w.begin(), gp.w.end());
    for (int32_t m = 0; m < d; ++m) mr[(size_t)m] = math_exp(gp.xb[(size_t)m]);
    const double Q = cox_exactm_q(d, mr.data(), gw.data(), S);
    if (!(Q > 0)) return 0;
    ll += std::log(Q);
    if (!deriv) return poll_step();
    gx.assign((size_t)d * (size_t)kk, 0);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t m = 0; m < d; ++m) gx[(size_t)i * (size_t)d + (size_t)m] = gp.x[(size_t)m * kk + i];
    q1.assign((size_t)kk, 0);
    for (int32_t fi = 0; fi < k; ++fi) {
      q1[(size_t)fi] = cox_exactm_d1(d, mr.data(), gw.data(), &gx[(size_t)fi * (size_t)d],
                                     s1[(size_t)fi], S) / Q;
      g[fi] -= q1[(size_t)fi];
    }
    for (int32_t fi = 0; fi < k; ++fi)
      for (int32_t h = 0; h <= fi; ++h) {
        const double Q2 = cox_exactm_d2(d, mr.data(), gw.data(), &gx[(size_t)fi * (size_t)d],
                                        &gx[(size_t)h * (size_t)d], s1[(size_t)fi], s1[(size_t)h],
                                        s2[(size_t)fi * (size_t)k + (size_t)h], S);
        H[(size_t)fi * ms + (size_t)h] -= Q2 / Q - q1[(size_t)fi] * q1[(size_t)h];
      }
    return poll_step();
  };
  if (int rc = cox_walk(s, b, sums, mem, on_group)) return rc;
  if (s->G) {
    const double nu = 1 / s->theta;
    const int32_t first = k - s->G;
    for (int32_t j = first; j < k; ++j) {
      const double eb = math_exp(b[j]);
      ll += nu * (b[j] - eb);
      if (deriv) {
        g[j] -= nu * (1 - eb);
        H[(size_t)j * ms + (size_t)j] += nu * eb;
      }
    }
    std::vector<double> D((size_t)s->G, 0);
    for (int32_t i = 0; i < s->n; ++i)
      if (s->code[(size_t)i] == COX_FAIL) D[(size_t)s->group[(size_t)i] - 1] += s->wt[(size_t)i];
    for (int32_t m = 0; m < s->G; ++m) {
      const double a = nu + D[(size_t)m];
      ll += fn_lngamma(a) + nu * math_ln(nu) + (1 - math_ln(a)) * a - fn_lngamma(nu);
    }
  }
  *f = is_missing(ll) || !std::isfinite(ll) ? sys_missing : -ll;
  if (deriv)
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < i; ++j) H[(size_t)j * ms + (size_t)i] = H[(size_t)i * ms + (size_t)j];
  return break_pending ? 1 : 0;
}

// ---- after the fit: risk scores, baseline functions, residuals -----------------------

void cox_riskscore_fill(CoxSpec *s, const double *b) {
  std::vector<double> x((size_t)std::max(s->k, 1));
  s->riskscore.assign((size_t)s->n, 0);
  for (int32_t i = 0; i < s->n; ++i)
    s->riskscore[(size_t)i] = s->wt[(size_t)i] * math_exp(design_row(s, b, i, 0, x.data()));
}

namespace {

// The Kalbfleisch-Prentice factor of the failures with scores r[j] (weights
// w[j]) in a risk set of sum S: closed form for one failure, else the root
// of sum r_j / (1 - alpha^e_j) = S found by bisection.
double kp_alpha(const double *r, const double *w, int32_t d, double S, bool testb) {
  if (d == 1 && !testb) return math_pow(1 - r[0] / S, w[0] / r[0]);
  auto F = [&](double a) {
    double sum = 0;
    for (int32_t j = 0; j < d; ++j) sum += r[j] / (1 - math_pow(a, r[j] / w[j]));
    return sum - S;
  };
  double lo = 0, hi = 1, alpha = 0.5, Fa = 0;
  int rounds = 0;
  for (;;) {
    if (++rounds % 100 == 0 && poll_step()) return 0;
    alpha = (lo + hi) / 2.0;
    Fa = F(alpha);
    if (Fa < 0) {
      if (Fa > -1e-7 * S) break;
      lo = alpha;
    } else {
      if (Fa < 1e-7 * S) break;
      hi = alpha;
    }
    if (hi - lo < 1e-64) break;
    if (!(hi - lo >= 1e-15 * lo)) break;
  }
  if (alpha < 0.1) {
    double F0 = -S;
    for (int32_t j = 0; j < d; ++j) F0 += r[j];
    if (std::fabs(Fa) > std::fabs(F0)) return 0;
  }
  return alpha;
}

void put_if(int32_t v, int32_t o, double x) {
  if (v) data_putnum(v, o, x);
}

}  // namespace

int cox_baseline(CoxSpec *s, const double *b) {
  RiskSums sums;
  sums.init(s->k, 0, false);
  Members mem;
  mem.init(s->n, false);
  double S = 1, H = 0;
  int32_t cur = -1;
  const bool want_kp = s->basesurv || s->basehc;
  // Censorings store the survivor and cumulative hazard of their stratum
  // at their time: the walk hands over failure groups only, so censored
  // exits are read here in event order.
  const int32_t n2 = 2 * s->n;
  int32_t p = 0;  // events stored up to here
  auto flush_censored = [&](int32_t upto) {
    for (; p < upto; ++p) {
      const int32_t e = s->ev[(size_t)p];
      const int32_t i = ev_index(e);
      if (s->stratum[(size_t)i] != cur) {
        cur = s->stratum[(size_t)i];
        S = 1, H = 0;
      }
      if (ev_exit(e) && s->code[(size_t)i] == COX_CENSOR) {
        put_if(s->basesurv, s->obs[(size_t)i], S);
        put_if(s->basechazard, s->obs[(size_t)i], H);
      }
    }
  };
  std::vector<int32_t> pos_of((size_t)s->n);
  for (int32_t q = 0; q < n2; ++q)
    if (ev_exit(s->ev[(size_t)q])) pos_of[(size_t)ev_index(s->ev[(size_t)q])] = q;
  auto on_group = [&](const Group &gp) -> int {
    const int32_t first = pos_of[(size_t)gp.idx[0]];
    flush_censored(first);
    if (s->stratum[(size_t)gp.idx[0]] != cur) {
      cur = s->stratum[(size_t)gp.idx[0]];
      S = 1, H = 0;
    }
    const int32_t d = gp.d;
    const double S0 = sums.s0();
    double hc = 0;
    if (s->ties == COX_EFRON && d >= 2) {
      double W = 0, R = 0;
      for (int32_t m = 0; m < d; ++m) W += gp.w[(size_t)m], R += gp.r[(size_t)m];
      const double wbar = W / d;
      double P = 1, A = 0, Hs = 0;
      for (int32_t m = 0; m < d; ++m) {
        const double s0 = S0 - (double)m / d * R;
        if (want_kp) {
          const double alpha = kp_alpha(&gp.r[(size_t)m], &gp.w[(size_t)m], 1, s0, s->testb);
          P *= alpha;
          A += 1 - alpha;
        }
        Hs += wbar / s0;
      }
      S *= P;
      H += Hs;
      hc = A;
    } else {
      double alpha = 1;
      if (want_kp) alpha = kp_alpha(gp.r.data(), gp.w.data(), d, S0, s->testb);
      S *= alpha;
      hc = 1 - alpha;
      double W = 0;
      for (int32_t m = 0; m < d; ++m) W += gp.w[(size_t)m];
      H += W / S0;
    }
    for (int32_t m = 0; m < d; ++m) {
      const int32_t o = s->obs[(size_t)gp.idx[(size_t)m]];
      put_if(s->basesurv, o, S);
      put_if(s->basehc, o, hc);
      put_if(s->basechazard, o, H);
    }
    p = first + d;
    return 0;
  };
  if (int rc = cox_walk(s, b, sums, mem, on_group)) return rc;
  flush_censored(n2);
  return 0;
}

namespace {

// The residual position j of a covariate: the remaining covariates, then
// the tvc() variables, fill the first places of a block of K.
int32_t resid_width(const CoxSpec *s) { return (int32_t)(s->cov.size() + s->tvc.size()); }

double members_c(const CoxSpec *s, int32_t j, double t, int32_t m, int32_t d) {
  return s->code[(size_t)j] == COX_FAIL && s->t1[(size_t)j] == t ? (double)(d - m) / d : 1.0;
}

// The risk score and row of member j at the group's tau.
double member_row(const CoxSpec *s, const double *b, int32_t j, double tau, double *x) {
  if (s->tvc.empty()) {
    (void)design_row(s, b, j, 0, x);
    return s->riskscore[(size_t)j];
  }
  return s->wt[(size_t)j] * math_exp(design_row(s, b, j, tau, x));
}

}  // namespace

int cox_mgale(CoxSpec *s, const double *b) {
  RiskSums sums;
  sums.init(s->k, 0, false);
  Members mem;
  mem.init(s->n, true);
  std::vector<double> res((size_t)s->n, 0), x((size_t)std::max(s->k, 1));
  const bool efron = s->ties == COX_EFRON;
  if (int rc = cox_walk(s, b, sums, mem, [&](const Group &gp) -> int {
        const int32_t d = gp.d;
        const double S0 = sums.s0();
        if (!efron || d == 1) {
          for (int32_t m = 0; m < d; ++m) res[(size_t)gp.idx[(size_t)m]] += gp.w[(size_t)m];
          double W = 0;
          for (int32_t m = 0; m < d; ++m) W += gp.w[(size_t)m];
          for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j]) {
            const double r = member_row(s, b, j, gp.tau, x.data());
            res[(size_t)j] -= r * W / S0;
          }
          return poll_step();
        }
        double R = 0;
        for (int32_t m = 0; m < d; ++m) R += gp.r[(size_t)m];
        for (int32_t m = 0; m < d; ++m) {
          const double s0 = S0 - (double)m / d * R;
          for (int32_t l = 0; l < d; ++l) {
            const double wl = gp.w[(size_t)l];
            res[(size_t)gp.idx[(size_t)l]] += wl / d;
            for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j]) {
              const double r = member_row(s, b, j, gp.tau, x.data());
              res[(size_t)j] -= members_c(s, j, gp.t, m, d) * wl * r / s0 / d;
            }
          }
          if (poll_step()) return 1;
        }
        return 0;
      }))
    return rc;
  for (int32_t i = 0; i < s->n; ++i)
    data_putnum(s->mgale, s->obs[(size_t)i], res[(size_t)i] / s->wt[(size_t)i]);
  return 0;
}

int cox_score_resid(CoxSpec *s, const double *b) {
  const int32_t kw = resid_width(s), k = s->k, kk = std::max(k, 1);
  RiskSums sums;
  sums.init(s->k, 1, false);
  Members mem;
  mem.init(s->n, true);
  std::vector<double> esr((size_t)s->n * (size_t)std::max(kw, 1), 0);
  std::vector<double> sch = esr, x((size_t)kk), xbar((size_t)kk);
  const bool efron = s->ties == COX_EFRON;
  const int32_t schv = s->sch ? s->sch : s->scaledsch;
  if (int rc = cox_walk(s, b, sums, mem, [&](const Group &gp) -> int {
        const int32_t d = gp.d;
        double W = 0, R = 0;
        for (int32_t m = 0; m < d; ++m) W += gp.w[(size_t)m], R += gp.r[(size_t)m];
        const int steps = efron && d >= 2 ? d : 1;
        for (int32_t m = 0; m < steps; ++m) {
          const double frac = steps == 1 ? 0 : (double)m / d;
          double s0 = sums.s0() - frac * R;
          for (int32_t j = 0; j < kw; ++j) {
            double a = sums.s1(j);
            for (int32_t l = 0; l < d; ++l) a -= frac * gp.r[(size_t)l] * gp.x[(size_t)l * kk + j];
            xbar[(size_t)j] = a / s0;
          }
          const double share = steps == 1 ? 1.0 : 1.0 / d;
          for (int32_t l = 0; l < d; ++l) {
            const int32_t il = gp.idx[(size_t)l];
            for (int32_t j = 0; j < kw; ++j) {
              const double u = gp.x[(size_t)l * kk + j] - xbar[(size_t)j];
              sch[(size_t)il * kw + j] += u * share;
              esr[(size_t)il * kw + j] += u * gp.w[(size_t)l] * share;
            }
          }
          if (!s->esr) continue;
          for (int32_t h = mem.head; h >= 0; h = mem.next[(size_t)h]) {
            const double r = member_row(s, b, h, gp.tau, x.data());
            const double c = steps == 1 ? W : members_c(s, h, gp.t, m, d) * W / d;
            for (int32_t j = 0; j < kw; ++j)
              esr[(size_t)h * kw + j] -= r / s0 * c * (x[(size_t)j] - xbar[(size_t)j]);
          }
          if (poll_step()) return 1;
        }
        return 0;
      }))
    return rc;
  for (int32_t i = 0; i < s->n; ++i) {
    const int32_t o = s->obs[(size_t)i];
    for (int32_t j = 0; j < kw; ++j) {
      if (s->esr) data_putnum(s->esr + j, o, esr[(size_t)i * kw + j]);
      if (schv) data_putnum(schv + j, o, sch[(size_t)i * kw + j]);
    }
  }
  return 0;
}
