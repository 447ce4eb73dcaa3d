// The likelihood evaluator helpers.  Each command makes one pass over the
// observations; the terms of an equation are read once per observation
// into a small vector, and symmetric results accumulate lower triangles
// only.  An observation with a missing value marks the evaluation failed:
// the log-likelihood scalar named first becomes missing.
#include "engine/matrix/mlhelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/eval.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/rangevalues.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The texts as one line in the error class; returns rc.
int error_line(std::initializer_list<const char *> pieces, int rc) {
  out_line_in(OUT_ERROR, pieces);
  return rc;
}

int no_model(int rc) { return error_line({"ml model not found"}, rc); }

// The global macro name# of equation eq.
std::string eq_macro(const char *name, int eq) { return name + std::to_string(eq); }

// Integer value of a global macro: 0, 1 when absent, 2 when not an integer.
int macro_int(const std::string &name, int32_t *out) {
  const char *t = macro_find(name.c_str());
  if (!t) return 1;
  double x;
  if (parse_real(t, &x, false) || x != std::floor(x)) return 2;
  return dbl_toint(x, out) ? 2 : 0;
}

// An existing variable named by a global macro: 0 when the macro is absent,
// the variable number, or minus the lookup's code.
int macro_var(const std::string &name) {
  const char *t = macro_find(name.c_str());
  if (!t) return 0;
  std::string word(t);
  const size_t a = word.find_first_not_of(' ');
  if (a == std::string::npos) return 0;
  word = word.substr(a, word.find_last_not_of(' ') - a + 1);
  return var_lookup(word.c_str(), VAR_EXISTING, !varabbrev);
}

// The sample marker of ML_samp: its variable, or minus the code.
int sample_var() {
  if (!macro_find("ML_samp")) return -no_model(304);
  const int v = macro_var("ML_samp");
  if (v < 0) return v;
  if (v == 0) return -no_model(304);
  if (var_table.types[v - 1] != TYPE_BYTE) {
    (void)error_line({"type mismatch"}, 109);
    return -no_model(305);
  }
  return v;
}

// Checks equation number eq against ML_n; 0 or the code.
int check_equation(int32_t eq) {
  int32_t n = 0;
  switch (macro_int("ML_n", &n)) {
    case 1: return no_model(304);
    case 2: return no_model(305);
    default: break;
  }
  if (eq < 1 || eq > n || eq >= 1000) {
    char buf[64];
    snprintf(buf, sizeof buf, "equation %d out of range", (int)eq);
    return error_line({buf}, 198);
  }
  return 0;
}

// One term of an equation: a variable with its operators, or the constant.
// A plain variable is read straight from the observation's record.
struct Term {
  int32_t var = 0;  // 0 the constant
  bool has_op = false;
  tsop op;
  size_t off = 0;  // the cell's offset in the record
  int type = 0;
  void locate() {
    if (var > 0) {
      off = (size_t)var_table.offsets[var - 1];
      type = var_table.types[var - 1];
    }
  }
};

// Value of a term at observation i, whose record is rec.
inline double term_value(const Term &t, int32_t i, const unsigned char *rec) {
  if (t.var == 0) return 1.0;
  return t.has_op ? ts_getnum(&t.op, t.var, i) : cell_value(rec + t.off, t.type);
}

// Reads the terms of all of them into x; false at the first missing one.
inline bool read_terms(const std::vector<Term> &terms, int32_t i, const unsigned char *rec,
                       double *x) {
  for (size_t j = 0; j < terms.size(); ++j) {
    const double v = term_value(terms[j], i, rec);
    if (is_missing(v)) return false;
    x[j] = v;
  }
  return true;
}

// A numeric cell read through its record: the variable's offset and type.
struct Cell {
  size_t off = 0;
  int type = 0;
  explicit Cell(int v) {
    if (v > 0) {
      off = (size_t)var_table.offsets[v - 1];
      type = var_table.types[v - 1];
    }
  }
  double at(const unsigned char *rec) const { return cell_value(rec + off, type); }
};

// Calls body(i, rec, s) for each observation i whose marker byte in samp is
// not 0 (and, with apply_if, that satisfies the command's if), rec its
// record and s the command's =exp there, a block of observations at a time
// when the expression allows; body returns false to stop.  1 on a Break.
template <class Body>
int walk_sample(int samp, bool apply_if, Body body) {
  const size_t soff = (size_t)var_table.offsets[samp - 1];
  const int32_t n_obs = dataset.N;
  RangeValues rv;
  if (rv.prepare()) {
    for (int32_t i = 1; i <= n_obs;) {
      const int n = (int)std::min<int64_t>(EVBLK_SIZE, (int64_t)n_obs - i + 1);
      rv.run(i, n);
      poll_steps(n);
      if (break_pending) return 1;
      for (int k = 0; k < n; ++k, ++i) {
        const unsigned char *rec = rv.exp.records[k];
        if (rec[soff] == 0 || (apply_if && !rv.use(i, k))) continue;
        if (!body(i, rec, rv.values[k])) return 0;
      }
    }
    return 0;
  }
  CompiledExpr *exp = &weight_spec.exp;
  for (int32_t i = 1; i <= n_obs; ++i) {
    if (poll_step()) return 1;
    const unsigned char *rec = data_recordptr(i);
    if (rec[soff] == 0 || (apply_if && !cmd_touse(i))) continue;
    if (!body(i, rec, eval_expr_double(exp, i))) return 0;
  }
  return 0;
}

struct Equation {
  std::vector<Term> terms;
  std::vector<StripeElement> names;
  // When every variable term is a plain float (or every one a plain
  // double) variable, that type, and the cells' offsets; else 0.
  int fast_type = 0;
  std::vector<size_t> offs;
  bool constant = false;
  void plan() {
    fast_type = 0;
    offs.clear();
    constant = !terms.empty() && terms.back().var == 0;
    const size_t nv = terms.size() - (constant ? 1 : 0);
    for (size_t j = 0; j < nv; ++j) {
      const Term &t = terms[j];
      if (t.has_op || (t.type != TYPE_FLOAT && t.type != TYPE_DOUBLE)) return;
      if (j > 0 && t.type != terms[0].type) return;
      offs.push_back(t.off);
    }
    fast_type = nv ? terms[0].type : TYPE_DOUBLE;
  }
};

// The terms of equation e at observation i into x; false at the first
// missing one.
inline bool read_terms(const Equation &e, int32_t i, const unsigned char *rec, double *x) {
  const size_t nv = e.offs.size();
  if (e.fast_type == TYPE_FLOAT) {
    for (size_t j = 0; j < nv; ++j) {
      float f;
      memcpy(&f, rec + e.offs[j], 4);
      if (f >= flt_missing) return false;
      x[j] = f;
    }
  } else if (e.fast_type == TYPE_DOUBLE) {
    for (size_t j = 0; j < nv; ++j) {
      double d;
      memcpy(&d, rec + e.offs[j], 8);
      if (is_missing(d)) return false;
      x[j] = d;
    }
  } else {
    return read_terms(e.terms, i, rec, x);
  }
  if (e.constant) x[nv] = 1.0;
  return true;
}

// The terms of equation eq from ML_x# and ML_xc#: 102 for none, 908 when
// there are matsize or more, or the variable-list parser's code.
int equation_terms(int32_t eq, Equation *out) {
  out->terms.clear();
  out->names.clear();
  const char *list = macro_find(eq_macro("ML_x", eq).c_str());
  const bool constant = macro_find(eq_macro("ML_xc", eq).c_str()) == nullptr;
  int32_t n = 0;
  if (list && list[0]) {
    std::vector<char> text(list, list + strlen(list) + 1);
    cmd_state_rec saved;
    cmd_state_save(&saved);
    tok_set(text.data());
    cmd_state.varlist_mode = 0;
    cmd_state.existing_vars = 1;
    cmd_state.tsop_mode = 0;
    int rc = varlist_parse();
    if (!rc && tok_next(tok_chars_std)[0]) rc = err_report(198);
    cmd_state_restore(&saved);
    if (rc) return rc;
    n = parsed_varlist.count;
  }
  if (n + (constant ? 1 : 0) == 0) return err_report(102);
  if (n + (constant ? 1 : 0) >= matsize) return err_report(908);
  out->names.resize((size_t)n + (constant ? 1 : 0));
  stripe_from_varlist(out->names.data(), "", 0, n, constant);
  for (int32_t e = 0; e < n; ++e) {
    Term t;
    t.var = varlist_var(e);
    if (const tsop *op = ts_opvar(e); op && !tsop_empty(op)) {
      t.has_op = true;
      t.op = *op;
    }
    t.locate();
    out->terms.push_back(t);
  }
  if (constant) out->terms.push_back(Term{});
  out->plan();
  return 0;
}

// The next word must be a valid name; into out.  198.
int read_name(std::string *out) {
  const char *tok = tok_next(tok_chars_std);
  if (!tok[0] || tok_is(tok, "=") || tok_is(tok, ",")) return err_report(198);
  if (name_check(tok, true)) return 198;
  *out = tok;
  return 0;
}

int expect_equals() { return tok_is(tok_next(tok_chars_std), "=") ? 0 : err_report(198); }

// eq(#) or eq(#,#): the numbers, both 1 when absent, one number twice.
int equation_option(const char *name, bool two, int32_t *e1, int32_t *e2) {
  double v[2];
  *e1 = *e2 = 1;
  // A malformed argument is left to opt_finish.
  const int n = opt_reals(name, 2, v, two ? 2 : 1, true);
  for (int k = 0; k < n; ++k)
    if (is_missing(v[k]) || v[k] != std::floor(v[k])) return err_report(198);
  if (n <= 0) return 0;
  (void)dbl_toint(v[0], e1);
  *e2 = *e1;
  if (n == 2) (void)dbl_toint(v[1], e2);
  return 0;
}

// The weight variable of ML_w: 0 none, else its number; minus the code.
int weight_var(bool use) { return use ? macro_var("ML_w") : 0; }

// Drops the user matrix and the scalar of that name.
void drop_target(const char *name) {
  mat_drop_user(name);
  if (void *s = obj_lookup(name, SCALAR_OBJTYPE)) obj_delete(s);
}

// Stores rows x cols (dense row-major) or a packed lower triangle under
// name with the given stripes (null rows: r1, r2...).  0, 950 or the code.
int store_matrix(const char *name, int kind, int32_t rows, int32_t cols, const double *x,
                 const StripeElement *rownames, const StripeElement *colnames) {
  drop_target(name);
  MatrixView v;
  if (int rc = mat_create_user(&v, name, kind, rows, cols)) return rc;
  const size_t n = kind == MAT_SYMMETRIC ? (size_t)rows * (rows + 1) / 2 : (size_t)rows * cols;
  memcpy(v.el, x, n * sizeof(double));
  if (stripe_set_default(name, MAT_USER_TYPE)) {
    mat_drop_user(name);
    return 950;
  }
  for (int side = 0; side < 2; ++side) {
    const StripeElement *src = side ? colnames : rownames;
    if (!src) continue;
    const int32_t count = side ? cols : rows;
    StripeElement *s = stripe_reuse(name, MAT_USER_TYPE, side == 1, count);
    if (!s) {
      mat_drop_user(name);
      return 950;
    }
    memcpy(s, src, sizeof(StripeElement) * (size_t)count);
  }
  return 0;
}

// The parts every accumulating command shares: the sample marker, the
// weight variable and whether the evaluation failed.
struct Pass {
  int samp = 0;
  int wvar = 0;
  Cell wcell{0};
  bool failed = false;
  // The weight in record rec (1 without weights); missing marks it unusable.
  double weight(const unsigned char *rec) const { return wvar ? wcell.at(rec) : 1.0; }
};

int start_pass(Pass *p, bool weighted = true) {
  p->samp = sample_var();
  if (p->samp < 0) return -p->samp;
  p->wvar = weight_var(weighted);
  if (p->wvar < 0) return -p->wvar;
  p->wcell = Cell(p->wvar);
  return 0;
}

int mark_failed(const std::string &lnf, const Pass &p) {
  return p.failed ? scalar_setnum(lnf.c_str(), sys_missing) : 0;
}

// The head of the accumulating commands: scalarname [matrixname] = exp
// [if] and the options.
int parse_sum_line(std::string *lnf, std::string *target, bool with_target) {
  if (int rc = read_name(lnf)) return rc;
  if (with_target)
    if (int rc = read_name(target)) return rc;
  tok_state st;
  tok_save(&st);
  if (int rc = expect_equals()) return rc;
  tok_restore(&st);
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.exp_mode = 1;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  return cmd_parse();
}

}  // namespace

// ---- mleval --------------------------------------------------------------------

int mleval_cmd() {
  std::string newname, vecname;
  if (int rc = read_name(&newname)) return rc;
  if (int rc = expect_equals()) return rc;
  if (int rc = read_name(&vecname)) return rc;
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  int32_t eq = 1, unused = 1;
  if (int rc = equation_option("equation", false, &eq, &unused)) return rc;
  const bool scalar = opt_find("scalar", 3, false) != 0;
  if (int rc = opt_finish()) return rc;
  if (int rc = check_equation(eq)) return rc;

  MatrixView b;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(vecname.c_str(), &b);
  if (!b.el) return error_line({"vector ", vecname.c_str(), " not found"}, 111);
  int32_t fp = 0, lp = 0;
  if (macro_int(eq_macro("ML_fp", eq), &fp) || macro_int(eq_macro("ML_lp", eq), &lp) || fp < 1 ||
      lp < fp || lp > b.cols)
    return no_model(304);
  const int32_t first = fp - 1, last = lp;
  int offset = macro_var(eq_macro("ML_xo", eq));
  if (offset < 0) return -offset;
  int exposure = 0;
  if (!offset) {
    exposure = macro_var(eq_macro("ML_xe", eq));
    if (exposure < 0) return -exposure;
  }
  if (scalar) {
    const char *ip = macro_find(eq_macro("ML_ip", eq).c_str());
    const std::string num = std::to_string(eq);
    if (!ip || ip[0] != '1')
      return error_line({"mleval, scalar: eq(", num.c_str(), ") not constant"}, 198);
    if (offset || exposure)
      return error_line({"mleval, scalar: eq(", num.c_str(), ") may not have offset"}, 198);
    return scalar_setnum(newname.c_str(), mat_el(&b, 0, first));
  }

  const int samp = sample_var();
  if (samp < 0) return -samp;
  int32_t ncols = 0;
  const StripeElement *cn = stripe_of(vecname.c_str(), MAT_USER_TYPE, true, &ncols);
  if (!cn || ncols < last) return no_model(305);
  const int32_t k = last - first;
  if (k > matsize) return err_report(908);
  std::vector<int32_t> vars((size_t)k);
  std::vector<tsop> ops((size_t)k);
  bool any_op = false;
  if (int rc = stripe_resolve_vars(cn + first, k, false, false, ops.data(), vars.data(), &any_op))
    return rc;
  if (any_op)
    if (int rc = ts_setup()) return rc;
  std::vector<Term> terms((size_t)k);
  std::vector<double> coef((size_t)k);
  for (int32_t j = 0; j < k; ++j) {
    terms[(size_t)j].var = vars[(size_t)j];
    terms[(size_t)j].has_op = vars[(size_t)j] > 0 && !tsop_empty(&ops[(size_t)j]);
    terms[(size_t)j].op = ops[(size_t)j];
    coef[(size_t)j] = mat_el(&b, 0, first + j);
  }
  if (int rc = var_add(newname.c_str(), TYPE_DOUBLE)) return rc;
  const int out = var_table.count;
  // The record layout is final once the new variable is there.
  for (Term &t : terms) t.locate();
  const size_t soff = (size_t)var_table.offsets[samp - 1];
  const size_t out_off = (size_t)var_table.offsets[out - 1];
  const Cell ocell(offset ? offset : exposure);
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    unsigned char *rec = data_recordptr(i);
    double xb = sys_missing;
    if (rec[soff] != 0) {
      xb = 0;
      for (int32_t j = 0; j < k; ++j) {
        const double x = term_value(terms[(size_t)j], i, rec);
        if (is_missing(x)) {
          xb = sys_missing;
          break;
        }
        xb += x * coef[(size_t)j];
      }
      if (!is_missing(xb) && offset) {
        const double o = ocell.at(rec);
        xb = is_missing(o) ? sys_missing : xb + o;
      } else if (!is_missing(xb) && exposure) {
        const double e = ocell.at(rec);
        xb = is_missing(e) || e <= 0 ? sys_missing : xb + std::log(e);
      }
    }
    memcpy(rec + out_off, &xb, sizeof xb);
  }
  cmd_state.nvars_visible = var_table.count;
  return 0;
}

// ---- mlsum ---------------------------------------------------------------------

int mlsum_cmd() {
  std::string lnf, unused;
  if (int rc = parse_sum_line(&lnf, &unused, false)) return rc;
  const bool weighted = opt_switch("weight", 3, 1) != 0;
  if (int rc = opt_finish()) return rc;
  Pass p;
  if (int rc = start_pass(&p, weighted)) return rc;
  const bool apply_if = !(p.wvar && obs_range.if_given && macro_find("ML_wtyp"));
  if (!apply_if) {
    const size_t soff = (size_t)var_table.offsets[p.samp - 1];
    for (int32_t i = 1; i <= dataset.N; ++i) {
      if (data_recordptr(i)[soff] != 0 && !cmd_touse(i)) {
        (void)error_line({"mlsum must be over entire estimation sample when weights"}, 499);
        return error_line({"are specified"}, 499);
      }
    }
  }
  CompensatedSum sum;
  bool missing = false;
  const int rc = walk_sample(p.samp, apply_if, [&](int32_t, const unsigned char *rec, double v) {
    if (!is_missing(v) && p.wvar) {
      const double w = p.weight(rec);
      v = is_missing(w) ? sys_missing : v * w;
    }
    if (is_missing(v)) return !(missing = true);
    sum.add(v);
    return true;
  });
  if (rc) return rc;
  double result = missing ? sys_missing : sum.value();
  if (!std::isfinite(result)) result = sys_missing;
  return scalar_setnum(lnf.c_str(), result);
}

// ---- mlvecsum ------------------------------------------------------------------

int mlvecsum_cmd() {
  std::string lnf, name;
  if (int rc = parse_sum_line(&lnf, &name, true)) return rc;
  int32_t eq = 1, unused = 1;
  if (int rc = equation_option("equation", false, &eq, &unused)) return rc;
  if (int rc = opt_finish()) return rc;
  if (int rc = check_equation(eq)) return rc;
  Pass p;
  if (int rc = start_pass(&p)) return rc;
  Equation e;
  if (int rc = equation_terms(eq, &e)) return rc;
  const size_t k = e.terms.size();
  std::vector<double> g(k, 0.0), x(k);
  const int rc = walk_sample(p.samp, true, [&](int32_t i, const unsigned char *rec, double s) {
    const double w = p.weight(rec);
    if (!read_terms(e, i, rec, x.data()) || is_missing(s) || is_missing(w)) {
      p.failed = true;
      return true;
    }
    const double sw = s * w;
    for (size_t j = 0; j < k; ++j) g[j] += sw * x[j];
    return true;
  });
  if (rc) return rc;
  if (int rc = store_matrix(name.c_str(), MAT_DENSE, 1, (int32_t)k, g.data(), nullptr,
                            e.names.data()))
    return rc;
  return mark_failed(lnf, p);
}

// ---- mlmatsum and the panel sums -------------------------------------------------

namespace {

// The Hessian block of equations e1 and e2 with the sums of one pass: the
// packed lower triangle for e1 == e2, else k1 x k2 dense.
struct Block {
  Equation a, b;
  bool same = true;
  std::vector<double> h;  // packed lower triangle or dense rows
  std::vector<double> xa, xb;
  int setup(int32_t e1, int32_t e2) {
    same = e1 == e2;
    if (int rc = equation_terms(e1, &a)) return rc;
    if (!same)
      if (int rc = equation_terms(e2, &b)) return rc;
    const size_t k1 = a.terms.size(), k2 = same ? k1 : b.terms.size();
    h.assign(same ? k1 * (k1 + 1) / 2 : k1 * k2, 0.0);
    xa.resize(k1);
    xb.resize(k2);
    return 0;
  }
  size_t k1() const { return a.terms.size(); }
  size_t k2() const { return same ? a.terms.size() : b.terms.size(); }
  // h += f x u v' (u = v for one equation).
  void add_outer(double f, const double *u, const double *v) {
    const size_t n1 = k1();
    if (same) {
      double *row = h.data();
      for (size_t i = 0; i < n1; ++i) {
        const double fu = f * u[i];
        for (size_t j = 0; j <= i; ++j) row[j] += fu * u[j];
        row += i + 1;
      }
    } else {
      const size_t n2 = k2();
      for (size_t i = 0; i < n1; ++i) {
        const double fu = f * u[i];
        double *row = h.data() + i * n2;
        for (size_t j = 0; j < n2; ++j) row[j] += fu * v[j];
      }
    }
  }
  int store(const std::string &name) {
    if (same)
      return store_matrix(name.c_str(), MAT_SYMMETRIC, (int32_t)k1(), (int32_t)k1(), h.data(),
                          a.names.data(), a.names.data());
    return store_matrix(name.c_str(), MAT_DENSE, (int32_t)k1(), (int32_t)k2(), h.data(),
                        a.names.data(), b.names.data());
  }
};

}  // namespace

int mlmatsum_cmd() {
  std::string lnf, name;
  if (int rc = parse_sum_line(&lnf, &name, true)) return rc;
  int32_t e1, e2;
  if (int rc = equation_option("equations", true, &e1, &e2)) return rc;
  if (int rc = opt_finish()) return rc;
  if (int rc = check_equation(e1)) return rc;
  if (int rc = check_equation(e2)) return rc;
  Pass p;
  if (int rc = start_pass(&p)) return rc;
  Block blk;
  if (int rc = blk.setup(e1, e2)) return rc;
  const int rc = walk_sample(p.samp, true, [&](int32_t i, const unsigned char *rec, double s) {
    const double w = p.weight(rec);
    if (!read_terms(blk.a, i, rec, blk.xa.data()) ||
        (!blk.same && !read_terms(blk.b, i, rec, blk.xb.data())) || is_missing(s) ||
        is_missing(w)) {
      p.failed = true;
      return true;
    }
    blk.add_outer(s * w, blk.xa.data(), blk.same ? blk.xa.data() : blk.xb.data());
    return true;
  });
  if (rc) return rc;
  if (int rc = blk.store(name)) return rc;
  return mark_failed(lnf, p);
}

namespace {

// Whether observations i and j hold one value of the by variable.
bool same_group(int by, int32_t i, int32_t j) {
  if (type_is_str(var_table.types[by - 1])) {
    char a[TYPE_STR_MAX + 2], b[TYPE_STR_MAX + 2];
    return strcmp(data_getstr(by, i, a), data_getstr(by, j, b)) == 0;
  }
  const double x = data_getnum(by, i), y = data_getnum(by, j);
  return x == y;
}

// The panel sum: within each run of equal by values A = sum of w a, S =
// sum of b x1 (and T = sum of c x2); each group adds A S S' (or A S T').
// a, b and c are read as numbers, so a string variable in a role is 109.
int panel_sum(const std::string &lnf, const std::string &name, int by, int va, int vb, int vc,
              int32_t e1, int32_t e2) {
  const int32_t roles[3] = {va, vb, vc};
  if (int rc = varlist_numeric(roles, 3)) return rc;
  Pass p;
  if (int rc = start_pass(&p)) return rc;
  Block blk;
  if (int rc = blk.setup(e1, e2)) return rc;
  const size_t k1 = blk.k1(), k2 = blk.k2();
  std::vector<double> S(k1, 0.0), T(k2, 0.0);
  double A = 0;
  bool any = false;
  auto close_group = [&]() {
    if (any) blk.add_outer(A, S.data(), blk.same ? S.data() : T.data());
    A = 0;
    any = false;
    std::fill(S.begin(), S.end(), 0.0);
    std::fill(T.begin(), T.end(), 0.0);
  };
  const size_t soff = (size_t)var_table.offsets[p.samp - 1];
  const Cell ca(va), cb(vb), cc(vc);
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    if (i > 1 && !same_group(by, i - 1, i)) close_group();
    const unsigned char *rec = data_recordptr(i);
    if (rec[soff] == 0 || !cmd_touse(i)) continue;
    const double w = p.weight(rec);
    double a = ca.at(rec);
    if (is_missing(a)) a = 0;
    const double bv = cb.at(rec);
    const double cv = blk.same ? 0 : cc.at(rec);
    if (!read_terms(blk.a, i, rec, blk.xa.data()) ||
        (!blk.same && !read_terms(blk.b, i, rec, blk.xb.data())) || is_missing(w) ||
        is_missing(bv) || is_missing(cv)) {
      p.failed = true;
      continue;
    }
    any = true;
    A += w * a;
    for (size_t j = 0; j < k1; ++j) S[j] += bv * blk.xa[j];
    if (!blk.same)
      for (size_t j = 0; j < k2; ++j) T[j] += cv * blk.xb[j];
  }
  close_group();
  if (int rc = blk.store(name)) return rc;
  return mark_failed(lnf, p);
}

// One variable of option name(varname): 0 when absent (a malformed one is
// left to opt_finish).
int var_option(const char *name, int minlen) {
  int32_t v = 0;
  return opt_varlist(name, minlen, &v, 1) == 1 ? v : 0;
}

// The panel commands' line: scalarname matrixname, then the rest parsed
// with the variable list as asked.
int parse_panel_line(std::string *lnf, std::string *name, bool varlist) {
  if (int rc = read_name(lnf)) return rc;
  if (int rc = read_name(name)) return rc;
  cmd_state.varlist_mode = varlist ? 0 : 3;
  cmd_state.existing_vars = 1;
  cmd_state.tsop_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  return cmd_parse();
}


}  // namespace

int mlmatbysum_cmd() {
  std::string lnf, name;
  if (int rc = parse_panel_line(&lnf, &name, true)) return rc;
  const int32_t nv = parsed_varlist.count;
  int32_t vars[3] = {};
  for (int32_t j = 0; j < nv && j < 3; ++j) vars[j] = parsed_varlist.vars[(size_t)j];
  const int by = var_option("by", 2);
  int32_t e1, e2;
  if (int rc = equation_option("equations", true, &e1, &e2)) return rc;
  if (int rc = opt_finish()) return rc;
  if (!by) return error_line({"mlmatbysum: option -by()- required"}, 198);
  if (var_table.sort_list[0] != by) return error_line({"mlmatbysum: data not sorted"}, 5);
  if (nv < 2) return err_report(102);
  if (nv > 3) return err_report(103);
  if (e1 == e2 && nv == 3)
    return error_line({"mlmatbysum: only two variables allowed when equation numbers are equal"},
                      103);
  if (e1 != e2 && nv == 2)
    return error_line(
        {"mlmatbysum: three variables required when equation numbers are not equal"}, 102);
  if (int rc = check_equation(e1)) return rc;
  if (int rc = check_equation(e2)) return rc;
  return panel_sum(lnf, name, by, vars[0], vars[1], vars[2], e1, e2);
}

int mlmatbysum_opts_cmd() {
  std::string lnf, name;
  if (int rc = parse_panel_line(&lnf, &name, false)) return rc;
  const int by = var_option("by", 2);
  const int roles[3] = {var_option("a", 1), var_option("b", 1), var_option("c", 1)};
  int32_t e1, e2;
  if (int rc = equation_option("equations", true, &e1, &e2)) return rc;
  if (int rc = opt_finish()) return rc;
  if (!by) return error_line({"_mlmatbysum: option -by()- required"}, 198);
  if (e1 == e2 && roles[2])
    return error_line({"_mlmatbysum: option c() not allowed when equation numbers equal"}, 198);
  if (!roles[0] || !roles[1] || (e1 != e2 && !roles[2])) return err_report(198);
  if (int rc = check_equation(e1)) return rc;
  if (int rc = check_equation(e2)) return rc;
  return panel_sum(lnf, name, by, roles[0], roles[1], roles[2], e1, e2);
}
