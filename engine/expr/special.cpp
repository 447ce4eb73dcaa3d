// References resolved when an expression is compiled: string literals and
// value-label references, system values c(), stored results r(), return(),
// e() and s(), and the estimation-properties test has_eprop().
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/estim/eqindex.h"
#include "engine/estim/regsummary.h"
#include "engine/expr/compile.h"
#include "engine/interp/results.h"
#include "engine/matrix/anovanames.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/cvalue.h"
#include "engine/session/settings.h"

// Compiles operands that can be settled while the expression is being compiled. Each expr_gen_
// routine takes a piece of source text, looks it up in the matching store and adds one operand: a
// constant where the value is known now, an instruction for matrices and the estimation sample.
// Errors leave through expr_fail or expr_fail_report, and the code after such a call relies on not
// being reached. Coefficient references go from expr_gen_coefref, which parses them and opens "_b"
// and "VCE", to a resolver picked by the class of the estimation results; most end in coefref_emit
// with an index into "_b".
constexpr int LITERAL_KEEP = 245;  // characters of a string literal kept
constexpr int CVALUE_KEEP = 244;   // characters of a c() text kept
constexpr int RESULT_KEEP = 243;   // characters of a stored string kept

// The text [s, e) into buf, cut to fit its size.
static void copy_range(const char *s, const char *e, char *buf, size_t size) {
  // Needs s <= e and a size of at least 1, since size - 1 is unsigned and would wrap at 0. Longer
  // text is cut silently.
  size_t n = (size_t)(e - s);
  if (n > size - 1) n = size - 1;
  memcpy(buf, s, n);
  buf[n] = '\0';
}

// out must hold LITERAL_KEEP + 1 bytes. The result points just past the closing delimiter, even
// when the text was cut, so the caller can see what follows the literal.
const char *expr_read_literal(const char *p, const char *end, char *out) {
  const char *after = expr_skip_literal(p, end);
  if (!after) expr_fail_report(198);
  const char *s, *e;
  if (*p == '"') {
    s = p + 1;
    e = after - 1;
  } else {
    // The other form of literal has delimiters of two characters at each end: of six characters in
    // all, the middle two are kept.
    s = p + 2;
    e = after - 2;
  }
  copy_range(s, e, out, LITERAL_KEEP + 1);
  return after;
}

// Accepts a literal alone, which becomes a string constant, or a literal followed by a colon and a
// label name, which becomes the number carrying that text.
void expr_gen_string_leaf(const char *start, const char *end) {
  char text[LITERAL_KEEP + 1];
  const char *after = expr_read_literal(start, end, text);
  if (after == end) {
    expr_const_str(text);
    return;
  }
  if (*after != ':' || after + 1 == end) expr_fail_report(198);
  char name[300];
  size_t n = (size_t)(end - after - 1);
  // An overlong label name is refused rather than cut, because a cut name could match a different
  // label.
  if (n >= sizeof name) expr_fail_report(198);
  memcpy(name, after + 1, n);
  name[n] = '\0';
  double value;
  // A nonzero result means no value was found. That is no error: the user gets a note and
  // compilation goes on with missing.
  if (vlab_reverse(vlab_find(name), text, &value)) {
    value = sys_missing;
    out_note({"(value label ", text, " not found)"});
  }
  expr_const_num(value);
}

void expr_gen_cvalue(const char *args, const char *args_end, bool closed) {
  if (!closed) expr_fail_report(133);
  char name[300];
  copy_range(args, args_end, name, sizeof name);
  double num;
  const char *text;
  int kind = cvalue(name, &num, &text);
  if (kind == CVAL_NUMBER) {
    expr_const_num(num);
  } else if (kind == CVAL_STRING) {
    char buf[CVALUE_KEEP + 1];
    // The text is copied into a local buffer first, which also limits the constant to CVALUE_KEEP
    // characters.
    txt_lcopy(buf, text, sizeof buf);
    expr_const_str(buf);
  } else {
    out_class = OUT_ERROR;
    out_text("c(");
    out_text(name);
    out_text(") undefined");
    out_newline();
    expr_fail(133);
  }
}

static bool estimation_results() {
  return est_kind != 0 || est_posted_b() != nullptr;
}

// The name is compiled as a string operand and taken off again as one, so that a single matrix
// operand is left in its place.
void expr_gen_posted(const char *name) {
  expr_const_str(name);
  expr_pop_expect(KIND_STR);
  expr_word(111);
  expr_cs.rec->has_matrix = 1;
  expr_emit(134, KIND_MAT);
}

void expr_gen_result(const char *which, const char *args, const char *args_end, bool closed) {
  if (!closed) expr_fail_report(198);
  char name[300];
  copy_range(args, args_end, name, sizeof name);
  bool is_e = strcmp(which, "e") == 0;
  // Tested before any lookup in e(), so a stored result called sample is not consulted.
  if (is_e && strcmp(name, "sample") == 0) {
    // The hidden estimation-sample variable "(e)", when there is one.
    int v = estimation_results() ? var_index("(e)") : 0;
    // Index 0 means there is no such variable; e(sample) is then the constant 0.
    if (v) expr_emit1(74, v, KIND_NUM);
    else expr_const_num(0);
    return;
  }
  // A matrix stored in e() under the name b or V takes precedence and is handled further down like
  // other stored matrices.
  if (is_e && (strcmp(name, "b") == 0 || strcmp(name, "V") == 0) &&
      res_find(RES_E, name) != RES_MATRIX) {
    // The posted coefficients and variance: copies made by the evaluator.
    if (!expr_cs.matrix_mode) expr_fail_report(509);
    expr_gen_posted(name[0] == 'b' ? "_b" : "VCE");
    return;
  }
  int store = strcmp(which, "r") == 0 ? RES_R : strcmp(which, "return") == 0 ? RES_RETURN
              : is_e                  ? RES_E
                                      : RES_S;
  int found = res_find(store, name);
  if (found == RES_NUMBER) {
    // The res_found_ calls take no name: they refer to the result of the res_find just made, so no
    // other lookup may come between.
    expr_const_num(res_found_num());
  } else if (found == RES_STRING) {
    const char *t = res_found_str();
    char buf[RESULT_KEEP + 1];
    txt_lcopy(buf, t ? t : "", sizeof buf);
    expr_const_str(buf);
  } else if (found == RES_MATRIX) {
    // Stored matrices are matrix operands of matrix mode; an s() matrix is
    // refused outright.
    if (store == RES_S) expr_fail_report(198);
    if (!expr_cs.matrix_mode) expr_fail_report(509);
    // A matrix is not read here; the instruction carries its name, and its code tells which store
    // to use. s() was refused above, so the last case is return().
    expr_emit1(store == RES_R ? 144 : store == RES_E ? 143 : 145, expr_strlit(name), KIND_MAT);
  } else if (found == RES_ABSENT) {
    // An absent result is an error only if its name is invalid; a valid name that is not stored
    // gives missing.
    if (name_check(name, false)) {
      out_class = OUT_ERROR;
      expr_fail(name_check(name, true));
    }
    expr_const_num(sys_missing);
  } else {
    expr_fail_report(198);
  }
}

void expr_gen_has_eprop(const char *args, const char *args_end) {
  bool literal = args < args_end && expr_starts_literal(args, args_end);
  // The literal must fill the whole argument, with nothing after it.
  if (!literal || expr_skip_literal(args, args_end) != args_end) expr_fail_report(198);
  char name[LITERAL_KEEP + 1];
  expr_read_literal(args, args_end, name);
  bool truth = false;
  if (res_find(RES_E, "properties") == RES_STRING) {
    const char *p = res_found_str();
    size_t len = strlen(name);
    // Walks the blank-separated words of e(properties). With "b V" and the name V, the first word
    // fails the comparison and the second matches.
    while (p && *p) {
      while (*p == ' ') p++;
      const char *w = p;
      while (*p && *p != ' ') p++;
      // Comparing lengths first keeps a name from matching the start of a longer word. An empty
      // name matches nothing.
      if ((size_t)(p - w) != len || len == 0 || strncmp(w, name, len) != 0) continue;
      // For b and V the listed word is not enough: the matrix must also be posted.
      if (strcmp(name, "b") == 0) truth = est_posted_b() != nullptr;
      else if (strcmp(name, "V") == 0) truth = est_posted_V() != nullptr;
      else truth = true;
      break;
    }
  }
  expr_const_num(truth ? 1 : 0);
}

// ---- coefficient references ------------------------------------------------------

// "[spec] not found" (or "_b[spec] not found"), 111.
[[noreturn]] static void coef_notfound(const char *prefix, const char *spec) {
  out_class = OUT_ERROR;
  out_text(prefix);
  out_text("[");
  out_text(spec);
  out_text("] not found");
  out_newline();
  expr_fail(111);
}

// A multinomial result: the equation is an outcome (row of "_b"), the
// name one of an equation's coefficient names; the base outcome's
// coefficients are 0.
static void coefref_outcomes(const char *eq, const char *spec, const MatrixView *b,
                             const MatrixView *v, bool se) {
  // Without an equation the first row of "_b" is used.
  int32_t row = 0;
  bool base = false;
  if (eq) {
    const int e = est_outcome_index(eq);
    if (e == EST_LAST_OUTCOME) {
      base = true;
    } else if (e < 0 || e >= b->rows) {
      char text[96];
      snprintf(text, sizeof text, "[%s]", eq);
      out_class = OUT_ERROR;
      expr_fail(err_eqnotfound(text));
    } else {
      row = e;
    }
  }
  if (base) {
    // The base outcome has no row in "_b", but a coefficient still needs word 91 and a second word
    // before its constant, as at the end of this function. A standard error is just the constant
    // 0.
    if (!se) {
      expr_word(91);
      expr_word(2048);
    }
    expr_const_num(0.0);
    return;
  }
  void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  if (!c) coef_notfound("", spec);
  // Limited to the columns of "_b", so that a position found in the names is also a valid column.
  const int32_t n = std::min<int32_t>(b->cols, (int32_t)(obj_head(c)->size / sizeof(StripeElement)));
  int32_t col = -1;
  StripeElement want;
  // The name may not carry an equation of its own; here that comes only from the brackets.
  if (stripe_parse_name(spec, &want, true, false) || want.eq[0]) expr_fail_report(198);
  const int rc = stripe_find(static_cast<const StripeElement *>(c), n, want.name, 1, true, &col);
  if (rc || col < 0) {
    out_class = OUT_ERROR;
    expr_fail(err_regnotfound(spec));
  }
  // Counts along the rows: row 2, column 3 of a five-column "_b" gives 13, and its variance is
  // element (13, 13) of "VCE".
  const int32_t idx = row * b->cols + col;
  if (se) {
    const double d = idx < v->rows ? mat_el(v, idx, idx) : sys_missing;
    expr_const_num(d >= 0 && d < sys_missing ? std::sqrt(d) : sys_missing);
    return;
  }
  const double x = mat_el(b, row, col);
  expr_word(91);
  expr_word(idx);
  // With coefzero set the index is still recorded, but the value compiled is 0.
  expr_const_num(expr_cs.coefzero ? 0.0 : x);
}

// The value or standard error of a posted coefficient at index idx of
// "_b" (row-major) and of the diagonal of "VCE"; regression-type results
// keep their variance unscaled.
static void coefref_emit(int32_t idx, const MatrixView *b, const MatrixView *v, bool se, int cls) {
  // idx must lie inside "_b"; the callers check this.
  if (se) {
    double d = idx < v->rows ? mat_el(v, idx, idx) : sys_missing;
    // For classes 1 and 2 the stored element is multiplied by the mean squared error: 0.25 with an
    // mse of 4 gives a variance of 1 and a standard error of 1.
    if ((cls == 1 || cls == 2) && d < sys_missing) {
      const void *reg = obj_lookup("regress", EST_POSTED_OBJTYPE);
      if (reg) d *= static_cast<const RegressSummary *>(reg)->mse;
    }
    // A negative or missing variance gives missing instead of reaching the square root.
    expr_const_num(d >= 0 && d < sys_missing ? std::sqrt(d) : sys_missing);
    return;
  }
  const double x = mat_el(b, idx / b->cols, idx % b->cols);
  expr_word(91);
  expr_word(idx);
  expr_const_num(expr_cs.coefzero ? 0.0 : x);
}

// An anova result: spec names a term and its levels (the coefficient
// names of the design); the results have one equation.
static void coefref_anova(const char *eq, const char *spec, const MatrixView *b,
                          const MatrixView *v, bool se) {
  int32_t k = 0;
  // Naming an equation is allowed, but only the first one exists here.
  if (eq && (est_eq_index(eq, &k) || k != 0)) {
    char text[96];
    snprintf(text, sizeof text, "[%s]", eq);
    out_class = OUT_ERROR;
    expr_fail(err_eqnotfound(text));
  }
  int32_t col = -1;
  if (int rc = est_anova_coef_col(spec, &col)) expr_fail(rc);
  if (col < 0 || col >= b->rows * b->cols) coef_notfound("_b", spec);
  coefref_emit(col, b, v, se, 2);
}

// A manova result: spec names a term and its levels as after anova, in
// the equation of [eq] (the first without); each equation holds the same
// number of coefficients, one block after another in "_b".
static void coefref_manova(const char *eq, const char *spec, const MatrixView *b,
                           const MatrixView *v, bool se) {
  int32_t k = 0;
  if (eq) {
    // #k is checked against the design's equations below, by its number.
    const size_t n = strlen(eq);
    // At most nine digits are taken, so the number fits in 32 bits. "#3" gives k = 2; "#0" falls
    // through to the lookup by name.
    if (eq[0] == '#' && n >= 2 && n <= 10 && strspn(eq + 1, "0123456789") == n - 1 &&
        atol(eq + 1) >= 1) {
      k = (int32_t)(atol(eq + 1) - 1);
    } else if (est_eq_index(eq, &k)) {
      char text[96];
      snprintf(text, sizeof text, "[%s]", eq);
      out_class = OUT_ERROR;
      expr_fail(err_eqnotfound(text));
    }
  }
  int32_t col = -1, neq = 0;
  if (int rc = est_manova_coef_col(spec, &col, &neq)) expr_fail(rc);
  if (k >= neq) {
    char name[48];
    out_class = OUT_ERROR;
    expr_fail(err_eqnotfound(est_outcome_name(k, name, sizeof name)));
  }
  if (col < 0) coef_notfound("_b", spec);
  // With 12 columns and 3 equations each block holds 4, so coefficient 1 of equation #3 is at 1 +
  // 2 * 4 = 9.
  const int32_t per = std::max<int32_t>(1, b->cols / std::max<int32_t>(1, neq));
  const int32_t idx = col + k * per;
  if (idx >= b->cols) coef_notfound("_b", spec);
  coefref_emit(idx, b, v, se, 9);
}

// Accepts [eq]name, _b[name], _coef[name] and _se[name], the last three also after [eq]. The range
// must hold the reference and nothing more.
void expr_gen_coefref(const char *s, const char *e) {
  const char *p = s;
  char eq[80] = {};
  bool has_eq = false;
  if (*p == '[') {
    const char *close = static_cast<const char *>(memchr(p, ']', (size_t)(e - p)));
    if (!close) expr_fail_report(198);
    copy_range(p + 1, close, eq, sizeof eq);
    has_eq = true;
    p = close + 1;
  }
  bool se = false;
  auto word = [&](const char *w) {
    const size_t n = strlen(w);
    // The bracket must follow at once, so in [eq]_bx the name _bx is not mistaken for _b. The
    // length test keeps p[n] inside the range.
    return (size_t)(e - p) > n && strncmp(p, w, n) == 0 && p[n] == '[';
  };
  const char *spec_s = p, *spec_e = e;
  if (word("_se") || word("_coef") || word("_b")) {
    se = p[1] == 's';
    // Leaves p on the opening bracket, which expr_match_close needs; its partner must be the last
    // character of the reference.
    p += se ? 3 : p[1] == 'c' ? 5 : 2;
    const char *close = expr_match_close(p, e);
    if (!close || close + 1 != e) expr_fail_report(198);
    spec_s = p + 1;
    spec_e = close;
  } else if (!has_eq) {
    expr_fail_report(198);
  }
  char spec[80];
  copy_range(spec_s, spec_e, spec, sizeof spec);
  if (!spec[0]) expr_fail_report(198);

  MatrixView b, v;
  // Set before the two mat_open calls, which take only a name, so that they look among the posted
  // estimation results.
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  mat_open("VCE", &v);
  // "VCE" is required only for a standard error; a coefficient can be read without it.
  if (!b.hdr || (se && !v.hdr)) expr_fail_report(111);
  const int cls = est_kind_class();
  if (cls == 2 || cls == 9) {
    (cls == 2 ? coefref_anova : coefref_manova)(has_eq ? eq : nullptr, spec, &b, &v, se);
    return;
  }
  // Only an anova term carries brackets of its own (its levels).
  if (strchr(spec, '[') || strchr(spec, ']')) expr_fail_report(198);
  if (cls == 0) coef_notfound("_b", spec);

  if (cls == 4) {
    coefref_outcomes(has_eq ? eq : nullptr, spec, &b, &v, se);
    return;
  }
  int32_t k = 0;
  if (has_eq && est_eq_index(eq, &k)) {
    char text[96];
    snprintf(text, sizeof text, "[%s]", eq);
    out_class = OUT_ERROR;
    expr_fail(err_eqnotfound(text));
  }
  const char *colon = strchr(spec, ':');
  const char *rest = colon ? colon + 1 : spec;
  if (colon) {
    // The equation may be given in brackets or before a colon, not both.
    if (has_eq) expr_fail_report(198);
    copy_range(spec, colon, eq, sizeof eq);
    if (est_eq_index(eq, &k)) {
      out_class = OUT_ERROR;
      err_eqnotfound(eq);
      expr_fail(111);
    }
    has_eq = true;
  }
  char canon[48], text[160];
  // The equation as typed is replaced by its own name, since the column names are searched for
  // that form: mpg and weight give "mpg:weight".
  if (has_eq) est_outcome_name(k, canon, sizeof canon);
  if (has_eq && canon[0] != '#') snprintf(text, sizeof text, "%s:%s", canon, rest);
  else snprintf(text, sizeof text, "%s", rest);
  void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  if (!c) coef_notfound("", spec);
  const int32_t n = (int32_t)(obj_head(c)->size / sizeof(StripeElement));
  int32_t idx = -1;
  // The varabbrev setting counts only when no equation was named.
  const int mode = varabbrev && !has_eq ? 1 : 2;
  // The index is checked against the size of "_b" before coefref_emit reads the element.
  if (stripe_find(static_cast<const StripeElement *>(c), n, text, mode, true, &idx) || idx < 0 ||
      idx >= b.rows * b.cols)
    coef_notfound("", spec);
  coefref_emit(idx, &b, &v, se, cls);
}
