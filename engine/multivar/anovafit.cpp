// The anova fit: one pass over the observations accumulates the cross
// products of y, the constant and the design columns without forming the
// design matrix (each observation meets one column per term, found among
// the term's levels as they are discovered); then the levels are numbered
// and put in order, the sweep gives the generalised inverse, and the
// coefficients and model statistics are posted.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/keptvec.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/regress.h"
#include "engine/estim/regsummary.h"
#include "engine/expr/eval.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/anova.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int POSTED = EST_POSTED_OBJTYPE;

struct Work {
  double *A = nullptr;
  ~Work() {
    if (A) mat_work_free(A);
  }
  double &at(int32_t i, int32_t j) { return A[(int64_t)i * matsize + j]; }
};

// The weight of observation i, or 1 without weights.
double obs_weight(int32_t i) {
  return weight_spec.given ? eval_expr_double(&weight_spec.exp, i) : 1.0;
}

// Usable: in range (the caller's loop), y and every design variable not
// missing, if true, a positive weight.
bool obs_usable(const AnovaDesign *d, int32_t i, double *w) {
  if (is_missing(data_getnum(d->h.depvar, i))) return false;
  if (!cmd_touse(i)) return false;
  for (int j = 0; j < d->h.nvars; ++j)
    if (is_missing(data_getnum(d->varnum[j], i))) return false;
  *w = obs_weight(i);
  return !weight_spec.given || (*w > 0 && !is_missing(*w));
}

bool frequency_weights(const AnovaDesign *d) { return weight_spec.given && !d->h.unitweight; }

// Adds a level entry with the key at the end of the term at offs[t]; its
// column is the next free one.  146 when the list or matsize is full.
int level_add(AnovaDesign *d, Work &w, std::vector<int32_t> &offs, size_t t, const float *key,
              int32_t *list_used) {
  unsigned char *rec = d->terms.data + offs[t];
  const int n = term_n(rec), sz = term_level_size(n);
  const int col = d->h.ncols + 2;
  if (col >= matsize || *list_used + sz > d->terms.capacity) return err_report(146);
  const int32_t ins = offs[t] + get_i32(rec);
  memmove(d->terms.data + ins + sz, d->terms.data + ins, (size_t)(*list_used - ins));
  *list_used += sz;
  put_i32(rec, get_i32(rec) + sz);
  const int L = term_L(rec);
  put_i16(rec + AT_L, (int16_t)(L + 1));
  unsigned char *lv = d->terms.data + ins;
  put_i16(lv, (int16_t)col);
  for (int i = 0; i < n; ++i) {
    put_i16(lv + 2 + 6 * i, 0);
    put_f32(lv + 4 + 6 * i, key[i]);
  }
  for (size_t u = t + 1; u < offs.size(); ++u) offs[u] += sz;
  ++d->h.ncols;
  for (int j = 0; j <= col; ++j) w.at(col, j) = w.at(j, col) = 0;
  return 0;
}

}  // namespace

void anova_number_levels(RecordList *terms, const uint8_t *kind, int nvars) {
  static std::vector<int32_t> offs_keep;
  static std::vector<float> vals_keep;
  Kept<int32_t> offsk(offs_keep, 0, 0);
  std::vector<int32_t> &offs = offsk.v;
  for (int32_t at = reclist_next(terms, -1); at >= 0; at = reclist_next(terms, at)) offs.push_back(at);
  for (int j = 0; j < nvars; ++j) {
    if (kind[j] != AV_CATEGORICAL) continue;
    Kept<float> valsk(vals_keep, 0, 0.0f);
    std::vector<float> &vals = valsk.v;
    for (int32_t o : offs) {
      const unsigned char *t = terms->data + o;
      for (int i = 0; i < term_n(t); ++i)
        if (term_var(t, i) == j)
          for (int l = 0; l < term_L(t); ++l) vals.push_back(level_val(term_level(t, l), i));
    }
    std::sort(vals.begin(), vals.end());
    vals.erase(std::unique(vals.begin(), vals.end()), vals.end());
    bool coded = true;
    for (float v : vals)
      if (!(v >= 1 && v <= 99 && v == std::floor(v))) coded = false;
    for (int32_t o : offs) {
      unsigned char *t = terms->data + o;
      for (int i = 0; i < term_n(t); ++i) {
        if (term_var(t, i) != j) continue;
        for (int l = 0; l < term_L(t); ++l) {
          unsigned char *lv = term_level(t, l);
          const float v = level_val(lv, i);
          const int num = coded ? (int)v
                                : (int)(std::lower_bound(vals.begin(), vals.end(), v) - vals.begin()) + 1;
          put_i16(lv + 2 + 6 * i, (int16_t)num);
        }
      }
    }
  }
  for (int32_t o : offs) {
    unsigned char *t = terms->data + o;
    const int n = term_n(t), L = term_L(t), sz = term_level_size(n);
    auto less = [&](const unsigned char *a, const unsigned char *b) {
      for (int i = 0; i < n; ++i)
        if (level_num(a, i) != level_num(b, i)) return level_num(a, i) < level_num(b, i);
      return false;
    };
    for (int a = 0; a < L; ++a)
      for (int b = a + 1; b < L; ++b) {
        unsigned char *la = term_level(t, a), *lb = term_level(t, b);
        if (!less(lb, la)) continue;
        if (sz == 8) {  // a one-variable term's level: two words
          uint64_t x, y;
          memcpy(&x, la, 8);
          memcpy(&y, lb, 8);
          memcpy(la, &y, 8);
          memcpy(lb, &x, 8);
          continue;
        }
        unsigned char tmp[2 + 6 * ANOVA_TERM_MAXVARS];  // a term has at most that many variables
        memcpy(tmp, la, (size_t)sz);
        memcpy(la, lb, (size_t)sz);
        memcpy(lb, tmp, (size_t)sz);
      }
  }
}

void anova_renumber_columns(RecordList *terms, int nterms, double *work, int first, int last,
                            bool halves) {
  const int n = last + 1;
  static std::vector<int> to_keep;
  static std::vector<double> old_keep;
  Kept<int> tok(to_keep, kept_contents, (size_t)n);
  Kept<double> oldk(old_keep, kept_contents, (size_t)n * n);
  int *const to = tok.v.data();
  double *const old = oldk.v.data();
  for (int i = 0; i < n; ++i) to[i] = i;
  int next = first;
  for (int key = 0; key < nterms; ++key) {
    const int32_t at = reclist_find(terms, key);
    if (at < 0) continue;
    unsigned char *t = terms->data + at;
    for (int l = 0; l < term_L(t); ++l) {
      unsigned char *lv = term_level(t, l);
      to[level_col(lv)] = next;
      put_i16(lv, (int16_t)next++);
    }
  }
  const int64_t ms = matsize;
  // With every column from first on given a new one once (a level each),
  // each pair of halves is added as it moves; else they are added in place
  // first.  The fit that asks for halves gives each level its own column, so
  // it always takes the first way; the second keeps the old order of work
  // for a term list that leaves a column without a level.
  const bool as_moved = halves && next == n;
  if (halves && !as_moved)
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        work[i * ms + j] = work[j * ms + i] = work[i * ms + j] + work[j * ms + i];
  for (int i = 0; i < n; ++i) memcpy(old + (size_t)i * n, &work[i * ms], sizeof(double) * (size_t)n);
  if (!as_moved) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) work[to[i] * ms + to[j]] = old[(size_t)i * n + j];
    return;
  }
  for (int i = 0; i < n; ++i) {
    const double *const oi = old + (size_t)i * n;
    double *const di = work + to[i] * ms;
    di[to[i]] = oi[i];
    for (int j = i + 1; j < n; ++j) di[to[j]] = work[to[j] * ms + to[i]] = oi[j] + old[(size_t)j * n + i];
  }
}

void AnovaLevelIndex::place(size_t l) {
  const size_t mask = slots.size() - 1;
  size_t at = (size_t)(hash(&keys[l * (size_t)n]) >> shift);
  while (slots[at]) at = (at + 1) & mask;
  slots[at] = (int32_t)l + 1;
}

void AnovaLevelIndex::reset() {
  n = 0;
  keys.clear();
  cols.clear();
  slots.clear();
  shift = 64;
}

void AnovaLevelIndex::add(const float *key, int col) {
  const size_t l = cols.size();
  // Room for the levels a small group meets, so that a fit under by does
  // not grow the lists level by level.
  if (l == 0) {
    keys.reserve((size_t)n * 16);
    cols.reserve(16);
  }
  for (int v = 0; v < n; ++v) keys.push_back(key[v]);
  cols.push_back(col);
  if ((cols.size() + 1) * 2 > slots.size()) {
    const size_t cap = slots.empty() ? 16 : slots.size() * 2;
    slots.assign(cap, 0);
    shift = 64 - std::countr_zero(cap);
    for (size_t m = 0; m < l; ++m) place(m);
  }
  place(l);
}

int anova_aweight_mean(int32_t first, int32_t last,
                       const std::function<bool(int32_t, double *)> &usable, double *wbar) {
  CompensatedSum sw;
  int64_t n = 0;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    double wi;
    if (!usable(i, &wi)) continue;
    sw.add(wi);
    ++n;
  }
  out_class = OUT_TEXT;
  char buf[64];
  snprintf(buf, sizeof buf, "(sum of wgt is %12.4e)", sw.value());
  out_text(buf);
  out_newline();
  if (sw.value() == 0 || n == 0) return 2000;
  *wbar = sw.value() / (double)n;
  return 0;
}

int anova_sweep_in_order(double *work, int first, int last) {
  // Columns are swept in their order, so that a column that depends on
  // earlier ones is the one dropped.
  const double tol_save = tol_1;
  const int32_t order_save = tol_r;
  tol_1 = 1e-8;
  tol_r = 0;
  // A continuous term far from the range of 1 is swept at the scale of its
  // diagonal; with the pivots in their order that changes no digit else.
  const int rc = mat_invsym_far(work, first, last, -1);
  tol_1 = tol_save;
  tol_r = order_save;
  return rc;
}

double anova_snap_integer(double x) {
  const double a = std::fabs(x);
  if (a == 0 || a >= 32000) return x;
  const double r = std::nearbyint(x);
  const double dist = r == 0 ? a : std::fabs(x - r) / std::fabs(r);
  return dist < 1e-7 ? r : x;
}

namespace {

// What a fit has just posted, handed to the coefficients that follow it so
// that they need not look the objects up and read them back: the summary
// object, and VCE and xTy as they were stored.
struct JustPosted {
  bool ready = false;
  void *summary = nullptr;
  int k = 0;
  std::vector<double> V, ty, L;
};

JustPosted &just_posted() {
  static JustPosted p;
  return p;
}

int sweep_and_store(AnovaDesign *d, Work &w, double count, double sumy, double yy) {
  const int q = d->h.ncols + 1, r = d->h.constant ? 1 : 2, k = q - r + 1;
  eret_clear();
  StripeElement *vn = stripe_create("vn", EST_STRIPE_OBJTYPE, d->h.nvars);
  if (!vn && d->h.nvars > 0) return est_clear(false);
  for (int j = 0; j < d->h.nvars; ++j) stripe_elem_set_name(&vn[j], var_table.names[d->varnum[j] - 1]);
  if (!anova_design_store(d, k)) return est_clear(false);
  RegressSummary s{};
  void *rp = obj_create_copy("regress", POSTED, k, 2, &s, sizeof s);
  if (!rp) return est_clear(false);
  mat_cur_type = POSTED;
  if (!mat_store_rowvec("mns", &w.at(1, r), 0, k - 1) || !mat_store_rowvec("xTy", &w.at(0, r), 0, k - 1))
    return est_clear(false);
  JustPosted &posted = just_posted();
  posted.ty.assign(&w.at(0, r), &w.at(0, r) + k);
  // "L" is stored once, as G X'X after the sweep: X'X itself is kept here,
  // and nothing reads the posted results in between.
  static std::vector<double> xx_keep;
  Kept<double> xxk(xx_keep, kept_contents, (size_t)k * k);
  std::vector<double> &xx = xxk.v;
  double probe = 0;  // 0 while every element is finite, NaN once one is not
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      const double x = w.at(r + i, r + j);
      xx[(size_t)i * k + j] = x;
      probe += x * 0.0;
    }
  const bool finite = probe == 0;
  if (int rc = anova_sweep_in_order(w.A, r, q)) return (void)est_clear(false), rc;
  mat_cur_type = POSTED;
  if (!mat_store_sym("VCE", w.A, r, q)) return est_clear(false);
  // VCE as it reads back: its lower triangle, mirrored.
  posted.V.resize((size_t)k * k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j <= i; ++j) posted.V[(size_t)i * k + j] = posted.V[(size_t)j * k + i] = w.at(r + i, r + j);
  // Each element of L summed over h in order in long double.  A row of G
  // all zeros (a dropped column's) times a finite X'X sums zeros from +0:
  // its row of L is +0.
  posted.L.resize((size_t)k * k);
  double *const lv = posted.L.data();
  bool negzero = false;  // whether some element of L is -0
  for (int i = 0; i < k; ++i) {
    const double *const gi = &w.at(r + i, r), *const gend = gi + k;
    double *const lrow = lv + (size_t)i * k;
    bool zeros = finite;
    for (const double *g = gi; zeros && g != gend; ++g) zeros = *g == 0;
    if (zeros) {
      std::fill(lrow, lrow + k, 0.0);
      continue;
    }
    for (int j = 0; j < k; ++j) {
      long double t = 0;
      const double *x = xx.data() + j;
      for (const double *g = gi; g != gend; ++g, x += k) t += (long double)*g * *x;
      const double v = anova_snap_integer((double)t);
      lrow[j] = v;
      negzero |= v == 0 && std::signbit(v);
    }
  }
  mat_cur_type = POSTED;
  void *lp = mat_store("L", MAT_SPARSE, lv, k, 0, k - 1, 0, k - 1);
  if (!lp) return est_clear(false);
  // lv is handed on as L reads back: a dense store keeps every element as
  // it is, a sparse one keeps no zero (a -0 reads as 0).
  if (negzero && obj_head(lp)->attr1 == MAT_SPARSE)
    for (double *e = lv, *const end = lv + (size_t)k * k; e != end; ++e)
      if (*e == 0) *e = 0.0;
  s.sum_y = sumy;
  s.yy = yy;
  s.N = count;
  s.stepwise = -1;
  memcpy(s.depvar, d->h.depname, sizeof s.depvar - 1);
  s.depvar[sizeof s.depvar - 1] = 0;
  s.has_constant = d->h.constant;
  s.weighted = weight_spec.given && d->h.unitweight;
  s.k_nz = k;
  // The block made above: nothing in between deletes an object of this type.
  memcpy(rp, &s, sizeof s);
  posted.summary = rp;
  posted.k = k;
  posted.ready = true;
  return 0;
}

void factor_table_row(const char *name, const std::vector<std::pair<int, float>> &levels,
                      bool *first) {
  if (*first) {
    out_class = OUT_TEXT;
    out_newline();
    out_text("  Factor        Value          Value          Value          Value");
    out_newline();
    out_qtag("  {hline 72}");
    out_newline();
    *first = false;
  }
  out_class = OUT_TEXT;
  char buf[64];
  snprintf(buf, sizeof buf, "  %-13s", abbrev_name(name, 11));
  out_text(buf);
  out_class = OUT_RESULT;
  int on_line = 0;
  for (const auto &lv : levels) {
    if (on_line == 4) {
      out_newline();
      out_spaces(15);
      on_line = 0;
    }
    char v[512];
    numfmt_number_to(v, "%9.0g", (double)lv.second);
    const char *p = v;
    while (*p == ' ') ++p;
    char pair[600];
    snprintf(pair, sizeof pair, "%2d %-12s", lv.first, p);
    out_text(pair);
    ++on_line;
  }
  out_newline();
}

}  // namespace

void anova_factor_table_of(const RecordList *terms, const uint8_t *kind, int nvars,
                           const std::function<const char *(int, char *)> &name, bool rule) {
  if (out_threshold >= 3) return;
  bool first = true;
  for (int j = 0; j < nvars; ++j) {
    if (kind[j] != AV_CATEGORICAL) continue;
    std::vector<std::pair<int, float>> levels;
    for (int32_t at = reclist_next(terms, -1); at >= 0; at = reclist_next(terms, at)) {
      const unsigned char *t = terms->data + at;
      for (int i = 0; i < term_n(t); ++i)
        if (term_var(t, i) == j)
          for (int l = 0; l < term_L(t); ++l) {
            const unsigned char *lv = term_level(t, l);
            levels.push_back({level_num(lv, i), level_val(lv, i)});
          }
    }
    std::sort(levels.begin(), levels.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    levels.erase(std::unique(levels.begin(), levels.end(),
                             [](const auto &a, const auto &b) { return a.first == b.first; }),
                 levels.end());
    char buf[48];
    factor_table_row(name(j, buf), levels, &first);
  }
  if (rule && !first) {
    out_class = OUT_TEXT;
    out_qtag("  {hline 72}");
    out_newline();
  }
}

void anova_factor_table(const AnovaDesign *d, bool from_store) {
  anova_factor_table_of(&d->terms, d->kind, d->h.nvars, [d, from_store](int j, char *buf) {
    return from_store ? anova_var_name(d, j, buf) : var_table.names[d->varnum[j] - 1];
  }, false);
}

int anova_fit(AnovaDesign *d, const AnovaOptions *o) {
  if (d->h.nvars >= matsize - 1 || d->h.nterms >= matsize - 1) return err_report(146);
  just_posted().ready = false;
  Work w;
  w.A = mat_work_alloc();
  if (!w.A) return err_report(909);
  const int32_t first = obs_range.first < 1 ? 1 : obs_range.first;
  const int32_t last = obs_range.last > dataset.N || obs_range.last < 1 ? dataset.N : obs_range.last;
  const bool fw = frequency_weights(d);
  const bool aw = weight_spec.given && d->h.unitweight;
  double wbar = 1;
  if (aw)
    if (int rc = anova_aweight_mean(first, last, [d](int32_t i, double *wi) { return obs_usable(d, i, wi); },
                                    &wbar))
      return rc == 1 ? est_clear(false) : rc;
  d->h.centre = 0;
  // The centring pass remembers which observations are usable, so that the
  // accumulation pass need not test them again (only the weights are read).
  static std::vector<uint8_t> usable_keep;
  Kept<uint8_t> usablek(usable_keep, 0, 0);
  std::vector<uint8_t> &usable = usablek.v;
  if (d->h.constant && d->h.dev) {
    CompensatedSum sy, sn;
    usable.assign((size_t)(last >= first ? last - first + 1 : 0), 0);
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return est_clear(false);
      double wi;
      if (!obs_usable(d, i, &wi)) continue;
      usable[(size_t)(i - first)] = 1;
      const double a = aw ? wi / wbar : wi;
      sy.add(a * data_getnum(d->h.depvar, i));
      sn.add(fw ? wi : aw ? a : 1.0);
    }
    if (sn.value() == 0) return 2000;
    d->h.centre = sy.value() / sn.value();
  } else {
    d->h.dev = 0;
  }
  w.at(0, 0) = w.at(0, 1) = w.at(1, 0) = w.at(1, 1) = 0;
  static std::vector<int32_t> offs_keep;
  Kept<int32_t> offsk(offs_keep, 0, 0);
  std::vector<int32_t> &offs = offsk.v;
  for (int32_t at = reclist_next(&d->terms, -1); at >= 0; at = reclist_next(&d->terms, at))
    offs.push_back(at);
  const size_t nt = offs.size();
  int32_t list_used = reclist_size(&d->terms);
  static std::vector<int> col_keep;
  static std::vector<double> x_keep, vals_keep;
  Kept<int> colk(col_keep, nt, 0);
  Kept<double> xk(x_keep, nt, 0.0), valsk(vals_keep, (size_t)d->h.nvars, 0.0);
  std::vector<int> &col = colk.v;
  std::vector<double> &x = xk.v, &vals = valsk.v;
  // The terms as the pass reads them: their variables and the index of
  // their level keys.
  struct TermRun : AnovaLevelIndex {
    int var[ANOVA_TERM_MAXVARS] = {};
    bool cont[ANOVA_TERM_MAXVARS] = {};
  };
  // Kept from fit to fit with their indexes' storage, each emptied here:
  // no index holds more levels than matsize has columns.
  static std::vector<TermRun> run_keep;
  std::vector<TermRun> &run = run_keep;
  if (run.size() < nt) run.resize(nt);
  for (size_t t = 0; t < nt; ++t) {
    const unsigned char *rec = d->terms.data + offs[t];
    run[t].reset();
    run[t].n = term_n(rec);
    for (int v = 0; v < run[t].n; ++v) {
      run[t].var[v] = term_var(rec, v);
      run[t].cont[v] = d->kind[run[t].var[v]] == AV_CONTINUOUS;
    }
  }
  float key[ANOVA_TERM_MAXVARS];
  // "(e)" is 0 outside the range: before it at once, after it once the
  // range has been gone through.
  const int e = var_index_last("(e)");
  if (e) {
    esample_zero(e, 1, first - 1);
    esample_marked(e, first, last);
  }
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return est_clear(false);
    double wi = 1;
    bool use = true;
    if (!usable.empty()) {
      use = usable[(size_t)(i - first)] != 0;
      if (use) wi = obs_weight(i);
    } else {
      use = obs_usable(d, i, &wi);
    }
    if (e) data_putbyte(e, i, use ? 1 : 0);  // the marker is a byte variable
    if (!use) continue;
    if (fw && wi != std::floor(wi)) return err_report(401);
    for (int j = 0; j < d->h.nvars; ++j) vals[(size_t)j] = data_getnum(d->varnum[j], i);
    for (size_t t = 0; t < nt; ++t) {
      TermRun &r = run[t];
      const int n = r.n;
      double xt = 1;
      for (int v = 0; v < n; ++v) {
        const double value = vals[(size_t)r.var[v]];
        if (r.cont[v]) {
          key[v] = flt_missing;
          xt *= value;
        } else {
          key[v] = (float)value;
          if (key[v] == 0) key[v] = 0;  // -0 and 0 are one level, with one hash
        }
      }
      int c = r.find(key);
      if (c < 0) {
        if (int rc = level_add(d, w, offs, t, key, &list_used)) return rc;
        c = d->h.ncols + 1;
        r.add(key, c);
      }
      col[t] = c;
      x[t] = xt;
    }
    const double a = aw ? wi / wbar : wi;
    const double y = data_getnum(d->h.depvar, i) - d->h.centre;
    w.at(1, 1) += fw ? wi : 1.0;
    w.at(0, 1) += a * y;
    w.at(0, 0) += a * y * y;
    for (size_t t = 0; t < nt; ++t) {
      const double ax = a * x[t];
      const int ct = col[t];
      w.at(1, ct) += ax;
      w.at(0, ct) += ax * y;
      for (size_t u = t; u < nt; ++u) w.at(ct, col[u]) += ax * x[u];
    }
  }
  if (e) esample_zero(e, last + 1, dataset.N);
  const int q = d->h.ncols + 1;
  // The cross products' halves are added as the columns take their new
  // numbers below; the checks read the sums they will make.
  auto sum = [&w](int i, int j) {
    const int a = std::min(i, j), b = std::max(i, j);
    return a == b ? w.at(a, a) : w.at(a, b) + w.at(b, a);
  };
  if (w.at(1, 1) == 0) return 2000;
  if (w.at(1, 1) == 1) return 2001;
  // A column with a sum but whose squares vanished or overflowed is no
  // figure a fit could be built on.
  for (int c = 0; c <= q; ++c) {
    const double s1 = sum(1, c);
    if (!std::isfinite(w.at(c, c)) || !std::isfinite(s1) ||
        (c >= 2 && s1 != 0 && std::fabs(w.at(c, c)) < DBL_MIN))
      return err_report(1400);
  }
  d->terms.counts[0] = d->h.nterms;
  d->terms.counts[1] = d->h.nvars;
  d->terms.counts[2] = d->h.ncols;
  anova_number_levels(&d->terms, d->kind, d->h.nvars);
  anova_renumber_columns(&d->terms, d->h.nterms, w.A, 2, q, true);
  if (o->detail && out_threshold < 3) anova_factor_table(d, false);
  return sweep_and_store(d, w, w.at(1, 1), w.at(0, 1), w.at(0, 0));
}

int anova_coefficients(const AnovaDesign *d, AnovaCoefs *c) {
  mat_cur_type = POSTED;
  JustPosted &posted = just_posted();
  const bool handed = posted.ready;
  posted.ready = false;
  void *rp = handed ? posted.summary : obj_lookup("regress", POSTED);
  MatrixView V, xty;
  if (!handed) {
    mat_open("VCE", &V);
    mat_open("xTy", &xty);
    if (!rp || !V.hdr || !xty.hdr) return est_clear(false);
  }
  RegressSummary s;
  memcpy(&s, rp, sizeof s);
  const int k = handed ? posted.k : V.rows;
  static std::vector<double> ty_keep;
  Kept<double> tyk(ty_keep, kept_contents, handed ? 0 : (size_t)k);
  const std::vector<double> &ty = handed ? posted.ty : tyk.v;
  std::vector<double> &b = *c->b, &v = *c->V;
  c->k = k;
  // All three are written whole below (or taken whole from the fit).
  b.resize((size_t)k);
  if (handed) {
    c->L = &posted.L;
    v.swap(posted.V);
    // The storage given back in exchange is kept only while it is small.
    if (posted.V.capacity() > KEPT_MAX) std::vector<double>().swap(posted.V);
  } else {
    v.resize((size_t)k * k);
    // Both read in one walk of what is stored, element by element when
    // their shapes are not the posted ones.
    const bool walked = V.cols == k && !mat_load_view_strided(&V, v.data(), k);
    for (int i = 0; i < k && !walked; ++i)
      for (int j = 0; j < k; ++j) v[(size_t)i * k + j] = mat_el(&V, i, j);
    for (int j = 0; j < k; ++j) tyk.v[(size_t)j] = mat_el(&xty, 0, j);
  }
  int kz = k;
  for (int i = 0; i < k; ++i)
    if (v[(size_t)i * k + i] == 0) --kz;
  for (int i = 0; i < k; ++i) {
    CompensatedSum t;
    for (int j = 0; j < k; ++j) t.add(v[(size_t)i * k + j] * ty[(size_t)j]);
    b[(size_t)i] = t.value();
  }
  const double Nd = std::floor(s.N + 0.5);
  const int32_t N = Nd > 2147483647.0 ? 2147483647 : (int32_t)Nd;
  const int cons = d->h.constant ? 1 : 0;
  s.k_nz = kz;
  s.df_r = N - kz;
  s.df_t = N - cons;
  s.df_m = kz - cons;
  CompensatedSum bxy;
  for (int i = 0; i < k; ++i) bxy.add(b[(size_t)i] * ty[(size_t)i]);
  const double u = bxy.value();
  if (!cons) {
    s.tss = s.yy;
    s.rss = s.tss - u;
    s.mss = u;
  } else {
    const double v = s.sum_y * s.sum_y / Nd;
    s.tss = s.yy - v;
    s.rss = s.yy - u;
    s.mss = u - v;
  }
  if (s.rss < 0) {
    s.rss = 0;
    s.mss = s.tss;
  }
  if (s.mss < 0) s.mss = 0;
  s.mse = s.df_r > 0 ? s.rss / s.df_r : 0;
  s.r2 = s.tss > 0 ? 1 - s.rss / s.tss : sys_missing;
  if (!is_missing(s.r2) && s.r2 < 0) s.r2 = sys_missing;
  s.F = s.mse > 0 && s.df_m > 0 ? s.mss / s.df_m / s.mse : sys_missing;
  s.r2_a = !is_missing(s.r2) && s.df_r > 0 ? 1 - (1 - s.r2) * s.df_t / s.df_r : sys_missing;
  if (cons) b[0] += d->h.centre;
  mat_cur_type = POSTED;
  if (!mat_store_rowvec("_b", b.data(), 0, k - 1)) return est_clear(false);
  if (int rc = regress_post_summary(&s)) return (void)est_clear(false), rc;
  c->s = static_cast<const RegressSummary *>(rp);
  if (int rc = est_post_weights()) return (void)est_clear(false), rc;
  const struct {
    const char *name;
    double v;
  } nums[] = {{"F", s.F},       {"r2", s.r2},   {"rmse", std::sqrt(s.mse)},
              {"mss", s.mss},   {"rss", s.rss}, {"r2_a", s.r2_a}};
  // The fit cleared e() before posting: these names are new, so they are
  // posted without looking for an earlier one.
  for (const auto &n : nums)
    if (int rc = eret_setnum(n.name, n.v)) return (void)est_clear(false), rc;
  const char *const strs[][2] = {
      {"estat_cmd", "anova_estat"}, {"model", "ols"}, {"predict", "regres_p"}};
  for (const auto &p : strs)
    if (int rc = eret_setstr(p[0], p[1])) return (void)est_clear(false), rc;
  if (s.rss > 0 && !is_missing(s.rss))
    if (int rc = eret_setnum("ll", -0.5 * N * (std::log(2 * M_PI) + std::log(s.rss / N) + 1)))
      return (void)est_clear(false), rc;
  if (cons && !is_missing(s.rss) && !is_missing(s.mss) && s.rss + s.mss > 0)
    if (int rc = eret_setnum("ll_0", -0.5 * N * (std::log(2 * M_PI) + std::log((s.rss + s.mss) / N) + 1)))
      return (void)est_clear(false), rc;
  return 0;
}

int anova_post(AnovaDesign *d) {
  static std::vector<double> v_keep, b_keep;
  Kept<double> vk(v_keep, kept_contents), bk(b_keep, kept_contents);
  AnovaCoefs c{0, &vk.v, &bk.v};
  if (int rc = anova_coefficients(d, &c)) return rc;
  if (int rc = anova_ss(d, false, &c)) return (void)est_clear(false), rc;
  std::string names;
  for (int j = 0; j < d->h.nvars; ++j) {
    if (j) names += ' ';
    names += var_table.names[d->varnum[j] - 1];
  }
  int rc = d->h.nvars ? eret_setstr("varnames", names.c_str()) : 0;
  if (!rc) rc = eret_setstr("properties", "b_nonames V_nonames");
  if (!rc) {
    // One name for each posted coefficient.
    StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, c.k);
    if (!cn) rc = 950;
    for (int32_t j = 0; cn && j < c.k; ++j) {
      cn[j].name[0] = 'c';
      *std::to_chars(cn[j].name + 1, cn[j].name + sizeof cn[j].name - 1, j + 1).ptr = 0;
    }
  }
  if (!rc) rc = est_set_cmd_var("anova", d->h.depvar);
  if (!rc) {
    est_kind = 2;
    rc = eret_setstr("cmdline", d->cmdline ? d->cmdline : "anova");
  }
  if (rc) return (void)est_clear(false), rc;
  return 0;
}
