// _test: one specification after an estimation becomes rows of the
// user matrix "Rr" (an equation through the linear evaluator, lists
// and [eq] forms through the test-row builder), then the Wald statistic of
// R b = r over the posted b and V, as F with residual degrees of freedom
// and as chi-squared without.  After anova, term lists take the term test.
#include "engine/tables/testcmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/estim/anovatest.h"
#include "engine/estim/mlcontrol.h"
#include "engine/estim/regsummary.h"
#include "engine/estim/testrequest.h"
#include "engine/estim/waldtest.h"
#include "engine/expr/distrib.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/cnsmatrix.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/testlinear.h"

namespace {

constexpr int POSTED = EST_POSTED_OBJTYPE;

bool word_at(const char *p, const char *start, const char *w) {
  const size_t n = strlen(w);
  if (strncmp(p, w, n) != 0) return false;
  const bool before = p == start || p[-1] == ' ' || p[-1] == '\t';
  const bool after = p[n] == 0 || p[n] == ' ' || p[n] == '\t';
  return before && after;
}

// Where the specification ends in s (from position from): at a comma, a
// clause word (if, in, using, with) or, outside an equation's right side,
// an "=" outside square brackets; brackets, parentheses and quotes nest.
size_t spec_end(const char *s, size_t from, bool equation) {
  int depth = 0;
  bool quote = false;
  for (size_t i = from; s[i]; ++i) {
    const char c = s[i];
    if (quote) {
      if (c == '"') quote = false;
      continue;
    }
    if (c == '"') quote = true;
    else if (c == '[' || c == '(') ++depth;
    else if ((c == ']' || c == ')') && depth > 0) --depth;
    if (depth > 0) continue;
    if (c == ',' || (!equation && c == '=')) return i;
    for (const char *w : {"if", "in", "using", "with"})
      if (word_at(s + i, s, w)) return i;
  }
  return strlen(s);
}

// Options of the command, read after the standard parse of the tail.
struct TestOptions {
  bool accumulate = false, test = true, constant = false, common = false, minimum = false;
  char matvlc[64] = {};
};

int read_options(TestOptions *o) {
  o->matvlc[0] = 0;
  if (!opt_text("matvlc", 6, o->matvlc, (int)sizeof o->matvlc)) return 9701;
  if (o->matvlc[0])
    if (int rc = name_check(o->matvlc, true)) return rc;
  o->accumulate = opt_switch("accumulate", 1, 0) == 1;
  o->test = opt_switch("test", 1, 1) == 1;
  o->constant = opt_switch("constant", 4, 0) == 1;
  o->common = opt_switch("common", 3, 0) == 1;
  o->minimum = opt_switch("minimum", 3, 0) == 1;
  return opt_finish();
}

// The request over the posted coefficients for results of class cls.
int fill_request(TestRequest *req, int cls, int form, const TestOptions &o) {
  *req = TestRequest();
  MatrixView b;
  mat_cur_type = POSTED;
  mat_open("_b", &b);
  if (cls == 2 || cls == 9) {
    void *d = obj_lookup(cls == 2 ? "anova" : "manova", POSTED);
    if (!d) return err_report(301);
    (cls == 2 ? req->anova_design : req->manova_design) = d;
    req->result_class = cls;
    req->name_count = obj_head(d)->attr1;
    req->k = cls == 2 ? req->name_count : (b.hdr ? b.cols : 0);
    if (void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE)) {
      req->names = static_cast<const StripeElement *>(c);
      req->label_count = (int32_t)(obj_head(c)->size / sizeof(StripeElement));
    }
  } else if (test_request_names(req, cls)) {
    return err_report(301);
  }
  snprintf(req->target, sizeof req->target, "Rr");
  req->form = form;
  req->accumulate = o.accumulate || form == 7;
  req->show = true;
  req->blank_first = true;
  req->common = o.common;
  req->constant = o.constant;
  return 0;
}

// The standard path: the tail after the specification through the
// standard parse (options only; an equation allows nothing else either),
// the rows into "Rr", then the statistic.  With parse_tail false the
// options were read already (the anova term parser) and the line is empty.
int standard_path(const std::string &line, int form, int cls, bool parse_tail) {
  std::vector<char> buf(line.begin(), line.end());
  buf.push_back(0);
  char *text = buf.data();
  while (*text == ' ') ++text;
  (void)test_spec_kind(text);
  char *eq = form == 1 ? test_spec_equals(text) : nullptr;
  if (form == 1 && !eq) return err_report(198);
  const size_t from = eq ? (size_t)(eq - text) + 1 : 0;
  const size_t end = form == 7 ? 0 : spec_end(text, from, form == 1);
  const std::string spec(text, end);
  const std::string tail(text + end);
  TestOptions o;
  if (parse_tail) {
    cmd_state.varlist_mode = 3;
    cmd_state.in_mode = 3;
    cmd_state.exp_mode = 3;
    cmd_state.weight_mode = 3;
    cmd_state.options_mode = 0;
    if (form == 1) cmd_state.if_mode = 3;
    tok_set(tail.c_str());
    if (int rc = cmd_parse()) return rc;
    if (int rc = read_options(&o)) return rc;
  }
  TestRequest req;
  if (int rc = fill_request(&req, cls, form, o)) return rc;
  // The rows go to the user matrix "Rr", the one mat_put_rr fills.
  mat_cur_type = MAT_USER_TYPE;
  if (form == 1) {
    const std::string left = spec.substr(0, from - 1), right = spec.substr(from);
    if (int rc = test_linear_row(&req, left.c_str(), right.c_str())) return rc;
  } else {
    tok_set(spec.c_str());
    if (int rc = wald_test_run(&req, nullptr)) return rc;
  }
  if (!o.test) return 0;
  return test_statistic(o.minimum, o.matvlc);
}

// The term test after anova, or the standard path when no term is given.
int anova_path(const std::string &line) {
  AnovaDesign *d = anova_design_load();
  if (!d) return err_report(obj_lookup("anova", POSTED) ? 909 : 301);
  AnovaTermSet *num = anova_termset_new(d);
  AnovaTermSet *den = num ? anova_termset_new(d) : nullptr;
  int rc = 0;
  if (!den) {
    rc = err_report(909);
  } else {
    unsigned char flags[2] = {0, 0};
    tok_set(line.c_str());
    rc = anova_test_parse(d, flags, num, den);
    if (rc) {
    } else if (flags[0]) {
      rc = anova_symbolic_show(d, num);
    } else if (flags[1]) {
      rc = standard_path(std::string(), 7, 2, false);
    } else {
      rc = anova_test_terms(d, num, den);
    }
  }
  anova_termset_free(den);
  anova_termset_free(num);
  anova_design_free(d);
  return rc;
}

// Coefficient count k, residual degrees of freedom d (-1 none) and the
// scale s of the posted variance, by result class.
int statistic_source(int cls, int32_t *k, int32_t *d, double *s) {
  *s = 1;
  auto df_r = [] {
    const double x = eret_getnum("df_r");
    return is_missing(x) ? -1 : (int32_t)std::nearbyint(x);
  };
  if (cls == 1 || cls == 2 || cls == 8) {
    void *p = obj_lookup("regress", POSTED);
    if (!p) return err_report(301);
    RegressSummary r;
    memcpy(&r, p, sizeof r);
    *k = obj_head(p)->attr1;
    *d = r.df_r;
    if (cls != 8) *s = r.mse;
    return 0;
  }
  const char *rec = cls == 3 || cls == 4 ? "probit" : cls == 6 || cls == 7 ? "gamma"
                                                    : cls == 9         ? "manova"
                                                                       : nullptr;
  void *p = rec ? obj_lookup(rec, POSTED) : nullptr;
  if (!p) return err_report(301);
  *k = obj_head(p)->attr1;
  if (cls == 9) {
    const double eqs = eret_getnum("k_eq");
    *k = is_missing(eqs) ? 0 : (int32_t)(*k * eqs);
  }
  *d = df_r();
  return 0;
}

struct WorkArray {
  double *w = mat_work_alloc();
  ~WorkArray() {
    if (w) mat_work_free(w);
  }
};

void text_class(const char *s) {
  out_class = OUT_TEXT;
  out_text(s);
}

void result_number(const char *fmt, double x) {
  out_class = OUT_RESULT;
  out_number(fmt, x);
}

}  // namespace

int test_statistic(bool minimum, const char *matvlc) {
  const int cls = est_kind_class();
  int32_t k = 0, d = -1;
  double s = 1;
  if (int rc = statistic_source(cls, &k, &d, &s)) return rc;
  if (k < 1 || k > matsize) return err_report(908);
  const size_t ms = (size_t)matsize;
  std::vector<double> b(ms, 0.0);
  mat_cur_type = POSTED;
  if (mat_copy_dense("_b", b.data())) return err_report(908);
  MatrixView R, V;
  mat_cur_type = MAT_USER_TYPE;
  mat_open("Rr", &R);
  mat_cur_type = POSTED;
  mat_open("VCE", &V);
  if (!R.hdr || !V.hdr) return err_report(!V.hdr ? 321 : 302);
  if (R.cols != k + 1 || V.rows != k || V.cols != k) return err_report(503);
  const int32_t q = R.rows;
  WorkArray work;
  if (!work.w) return err_report(909);
  double *A = work.w;

  // The coefficients taking part: all, or under minimum those that stay
  // after sweeping V with the coefficients outside the rows swept first.
  std::vector<uint8_t> in((size_t)k, 1);
  if (minimum) {
    std::vector<int32_t> order;
    for (int32_t j = 0; j < k; ++j) {
      bool zero = true;
      for (int32_t i = 0; i < q && zero; ++i) zero = mat_el(&R, i, j) == 0;
      if (zero) order.push_back(j);
    }
    order.push_back(-1);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j) A[(size_t)i * ms + j] = mat_el(&V, i, j);
    if (int rc = mat_sweep_far(A, 0, k - 1, order.data(), -1)) return rc;
    for (int32_t j = 0; j < k; ++j) in[(size_t)j] = A[(size_t)j * ms + j] != 0;
  }
  std::vector<double> dev((size_t)q);
  for (int32_t i = 0; i < q; ++i) {
    long double t = mat_el(&R, i, k);
    for (int32_t j = 0; j < k; ++j) t -= (long double)mat_el(&R, i, j) * b[(size_t)j];
    dev[(size_t)i] = (double)t;
  }
  // M = R V R' over the coefficients taking part.
  std::vector<double> RV((size_t)q * k, 0.0);
  for (int32_t i = 0; i < q; ++i)
    for (int32_t j = 0; j < k; ++j) {
      if (!in[(size_t)j]) continue;
      long double t = 0;
      for (int32_t l = 0; l < k; ++l)
        if (in[(size_t)l]) t += (long double)mat_el(&R, i, l) * mat_el(&V, l, j);
      RV[(size_t)i * k + j] = (double)t;
    }
  for (int32_t i = 0; i < q; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      long double t = 0;
      for (int32_t l = 0; l < k; ++l) t += (long double)mat_el(&R, j, l) * RV[(size_t)i * k + l];
      A[(size_t)i * ms + j] = A[(size_t)j * ms + i] = (double)t;
    }
  if (matvlc && matvlc[0]) {
    MatrixView out;
    if (int rc = mat_create_user(&out, matvlc, MAT_DENSE, q, q)) return rc;
    for (int32_t i = 0; i < q; ++i)
      for (int32_t j = 0; j < q; ++j) mat_set_el(&out, i, j, s * A[(size_t)i * ms + j]);
  }
  // Swept in the order of the rows, so that of rows that repeat one
  // another the later ones are the ones dropped.
  std::vector<int32_t> rows_order((size_t)q + 1, -1);
  for (int32_t i = 0; i < q; ++i) rows_order[(size_t)i] = i;
  if (int rc = mat_sweep_far(A, 0, q - 1, rows_order.data(), -1)) return rc;
  int32_t m = 0, dropped = 0;
  for (int32_t i = 0; i < q; ++i) {
    if (A[(size_t)i * ms + i] != 0) {
      ++m;
      continue;
    }
    char buf[48];
    snprintf(buf, sizeof buf, "Constraint %d dropped", (int)i + 1);
    out_class = OUT_TEXT;
    out_spaces(7);
    out_text(buf);
    out_newline();
    snprintf(buf, sizeof buf, "dropped_%d", (int)++dropped);
    if (int rc = rret_setnum(buf, i + 1)) return rc;
  }
  if (int rc = rret_setnum("drop", dropped ? 1 : 0)) return rc;
  double *slot = ret_result_slots;
  if (m == 0) {
    slot[3] = 0;
    int rc = rret_setnum("df", 0);
    if (!rc && d >= 0) {
      slot[5] = d;
      rc = rret_setnum("df_r", d);
      if (!rc) rc = rret_setnum("F", sys_missing);
    } else if (!rc) {
      rc = rret_setnum("chi2", sys_missing);
    }
    if (!rc) rc = rret_setnum("p", sys_missing);
    return rc;
  }
  long double W = 0;
  for (int32_t i = 0; i < q; ++i) {
    W += (long double)dev[(size_t)i] * dev[(size_t)i] * A[(size_t)i * ms + i];
    for (int32_t j = i + 1; j < q; ++j)
      W += 2.0L * dev[(size_t)i] * dev[(size_t)j] * A[(size_t)i * ms + j];
  }
  const double denom = m * s;
  const double T = denom > 0 ? (double)W / denom : sys_missing;
  char buf[48];
  out_newline();
  double stat, p;
  int rc = 0;
  if (d < 0) {
    stat = is_missing(T) ? sys_missing : T * m;
    p = fn_chi2tail(stat, m);
    out_class = OUT_TEXT;
    out_spaces(11);
    snprintf(buf, sizeof buf, "chi2(%3d) =", (int)m);
    text_class(buf);
    result_number("%8.2f", stat);
    out_newline();
    out_class = OUT_TEXT;
    out_spaces(9);
    text_class("Prob > chi2 =");
    result_number("%10.4f", p);
    rc = rret_setnum("chi2", stat);
  } else {
    stat = T;
    p = fn_Ftail(T, m, d);
    out_class = OUT_TEXT;
    out_spaces(7);
    snprintf(buf, sizeof buf, "F(%3d,%6d) =", (int)m, (int)d);
    text_class(buf);
    result_number("%8.2f", T);
    out_newline();
    out_class = OUT_TEXT;
    out_spaces(12);
    text_class("Prob > F =");
    result_number("%10.4f", p);
    slot[5] = d;
    rc = rret_setnum("df_r", d);
    if (!rc) rc = rret_setnum("F", T);
  }
  slot[3] = m;
  slot[6] = stat;
  if (!rc) rc = rret_setnum("df", m);
  if (!rc) rc = rret_setnum("p", p);
  out_newline();
  out_newline();
  return rc;
}

int test_cmd() {
  ret_clear_slots();
  const int cls = est_kind_class();
  if (cls < 1 || cls > 9 || cls == 5) return err_report(301);
  const std::string line = tok_rest();
  bool standard = true;
  if (cls == 2) {
    std::string first = tok_next(tok_chars_std);
    std::string second = first == "," ? std::string(tok_next(tok_chars_std)) : std::string();
    standard = first == "," && second.size() >= 3 && match_abbrev(second.c_str(), "notest", 3);
    tok_set(line.c_str());
  }
  std::vector<char> buf(line.begin(), line.end());
  buf.push_back(0);
  const int form = test_spec_kind(buf.data());
  if (form == 0 || (cls == 9 && form != 1 && form != 7)) return err_report(198);
  if (!obj_lookup("VCE", POSTED)) return err_report(321);
  if (standard || form == 1) return standard_path(line, form, cls, true);
  return anova_path(line);
}
