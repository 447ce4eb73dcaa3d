// manovatest: further multivariate tests after manova from its stored
// results: model terms against the residual or against other terms, or a
// user matrix of constraints on the coefficients, either after an optional
// transformation of the dependent variables; and the order of the columns.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/estim/waldtest.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovadef.h"
#include "engine/multivar/anovatermset.h"
#include "engine/multivar/designs.h"
#include "engine/multivar/manova.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

constexpr int POSTED = EST_POSTED_OBJTYPE;

// The anova delimiters with the tilde: "~" separates words here.
std::string term_chars() { return std::string(anova_delimiters()) + "~"; }

// k is kept as an attribute of the stored object, so the record need not be loaded; -1 means there
// is none.
int32_t manova_k() {
  int32_t k = 0;
  if (!obj_find("manova", POSTED, &k)) return -1;
  return k;
}

// Leading blanks from the format are removed so that the number joins the text around it.
std::string number(double c) {
  char buf[512];
  numfmt_number_to(buf, "%9.0g", c);
  const char *p = buf;
  while (*p == ' ') ++p;
  return p;
}

// One row of a listed matrix: its non-zero entries with their labels.
void combination(const MatrixView *m, int32_t i, const std::vector<std::string> &labels) {
  // Unit coefficients print as a bare sign, and the first entry gets no plus: the row 1, -1, 0,
  // 2.5 over a, b, c, d reads "a - b + 2.5 d". A row of zeros prints nothing.
  std::string s;
  bool first = true;
  for (int32_t j = 0; j < m->cols; ++j) {
    const double c = mat_el(m, i, j);
    if (c == 0) continue;
    if (first) {
      if (c == -1) s += " - ";
      else if (c != 1) s += number(c) + " ";
    } else if (c > 0) {
      s += " + ";
      if (c != 1) s += number(c) + " ";
    } else {
      s += " - ";
      if (c != -1) s += number(-c) + " ";
    }
    s += labels[(size_t)j];
    first = false;
  }
  out_class = OUT_RESULT;
  out_text(s.c_str());
}

void list_rows(const MatrixView *m, const std::vector<std::string> &labels, const char *tail) {
  for (int32_t i = 0; i < m->rows; ++i) {
    char num[48];
    // The number and its padding fill six columns at any count up to 999: "(1)" with three spaces,
    // "(12)" with two, "(123)" with one.
    snprintf(num, sizeof num, i + 1 <= 9 ? "(%d){space 3}" : i + 1 <= 99 ? "(%d){space 2}" : "(%d){space 1}",
             i + 1);
    out_class = OUT_TEXT;
    out_qtag("{p 1 8}");
    out_qtag(num);
    combination(m, i, labels);
    if (tail) out_text(tail);
    out_class = OUT_TEXT;
    out_qtag("{p_end}");
    out_newline();
  }
}

// A user matrix that exists and has no missing values.
int user_matrix(const char *name, MatrixView *v) {
  // mat_cur_type is global and picks the namespace for the matrix calls that follow. It is left at
  // the user type here, so callers set it again before they touch the posted matrices.
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name, v);
  if (!v->hdr) return err_matnotfound(name);
  return mat_check_nomissing(v, false, nullptr);
}

// Each row of the matrix is one combination of the dependent variables, so it needs q columns and
// at most q rows. The copy is posted as "ytransform", where the hypothesis tests and post_E look
// for it.
int set_ytransform(const ManovaDesign *d, const char *name) {
  MatrixView a;
  if (int rc = user_matrix(name, &a)) return rc;
  if (a.cols != d->q || a.rows > d->q) return err_report(503);
  std::vector<double> x((size_t)a.rows * a.cols);
  for (int32_t i = 0; i < a.rows; ++i)
    for (int32_t j = 0; j < a.cols; ++j) x[(size_t)i * a.cols + j] = mat_el(&a, i, j);
  mat_cur_type = POSTED;
  if (!mat_store("ytransform", MAT_DENSE, x.data(), a.cols, 0, a.rows - 1, 0, a.cols - 1))
    return err_report(950);
  // A return from here leaves the posted copy in place; manovatest_cmd drops it at the end of the
  // command.
  if (!obj_lookup("_bn", EST_STRIPE_OBJTYPE)) return err_report(301);
  std::vector<std::string> labels;
  for (int j = 0; j < d->q; ++j) {
    char buf[48];
    labels.push_back(manova_dep_name(d, j, buf));
  }
  out_class = OUT_TEXT;
  out_newline();
  out_text(" Transformation");
  if (a.rows > 1) out_text("s");
  out_text(" of the dependent variables");
  out_newline();
  MatrixView t;
  mat_cur_type = POSTED;
  mat_open("ytransform", &t);
  list_rows(&t, labels, nullptr);
  return 0;
}

// ytransform(): the transformation listed and kept for the run, else none;
// then the final option check.
int ytransform_option(const ManovaDesign *d) {
  char aname[64];
  if (!opt_string("ytransform", 3, aname, sizeof aname, 1)) return 9701;
  if (aname[0]) {
    if (int rc = set_ytransform(d, aname)) return rc;
  } else {
    mat_cur_type = POSTED;
    // Without the option a leftover "ytransform" has to go, since its mere existence makes the
    // tests transform.
    mat_drop_ns("ytransform", POSTED);
  }
  // As this closes the option list, other options must be read before this function is called.
  return opt_finish();
}

// Posts the user's constraints as "mH", the matrix manova_hyp_test works from, in place of one
// built from model terms. The square "mL" supplies the number of coefficients k: the matrix needs
// k columns and may have at most k rows.
int set_test(const ManovaDesign *d, const char *name) {
  MatrixView t;
  if (int rc = user_matrix(name, &t)) return rc;
  MatrixView ml;
  mat_cur_type = POSTED;
  mat_open("mL", &ml);
  if (!ml.hdr || ml.rows != ml.cols) return 9332;
  const int32_t k = ml.cols;
  if (t.cols != k || t.rows > k) return err_report(503);
  std::vector<double> x((size_t)t.rows * k);
  for (int32_t i = 0; i < t.rows; ++i)
    for (int32_t j = 0; j < k; ++j) x[(size_t)i * k + j] = mat_el(&t, i, j);
  mat_cur_type = POSTED;
  if (!mat_store("mH", MAT_DENSE, x.data(), k, 0, t.rows - 1, 0, k - 1)) return err_report(950);
  // The stripe may be absent; the labels then take the variable names from the dataset.
  const auto *mvn = static_cast<const StripeElement *>(obj_lookup("mvn", EST_STRIPE_OBJTYPE));
  std::vector<std::string> labels;
  for (int32_t j = 0; j < k; ++j) {
    char buf[256];
    manova_col_label(d, j, mvn, buf, sizeof buf);
    labels.push_back(buf);
  }
  out_class = OUT_TEXT;
  out_newline();
  out_text(" Test constraint");
  if (t.rows > 1) out_text("s");
  out_newline();
  MatrixView h;
  mat_cur_type = POSTED;
  mat_open("mH", &h);
  list_rows(&h, labels, " = 0");
  return 0;
}

// r(E): A E A' under a transformation, else e(E).
int post_E() {
  MatrixView a, src;
  mat_cur_type = POSTED;
  mat_open("ytransform", &a);
  if (a.hdr) {
    mat_open("AE", &src);
    // AE is not made here, so the hypothesis test has to run first. It must be square with one row
    // for each row of the transformation: two combinations of five variables need a 2 x 2 AE.
    if (!src.hdr || src.rows != a.rows || src.cols != a.rows) return 9331;
  } else {
    mat_cur_type = RES_EMAT;
    mat_open("E", &src);
    if (!src.hdr) return 301;
  }
  const int32_t n = src.rows;
  std::vector<double> x((size_t)n * n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) x[(size_t)i * n + j] = mat_el(&src, i, j);
  mat_cur_type = RES_RMAT;
  if (!mat_store("E", MAT_SYMMETRIC, x.data(), n, 0, n - 1, 0, n - 1)) return 950;
  return manova_name_sq("E", RES_RMAT, n);
}

int post_results(const ManovaHyp &h, int nu) {
  mat_cur_type = RES_RMAT;
  // With no eigenvalues there is no row vector to store, so "eigvals" is left out.
  if (h.s > 0) {
    if (!mat_store_rowvec("eigvals", h.eig.data(), 0, h.s - 1)) return 950;
    if (int rc = stripe_set_default("eigvals", RES_RMAT)) return rc;
  }
  if (int rc = rret_setnum("df", h.df)) return rc;
  return rret_setnum("df_r", nu);
}

// Work room and the size check shared by both forms.
int prepare(const ManovaDesign *d) {
  const int32_t k = manova_k();
  if (k < 0) return err_report(301);
  // The product k times q is taken in 64 bits so that it cannot overflow before the comparison
  // with matsize.
  if ((int64_t)k * d->q > matsize) return err_report(908);
  // Clearing has to come before the test, which posts "H" into the same results.
  rret_clear();
  return 0;
}

// Runs the test on the posted "mH". H and the eigenvalues come first, then E, the statistics built
// from both degrees of freedom, and the table, which prints from the stored "stat".
int test_matrix(const ManovaDesign *d) {
  if (int rc = prepare(d)) return rc;
  ManovaHyp h;
  const int rc = manova_hyp_test(d, &h, "H", RES_RMAT, true, true);
  if (rc) return rc;
  if (h.df == 0 || h.s == 0 || h.rank == 0) return 506;
  if (int rc2 = post_E()) return rc2;
  const double nu = eret_getnum("df_r");
  if (int rc2 = manova_stats("stat", "aux", RES_RMAT, h.df, h.eig, h.s, h.rank, nu)) return rc2;
  // The width is the ten letters of "manovatest" plus one, which is also the least width
  // test_terms uses.
  manova_table_head(11);
  manova_table_row("stat", RES_RMAT, {"manovatest"}, h.df, true);
  manova_table_line(11, 1);
  manova_table_row(nullptr, RES_RMAT, {"Residual"}, (int)nu, false);
  manova_table_line(11, 2);
  manova_table_foot();
  return post_results(h, (int)nu);
}

// The record goes into *out as soon as it is loaded, so manovatest_cmd frees it whichever return
// is taken.
int options_form(ManovaDesign **out) {
  if (!obj_lookup("manova", POSTED)) return err_report(301);
  ManovaDesign *d = *out = manova_design_load();
  if (!d) return err_report(909);
  if (int rc = cmd_parse_options_only(true)) return rc;
  // showorder is handled alone: opt_finish runs before test() is read, and no test follows.
  if (opt_find("showorder", 7, false)) {
    if (int rc = opt_finish()) return rc;
    return anovadef_order(d, true, false);
  }
  char tname[64];
  if (!opt_string("test", 4, tname, sizeof tname, 1)) return 9701;
  if (!tname[0]) return 198;
  // The transformation is settled before the constraints are posted and tested, and test() was
  // read earlier because this call ends the option parsing.
  if (int rc = ytransform_option(d)) return rc;
  if (int rc = set_test(d, tname)) return rc;
  return test_matrix(d);
}

// Index of the design variable a word names: exact, else the only one it
// abbreviates; a negated code otherwise (its message printed).
int var_lookup(const ManovaDesign *d, const char *word) {
  std::vector<int> prefixed;
  const size_t n = strlen(word);
  for (int i = 0; i < d->p; ++i) {
    char buf[48];
    const char *name = manova_var_name(d, i, buf);
    // An exact name wins even when others begin with it: with variables ab and a, the word a gives
    // index 1. With ab and ac it is ambiguous and gives a negated error code.
    if (!strcmp(name, word)) return i;
    if (strlen(name) > n && !strncmp(name, word, n)) prefixed.push_back(i);
  }
  if (prefixed.size() == 1) return prefixed[0];
  if (prefixed.size() > 1) return -err_name(4, word);
  // The output class is global, so it is saved and put back around the message.
  const int cls = out_class;
  out_class = OUT_ERROR;
  out_text("manova variable ");
  out_class = (unsigned char)cls;
  return -err_notfound(word);
}

// The caller puts the token back, so that parse_terms can see the slash itself.
bool list_end(const char *tok) {
  return !tok[0] || tok_is(tok, "/") || is_clause_word(tok);
}

// Terms from the parse string into a set, up to the end of the list.
int read_set(const ManovaDesign *d, AnovaTermSet *s, const std::string &chars) {
  // An empty list is no error here: the set ends with n_terms 0 and test_terms decides what that
  // means.
  s->n_terms = 0;
  s->term_end.clear();
  s->elem.clear();
  s->joiner.clear();
  for (;;) {
    const char *tok = tok_next(chars.c_str());
    if (list_end(tok)) {
      tok_unget();
      break;
    }
    // One pass reads one variable and the operator after it. For "a*b|c d", elem gets four
    // indices, joiner holds star, bar, last, last, and term_end becomes 3, 4.
    for (;;) {
      const int v = var_lookup(d, tok);
      if (v < 0) return -v;
      s->elem.push_back((int16_t)v);
      s->joiner.push_back(AOP_LAST);
      tok = tok_next(chars.c_str());
      if (tok_is(tok, "*") || tok_is(tok, "|")) {
        s->joiner.back() = tok_is(tok, "*") ? AOP_STAR : AOP_BAR;
        tok = tok_next(chars.c_str());
        // An operator must be followed by a variable, so "a*" is a syntax error.
        if (list_end(tok)) return 198;
        continue;
      }
      tok_unget();
      break;
    }
    s->term_end.push_back((int32_t)s->elem.size());
    ++s->n_terms;
  }
  manova_termset_prepare(s);
  return manova_termset_resolve(d, s);
}

// Reads the line twice: first it skips the terms to reach the options, then it goes back for the
// terms. The text is saved before the first token is taken, since tok_next moves on.
int parse_terms(const ManovaDesign *d, AnovaTermSet *set, AnovaTermSet *err) {
  const std::string chars = term_chars();
  const std::string tail = tok_rest();
  const char *tok = tok_next(chars.c_str());
  if (tok_is(tok, "/")) return 198;
  while (!is_clause_start(tok)) tok = tok_next(chars.c_str());
  tok_unget();
  if (int rc = cmd_parse_options_only(true)) return rc;
  if (int rc = ytransform_option(d)) return rc;
  // Being static, the text given to tok_set stays valid after this function returns, until the
  // next call replaces it.
  static std::string again;
  again = tail;
  tok_set(again.c_str());
  tok = tok_next(chars.c_str());
  if (is_clause_word(tok)) return 198;
  tok_unget();
  if (int rc = read_set(d, set, chars)) return rc;
  tok = tok_next(chars.c_str());
  // Terms behind the slash form the error set; test_terms takes an error set without terms to mean
  // the residual.
  if (tok_is(tok, "/")) {
    tok = tok_next(chars.c_str());
    if (is_clause_word(tok)) return 198;
    tok_unget();
    if (int rc = read_set(d, err, chars)) return rc;
  }
  return 0;
}

int test_terms(const ManovaDesign *d, const AnovaTermSet *set, const AnovaTermSet *err) {
  if (set->n_terms == 0) return 0;
  if (int rc = prepare(d)) return rc;
  MatrixView a;
  mat_cur_type = POSTED;
  mat_open("ytransform", &a);
  // The number of variables actually tested: the rows of the transformation when there is one,
  // else q.
  const int qq = a.hdr ? a.rows : d->q;
  ManovaHyp h;
  double nu = 0;
  if (err->n_terms > 0) {
    // Each build posts its result as "mH", so the error terms go first and are renamed to "mH2"
    // before the tested terms take the name. An old "mH2" is dropped first so that it cannot stand
    // in for the new one.
    int rc = manova_build_mh(d, err);
    if (!rc) {
      mat_cur_type = POSTED;
      mat_drop_ns("mH2", POSTED);
      if (obj_lookup("mH", POSTED)) (void)mat_rename("mH", "mH2");
      rc = manova_build_mh(d, set);
    }
    if (!rc) rc = manova_hyp_test_err(d, &h, "H", "E", RES_RMAT);
    // The error must have more degrees of freedom than there are variables tested: with qq = 3, a
    // dfe of 3 is refused and 4 is enough.
    if (rc || h.df == 0 || h.s == 0 || h.rank == 0 || qq >= h.dfe) {
      if (qq >= h.dfe) {
        const int cls = out_class;
        out_class = OUT_ERROR;
        out_qtag("{p}");
        out_text("insufficient denominator degrees of freedom");
        out_qtag("{p_end}");
        out_newline();
        out_class = (unsigned char)cls;
      }
      return rc ? rc : err_report(506);
    }
    nu = h.dfe;
  } else {
    nu = eret_getnum("df_r");
    int rc = manova_build_mh(d, set);
    if (!rc) rc = manova_hyp_test(d, &h, "H", RES_RMAT, true, false);
    if (rc || h.df == 0 || h.s == 0 || h.rank == 0) return rc ? rc : err_report(506);
    // E is posted from the fit only here; with error terms, manova_hyp_test_err has already stored
    // its own "E".
    if (int rc2 = post_E()) return rc2;
  }
  if (int rc = manova_stats("stat", "aux", RES_RMAT, h.df, h.eig, h.s, h.rank, nu)) return rc;
  const std::vector<std::string> sl = manova_termset_label(d, set);
  const std::vector<std::string> el =
      err->n_terms > 0 ? manova_termset_label(d, err) : std::vector<std::string>{"Residual"};
  // The label column is as wide as the longest line of either label, at least 10, and one more for
  // the gap.
  size_t w = 10;
  for (const auto &l : sl) w = std::max(w, l.size());
  if (err->n_terms > 0)
    for (const auto &l : el) w = std::max(w, l.size());
  const int wi = (int)w + 1;
  manova_table_head(wi);
  manova_table_row("stat", RES_RMAT, sl, h.df, true);
  manova_table_line(wi, 1);
  manova_table_row(nullptr, RES_RMAT, el, (int)nu, false);
  manova_table_line(wi, 2);
  manova_table_foot();
  return post_results(h, (int)nu);
}

int terms_form(ManovaDesign **out) {
  if (!obj_lookup("manova", POSTED)) return err_report(301);
  ManovaDesign *d = *out = manova_design_load();
  if (!d) return err_report(909);
  AnovaTermSet *set = manova_termset_new(d), *err = manova_termset_new(d);
  int rc = 0;
  if (!set || !err) rc = err_report(909);
  if (!rc) rc = parse_terms(d, set, err);
  if (!rc) rc = test_terms(d, set, err);
  // Parsing and testing report through rc and not by an early return, so both sets are freed on
  // success and failure alike; a null set is accepted.
  manova_termset_free(set);
  manova_termset_free(err);
  return rc;
}

}  // namespace

int manovatest_cmd() {
  ret_clear_slots();
  rret_clear();
  if (est_kind_class() != 9) return err_report(301);
  // test_spec_kind works on this copy, which is modifiable, and the forms below read the tokenizer
  // for themselves.
  std::string tail = tok_rest();
  const int kind = test_spec_kind(tail.data());
  ManovaDesign *d = nullptr;
  // Kind 7 is the form made of options alone and kind 2 the list of terms; anything else is a
  // syntax error.
  const int rc = kind == 7 ? options_form(&d) : kind == 2 ? terms_form(&d) : 198;
  manova_design_free(d);
  // The work matrices are dropped whether or not the test succeeded, so that a later test does not
  // pick up this command's transformation.
  mat_cur_type = POSTED;
  mat_drop_ns("ytransform", POSTED);
  mat_drop_ns("AE", POSTED);
  return rc;
}
