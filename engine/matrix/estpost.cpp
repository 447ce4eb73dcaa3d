// Posting estimation results from user matrices: the checks of b, V and Cns,
// the variance clean-up (symmetry, symmetrising, correlation clamp), the
// sample marker, the moves into the posted objects, reposting, and reading
// posted matrices back.
#include "engine/matrix/estpost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/variables.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

constexpr int NOBS_NONE = 1000000;
constexpr int POST_NAME = OBJ_NAME_MAX + 1;

bool clause_word(const char *t) {
  static const char *const words[] = {"with", "using", "if", "in", "%", "=", ","};
  if (!t[0]) return true;
  for (const char *w : words)
    if (!strcmp(t, w)) return true;
  return false;
}

// name(#): the number truncated toward zero when it lies in the int32 range;
// dflt when absent or outside it.  A malformed argument is left for
// opt_finish.
int32_t opt_int_or(const char *name, int minlen, int32_t dflt) {
  double v;
  if (opt_reals(name, minlen, &v, 1, true) != 1) return dflt;
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return dflt;
  return (int32_t)v;
}

// An e() number that holds a 32-bit integer, else dflt.
int32_t eret_int_or(const char *name, int32_t dflt) {
  const double x = eret_getnum(name);
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return dflt;
  return (double)(int32_t)x == x ? (int32_t)x : dflt;
}

// Every blank-separated word of text must be a valid name (198).
int check_words(const char *text) {
  std::string t(text);
  size_t p = 0;
  while ((p = t.find_first_not_of(' ', p)) != std::string::npos) {
    const size_t e = t.find(' ', p);
    const std::string w = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
    if (int rc = name_check(w.c_str(), true)) return rc;
    p = e;
  }
  return 0;
}

void trim(char *s) {
  size_t n = strlen(s);
  while (n && s[n - 1] == ' ') s[--n] = 0;
  size_t b = strspn(s, " ");
  if (b) memmove(s, s + b, n - b + 1);
}

// Element i of a and element j of b name the same coefficient.
bool same_name(const StripeElement *a, int32_t i, const StripeElement *b, int32_t j) {
  if (a && b && a[i].kind == 0 && b[j].kind == 0)
    return !strcmp(a[i].eq, b[j].eq) && !strcmp(a[i].op, b[j].op) && !strcmp(a[i].name, b[j].name);
  char x[48], y[48];
  return !strcmp(stripe_get_eq(a, i), stripe_get_eq(b, j)) &&
         !strcmp(stripe_get_op(a, i), stripe_get_op(b, j)) &&
         !strcmp(stripe_name(a, i, x), stripe_name(b, j, y));
}

StripeElement *user_stripe(const char *name, bool cols, int32_t *n) {
  return stripe_of(name, MAT_USER_TYPE, cols, n);
}

// has_eq of b's column names: all carry an equation or none does (507).
int eq_all_or_none(const char *bname, int32_t k, bool *has_eq) {
  int32_t n = 0;
  const StripeElement *s = user_stripe(bname, true, &n);
  int with = 0;
  for (int32_t i = 0; i < k && s && i < n; ++i) with += s[i].eq[0] != 0;
  if (with != 0 && with != k) return err_report(507);
  *has_eq = with != 0;
  return 0;
}

void print_vce_warning() {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text("Warning:  variance matrix is nonsymmetric or highly singular");
  (void)out_newline();
  out_class = saved;
}

// Pair (i, j) of symmetrised V against its correlation bound: 0 inside,
// 1 to clamp to +s, -1 to -s, 2 beyond the bound.  Pairs whose square is
// clearly below the product of the variances are inside without a root.
int clamp_test(double m, double dii, double djj, double *s) {
  const double p = dii * djj;
  if (m * m < p * (1 - 1e-9)) return 0;
  const double r = dii == djj ? m / dii : m / std::sqrt(p);
  *s = std::sqrt(p);
  if (r <= -(1 + 1e-10) || r >= 1 + 1e-10) return 2;
  if (r < -1) return -1;
  if (r > 1) return 1;
  return 0;
}

// Element (i, j) of V: directly for a dense matrix, else through the store.
double vel(const MatrixView &v, int32_t i, int32_t j) {
  return v.kind == MAT_DENSE ? v.el[(size_t)i * v.cols + j] : mat_el(&v, i, j);
}

// Pair results gathered over V in one pass.
struct VcePairs {
  bool nonsym = false;     // the symmetry test fails
  bool missing = false;    // a missing value in the lower triangle
  bool clamp_fail = false; // a correlation beyond 1 + 1e-10
  bool write = false;      // pairs to symmetrise or clamp
};

// One visit of every pair i > j, in tiles so that the transposed element
// stays in cache, with the diagonal read once.
template <class Get>
void vce_scan(int32_t k, Get el, VcePairs *out) {
  constexpr int32_t T = 64;
  auto size = [](double x) { return x >= sys_missing ? 1.0 : std::fabs(x); };
  std::vector<double> d((size_t)k), ad((size_t)k);
  for (int32_t i = 0; i < k; ++i) {
    d[(size_t)i] = el(i, i);
    ad[(size_t)i] = size(d[(size_t)i]);
    if (!(d[(size_t)i] < sys_missing)) out->missing = true;
  }
  for (int32_t bi = 0; bi < k; bi += T)
    for (int32_t bj = 0; bj <= bi; bj += T)
      for (int32_t i = bi; i < std::min(bi + T, k); ++i) {
        const double dii = d[(size_t)i];
        const int32_t jend = std::min(bj + T, i);
        for (int32_t j = bj; j < jend; ++j) {
          const double a = el(i, j), b = el(j, i), djj = d[(size_t)j];
          // The common case: equal, present and clearly inside the bound.
          if (a == b && a < sys_missing && a * a < dii * djj * (1 - 1e-9)) continue;
          if (!(a < sys_missing)) out->missing = true;
          if (!mat_pair_symmetric(a, b, ad[(size_t)i], ad[(size_t)j], sys_missing))
            out->nonsym = true;
          if (a != b) out->write = true;
          if (dii == 0 || djj == 0) continue;
          double s;
          const int c = clamp_test(a == b ? a : (a + b) / 2, djj, dii, &s);
          if (c == 2) out->clamp_fail = true;
          else if (c) out->write = true;
        }
      }
}

// What posting V will do to it, found without writing anything: 0 with
// *zero set when V is to be zeroed (after the warning) and *write when
// pairs are to be symmetrised or clamped; 504 for a missing value in its
// lower triangle, 506 for a correlation beyond 1 under fatal.
int vce_plan(const char *vname, bool fatal, const char *what, bool *zero, bool *write) {
  *zero = *write = false;
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(vname, &v);
  VcePairs p;
  if (v.kind == MAT_DENSE) {
    const double *e = v.el;
    const size_t n = (size_t)v.cols;
    vce_scan(v.rows, [e, n](int32_t i, int32_t j) { return e[(size_t)i * n + j]; }, &p);
  } else {
    // Packed symmetric matrices pass the symmetry test; sparse ones are
    // tested by the store.
    p.nonsym = !mat_is_symmetric(vname, MAT_USER_TYPE);
    if (!p.nonsym) vce_scan(v.rows, [&v](int32_t i, int32_t j) { return mat_el(&v, i, j); }, &p);
    mat_open(vname, &v);
  }
  if (p.nonsym) {
    *zero = true;
    return 0;
  }
  if (p.missing) return mat_check_nomissing(&v, true, what);
  if (p.clamp_fail) {
    if (fatal) return err_report(506);
    *zero = true;
    return 0;
  }
  *write = p.write;
  return 0;
}

// Writes the planned changes into V: zeros (a packed V is left as it is),
// or the symmetrised and clamped values.
void vce_apply(const char *vname, bool zero) {
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(vname, &v);
  if (v.kind == MAT_SYMMETRIC && zero) return;
  if (v.kind == MAT_SPARSE) {
    // Element writes need a stored element for every position.
    std::vector<double> x((size_t)v.rows * v.cols);
    mat_copy_view(&v, x.data());
    if (!mat_store(vname, MAT_DENSE, x.data(), v.cols, 0, v.rows - 1, 0, v.cols - 1)) return;
    mat_open(vname, &v);
  }
  if (zero) {
    print_vce_warning();
    for (int32_t i = 0; i < v.rows; ++i)
      for (int32_t j = 0; j < v.cols; ++j) mat_set_el(&v, i, j, 0.0);
    return;
  }
  // Symmetrising a pair leaves the diagonals alone, so each pair is
  // symmetrised and clamped in one visit.
  for (int32_t i = 0; i < v.rows; ++i) {
    const double dii = vel(v, i, i);
    for (int32_t j = 0; j < i; ++j) {
      const double a = vel(v, i, j), b = vel(v, j, i);
      double m = a;
      if (a != b) {
        m = (a + b) / 2;
        mat_set_el(&v, i, j, m);
        mat_set_el(&v, j, i, m);
      }
      const double djj = vel(v, j, j);
      if (dii == 0 || djj == 0) continue;
      double s;
      const int c = clamp_test(m, djj, dii, &s);
      if (c == 1 || c == -1) {
        mat_set_el(&v, i, j, c * s);
        mat_set_el(&v, j, i, c * s);
      }
    }
  }
}

// The variable named for esample() must exist and hold only 0 and 1: 0, or
// the lookup's code or 471 after its message.  An abbreviation is replaced
// by the full name, by which the variable is found again after clearing.
// Nothing for an empty name.
int esample_lookup_checked(char *name) {
  if (!name[0]) return 0;
  const int v = var_lookup(name, VAR_EXISTING, !varabbrev);
  if (v < 0) return -v;
  snprintf(name, POST_NAME, "%s", var_table.names[v - 1]);
  return esample_check(v);
}

bool tsop_flag(const char *depname) {
  int32_t n = 0;
  void *c = obj_find("colnames", EST_STRIPE_OBJTYPE, nullptr);
  if (!c) return false;
  n = (int32_t)(obj_head(c)->size / sizeof(StripeElement));
  if (strchr(depname, '.')) return true;
  return stripe_has_tsops(static_cast<const StripeElement *>(c), n);
}

void drop_obj(const char *name, int type) {
  if (void *o = obj_lookup(name, type)) obj_delete(o);
}

// Moves user object (name, type) to (posted, ptype).
void move_obj(const char *name, int type, const char *posted, int ptype) {
  drop_obj(posted, ptype);
  if (void *o = obj_lookup(name, type)) (void)obj_rename_retype(o, posted, ptype);
}

// b's column names as "colnames": default names when b has none.
int ensure_colstripe(const char *bname) {
  int32_t n = 0;
  if (user_stripe(bname, true, &n)) return 0;
  return stripe_set_default1(bname, MAT_USER_TYPE, true, "c");
}

}  // namespace

// "_bn": one element per run of coefficients sharing an equation.
int eqlist_build(const StripeElement *s, int32_t k) {
  int32_t groups = 0;
  for (int32_t i = 0, first = -1; i < k; ++i)
    if (first < 0 || strcmp(s[i].eq, s[first].eq)) first = i, ++groups;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (void *old = obj_lookup("_bn", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *g = stripe_create("_bn", EST_STRIPE_OBJTYPE, groups);
  if (!g) return 950;
  memset(g, 0, sizeof(StripeElement) * (size_t)groups);
  for (int32_t i = 0, first = -1, n = 0; i < k; ++i)
    if (first < 0 || strcmp(s[i].eq, s[first].eq)) {
      first = i;
      stripe_elem_set_name(&g[n++], s[i].eq);
    }
  return 0;
}

// ---- the sample marker ---------------------------------------------------------------

int esample_check(int v) {
  const int type = var_table.types[v - 1];
  if (type_is_str(type)) return err_report(471);
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (type == TYPE_BYTE) {
      const unsigned char b = data_getbyte(v, i);
      if (b > 1) return err_report(471);
    } else {
      const double x = data_getnum(v, i);
      if (x != 0.0 && x != 1.0) return err_report(471);
    }
  }
  return 0;
}

void esample_drop() {
  const int e = var_index_last("(e)");
  if (!e) return;
  const int pos = sortlist_pos(e);
  if (pos >= 0) sortlist_cut(pos);
  if (var_move(e, var_table.count, false)) return;
  if (cmd_state.nvars_visible >= var_table.count) cmd_state.nvars_visible--;
  var_table.count--;
  dataset.vars_changed = true;
}

int esample_install(int v) {
  if (v <= 0) return 0;
  int e = var_index_last("(e)");
  const int pos = sortlist_pos(v);
  if (pos >= 0) sortlist_cut(pos);
  const bool is_byte = var_table.types[v - 1] == TYPE_BYTE;
  if (is_byte && !e) {
    snprintf(var_table.names[v - 1], VAR_NAME_SIZE, "%s", "(e)");
    dataset.vars_changed = true;
    return 0;
  }
  const bool created = !e;
  if (created) {
    const bool saved = dataset.internal_add;
    dataset.internal_add = true;
    const int rc = var_add("(e)", TYPE_BYTE);
    dataset.internal_add = saved;
    if (rc) return rc;
    e = var_table.count;
  }
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (is_byte) data_putbyte(e, i, data_getbyte(v, i));
    else data_putnum(e, i, data_getnum(v, i) == 0.0 ? 0.0 : 1.0);
  }
  if (var_move(v, var_table.count, false)) return 950;
  // The variable now lies beyond the kept ones and goes when the command
  // ends; a new marker took its place in that count.
  if (!created && cmd_state.nvars_visible >= var_table.count) cmd_state.nvars_visible--;
  return 0;
}

// ---- posting ---------------------------------------------------------------------------

int est_post(char *props) {
  static const char *const what = "estimates post";
  char names[3][POST_NAME] = {};
  int given = 0;
  mat_cur_type = MAT_USER_TYPE;
  for (;;) {
    const char *t = tok_next(tok_chars_std);
    const bool stop = clause_word(t);
    (void)tok_unget();
    if (stop || given == 3) break;
    MatrixView view;
    if (int rc = mat_parse_existing(names[given], &view)) return rc;
    if (given == 0 && view.rows == 1 && view.cols == 1 && view.kind == MAT_SYMMETRIC)
      mat_single_to_dense(&view);
    ++given;
  }
  const char *bname = given > 0 ? names[0] : nullptr;
  const char *vname = given > 1 ? names[1] : nullptr;
  const char *cname = given > 2 ? names[2] : nullptr;
  if (int rc = cmd_parse_options_only(true)) return rc;

  const bool clear = opt_switch("clear", 5, 1) != 0;
  const bool fatal = opt_find("fatal", 5, false) != 0;
  char depname[POSTED_DEPNAME_MAX + 1] = {};
  if (!opt_string("depname", 3, depname, sizeof depname, 1)) return 9710;
  int32_t nobs = clear ? NOBS_NONE : eret_int_or("N", NOBS_NONE);
  nobs = opt_int_or("obs", 1, nobs);
  int32_t dof = clear ? -1 : eret_int_or("df_r", -1);
  dof = opt_int_or("dof", 1, dof);
  char esname[POST_NAME] = {};
  if (!opt_string("esample", 1, esname, sizeof esname, 1)) return 9710;
  props[0] = 0;
  const bool props_given = opt_find("properties", 4, true) != 0;
  if (props_given) {
    opt_table.flags[opt_table.last - 1] = 0;  // read it again through opt_string
    if (!opt_string("properties", 4, props, line_capacity, line_capacity)) return 9710;
    if (int rc = check_words(props)) return rc;
  } else {
    snprintf(props, (size_t)line_capacity, "%s", vname ? "b V" : bname ? "b" : "");
  }
  if (int rc = opt_finish()) return rc;

  // Conformability and missing values.
  MatrixView b, V, C;
  mat_cur_type = MAT_USER_TYPE;
  if (bname) mat_open(bname, &b);
  if (vname) mat_open(vname, &V);
  if (cname) mat_open(cname, &C);
  if (bname && b.rows != 1) return err_report(503);
  if (vname && (V.rows != V.cols || V.rows != b.cols)) return err_report(503);
  if (cname && C.cols != V.cols + 1) return err_report(503);
  if (cname)
    if (int rc = mat_check_nomissing(&C, false, what)) return rc;
  if (bname)
    if (int rc = mat_check_nomissing(&b, false, what)) return rc;
  bool has_eq = false;
  if (bname)
    if (int rc = eq_all_or_none(bname, b.cols, &has_eq)) return rc;
  if (vname) {
    int32_t nb = 0, nr = 0, nc = 0;
    const StripeElement *sb = user_stripe(bname, true, &nb);
    const StripeElement *sr = user_stripe(vname, false, &nr);
    const StripeElement *sc = user_stripe(vname, true, &nc);
    for (int32_t i = 0; i < b.cols; ++i)
      if (!same_name(sr, i, sb, i) || !same_name(sc, i, sb, i)) return err_report(507);
  }
  bool zero_v = false, write_v = false;
  if (vname)
    if (int rc = vce_plan(vname, fatal, what, &zero_v, &write_v)) return rc;
  if (int rc = esample_lookup_checked(esname)) return rc;
  if (bname)
    if (int rc = ensure_colstripe(bname)) return rc;

  // From here on the post goes on.
  if (vname && (zero_v || write_v)) vce_apply(vname, zero_v);
  if (clear) {
    (void)est_clear(true);
  } else {
    eret_clear_estimates();
    est_tsop = 0;
  }
  if (esname[0])
    if (int rc = esample_install(var_index(esname))) return rc;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (has_eq) {
    int32_t n = 0;
    if (eqlist_build(user_stripe(bname, true, &n), b.cols)) return est_clear(true);
  }
  PostedHeader h;
  h.nobs = nobs;
  h.ncoef = bname ? b.cols : -1;
  h.has_eq = has_eq;
  h.has_b = bname != nullptr;
  h.has_v = vname != nullptr;
  snprintf(h.depname, sizeof h.depname, "%s", depname);
  unsigned char packed[POSTED_HEADER_SIZE];
  posted_header_pack(&h, packed);
  if (!obj_create_copy("gamma", EST_POSTED_OBJTYPE, h.ncoef, 5, packed, POSTED_HEADER_SIZE))
    return est_clear(true);

  if (bname) {
    drop_obj(bname, MAT_USER_ROWTYPE);
    move_obj(bname, MAT_USER_COLTYPE, "colnames", EST_STRIPE_OBJTYPE);
    move_obj(bname, MAT_USER_TYPE, "_b", EST_POSTED_OBJTYPE);
  }
  if (vname) {
    drop_obj(vname, MAT_USER_ROWTYPE);
    drop_obj(vname, MAT_USER_COLTYPE);
    move_obj(vname, MAT_USER_TYPE, "VCE", EST_POSTED_OBJTYPE);
  }
  if (cname) {
    drop_obj(cname, MAT_USER_ROWTYPE);
    drop_obj(cname, MAT_USER_COLTYPE);
    move_obj(cname, MAT_USER_TYPE, "Cns", EST_POSTED_OBJTYPE);
  }
  est_kind = has_eq ? 19 : 18;
  est_tsop = tsop_flag(depname);
  if (nobs != NOBS_NONE)
    if (int rc = eret_replacenum("N", nobs)) return rc;
  if (dof != -1)
    if (int rc = eret_replacenum("df_r", dof)) return rc;
  trim(props);
  if (props[0])
    if (int rc = eret_replacestr("properties", props)) return rc;
  return 0;
}

// ---- reposting ----------------------------------------------------------------------------

int est_repost(char *props) {
  static const char *const what = "estimates repost";
  if (prog_results_class != RCLASS_E) return err_report(152);
  char bname[POST_NAME] = {}, vname[POST_NAME] = {};
  mat_cur_type = MAT_USER_TYPE;
  for (int pass = 0; pass < 2; ++pass) {
    char word[TOK_BUF_SIZE];
    snprintf(word, sizeof word, "%s", tok_next(tok_chars_std));
    if (clause_word(word)) {
      (void)tok_unget();
      break;
    }
    if (name_check(word, true)) return 198;
    if (strcmp(tok_next(tok_chars_std), "=") != 0) return err_report(198);
    char *slot = !strcmp(word, "b") || !strcmp(word, "_b")    ? bname
                 : !strcmp(word, "V") || !strcmp(word, "VCE") ? vname
                                                              : nullptr;
    if (!slot || slot[0]) return err_report(198);
    MatrixView view;
    if (int rc = mat_parse_existing(slot, &view)) return rc;
    if (slot == bname && view.rows == 1 && view.cols == 1 && view.kind == MAT_SYMMETRIC)
      mat_single_to_dense(&view);
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  char esname[POST_NAME] = {};
  if (!opt_string("esample", 1, esname, sizeof esname, 1)) return 9710;
  const bool rename = bname[0] && opt_find("rename", 3, false) != 0;
  props[0] = 0;
  const bool props_given = opt_find("properties", 4, true) != 0;
  if (props_given) {
    opt_table.flags[opt_table.last - 1] = 0;
    if (!opt_string("properties", 4, props, line_capacity, line_capacity)) return 9710;
    if (int rc = check_words(props)) return rc;
  }
  const bool fatal = opt_find("fatal", 5, false) != 0;
  if (int rc = opt_finish()) return rc;

  if (est_kind == 0) return err_report(301);
  const int cls = est_kind_class();
  const bool posted = cls == 6 || cls == 7;
  if (vname[0] && !posted) return err_report(301);
  if (bname[0] && !posted && est_kind != 1 && est_kind != 20) return err_report(301);

  MatrixView nb, nv, ob, ov;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &ob);
  mat_open("VCE", &ov);
  mat_cur_type = MAT_USER_TYPE;
  if (bname[0]) {
    mat_open(bname, &nb);
    if (int rc = mat_check_nomissing(&nb, false, what)) return rc;
    if (nb.rows != ob.rows || nb.cols != ob.cols) return err_report(503);
  }
  bool zero_v = false, write_v = false;
  if (vname[0]) {
    mat_cur_type = MAT_USER_TYPE;
    mat_open(vname, &nv);
    if (nv.rows != ov.rows || nv.cols != ov.cols) return err_report(503);
    if (int rc = vce_plan(vname, fatal, what, &zero_v, &write_v)) return rc;
  }
  if (int rc = esample_lookup_checked(esname)) return rc;
  if (bname[0] && rename)
    if (int rc = ensure_colstripe(bname)) return rc;

  if (vname[0] && (zero_v || write_v)) vce_apply(vname, zero_v);
  if (esname[0]) {
    // The old marker makes way for the new one.
    esample_drop();
    if (int rc = esample_install(var_index(esname))) return rc;
  }
  if (bname[0]) {
    drop_obj(bname, MAT_USER_ROWTYPE);
    if (rename && posted) {
      int32_t n = 0;
      const StripeElement *s = user_stripe(bname, true, &n);
      const bool has_eq = n > 0 && s[0].eq[0] != 0;
      drop_obj("_bn", EST_STRIPE_OBJTYPE);
      if (has_eq)
        if (int rc = eqlist_build(s, n)) {
          (void)est_clear(true);
          return rc;
        }
      move_obj(bname, MAT_USER_COLTYPE, "colnames", EST_STRIPE_OBJTYPE);
      PostedHeader h;
      if (void *g = obj_lookup("gamma", EST_POSTED_OBJTYPE)) {
        static_cast<unsigned char *>(g)[8] = has_eq;
        posted_header_unpack(static_cast<const unsigned char *>(g), &h);
      }
      est_kind = has_eq ? 19 : 18;
      est_tsop = tsop_flag(h.depname);
    } else if (rename) {
      int32_t n = 0, nc = 0;
      const StripeElement *s = user_stripe(bname, true, &n);
      void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
      if (c && s) {
        auto *dst = static_cast<StripeElement *>(c);
        nc = (int32_t)(obj_head(c)->size / sizeof(StripeElement));
        for (int32_t i = 0; i < nc && i < n; ++i) {
          dst[i] = s[i];
          dst[i].eq[0] = 0;
        }
        est_tsop = stripe_has_tsops(dst, nc);
      }
      char dep[64];
      if (strchr(eret_getstr("depvar", dep, sizeof dep), '.')) est_tsop = 1;
      drop_obj(bname, MAT_USER_COLTYPE);
    } else {
      drop_obj(bname, MAT_USER_COLTYPE);
    }
    move_obj(bname, MAT_USER_TYPE, "_b", EST_POSTED_OBJTYPE);
  }
  if (vname[0]) {
    drop_obj(vname, MAT_USER_ROWTYPE);
    drop_obj(vname, MAT_USER_COLTYPE);
    move_obj(vname, MAT_USER_TYPE, "VCE", EST_POSTED_OBJTYPE);
  }
  if (props_given) {
    trim(props);
    eret_drop("properties");
    if (props[0])
      if (int rc = eret_setstr("properties", props)) return rc;
  }
  return 0;
}

int est_post_cmd() {
  if (achar_avail() < (size_t)line_capacity) return 9710;
  LineBuffer buf;
  return est_post(buf.p);
}

int est_repost_cmd() {
  if (achar_avail() < (size_t)line_capacity) return 9710;
  LineBuffer buf;
  return est_repost(buf.p);
}

// ---- reading back -------------------------------------------------------------------------

int est_stripe_copy(const char *name, bool rows, bool cols, int n) {
  void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  // Names that do not cover the matrix are not used: default names instead.
  if (!c || obj_head(c)->size < sizeof(StripeElement) * (size_t)n) {
    if (stripe_set_default(name, MAT_USER_TYPE)) return 950;
    return -1;
  }
  for (int side = 0; side < 2; ++side) {
    if (!(side ? cols : rows)) continue;
    StripeElement *s = stripe_reuse(name, MAT_USER_TYPE, side == 1, n);
    if (!s) return 950;
    memcpy(s, c, sizeof(StripeElement) * (size_t)n);
  }
  return 0;
}

int est_matrix_fetch(const char *name, double *work) {
  if (est_kind == 0) return err_report(301);
  static const char *const out = "<mat1>";
  MatrixView v;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open(name, &v);
  const bool is_v = !strcmp(name, "VCE"), is_b = !strcmp(name, "_b");
  if (!v.hdr) return is_v || is_b ? err_report(301) : err_matnotfound(name);
  if (v.rows > matsize || v.cols > matsize) return err_report(908);
  const int cls = est_kind_class();
  if (is_v) {
    if (mat_load_work(name, work)) return err_report(301);
    if (cls == 1 || cls == 2) {
      const void *reg = obj_lookup("regress", EST_POSTED_OBJTYPE);
      if (!reg) return err_report(301);
      const double scale = static_cast<const RegressSummary *>(reg)->mse;
      for (int32_t i = 0; i < v.rows; ++i)
        for (int32_t j = 0; j < v.cols; ++j) work[(size_t)i * matsize + j] *= scale;
    }
    mat_cur_type = MAT_USER_TYPE;
    if (!mat_store_sym(out, work, 0, v.rows - 1)) return 950;
    const int rc = est_stripe_copy(out, true, true, v.rows);
    return rc > 0 ? rc : 0;
  }
  int32_t rows = v.rows, cols = v.cols;
  if (is_b && cls == 4 && version >= 600) {
    if (mat_copy_dense(name, work)) return err_report(301);
    cols = rows * cols;
    rows = 1;
  } else if (mat_load_work(name, work)) {
    return err_report(301);
  }
  mat_cur_type = MAT_USER_TYPE;
  const bool one_row = is_b && cls == 4 && version >= 600;
  if (!mat_store(out, MAT_DENSE, work, one_row ? cols : matsize, 0, rows - 1, 0, cols - 1))
    return 950;
  if (!is_b) return stripe_set_default(out, MAT_USER_TYPE) ? 950 : 0;
  const int rc = est_stripe_copy(out, false, true, cols);
  if (rc > 0) return rc;
  if (rc == 0) {
    if (cls == 4 && version < 600) {
      int32_t n = 0;
      StripeElement *s = user_stripe(out, true, &n);
      for (int32_t i = 0; s && i < n; ++i) s[i].eq[0] = 0;
    }
    if (stripe_set_default1(out, MAT_USER_TYPE, false, "y")) return 950;
  }
  return 0;
}
