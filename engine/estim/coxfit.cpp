// The passes of Cox regression over its event list: the sort of the events
// (a shuffle with the private draws, then a quicksort that keeps its pending
// ranges on a bounded stack), the sweep that forms each risk set from the
// latest time back by additions only, the partial-likelihood evaluator with
// its four ties methods and the frailty penalty, the baseline survivor and
// hazard, and the residuals.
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

// ---- risk sets and the sweep -------------------------------------------------------

namespace {

// A weighted set of risk scores w exp(xb) with the weighted mean and
// co-moment of its design rows, formed by additions of terms that are not
// negative, so that no digit is lost when the scores span many orders of
// magnitude or the rows lie far from zero.  The scores are held at the scale
// exp(-M), M the largest linear predictor added: `top` is the weight of that
// member and `rest` the others' scaled weight, so that the log of the sum
// keeps the digits of a rest far below 1.  The rows are held relative to the
// row `a` of that member: `m` is the weighted mean less a, `C` the weighted
// co-moment (lower triangle) at the scale of the scores.  A member with a
// larger predictor rescales what is held (a product, never a difference).
// A member may leave by a subtraction only while what remains keeps at
// least half of the largest weight, rest and variances the set has held,
// so that the subtraction loses no digit; otherwise remove() says so and
// the set must be formed again.
struct RiskSet {
  int32_t k = 0;
  int level = 2;  // 0: the sum only; 1: and the mean; 2: and the co-moment
  bool empty = true;
  double M = 0, top = 0, rest = 0, peak = 0, peak_rest = 0;
  std::vector<double> a, m, C, d, peak_c;
  void init(int32_t kk, int lev) {
    k = kk;
    level = lev;
    const size_t n1 = lev >= 1 ? (size_t)k : 0;
    a.assign(n1, 0);
    m.assign(n1, 0);
    d.assign(n1, 0);
    C.assign(lev >= 2 ? (size_t)k * (size_t)k : 0, 0);
    peak_c.assign(lev >= 2 ? (size_t)k : 0, 0);
    empty = true;
  }
  void clear() {
    empty = true;
    M = top = rest = peak = peak_rest = 0;
  }
  void mark_peaks() {
    peak = std::max(peak, top + rest);
    peak_rest = std::max(peak_rest, rest);
    for (int32_t i = 0; i < (int32_t)peak_c.size(); ++i)
      peak_c[(size_t)i] = std::max(peak_c[(size_t)i], C[(size_t)i * (size_t)k + (size_t)i]);
  }
  // Adds frac (> 0) times the set B, held at the same level: its weight,
  // and its mean and co-moment with the spread between the two means, each
  // a sum of terms that are not negative (the weighted mean a sum of the
  // two shares).
  void merge(const RiskSet &B, double frac) {
    if (B.empty) return;
    if (empty) {
      *this = B;
      top *= frac;
      rest *= frac;
      for (double &v : C) v *= frac;
      peak = peak_rest = 0;
      std::fill(peak_c.begin(), peak_c.end(), 0);
      mark_peaks();
      return;
    }
    const bool theirs = B.M > M;
    const double ref = theirs ? B.M : M;
    const double sa = std::exp(M - ref), sb = frac * std::exp(B.M - ref);
    const double WA = (top + rest) * sa, WB = (B.top + B.rest) * sb, now = WA + WB;
    if (theirs) {
      top = B.top * sb;
      rest = B.rest * sb + WA;
    } else {
      top *= sa;
      rest = rest * sa + WB;
    }
    M = ref;
    peak *= sa;
    peak_rest *= sa;
    for (double &v : peak_c) v *= sa;
    if (level >= 1) {
      const double fa = WA / now, fb = WB / now;
      for (int32_t i = 0; i < k; ++i) {
        const double an = theirs ? B.a[(size_t)i] : a[(size_t)i];
        const double ma = m[(size_t)i] + (a[(size_t)i] - an);
        const double mb = B.m[(size_t)i] + (B.a[(size_t)i] - an);
        d[(size_t)i] = mb - ma;
        m[(size_t)i] = ma * fa + mb * fb;
        a[(size_t)i] = an;
      }
    }
    if (level >= 2) {
      const double c = WA * (WB / now);
      for (int32_t i = 0; i < k; ++i) {
        double *row = &C[(size_t)i * (size_t)k];
        const double *brow = &B.C[(size_t)i * (size_t)k];
        const double ci = c * d[(size_t)i];
        for (int32_t j = 0; j <= i; ++j) row[j] = row[j] * sa + brow[j] * sb + ci * d[(size_t)j];
      }
    }
    mark_peaks();
  }
  // Takes a member out by a subtraction; false when that would cancel
  // (what is held is then unusable).
  bool remove(double w, double xb, const double *x) {
    if (empty) return false;
    const double q = w * std::exp(xb - M);
    const bool ref = xb >= M && top == w;
    const double held = top + rest, nt = ref ? 0 : top, nr = ref ? rest : rest - q;
    const double now = nt + nr;
    if (!(now >= 0.5 * peak) || !(nr >= 0.5 * peak_rest)) return false;
    top = nt;
    rest = nr;
    if (level < 1) return true;
    const double f = q / now;
    for (int32_t i = 0; i < k; ++i) {
      d[(size_t)i] = dev(x, i);
      m[(size_t)i] -= d[(size_t)i] * f;
    }
    if (level < 2) return true;
    spread(1, -(q * (held / now)));
    for (int32_t i = 0; i < k; ++i)
      if (!(C[(size_t)i * (size_t)k + (size_t)i] >= 0.5 * peak_c[(size_t)i])) return false;
    return true;
  }
  // The co-moment scaled by s, plus c times the spread d times its own
  // transpose (the lower triangle).
  void spread(double s, double c) {
    for (int32_t i = 0; i < k; ++i) {
      double *row = &C[(size_t)i * (size_t)k];
      const double ci = c * d[(size_t)i];
      for (int32_t j = 0; j <= i; ++j) row[j] = row[j] * s + ci * d[(size_t)j];
    }
  }
  // The sum of the scores is exp(M) times weight().
  double weight() const { return top + rest; }
  double ln_weight() const {
    return top > 0 ? std::log(top) + std::log1p(rest / top) : std::log(top + rest);
  }
  // The scaled weight at the reference ref >= M.
  double weight_at(double ref) const { return empty ? 0 : weight() * std::exp(M - ref); }
  // Element i of a row less the set's weighted mean.
  double dev(const double *x, int32_t i) const {
    return (x[i] - a[(size_t)i]) - m[(size_t)i];
  }
  double cov(int32_t i, int32_t j) const {  // j <= i
    return C[(size_t)i * (size_t)k + (size_t)j] / weight();
  }
  void add(double w, double xb, const double *x) {
    if (empty) {
      empty = false;
      M = xb;
      top = w;
      rest = 0;
      if (level >= 1) {
        std::copy(x, x + k, a.begin());
        std::fill(m.begin(), m.end(), 0);
      }
      if (level >= 2) std::fill(C.begin(), C.end(), 0);
      if (level >= 2) std::fill(peak_c.begin(), peak_c.end(), 0);
      mark_peaks();
      return;
    }
    if (xb > M) {
      // The new member is the reference: what is held shrinks by s, and the
      // mean, now relative to the new row, moves to it by the share of the
      // weight held (a product, where adding the difference would cancel).
      const double s = std::exp(M - xb);
      const double held = (top + rest) * s, now = held + w, keep = held / now;
      rest = held;
      top = w;
      M = xb;
      peak *= s;
      peak_rest *= s;
      for (double &v : peak_c) v *= s;
      if (level >= 1)
        for (int32_t i = 0; i < k; ++i) {
          const double rel = m[(size_t)i] + (a[(size_t)i] - x[i]);
          d[(size_t)i] = -rel;
          m[(size_t)i] = rel * keep;
          a[(size_t)i] = x[i];
        }
      if (level >= 2) spread(s, w * keep);
      mark_peaks();
      return;
    }
    const double q = w * std::exp(xb - M), held = top + rest, now = held + q, f = q / now;
    rest += q;
    if (level >= 1)
      for (int32_t i = 0; i < k; ++i) {
        d[(size_t)i] = dev(x, i);
        m[(size_t)i] += d[(size_t)i] * f;
      }
    if (level >= 2) spread(1, held * f);
    mark_peaks();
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

// The members at risk (sample indices, doubly linked).
struct Members {
  std::vector<int32_t> next, prev;
  int32_t head = -1;
  void init(int32_t n) {
    next.assign((size_t)n, -1);
    prev.assign((size_t)n, -1);
    head = -1;
  }
  void add(int32_t i) {
    prev[(size_t)i] = -1;
    next[(size_t)i] = head;
    if (head >= 0) prev[(size_t)head] = i;
    head = i;
  }
  void remove(int32_t i) {
    const int32_t a = next[(size_t)i], b = prev[(size_t)i];
    if (b >= 0) next[(size_t)b] = a;
    else head = a;
    if (a >= 0) prev[(size_t)a] = b;
  }
};

// One failure group as the sweep hands it over: its first event position,
// the rows, linear predictors and weights of its d failures at its tau.
struct Group {
  int32_t d = 0, first = 0;
  bool joined = false;  // on_group has added the failures to the set
  double t = 0, tau = 0;
  std::vector<int32_t> idx;
  std::vector<double> x, xb, w;
  const double *row(int32_t m, int32_t kk) const { return &x[(size_t)m * (size_t)kk]; }
  double max_xb() const { return *std::max_element(xb.begin(), xb.end()); }
  double weight() const {
    double W = 0;
    for (double v : w) W += v;
    return W;
  }
};

// The reference of a failure group's risk set: the largest linear
// predictor among the others at risk and the failures.
double group_ref(const RiskSet &P, const Group &gp) {
  const double top = gp.max_xb();
  return P.empty || top > P.M ? top : P.M;
}

// Sweeps each stratum's events from the latest back.  An exit joins those
// at risk; a failure group goes to on_group with `P`, the others at risk at
// its time (the exits after it less the entries after it), and then joins
// them (unless on_group has added them itself), so that each risk set grows
// by additions.  An entry takes its
// member out (delayed entry) by a subtraction only where that loses no
// digit (RiskSet::remove); elsewhere, and with tvc() at every failure time,
// P is formed again from the members at risk.  `mem` holds the members of
// P as on_group sees them.  0, 1 on Break, or on_group's code.
template <class OnGroup>
int cox_sweep(const CoxSpec *s, const double *b, RiskSet &P, Members &mem, OnGroup on_group) {
  const int32_t k = s->k, kk = std::max(k, 1), n2 = 2 * s->n;
  std::vector<double> x((size_t)kk);
  Group grp;
  const bool tvc = !s->tvc.empty();
  // The first failure of each stratum: an entry before it leaves a set
  // that no failure group reads.
  std::vector<int32_t> first_fail;
  for (int32_t p = 0; p < n2; ++p) {
    const int32_t e = s->ev[(size_t)p], i = ev_index(e);
    const size_t st = (size_t)s->stratum[(size_t)i];
    if (st >= first_fail.size()) first_fail.resize(st + 1, n2);
    if (ev_exit(e) && s->code[(size_t)i] == COX_FAIL && first_fail[st] == n2)
      first_fail[st] = p;
  }
  bool stale = false;  // P no longer holds the members at risk
  for (int32_t p = n2 - 1; p >= 0; --p) {
    if (poll_step()) return 1;
    const int32_t e = s->ev[(size_t)p];
    const int32_t i = ev_index(e);
    if (p == n2 - 1 ||
        s->stratum[(size_t)i] != s->stratum[(size_t)ev_index(s->ev[(size_t)p + 1])]) {
      P.clear();
      mem.head = -1;
      stale = false;
    }
    const uint8_t c = ev_code(s, e);
    if (c == COX_ENTRY) {
      mem.remove(i);
      if (p < first_fail[(size_t)s->stratum[(size_t)i]]) continue;
      if (!tvc && !stale &&
          !P.remove(s->wt[(size_t)i], design_row(s, b, i, 0, x.data()), x.data()))
        stale = true;
      continue;
    }
    if (c == COX_CENSOR) {
      mem.add(i);
      if (!tvc && !stale) P.add(s->wt[(size_t)i], design_row(s, b, i, 0, x.data()), x.data());
      continue;
    }
    const double t = s->t1[(size_t)i], tau = s->tau[(size_t)i];
    int32_t first = p;
    while (first > 0) {
      const int32_t en = s->ev[(size_t)first - 1], in = ev_index(en);
      if (!ev_exit(en) || s->code[(size_t)in] != COX_FAIL || s->t1[(size_t)in] != t ||
          s->stratum[(size_t)in] != s->stratum[(size_t)i])
        break;
      --first;
    }
    if (tvc || stale) {
      P.clear();
      for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j])
        P.add(s->wt[(size_t)j], design_row(s, b, j, tau, x.data()), x.data());
      stale = tvc;
    }
    grp.d = p - first + 1;
    grp.first = first;
    grp.t = t;
    grp.tau = tau;
    grp.idx.resize((size_t)grp.d);
    grp.x.resize((size_t)grp.d * (size_t)kk);
    grp.xb.resize((size_t)grp.d);
    grp.w.resize((size_t)grp.d);
    for (int32_t m = 0; m < grp.d; ++m) {
      const int32_t im = ev_index(s->ev[(size_t)(first + m)]);
      grp.idx[(size_t)m] = im;
      grp.xb[(size_t)m] = design_row(s, b, im, tau, &grp.x[(size_t)m * (size_t)kk]);
      grp.w[(size_t)m] = s->wt[(size_t)im];
    }
    grp.joined = false;
    if (int rc = on_group(grp, P)) return rc;
    for (int32_t m = 0; m < grp.d; ++m) {
      mem.add(grp.idx[(size_t)m]);
      if (!stale && !grp.joined) P.add(grp.w[(size_t)m], grp.xb[(size_t)m], grp.row(m, kk));
    }
    p = first;
  }
  return 0;
}

// Calls fn(j, q) for every member j at risk at a failure group (the others
// at risk, then the failures) with q its score w exp(xb) at the scale
// exp(-ref).
template <class Fn>
void each_at_risk(const CoxSpec *s, const double *b, const Members &mem, const Group &gp,
                  double ref, std::vector<double> &x, Fn fn) {
  for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j])
    fn(j, s->wt[(size_t)j] * std::exp(design_row(s, b, j, gp.tau, x.data()) - ref), x.data());
  const int32_t kk = std::max(s->k, 1);
  for (int32_t m = 0; m < gp.d; ++m)
    fn(gp.idx[(size_t)m], gp.w[(size_t)m] * std::exp(gp.xb[(size_t)m] - ref), gp.row(m, kk));
}

}  // namespace

// ---- the evaluator --------------------------------------------------------------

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
  RiskSet P, P0, D, T;
  P.init(k, deriv ? 2 : 0);
  P0.init(k, deriv ? 2 : 0);
  D.init(k, deriv ? 2 : 0);
  T.init(k, deriv ? 2 : 0);
  Members mem;
  mem.init(s->n);
  double ll = 0;
  // Scratch of the exact methods.
  std::vector<double> mr, mx, B, Bf, Bh, Bfh, q1, gx, xa((size_t)kk), X((size_t)kk);
  // The risk set T with weight v: ll -= v ln(its sum) less the failures'
  // part, which the caller adds as w (xb - T.M); H += v times its
  // covariance.
  auto hess_add = [&](const RiskSet &S, double v) {
    for (int32_t i = 0; i < k; ++i) {
      double *hrow = H + (size_t)i * ms;
      for (int32_t j = 0; j <= i; ++j) hrow[j] += v * S.cov(i, j);
    }
  };
  // Adds the failures to S at fraction frac of their weights.
  auto join = [&](RiskSet &S, const Group &gp, double frac) {
    for (int32_t m = 0; m < gp.d; ++m)
      S.add(frac * gp.w[(size_t)m], gp.xb[(size_t)m], gp.row(m, kk));
  };
  // The failures' ll and gradient terms against the risk set S, for weight
  // share of their rows.
  auto failure_terms = [&](const RiskSet &S, const Group &gp, double share) {
    for (int32_t m = 0; m < gp.d; ++m) {
      const double w = share * gp.w[(size_t)m];
      ll += w * (gp.xb[(size_t)m] - S.M);
      if (deriv)
        for (int32_t i = 0; i < k; ++i) g[i] -= w * S.dev(gp.row(m, kk), i);
    }
  };
  auto on_group = [&](Group &gp, RiskSet &) -> int {
    const int32_t d = gp.d;
    const double W = gp.weight();
    if (d >= 2) s->ties_seen = true;
    const int ties = s->ties;
    const bool breslow = ties == COX_BRESLOW || (d == 1 && (ties == COX_EFRON || ties == COX_EXACTP)) ||
                         (d == 1 && ties == COX_EXACTM && gp.w[0] == 1);
    if (breslow) {
      join(P, gp, 1);
      gp.joined = true;
      failure_terms(P, gp, 1);
      ll -= W * P.ln_weight();
      if (deriv) hess_add(P, W);
      return 0;
    }
    if (ties == COX_EFRON) {
      // Step m leaves m/d of each failure's weight out of the risk set:
      // the others at risk and (1 - m/d) times the failures' own set.
      const double v = W / d;
      P0 = P;
      D.clear();
      join(D, gp, 1);
      P.merge(D, 1);
      gp.joined = true;
      for (int32_t m = 0; m < d; ++m) {
        if (poll_step()) return 1;
        const RiskSet *S = &P;
        if (m > 0) {
          T = P0;
          T.merge(D, 1 - (double)m / d);
          S = &T;
        }
        failure_terms(*S, gp, 1.0 / d);
        ll -= v * S->ln_weight();
        if (deriv) hess_add(*S, v);
      }
      return 0;
    }
    const double ref = group_ref(P, gp);
    if (ties == COX_EXACTP) {
      // The members at risk, the failures last, their scores at the scale
      // exp(-ref) and their rows less the row of a failure.
      mr.clear();
      for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j]) mr.push_back(0);
      const int32_t nm = (int32_t)mr.size() + d;
      if (d >= nm) return 0;
      mr.resize((size_t)nm);
      mx.assign((size_t)nm * (size_t)kk, 0);
      std::copy(gp.row(0, kk), gp.row(0, kk) + k, xa.begin());
      std::vector<double> row((size_t)kk);
      int32_t c = 0;
      auto put = [&](double xb, const double *x) {
        mr[(size_t)c] = std::exp(xb - ref);
        for (int32_t i = 0; i < k; ++i) mx[(size_t)i * (size_t)nm + (size_t)c] = x[i] - xa[(size_t)i];
        ++c;
      };
      for (int32_t j = mem.head; j >= 0; j = mem.next[(size_t)j])
        put(design_row(s, b, j, 0, row.data()), row.data());
      std::fill(X.begin(), X.end(), 0);
      for (int32_t m = 0; m < d; ++m) {
        put(gp.xb[(size_t)m], gp.row(m, kk));
        ll += gp.xb[(size_t)m] - ref;
        for (int32_t i = 0; i < k; ++i) X[(size_t)i] += gp.row(m, kk)[i] - xa[(size_t)i];
      }
      B.assign((size_t)d + 1, 0);
      Bf = Bh = Bfh = B;
      const double Q = cox_esf(nm, d, mr.data(), B.data());
      ll -= math_ln(Q);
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
    const double S = P.weight_at(ref);
    if (!(S > 0)) return 0;
    mr.assign((size_t)d, 0);
    for (int32_t m = 0; m < d; ++m) mr[(size_t)m] = std::exp(gp.xb[(size_t)m] - ref);
    const double Q = cox_exactm_q(d, mr.data(), gp.w.data(), S);
    if (!(Q > 0)) return 0;
    ll += std::log(Q);
    if (!deriv) return poll_step();
    // The failures' rows less the risk set's reference row; its mean and
    // covariance on the same footing.
    gx.assign((size_t)d * (size_t)kk, 0);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t m = 0; m < d; ++m)
        gx[(size_t)i * (size_t)d + (size_t)m] = gp.row(m, kk)[i] - P.a[(size_t)i];
    q1.assign((size_t)kk, 0);
    for (int32_t fi = 0; fi < k; ++fi) {
      q1[(size_t)fi] = cox_exactm_d1(d, mr.data(), gp.w.data(), &gx[(size_t)fi * (size_t)d],
                                     P.m[(size_t)fi], S) / Q;
      g[fi] -= q1[(size_t)fi];
    }
    for (int32_t fi = 0; fi < k; ++fi)
      for (int32_t h = 0; h <= fi; ++h) {
        const double Q2 = cox_exactm_d2(d, mr.data(), gp.w.data(), &gx[(size_t)fi * (size_t)d],
                                        &gx[(size_t)h * (size_t)d], P.m[(size_t)fi],
                                        P.m[(size_t)h], P.cov(fi, h), S);
        H[(size_t)fi * ms + (size_t)h] -= Q2 / Q - q1[(size_t)fi] * q1[(size_t)h];
      }
    return poll_step();
  };
  if (int rc = cox_sweep(s, b, P, mem, on_group)) return rc;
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

// ---- after the fit: baseline functions, residuals ------------------------------------

namespace {

// The Kalbfleisch-Prentice factor of the failures with scores r[j] and
// exp(xb_j) e[j], in a risk set of sum S of which surv is not failing (r and
// the sums at one scale): closed form for one failure, else the root of
// sum r_j / (1 - alpha^e_j) = S found by bisection.
double kp_alpha(const double *r, const double *e, int32_t d, double S, double surv, bool testb) {
  if (d == 1 && !testb) return math_pow(surv / S, 1 / e[0]);
  auto F = [&](double a) {
    double sum = 0;
    for (int32_t j = 0; j < d; ++j) sum += r[j] / (1 - math_pow(a, e[j]));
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
  if (alpha < 0.1 && std::fabs(Fa) > surv) return 0;
  return alpha;
}

void put_if(int32_t v, int32_t o, double x) {
  if (v) data_putnum(v, o, x);
}

double members_c(const CoxSpec *s, int32_t j, double t, int32_t m, int32_t d) {
  return s->code[(size_t)j] == COX_FAIL && s->t1[(size_t)j] == t ? (double)(d - m) / d : 1.0;
}

// The residual position j of a covariate: the remaining covariates, then
// the tvc() variables, fill the first places of a block of K.
int32_t resid_width(const CoxSpec *s) { return (int32_t)(s->cov.size() + s->tvc.size()); }

}  // namespace

int cox_baseline(CoxSpec *s, const double *b) {
  RiskSet P;
  P.init(s->k, 0);
  Members mem;
  mem.init(s->n);
  const bool want_kp = s->basesurv || s->basehc;
  // The factor of the survivor, the hazard contribution and the increment
  // of the cumulative hazard of each failure group, met latest first.
  struct Step {
    int32_t first, d;
    double factor, hc, dH;
  };
  std::vector<Step> steps;
  std::vector<double> r, e;
  if (int rc = cox_sweep(s, b, P, mem, [&](const Group &gp, const RiskSet &Pr) -> int {
        const int32_t d = gp.d;
        const double ref = group_ref(Pr, gp), Pw = Pr.weight_at(ref), back = math_exp(-ref);
        r.resize((size_t)d);
        e.resize((size_t)d);
        double D = 0;
        for (int32_t m = 0; m < d; ++m) {
          r[(size_t)m] = gp.w[(size_t)m] * std::exp(gp.xb[(size_t)m] - ref);
          e[(size_t)m] = math_exp(gp.xb[(size_t)m]);
          D += r[(size_t)m];
        }
        const double W = gp.weight();
        Step st{gp.first, d, 1, 0, 0};
        if (s->ties == COX_EFRON && d >= 2) {
          const double wbar = W / d;
          for (int32_t m = 0; m < d; ++m) {
            const double frac = (double)m / d;
            const double s0 = Pw + (1 - frac) * D;
            if (want_kp) {
              // Those at risk less this failure: the others' remaining
              // fraction, less the fraction of it already taken out.
              const double surv = Pw + (1 - frac) * (D - r[(size_t)m]) - frac * r[(size_t)m];
              const double alpha = kp_alpha(&r[(size_t)m], &e[(size_t)m], 1, s0, surv, s->testb);
              st.factor *= alpha;
              st.hc += 1 - alpha;
            }
            st.dH += wbar / s0 * back;
          }
        } else {
          if (want_kp) st.factor = kp_alpha(r.data(), e.data(), d, Pw + D, Pw, s->testb);
          st.hc = 1 - st.factor;
          st.dH = W / (Pw + D) * back;
        }
        steps.push_back(st);
        return 0;
      }))
    return rc;
  // The products and sums in time order; a censoring stores the survivor
  // and cumulative hazard of its stratum at its time.
  double S = 1, H = 0;
  int32_t cur = -1, p = 0;
  const int32_t n2 = 2 * s->n;
  auto flush_censored = [&](int32_t upto) {
    for (; p < upto; ++p) {
      const int32_t ev = s->ev[(size_t)p];
      const int32_t i = ev_index(ev);
      if (s->stratum[(size_t)i] != cur) {
        cur = s->stratum[(size_t)i];
        S = 1, H = 0;
      }
      if (ev_exit(ev) && s->code[(size_t)i] == COX_CENSOR) {
        put_if(s->basesurv, s->obs[(size_t)i], S);
        put_if(s->basechazard, s->obs[(size_t)i], H);
      }
    }
  };
  for (auto st = steps.rbegin(); st != steps.rend(); ++st) {
    flush_censored(st->first);
    const int32_t i0 = ev_index(s->ev[(size_t)st->first]);
    if (s->stratum[(size_t)i0] != cur) {
      cur = s->stratum[(size_t)i0];
      S = 1, H = 0;
    }
    S *= st->factor;
    H += st->dH;
    for (int32_t m = 0; m < st->d; ++m) {
      const int32_t o = s->obs[(size_t)ev_index(s->ev[(size_t)(st->first + m)])];
      put_if(s->basesurv, o, S);
      put_if(s->basehc, o, st->hc);
      put_if(s->basechazard, o, H);
    }
    p = st->first + st->d;
  }
  flush_censored(n2);
  return 0;
}

int cox_mgale(CoxSpec *s, const double *b) {
  RiskSet P;
  P.init(s->k, 0);
  Members mem;
  mem.init(s->n);
  std::vector<double> res((size_t)s->n, 0), x((size_t)std::max(s->k, 1));
  const bool efron = s->ties == COX_EFRON;
  if (int rc = cox_sweep(s, b, P, mem, [&](const Group &gp, const RiskSet &Pr) -> int {
        const int32_t d = gp.d;
        const double ref = group_ref(Pr, gp), Pw = Pr.weight_at(ref);
        double D = 0;
        for (int32_t m = 0; m < d; ++m) D += gp.w[(size_t)m] * std::exp(gp.xb[(size_t)m] - ref);
        const double W = gp.weight();
        if (!efron || d == 1) {
          for (int32_t m = 0; m < d; ++m) res[(size_t)gp.idx[(size_t)m]] += gp.w[(size_t)m];
          const double S0 = Pw + D;
          each_at_risk(s, b, mem, gp, ref, x,
                       [&](int32_t j, double q, const double *) { res[(size_t)j] -= q * W / S0; });
          return poll_step();
        }
        for (int32_t m = 0; m < d; ++m) {
          const double s0 = Pw + (1 - (double)m / d) * D;
          for (int32_t l = 0; l < d; ++l) {
            const double wl = gp.w[(size_t)l];
            res[(size_t)gp.idx[(size_t)l]] += wl / d;
            each_at_risk(s, b, mem, gp, ref, x, [&](int32_t j, double q, const double *) {
              res[(size_t)j] -= members_c(s, j, gp.t, m, d) * wl * q / s0 / d;
            });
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
  RiskSet P, D, T;
  P.init(k, 1);
  D.init(k, 1);
  T.init(k, 1);
  Members mem;
  mem.init(s->n);
  std::vector<double> esr((size_t)s->n * (size_t)std::max(kw, 1), 0);
  std::vector<double> sch = esr, x((size_t)kk);
  const bool efron = s->ties == COX_EFRON;
  const int32_t schv = s->sch ? s->sch : s->scaledsch;
  if (int rc = cox_sweep(s, b, P, mem, [&](const Group &gp, const RiskSet &Pr) -> int {
        const int32_t d = gp.d;
        const double W = gp.weight();
        const int steps = efron && d >= 2 ? d : 1;
        D.clear();
        for (int32_t l = 0; l < d; ++l) D.add(gp.w[(size_t)l], gp.xb[(size_t)l], gp.row(l, kk));
        for (int32_t m = 0; m < steps; ++m) {
          // The risk set with m/d of each failure's weight left out.
          T = Pr;
          T.merge(D, 1 - (double)m / d);
          const double share = steps == 1 ? 1.0 : 1.0 / d;
          for (int32_t l = 0; l < d; ++l) {
            const int32_t il = gp.idx[(size_t)l];
            for (int32_t j = 0; j < kw; ++j) {
              const double u = T.dev(gp.row(l, kk), j);
              sch[(size_t)il * kw + j] += u * share;
              esr[(size_t)il * kw + j] += u * gp.w[(size_t)l] * share;
            }
          }
          if (!s->esr) continue;
          const double s0 = T.weight();
          each_at_risk(s, b, mem, gp, T.M, x, [&](int32_t h, double q, const double *xh) {
            const double c = steps == 1 ? W : members_c(s, h, gp.t, m, d) * W / d;
            for (int32_t j = 0; j < kw; ++j) esr[(size_t)h * kw + j] -= q / s0 * c * T.dev(xh, j);
          });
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
