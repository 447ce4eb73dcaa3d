// Decompositions, scores and result forms of the matrix command: symeigen
// and svd work on scratch copies ("<mat1>" to "<mat3>") that replace the
// targets only when the decomposition succeeded; score writes a linear
// combination of variables; mlout shows the coefficient table of results
// posted by ereturn post; return/ereturn matrix and mat_put_rr hand user
// matrices to the stored results.
#include "engine/matrix/matdecomp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/errcmds.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matrixcmd.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/matrix/symeigen.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {


// Checks a name that is to receive a result. The "=" test catches a command with too few names: in
// "symeigen X = A" the second word read is "=", which gives 198. A refusal by either name check
// also ends as 198, whatever code the check itself returned.
int new_name(const std::string &name) {
  if (name.empty() || name == "=") return err_report(198);
  if (name_check(name.c_str(), true)) return 198;
  if (name_reserved_check(name.c_str())) return 198;
  return 0;
}

// The test is written as "not below sys_missing" so that a NaN, for which every comparison is
// false, counts as missing too. The scan stops at the first such element.
bool has_missing(const MatrixView &v) {
  for (int32_t i = 0; i < v.rows; ++i)
    for (int32_t j = 0; j < v.cols; ++j)
      if (!(mat_el(&v, i, j) < sys_missing)) return true;
  return false;
}

// The source after "=": an existing user matrix, and nothing after it.
int source_matrix(std::string *name, MatrixView *v) {
  // On success v is an open view of the matrix itself, not a copy, and its hdr is not null. It
  // must not be used once the matrix has been moved, replaced or dropped.
  if (mat_next_word() != "=") return err_report(198);
  *name = mat_next_word();
  if (int rc = mat_name_arg(*name)) return rc;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name->c_str(), v);
  if (!v->hdr) return err_matnotfound(name->c_str());
  // Trailing words are refused here, so symeigen and svd take no options.
  if (!mat_next_word().empty()) return err_report(198);
  return 0;
}

// Stripe of n elements named prefix1..prefixn on one side of a user matrix.
int default_side(const char *name, bool columns, const char *prefix) {
  return stripe_set_default1(name, MAT_USER_TYPE, columns, prefix);
}

}  // namespace

// The decomposition runs on "<mat1>", a copy of A, and leaves its second result in "<mat2>". Both
// are named and then moved to X and v as the last step, so a failure or a Break before that leaves
// older matrices X and v as they were. Because of the copy, X or v may also be the name of A.
int mat_symeigen_cmd() {
  const std::string X = mat_next_word(), v = mat_next_word();
  if (int rc = new_name(X)) return rc;
  if (int rc = new_name(v)) return rc;
  std::string A;
  MatrixView a;
  if (int rc = source_matrix(&A, &a)) return rc;
  if (!mat_is_symmetric(A.c_str(), MAT_USER_TYPE)) return err_report(505);
  // The symmetry test comes first, so from here on the matrix is square and a.rows serves for both
  // dimensions.
  if (has_missing(a)) return mat_msg_missing("matrix symeigen");
  const int32_t n = a.rows;
  if (n > matsize) return err_report(908);
  // Here the names carry the letter of their object type: "m<mat1>" is the user matrix that the
  // later calls, with mat_cur_type set, know as "<mat1>".
  if (int rc = mat_copy_prefixed("m<mat1>", ("m" + A).c_str(), true)) return rc;
  mat_cur_type = MAT_USER_TYPE;
  if (int rc = mat_symeigen_named("<mat1>", "<mat2>")) return rc;
  if (break_pending) return 1;
  // The row names are read from A, so this has to precede the moves: when X is the same name as A,
  // the first move replaces A.
  if (stripe_copy_user("<mat1>", false, A.c_str(), false) ||
      default_side("<mat1>", true, "e") || default_side("<mat2>", true, "e") ||
      default_side("<mat2>", false, "r"))
    return 950;
  mat_move_user(X.c_str(), "<mat1>");
  mat_move_user(v.c_str(), "<mat2>");
  return 0;
}

int mat_svd_cmd() {
  const std::string U = mat_next_word(), w = mat_next_word(), V = mat_next_word();
  for (const std::string *s : {&U, &w, &V})
    if (int rc = new_name(*s)) return rc;
  std::string A;
  MatrixView a;
  if (int rc = source_matrix(&A, &a)) return rc;
  // Only a matrix with at least as many rows as columns is taken: 3 x 2 passes, 2 x 3 gives 503.
  if (a.rows < a.cols || a.rows < 1) return err_report(503);
  // The column limit is one stricter than the row limit. With a matsize of 40, a 40 x 39 matrix
  // passes and a 40 x 40 one gives 908.
  if (a.cols >= matsize || a.rows > matsize) return err_report(908);
  if (has_missing(a)) return mat_msg_missing("matrix svd");
  for (const std::string *s : {&U, &w, &V})
    if (*s != A) mat_drop_user(s->c_str());
  if (int rc = svd_copy_input(A.c_str(), false)) return rc;
  // One slot per column of A. The values are not read from sv afterwards; w is taken from
  // "<mat2>".
  std::vector<double> sv((size_t)a.cols);
  if (int rc = mat_svd(sv.data())) return rc;
  if (break_pending) return 1;
  mat_cur_type = MAT_USER_TYPE;
  // The columns of w and both sides of V take the column names of A. They are copied before the
  // moves, since one of the targets may be A itself.
  if (stripe_copy_user("<mat2>", true, A.c_str(), true) ||
      default_side("<mat2>", false, "r") || stripe_copy_user("<mat3>", false, A.c_str(), true) ||
      stripe_copy_user("<mat3>", true, A.c_str(), true))
    return 950;
  mat_move_user(U.c_str(), "<mat1>");
  mat_move_user(w.c_str(), "<mat2>");
  mat_move_user(V.c_str(), "<mat3>");
  return 0;
}

// ---- score ----------------------------------------------------------------------------

int mat_score_cmd() {
  static constexpr struct {
    const char *word;
    int type;
  } types[] = {{"byte", TYPE_BYTE}, {"int", TYPE_INT}, {"long", TYPE_LONG},
               {"float", TYPE_FLOAT}, {"double", TYPE_DOUBLE}};
  std::string name = mat_next_word();
  // Stays 0 when no storage type was typed. A new variable then gets the session's default type,
  // and replace can tell that no type was given.
  int vtype = 0;
  for (const auto &t : types)
    if (name == t.word) {
      vtype = t.type;
      name = mat_next_word();
    }
  if (int rc = mat_name_arg(name)) return rc;
  if (mat_next_word() != "=") return err_report(198);
  const std::string b = mat_next_word();
  if (int rc = mat_name_arg(b)) return rc;
  MatrixView bv;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(b.c_str(), &bv);
  if (!bv.hdr) return err_matnotfound(b.c_str());
  // The rest: [if] [in] [, options].
  cmd_state.varlist_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool replace = opt_switch("replace", 7, 0) == 1;
  const bool forcezero = opt_switch("forcezero", 9, 0) == 1;
  char eqtext[64] = "", missval[64] = "";
  opt_string("equation", 2, eqtext, sizeof eqtext, 1);
  double mv = sys_missing;
  // Kept apart from mv, so that the loop over the data knows whether missval() was given without
  // having to judge its value.
  bool have_mv = false;
  if (opt_string("missval", 5, missval, sizeof missval, 1) && missval[0]) {
    if (parse_real(missval, &mv, false)) return err_report(198);
    have_mv = true;
  }
  if (int rc = opt_finish()) return rc;
  int v = 0;
  if (replace) {
    if (vtype) {
      out_class = OUT_ERROR;
      out_text("may not set storage type of variable when using replace option");
      out_newline();
      return 101;
    }
    v = var_lookup(name.c_str(), VAR_EXISTING, !varabbrev);
    if (v <= 0) return 110;
  } else {
    if (int rc = var_add(name.c_str(), vtype ? vtype : type)) return rc;
    // The new variable was appended, so its 1-based index equals the new count.
    v = var_table.count;
  }
  if (bv.rows != 1) return err_report(503);
  if (bv.cols > matsize) return err_report(908);
  int32_t n = 0;
  const StripeElement *cs = stripe_of(b.c_str(), MAT_USER_TYPE, true, &n);
  // Both ends are 0-based and inclusive; without names the range stays the whole row. With first 3
  // and last 5, k is 3.
  int32_t first = 0, last = bv.cols - 1;
  if (cs) {
    // Without equation() the first equation is scored. Text starting with "#" selects by number,
    // anything else by name.
    const std::string eq = eqtext[0] ? eqtext : "#1";
    int rc;
    if (eq[0] == '#') {
      // The number is read in full: one beyond the 32-bit range names no
      // equation, and the message gives it as typed.
      const char *num = eq.c_str() + 1;
      while (*num == ' ') ++num;
      // Digits too long even for 64 bits are saturated by strtoll, so they still fail the 32-bit
      // test below.
      const long long k = std::strtoll(num, nullptr, 10);
      rc = k >= INT32_MIN && k <= INT32_MAX
               ? stripe_eq_range_num(cs, n, (int32_t)k, false, &first, &last)
               : err_eqnnotfound(num);
    } else {
      rc = stripe_eq_range_text(cs, n, eq.c_str(), false, &first, &last);
    }
    if (rc) return rc;
  }
  const int32_t k = last - first + 1;
  std::vector<int32_t> vars((size_t)k, 0);
  std::vector<tsop> ops((size_t)k);
  if (cs) {
    bool any_op = false;
    if (int rc = stripe_resolve_vars(cs + first, k, false, forcezero, ops.data(), vars.data(),
                                     &any_op))
      return rc;
  }
  double cons = 0;
  bool coef_missing = false;
  // Elements resolved to variable 0 are constants and are summed once here instead of for every
  // observation. Negative indexes add nothing, neither here nor in the loop below. One missing
  // coefficient in the range makes the score missing in every selected observation.
  for (int32_t j = 0; j < k; ++j) {
    const double c = mat_el(&bv, 0, first + j);
    if (!(c < sys_missing)) coef_missing = true;
    if (cs && vars[j] == 0) cons += c;
  }
  // The loop covers the whole dataset, not just the range, because a new variable needs missing
  // values outside the sample. With replace, those observations keep their old values.
  for (int32_t i = 1; i <= dataset.N; ++i) {
    const bool in = i >= obs_range.first && i <= obs_range.last && cmd_touse(i);
    if (!in) {
      if (!replace) data_putnum(v, i, sys_missing);
      continue;
    }
    double s = cons;
    if (coef_missing) s = sys_missing;
    for (int32_t j = 0; j < k && s < sys_missing; ++j) {
      if (!cs || vars[j] <= 0) continue;
      double x = tsop_empty(&ops[j]) ? data_getnum(vars[j], i) : ts_getnum(&ops[j], vars[j], i);
      if (!(x < sys_missing)) {
        // With coefficient 2 on x and constant 3, x = 4 scores 2*4 + 3 = 11. A missing x makes the
        // score missing, or 3 under missval(0).
        if (!have_mv) {
          s = sys_missing;
          break;
        }
        x = mv;
      }
      s += mat_el(&bv, 0, first + j) * x;
    }
    data_putnum(v, i, s);
    if (poll_step()) return 1;
  }
  // Raised only on success; every earlier return, including a Break, leaves the count as it was.
  cmd_state.nvars_visible = var_table.count;  // the new variable stays
  return 0;
}

// ---- mlout, mat_put_rr, return/ereturn matrix -------------------------------------

int mat_mlout_cmd() {
  // Nothing but options.
  const char *p = tok_rest();
  while (*p == ' ' || *p == '\t') ++p;
  bool first = false, plus = false;
  int neq = 0;
  char eform[64] = "";
  double level_given = 0;
  if (*p == ',') {
    tok_set(p + 1);
    if (int rc = mat_options()) return rc;
    opt_string("eform", 2, eform, sizeof eform, 1);
    if (strlen(eform) > 12) return err_report(198);
    first = opt_switch("first", 1, 0) == 1;
    plus = opt_switch("plus", 2, 0) == 1;
    neq = opt_int("neq", 3, 0);
    if (int rc = opt_level(1)) return rc;
    level_given = cmd_level;
    if (int rc = opt_finish()) return rc;
  } else if (*p) {
    return err_report(198);
  }
  const int cls = est_kind_class();
  if (cls != 6 && cls != 7) return err_report(301);
  PostedHeader h;
  const bool have_header = est_posted_header(&h);
  ret_clear_slots();
  if (have_header) {
    // A count that is not positive leaves its slot as ret_clear_slots set it.
    if (h.nobs > 0) ret_result_slots[2] = h.nobs;
    if (h.ncoef > 0) ret_result_slots[4] = h.ncoef;
  }
  ret_result_slots[6] = eret_getnum("df_r");
  MatrixView b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  if (!b.hdr) return 0;
  const bool variance = est_posted_V() != nullptr;
  const bool ef = eform[0] != 0;
  const char *title = ef ? eform : "Coef.";
  const double df_r = eret_getnum("df_r");
  // A missing or negative df_r becomes -1, which also keeps the cast to int away from the huge
  // missing value.
  const int df = df_r < sys_missing && df_r >= 0 ? (int)df_r : -1;
  const double saved_level = ctab_level;
  // ctab_level is shared with other tables, so the guard below puts the old value back on every
  // return from here on.
  ctab_level = level_given;
  struct Restore {
    double v;
    ~Restore() { ctab_level = v; }
  } restore{saved_level};
  int rc = ctab_top();
  if (!rc) rc = ctab_set_eq(have_header ? h.depname : "");
  if (!rc) rc = variance ? ctab_titles(title) : ctab_titles_coefonly(title);
  if (rc) return rc;
  // Equations are runs of coefficients with the same equation name.
  const void *cn = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  const StripeElement *names = static_cast<const StripeElement *>(cn);
  const int32_t k = b.cols;
  const bool has_eq = names && names[0].eq[0];
  if (has_eq && first) {
    // last is exclusive: for equation names a, a, b it ends at 2 and rows 0 and 1 are shown.
    int32_t last = 1;
    while (last < k && !strcmp(names[last].eq, names[0].eq)) ++last;
    rc = ctab_eq_row(nullptr);
    if (!rc) rc = ctab_rows_range(ef, 0, df, 0, 0, last, 0, variance);
  } else if (has_eq) {
    int g = 0;
    // With equations a, a, b, b, b the passes cover 0 to 2 and 2 to 5, ends exclusive, with g 0
    // and 1; neq(1) stops after the first. Only adjacent names are compared, so a name that
    // returns later starts a new equation.
    for (int32_t s0 = 0; s0 < k && !rc && (neq <= 0 || g < neq);) {
      int32_t e0 = s0 + 1;
      while (e0 < k && !strcmp(names[e0].eq, names[s0].eq)) ++e0;
      rc = ctab_eq_row(names[s0].eq);
      if (!rc) rc = ctab_rows_range(ef, 0, df, 0, s0, e0, g, variance);
      ++g;
      s0 = e0;
    }
  } else {
    rc = ctab_eq_row(nullptr);
    if (!rc) rc = ctab_rows_range(ef, 0, df, 0, -1, -1, 0, variance);
  }
  if (rc) return rc;
  return plus ? ctab_sep() : ctab_bottom();
}

int mat_put_rr_cmd() {
  std::string name = mat_next_word();
  if (int rc = mat_name_arg(name)) return rc;
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name.c_str(), &v);
  if (!v.hdr) return err_matnotfound(name.c_str());
  if (has_missing(v)) return mat_msg_missing(name.c_str());
  MatrixView b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  if (!b.hdr) return err_report(301);
  // The matrix needs one column more than "_b": with 4 coefficients it must have 5.
  if (v.cols != b.cols + 1) return err_report(503);
  // The values pass through a buffer, so the view is not being read while "Rr" is stored, even if
  // the matrix named is "Rr" itself.
  std::vector<double> d((size_t)v.rows * v.cols);
  mat_copy_view(&v, d.data());
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store("Rr", MAT_DENSE, d.data(), v.cols, 0, v.rows - 1, 0, v.cols - 1)) return 950;
  return 0;
}

// Mode 1 is the ereturn form, any other mode the return form. Without the copy option the source
// is moved, so the user matrix no longer exists under its own name afterwards.
int ret_matrix_cmd(int mode) {
  std::string name = mat_next_word();
  if (int rc = mat_name_arg(name)) return rc;
  if (mode == 1 && (name == "b" || name == "V")) return err_report(198);
  std::string src = mat_next_word();
  if (src == "=") src = mat_next_word();
  if (int rc = mat_name_arg(src)) return rc;
  bool copy = false;
  const char *p = tok_rest();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == ',') {
    tok_set(p + 1);
    if (int rc = mat_options()) return rc;
    copy = opt_switch("copy", 4, 0) == 1;
    if (int rc = opt_finish()) return rc;
  } else if (*p) {
    return err_report(198);
  }
  // Tested before the drop below, so a mistyped source does not cost the old result of that name.
  if (!obj_lookup(src.c_str(), MAT_USER_TYPE)) {
    out_class = OUT_ERROR;
    return err_notfound(src.c_str());
  }
  if (mode == 1) eret_drop(name.c_str());
  else retpend_drop(name.c_str());
  char dst[40];
  // The first letter selects the class of the object: for result T and source A, mode 1 goes from
  // "mA" to "eT", the other form to "RT".
  snprintf(dst, sizeof dst, "%c%s", mode == 1 ? 'e' : 'R', name.c_str());
  const std::string from = "m" + src;
  return copy ? mat_copy_prefixed(dst, from.c_str(), true)
              : mat_move_prefixed(dst, from.c_str(), true);
}
