// The manova command: its line (dependent variables, "=", the model terms
// of anova's grammar), one pass accumulating the cross products of the
// responses, the constant and the design columns, the numbering and order
// of the levels, the generalised inverse, B and E, and the posted results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlpost.h"
#include "engine/expr/eval.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/designs.h"
#include "engine/multivar/manova.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int POSTED = EST_POSTED_OBJTYPE;
// Stored in est_kind after a complete fit; a replay compares against it to see that the current
// results come from this command.
constexpr int32_t MANOVA_KIND = 25;

// What to show, and whether to centre the responses. Turning output off also turns off table and
// detail, whatever they were set to.
struct Switches {
  bool dev = true, output = true, table = true, detail = false;
};

// Owns the square work block and releases it on every return path. Pass it by reference, since a
// copy would free the same block again.
struct Work {
  double *a = nullptr;
  ~Work() {
    if (a) mat_work_free(a);
  }
  // Rows are matsize apart however few are in use, so the same stride must go to the matrix calls
  // that read from a.
  double &at(int64_t i, int64_t j) { return a[i * matsize + j]; }
};

int own_error(const char *msg, int rc) { return anova_error(msg, rc); }

// A view of the design for the shared anova parser. The count and the term list are passed by
// address, so what the parser adds lands in the design itself.
AnovaTable table_of(ManovaDesign *d) {
  return {d->varnum, d->kind, &d->p, d->var_cap, &d->terms, &d->nterms};
}

// ---- the line --------------------------------------------------------------------

int parse_terms(ManovaDesign *d) {
  termlist_reset(d);
  d->q = 0;
  // Reads the dependent variables up to the "=", which parse() has already found in the line. Any
  // other token after a name is put back and read as the next name.
  for (;;) {
    char name[TOK_BUF_SIZE];
    txt_lcopy(name, tok_next(anova_delimiters()), sizeof name);
    const int v = varname_find(name);
    if (v < 0) return -v;
    // Checked before the write, against both the array's capacity and the size of the work matrix,
    // which needs a row for each response.
    if (d->q >= d->dep_cap || d->q >= matsize) return err_report(146);
    d->depvars[d->q] = (int16_t)v;
    d->means[d->q] = 0;
    ++d->q;
    if (tok_is(tok_next(anova_delimiters()), "=")) break;
    tok_unget();
  }
  AnovaTable tab = table_of(d);
  if (int rc = anova_read_terms(&tab)) return rc;
  if (d->nterms == 0) return own_error("at least one independent variable required", 198);
  if (int rc = anova_classify(&tab)) return rc;
  if (int rc = anova_check_terms(&tab)) return rc;
  anova_order_terms(&tab);
  // With weights given, 1 makes accumulate() rescale them and 0 makes it take them as frequencies,
  // which must be whole numbers.
  d->unitweight = 1;
  if (weight_spec.given) d->unitweight = wgt_default_scale(WGT_AW, 2) ? 1 : 0;
  d->constant = opt_switch("constant", 4, 1) != 0;
  return 0;
}

int parse_switches(Switches *o) {
  if (int rc = opt_level(1)) return rc;
  o->dev = opt_switch("dev", 3, 1) != 0;
  o->output = opt_switch("output", 1, 1) != 0;
  o->table = opt_switch("manova", 4, 1) != 0;
  o->detail = opt_switch("detail", 1, 0) != 0;
  if (!o->output) o->table = o->detail = false;
  return opt_finish();
}

// A line that opens with a clause instead of a name is a replay and loads the stored design;
// anything else builds a new one. *out is set as soon as a new design exists, so that the caller
// can free it when a later step fails.
int parse(ManovaDesign **out, Switches *o, bool *replay) {
  // Taken before any token is read, because both the stored command line and the clause parser
  // need the full text.
  const std::string tail = tok_rest();
  const char *tok = tok_next(anova_delimiters());
  *replay = is_clause_start(tok);
  ManovaDesign *d = nullptr;
  if (*replay) {
    if (tok_is(tok, "=")) return own_error("at least one dependent variable required", 198);
    if (est_kind != MANOVA_KIND) return err_report(301);
    d = manova_design_load();
    if (!d) return err_report(909);
  } else {
    d = manova_design_new();
    if (!d) return err_report(909);
    *out = d;
    if (achar_avail() < (size_t)line_capacity) return 9710;
    d->cmdline = achar_line();
    snprintf(d->cmdline, (size_t)line_capacity, "manova%s", tail.c_str());
    while (!is_clause_start(tok)) tok = tok_next(anova_delimiters());
    if (!tok_is(tok, "=")) return own_error("= required", 198);
    // The "=" itself starts a clause, so at least one token must be read before testing again.
    do tok = tok_next(anova_delimiters());
    while (!is_clause_start(tok));
  }
  *out = d;
  if (int rc = anova_clause_parse(tail)) return rc;
  if (!*replay)
    if (int rc = parse_terms(d)) return rc;
  d->version = 1;
  if (int rc = parse_switches(o)) return rc;
  // Centring needs a constant: post_bv() puts the subtracted means back into the constant's
  // coefficients. A replay keeps the setting stored with the design.
  if (!*replay) d->dev = o->dev && d->constant ? 1 : 0;
  return 0;
}

// ---- the fit -----------------------------------------------------------------------

double obs_weight(int32_t i) {
  return weight_spec.given ? eval_expr_double(&weight_spec.exp, i) : 1.0;
}

// The weight is evaluated last, only for observations that pass the other tests. *w is therefore
// meaningful only when the result is true.
bool obs_usable(const ManovaDesign *d, int32_t i, double *w) {
  for (int j = 0; j < d->q; ++j)
    if (is_missing(data_getnum(d->depvars[j], i))) return false;
  for (int j = 0; j < d->p; ++j)
    if (is_missing(data_getnum(d->varnum[j], i))) return false;
  if (!cmd_touse(i)) return false;
  *w = obs_weight(i);
  return !weight_spec.given || (*w > 0 && !is_missing(*w));
}

// Builds the cross products in one block: rows 0..q-1 are the responses, row q the constant, and
// from q+1 on one row for each level of each term, in the order the levels turn up in the data.
int accumulate(ManovaDesign *d, Work &w) {
  const int q = d->q;
  if (d->p + q + 1 >= matsize || d->nterms + q + 1 >= matsize) return err_report(146);
  const int32_t first = obs_range.first < 1 ? 1 : obs_range.first;
  // An end beyond the data, or below 1, stands for the last observation.
  const int32_t last = obs_range.last > dataset.N || obs_range.last < 1 ? dataset.N : obs_range.last;
  const bool fw = weight_spec.given && !d->unitweight;
  const bool aw = weight_spec.given && d->unitweight;
  double wbar = 1;
  if (aw)
    if (int rc = anova_aweight_mean(first, last, [d](int32_t i, double *wi) { return obs_usable(d, i, wi); },
                                    &wbar))
      return rc;
  for (int j = 0; j < q; ++j) d->means[j] = 0;
  if (d->dev) {
    // A first pass for the response means, with compensated sums. Subtracting them before the
    // products are formed keeps a large common level from swamping the variation in E.
    std::vector<CompensatedSum> sy((size_t)q);
    CompensatedSum sn;
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return 1;
      double wi;
      if (!obs_usable(d, i, &wi)) continue;
      const double a = aw ? wi / wbar : wi;
      for (int j = 0; j < q; ++j) sy[(size_t)j].add(a * data_getnum(d->depvars[j], i));
      sn.add(fw ? wi : aw ? a : 1.0);
    }
    if (sn.value() == 0) return 2000;
    for (int j = 0; j < q; ++j) d->means[j] = sy[(size_t)j].value() / sn.value();
  }
  // Only the responses and the constant are cleared here; the row and column of a level are
  // cleared when it is first met.
  for (int i = 0; i <= q; ++i)
    for (int j = 0; j <= q; ++j) w.at(i, j) = 0;
  // The terms as the pass reads them.
  struct TermRun : AnovaLevelIndex {
    int32_t offset = 0;
    int var[ANOVA_TERM_MAXVARS] = {};
    bool cont[ANOVA_TERM_MAXVARS] = {};
  };
  std::vector<TermRun> run;
  for (int32_t at = termlist_next(d, -1); at >= 0; at = termlist_next(d, at)) {
    TermRun r;
    const unsigned char *rec = d->terms.data + at;
    r.offset = at;
    r.n = term_n(rec);
    for (int v = 0; v < r.n; ++v) {
      r.var[v] = term_var(rec, v);
      r.cont[v] = d->kind[r.var[v]] == AV_CONTINUOUS;
    }
    run.push_back(std::move(r));
  }
  const size_t nt = run.size();
  // Each observation has just one column per term that can be non-zero: col[t] is its index and
  // x[t] its value. The products thus cost the square of the number of terms, not of levels.
  std::vector<int> col(nt);
  std::vector<double> x(nt), vals((size_t)d->p), y((size_t)q);
  float key[ANOVA_TERM_MAXVARS];
  const int e = var_index_last("(e)");
  // The sample marker must cover the whole dataset: 0 before and after the range, and 1 or 0
  // inside it as each observation is judged.
  if (e) {
    esample_zero(e, 1, first - 1);
    esample_marked(e, first, last);
  }
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    double wi = 1;
    const bool use = obs_usable(d, i, &wi);
    if (e) data_putnum(e, i, use ? 1 : 0);
    if (!use) continue;
    if (fw && wi != std::floor(wi)) return err_report(401);
    for (int j = 0; j < d->p; ++j) vals[(size_t)j] = data_getnum(d->varnum[j], i);
    for (size_t t = 0; t < nt; ++t) {
      TermRun &r = run[t];
      double xt = 1;
      for (int v = 0; v < r.n; ++v) {
        const double value = vals[(size_t)r.var[v]];
        // A continuous variable multiplies the column's value and takes the same placeholder in
        // every key, so it never splits a level. A term of category 2 and a continuous 1.5 has key
        // (2, missing) and value 1.5.
        if (r.cont[v]) {
          key[v] = flt_missing;
          xt *= value;
        } else {
          key[v] = (float)value;
          if (key[v] == 0) key[v] = 0;  // -0 and 0 are one level
        }
      }
      int c = r.find(key);
      if (c < 0) {
        // A new level moves the records after this term's.
        const int32_t grow = term_level_size(r.n);
        c = termlist_add_level(d, r.offset, key);
        if (c < 0) return -c;
        for (size_t u = t + 1; u < nt; ++u) run[u].offset += grow;
        for (int j = 0; j <= c; ++j) w.at(c, j) = w.at(j, c) = 0;
        r.add(key, c);
      }
      col[t] = c;
      x[t] = xt;
    }
    // Analytic weights are divided by their mean: with wbar = 2, weights 1 and 3 enter as 0.5 and
    // 1.5. Other weights enter unchanged.
    const double a = aw ? wi / wbar : wi;
    for (int j = 0; j < q; ++j) y[(size_t)j] = data_getnum(d->depvars[j], i) - d->means[j];
    for (int j = 0; j < q; ++j) {
      const double ay = a * y[(size_t)j];
      for (int h = j; h < q; ++h) w.at(j, h) += ay * y[(size_t)h];
      w.at(j, q) += ay;
    }
    // This cell counts observations, not the sum of scaled weights: frequencies add up, and
    // anything else counts 1. It becomes d->N.
    w.at(q, q) += fw ? wi : 1.0;
    for (size_t t = 0; t < nt; ++t) {
      const double ax = a * x[t];
      const int ct = col[t];
      w.at(q, ct) += ax;
      for (int j = 0; j < q; ++j) w.at(j, ct) += ax * y[(size_t)j];
      // Terms are taken in list order, but their columns are numbered by first appearance, so a
      // product may land on either side of the diagonal. A first term in column 7 and a second in
      // column 4 fill cell (7, 4).
      for (size_t u = t; u < nt; ++u) w.at(ct, col[u]) += ax * x[u];
    }
  }
  if (e) esample_zero(e, last + 1, dataset.N);
  const int n = q + d->nlevels;
  // Folds both triangles into a symmetric matrix. Adding the two cells is right because every
  // product was entered once, on one side only; the diagonal is already complete.
  for (int i = 0; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) w.at(i, j) = w.at(j, i) = w.at(i, j) + w.at(j, i);
  d->N = w.at(q, q);
  // These two codes are returned without a message; run() prints it.
  if (d->N == 0) return 2000;
  if (d->N == 1) return 2001;
  return 0;
}

const char *data_name(const ManovaDesign *d, int i, char *buf) {
  txt_lcopy(buf, var_table.names[d->varnum[i] - 1], 48);
  return buf;
}

// A replay takes the names from the stored design, because the variables in memory may have
// changed since the fit.
void detail_table(const ManovaDesign *d, bool stored) {
  anova_factor_table_of(&d->terms, d->kind, d->p, [d, stored](int i, char *buf) {
    return stored ? manova_var_name(d, i, buf) : data_name(d, i, buf);
  }, true);
}

// Stores a block of the work array in e() under name, rows and columns
// named after the dependent variables when asked (else default names).
int store_e(const char *name, int kind, const double *src, int32_t stride, int32_t rows,
            int32_t cols, bool dep_rows, bool dep_cols) {
  mat_cur_type = RES_EMAT;
  if (!mat_store(name, kind, src, stride, 0, rows - 1, 0, cols - 1)) return 950;
  if (int rc = stripe_set_default(name, RES_EMAT)) return rc;
  if (dep_rows || dep_cols) {
    // The names come from the "_bn" stripe that estimate() creates, so that must exist before any
    // labelled matrix is stored.
    const auto *bn = static_cast<StripeElement *>(obj_lookup("_bn", EST_STRIPE_OBJTYPE));
    for (int side = 0; side < 2; ++side) {
      if (!(side ? dep_cols : dep_rows)) continue;
      const int32_t n = side ? cols : rows;
      StripeElement *s = stripe_reuse(name, RES_EMAT, side != 0, n);
      if (!s || !bn) return 950;
      for (int32_t i = 0; i < n; ++i) {
        char buf[48];
        stripe_elem_set_name(&s[i], stripe_name(bn, i, buf));
      }
    }
  }
  return 0;
}

int estimate(ManovaDesign *d, Work &w) {
  // The block solved is c0..cl. With q = 2 and 5 levels it is columns 2..7 with the constant (k =
  // 6) and 3..7 without it (k = 5).
  const int q = d->q, c0 = d->constant ? q : q + 1, cl = q + d->nlevels, k = cl - c0 + 1;
  eret_clear();
  StripeElement *mvn = stripe_create("mvn", EST_STRIPE_OBJTYPE, d->p);
  StripeElement *bn = stripe_create("_bn", EST_STRIPE_OBJTYPE, q);
  // With no independent variables in the table the "mvn" stripe may be null; a null for the
  // responses is always a failure.
  if ((!mvn && d->p > 0) || !bn) return est_clear(false);
  for (int j = 0; j < d->p; ++j) stripe_elem_set_name(&mvn[j], var_table.names[d->varnum[j] - 1]);
  for (int j = 0; j < q; ++j) stripe_elem_set_name(&bn[j], var_table.names[d->depvars[j] - 1]);
  if (!manova_design_save(d, k)) return est_clear(false);
  mat_cur_type = POSTED;
  // These must be stored before the sweep overwrites the block. mL holds the plain X'X at this
  // stage and is replaced further down by its product with the inverse.
  if (!mat_store_rowvec("mns", &w.at(q, 0), c0, cl) ||
      !mat_store("xTy", MAT_DENSE, w.a, matsize, c0, cl, 0, q - 1) ||
      !mat_store_sym("Sigma", w.a, 0, q - 1) || !mat_store_sym("mL", w.a, c0, cl))
    return est_clear(false);
  // Copies of X'X, X'Y and Y'Y, as the sweep overwrites the block.
  std::vector<double> xx((size_t)k * k), xy((size_t)k * q), yy((size_t)q * q);
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) xx[(size_t)i * k + j] = w.at(c0 + i, c0 + j);
    for (int j = 0; j < q; ++j) xy[(size_t)i * q + j] = w.at(c0 + i, j);
  }
  for (int i = 0; i < q; ++i)
    for (int j = 0; j < q; ++j) yy[(size_t)i * q + j] = w.at(i, j);
  // The comma keeps the sweep's own code: the partial results are cleared, then rc is returned.
  if (int rc = anova_sweep_in_order(w.a, c0, cl)) return (void)est_clear(false), rc;
  std::vector<double> g((size_t)k * k);
  int zeros = 0;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) g[(size_t)i * k + j] = w.at(c0 + i, c0 + j);
    // A zero on the diagonal of the inverse marks a column dropped as dependent on others. With k
    // = 6 and two such zeros the rank is 4.
    if (g[(size_t)i * k + i] == 0) ++zeros;
  }
  d->rank = (int16_t)(k - zeros);
  if (int rc2 = store_e("xpxinv", MAT_SYMMETRIC, g.data(), k, k, k, false, false))
    return (void)est_clear(false), rc2;
  std::vector<double> ml((size_t)k * k), b((size_t)k * q), e((size_t)q * q);
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      long double t = 0;
      // The inverse times X'X would be the identity at full rank; with dropped columns its rows
      // show how the coefficients depend on each other. Sums run in long double to limit rounding.
      for (int h = 0; h < k; ++h) t += (long double)g[(size_t)i * k + h] * xx[(size_t)h * k + j];
      ml[(size_t)i * k + j] = anova_snap_integer((double)t);
    }
    for (int j = 0; j < q; ++j) {
      long double t = 0;
      for (int h = 0; h < k; ++h) t += (long double)g[(size_t)i * k + h] * xy[(size_t)h * q + j];
      b[(size_t)i * q + j] = (double)t;
    }
  }
  for (int i = 0; i < q; ++i)
    for (int j = 0; j < q; ++j) {
      // E is Y'Y minus (X'Y)'B, the residual cross products of the responses.
      long double t = yy[(size_t)i * q + j];
      for (int h = 0; h < k; ++h) t -= (long double)xy[(size_t)h * q + i] * b[(size_t)h * q + j];
      e[(size_t)i * q + j] = (double)t;
    }
  // E is symmetric up to rounding: both triangles from their mean.
  for (int i = 0; i < q; ++i)
    for (int j = 0; j < i; ++j)
      e[(size_t)i * q + j] = e[(size_t)j * q + i] = (e[(size_t)i * q + j] + e[(size_t)j * q + i]) / 2;
  // store_e() has switched the current matrix type to e() results, so it must be set back before
  // this store.
  mat_cur_type = POSTED;
  if (!mat_store("mL", MAT_DENSE, ml.data(), k, 0, k - 1, 0, k - 1)) return est_clear(false);
  int rc3 = store_e("B", MAT_DENSE, b.data(), q, k, q, false, true);
  if (!rc3) rc3 = store_e("E", MAT_SYMMETRIC, e.data(), q, q, q, true, true);
  if (rc3) return (void)est_clear(false), rc3;
  // The stored design keeps the rank found.
  if (!manova_design_save(d, k)) return est_clear(false);
  return break_pending ? est_clear(false) : 0;
}

// Derives the stacked coefficient vector and its covariance from B, E and the inverse already in
// e(). fit() calls it after manova_tests(), so the tests see B before the means are put back.
int post_bv(ManovaDesign *d) {
  const int q = d->q;
  MatrixView bv, gv;
  mat_cur_type = RES_EMAT;
  mat_open("B", &bv);
  mat_open("xpxinv", &gv);
  if (!bv.hdr || !gv.hdr) return 9320;
  const int k = bv.rows;
  // The constant comes first in the block, so row 0 of B is its row. Adding the means turns the
  // coefficients for centred responses into those for the original ones.
  if (d->constant)
    for (int j = 0; j < q; ++j) mat_set_el(&bv, 0, j, mat_el(&bv, 0, j) + d->means[j]);
  // Computed in 64 bits so that a large product is refused instead of wrapping round.
  if ((int64_t)k * q > matsize) return err_report(908);
  const int kq = k * q;
  std::vector<double> b((size_t)kq);
  // Stacked response by response: with k = 3, coefficient 1 of response 1 (both from 0) goes to
  // position 4. V and the column names follow the same order.
  for (int j = 0; j < q; ++j)
    for (int i = 0; i < k; ++i) b[(size_t)j * k + i] = mat_el(&bv, i, j);
  MatrixView ev;
  mat_open("E", &ev);
  if (!ev.hdr) return 9320;
  const double df_r = d->N - d->rank;
  std::vector<double> V((size_t)kq * kq);
  for (int a = 0; a < q; ++a)
    for (int c = 0; c < q; ++c) {
      const double f = mat_el(&ev, a, c);
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
          // Each block of V is the inverse scaled by one element of E over the residual degrees of
          // freedom. A missing factor gives a missing cell instead of entering the arithmetic.
          const double gij = mat_el(&gv, i, j);
          V[(size_t)(a * k + i) * kq + (c * k + j)] =
              is_missing(f) || is_missing(gij) ? sys_missing : gij * f / df_r;
        }
    }
  mat_cur_type = POSTED;
  if (!mat_store_rowvec("_b", b.data(), 0, kq - 1) ||
      !mat_store("VCE", MAT_SYMMETRIC, V.data(), kq, 0, kq - 1, 0, kq - 1))
    return 950;
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, kq);
  if (!cn) return 950;
  for (int j = 0; j < q; ++j) {
    char eq[48];
    manova_dep_name(d, j, eq);
    for (int i = 0; i < k; ++i) {
      char nm[32];
      snprintf(nm, sizeof nm, "c%d", i + 1);
      stripe_elem_set(&cn[j * k + i], eq, "", nm);
    }
  }
  return 0;
}

int fit(ManovaDesign *d, const Switches &o) {
  Work w;
  w.a = mat_work_alloc();
  if (!w.a) return err_report(909);
  if (int rc = accumulate(d, w)) return rc;
  // Levels were numbered as they appeared in the data. They get their final numbers here, and the
  // work matrix is then rearranged to match, which has to happen before estimate() reads it.
  anova_number_levels(&d->terms, d->kind, d->p);
  if (o.detail && out_threshold < 3) detail_table(d, false);
  if (poll_step()) return 1;
  anova_renumber_columns(&d->terms, d->nterms, w.a, d->q + 1, d->q + d->nlevels);
  if (int rc = estimate(d, w)) return rc;
  // By now estimate() has posted its results, so a failure in either of the last steps clears them
  // to avoid leaving half a fit behind.
  if (int rc = manova_tests(d)) return (void)est_clear(false), rc;
  if (int rc = post_bv(d)) return (void)est_clear(false), rc;
  return 0;
}

int post_names(const ManovaDesign *d) {
  std::string iv, dv;
  for (int j = 0; j < d->p; ++j) {
    if (j) iv += ' ';
    iv += var_table.names[d->varnum[j] - 1];
  }
  for (int j = 0; j < d->q; ++j) {
    if (j) dv += ' ';
    dv += var_table.names[d->depvars[j] - 1];
  }
  int rc = eret_setstr("indepvars", iv.c_str());
  if (!rc) rc = eret_setstr("depvars", dv.c_str());
  return rc;
}

int run(ManovaDesign **out) {
  if (int rc = esample_create()) return rc;
  Switches o;
  bool replay = false;
  if (int rc = parse(out, &o, &replay)) return rc;
  ManovaDesign *d = *out;
  if (!d) return err_report(909);
  if (!replay) {
    if (int rc = fit(d, o)) {
      // A Break in the pass leaves no results of an earlier fit either.
      if (rc == 1) (void)est_clear(false);
      // The other errors in the fit have mostly been reported where they arose; these two codes
      // come back bare from accumulate().
      if (rc == 2000 || rc == 2001) (void)err_report(rc);
      return est_rc_byok(rc);
    }
    if (int rc = post_names(d)) return (void)est_clear(false), rc;
    // Each step runs only if the ones before it succeeded, and a failure clears the whole set of
    // results.
    int rc = est_post_weights();
    if (!rc) rc = eret_setstr("properties", "b_nonames V_nonames");
    if (!rc) rc = eret_setstr("estat_cmd", "manova_estat");
    if (!rc) rc = eret_setstr("predict", "manova_p");
    if (!rc) rc = est_set_cmd("manova", "");
    if (!rc) {
      // Set near the end, when the matrices and names are in place, because a replay takes this
      // value as proof of a usable fit.
      est_kind = MANOVA_KIND;
      rc = eret_setstr("cmdline", d->cmdline ? d->cmdline : "manova");
    }
    if (rc) return (void)est_clear(false), rc;
  } else if (o.detail) {
    detail_table(d, true);
  }
  // Shared by a new fit and a replay; both work from the design held in d.
  if (o.table)
    if (int rc = manova_table(d)) return rc;
  poll_messages();
  return break_pending ? 1 : 0;
}

}  // namespace

// run() hands the design back through d even when it fails, so it is released here for every
// outcome.
int manova_cmd() {
  ManovaDesign *d = nullptr;
  const int rc = run(&d);
  manova_design_free(d);
  return rc;
}
