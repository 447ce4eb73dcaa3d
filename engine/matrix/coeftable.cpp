// The estimation header and the coefficient table: rules, title rows, stub
// labels with operator rows, coefficient rows with their tests and
// intervals, offset rows, and the model-test lines above the table.
#include "engine/matrix/coeftable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/estim/mlcontrol.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

// A positive value overrides the session's level for the tables; 0 leaves that level in force.
double ctab_level = 0;

namespace {

// The name waiting for the stub of the next title row, and whether a stub
// label line is still open.
std::string pending;
bool has_pending = false;
bool ctab_open = false;

// The table functions end with this, so that a Break during output comes back as 1 after the
// current line is complete.
int brk() { return break_pending ? 1 : 0; }

// Output in one class, the caller's class put back afterwards.
struct InClass {
  unsigned char saved;
  explicit InClass(unsigned char cls) : saved(out_class) { out_class = cls; }
  ~InClass() { out_class = saved; }
};

// Leaves the output class at OUT_TEXT; the callers hold an InClass that puts the original back.
void text(const char *t) {
  out_class = OUT_TEXT;
  out_text(t);
}
// Goes back to OUT_TEXT after the number, so the labels that follow need not set their class.
void result_num(const char *fmt, double x) {
  out_class = OUT_RESULT;
  out_number(fmt, x);
  out_class = OUT_TEXT;
}

void rule(const char *markup) {
  InClass c(OUT_TEXT);
  out_qtag(markup);
  out_newline();
}

// The name shortened to 12, ending at column width - 2, then " {c |}".
void name_line(const char *name, int width) {
  const char *shown = abbrev_name(name, 12);
  // With width 14 the name ends in column 12, followed by a blank and the bar in column 14.
  out_spaces(width - 2 - (int)strlen(shown));
  out_text(shown);
  out_qtag(" {c |}");
}

// The operator text and "." with the "." at column width - 2, cut into
// pieces of width - 4 on lines of their own while it is too long.
void op_label(const char *optext, int width) {
  std::string t = optext ? optext : "";
  // A row without an operator shows "--", and a single letter L, F, D or S gets its implied 1, so
  // "L" reads "L1.".
  if (t.empty()) t = "--";
  else if (t.size() == 1 && strchr("LFDS", t[0])) t += "1";
  const size_t room = width > 4 ? (size_t)(width - 4) : 1;
  // With width 14 the text is cut while it has more than 11 characters, 10 at a time, so that the
  // last piece and its dot fit in 12 columns. A text of 15 goes out as 10 and then 5.
  while (t.size() > (size_t)(width > 3 ? width - 3 : 1)) {
    out_space();
    out_text(t.substr(0, room).c_str());
    out_space();
    out_qtag(" {c |}");
    out_newline();
    t.erase(0, room);
  }
  t += ".";
  out_spaces(width - 2 - (int)t.size());
  out_text(t.c_str());
  out_qtag(" {c |}");
}

// A row label in operator form: the name line once over a run of rows of
// one variable, then the operator row.
void op_form_label(const char *name, const char *optext, bool with_prev, bool with_next,
                   int width) {
  const bool has_op = optext && optext[0];
  // Only the first row of a run writes the name. A variable with no operator and no following row
  // of the same name needs nothing more; otherwise the operator goes on a line of its own.
  if (!with_prev) {
    name_line(name, width);
    if (!has_op && !with_next) return;
    out_newline();
  }
  op_label(optext, width);
}

// The level in force and its text (with a decimal comma when set).
double cur_level() { return ctab_level > 0 ? ctab_level : level; }

std::string level_text() {
  char buf[34];
  level_format(buf, cur_level());
  // Only a dot right after two digits is replaced: "95.5" becomes "95,5", while "95" has its
  // ending zero there and stays as it is.
  if (dp && buf[2] == '.') buf[2] = ',';
  return buf;
}

// The variance-type text above the titles: e(vcetype), else S_E_vce.
std::string vce_text() {
  char buf[245] = {};
  if (eret_find("vcetype") == RES_STRING) res_found_text(buf, sizeof buf);
  else macro_get("S_E_vce", buf, 244);
  return buf;
}

// Splits "prefix.name" at its first "."; no prefix without a ".".
void split_name(const std::string &full, std::string *prefix, std::string *name) {
  // Only the first dot splits, so later dots stay in the name part.
  const size_t dot = full.find('.');
  if (dot == std::string::npos) {
    prefix->clear();
    *name = full;
  } else {
    *prefix = full.substr(0, dot);
    *name = full.substr(dot + 1);
  }
}

int df_from_results() {
  const double df = eret_getnum("df_r");
  // No residual degrees of freedom gives -1, which the titles, critical value and p-values take as
  // a call for the normal distribution.
  if (is_missing(df)) return -1;
  int32_t out = 0;
  (void)dbl_toint(std::nearbyint(df), &out);
  return out;
}

// Text of the string e() result name, else empty.
std::string estr(const char *name) {
  char buf[245] = {};
  if (eret_find(name) == RES_STRING) res_found_text(buf, sizeof buf);
  return buf;
}

// Trimmed of blanks at both ends.
std::string trim(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// "%9.0g" of x without its leading blanks.
std::string compact(double x) {
  char buf[512];
  numfmt_number_to(buf, "%9.0g", x);
  return trim(buf);
}

// The criterion label "Log likelihood = " and crit; its width.
int crit_label(const MlControl *ctl) {
  // The name sits in a fixed-size array that it may fill without an ending zero, hence the bounded
  // length.
  std::string name(ctl->crit_name, strnlen(ctl->crit_name, sizeof ctl->crit_name));
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = (char)(name[0] - 'a' + 'A');
  text(name.c_str());
  text(" = ");
  result_num("%10.0g", ctl->crit);
  // Counts the name, the 3 characters of " = " and the 10 of the number, so the caller can pad to
  // the right-hand block: a 14-character name gives 27.
  return (int)name.size() + 3 + 10;
}

}  // namespace

// ---- rules ---------------------------------------------------------------------

int ctab_top() {
  // A name or open line left from an earlier table must not run into this one.
  has_pending = false;
  ctab_open = false;
  // 13 + 1 + 64 columns make 78, the same width as the plain rule; the junction stands in column
  // 14, where the stub's bar is.
  rule("{hline 13}{c TT}{hline 64}");
  return brk();
}

int ctab_top78() {
  has_pending = false;
  ctab_open = false;
  rule("{hline 78}");
  return brk();
}

int ctab_separator() {
  rule("{hline 13}{c +}{hline 64}");
  return brk();
}

int ctab_sep() { return ctab_separator(); }

int ctab_bottom() {
  rule("{hline 13}{c BT}{hline 64}");
  return brk();
}

// ---- stub labels and titles ------------------------------------------------------

int ctab_name_label(const char *name, const char *prefix, bool norule) {
  // Writes the 14-column stub without ending the line, so the caller can go on in the same row.
  // With norule, a blank takes the place of the bar.
  InClass c(OUT_TEXT);
  const std::string shown = abbrev_name(name ? name : "", 12);
  const std::string pre = prefix ? prefix : "";
  const char *bar = norule ? " " : "{c |}";
  // Outside operator mode the prefix is not shown at all.
  if (!est_tsop) {
    out_spaces(12 - (int)shown.size());
    out_text(shown.c_str());
    out_space();
    out_qtag(bar);
    return brk();
  }
  if (pre.empty()) {
    out_spaces(12 - (int)shown.size());
    out_text(shown.c_str());
    if (norule) out_spaces(2);
    else out_qtag(" {c |}");
    return brk();
  }
  std::string p = pre;
  // A prefix longer than the stub goes out in pieces of 12.
  while (shown.size() + p.size() + 1 > 12 && p.size() > 12) {
    out_text(p.substr(0, 12).c_str());
    out_space();
    out_qtag(bar);
    out_newline();
    p.erase(0, 12);
  }
  // Prefix, dot and name share one line when they fit in 12 columns: "L2" and "gnp" take 6, after
  // 6 blanks. Otherwise the prefix has its own line and the name follows on the next.
  const int d = (int)(shown.size() + p.size() + 1);
  if (d <= 12) {
    out_spaces(12 - d);
    out_text(p.c_str());
    out_text(".");
    out_text(shown.c_str());
    out_space();
    out_qtag(bar);
    return brk();
  }
  out_text(p.c_str());
  int col = (int)p.size();
  // A prefix of exactly 12 fills the stub, so its dot is dropped to keep the bar in column 14.
  if (p.size() < 12) {
    out_text(".");
    ++col;
  }
  if (!norule) {
    out_spaces(13 - col);
    out_qtag("{c |}");
  }
  out_newline();
  out_spaces(12 - (int)shown.size());
  out_text(shown.c_str());
  out_space();
  out_qtag(bar);
  return brk();
}

// Names are held back by one: setting a new name writes the waiting one as a stub line and leaves
// that line open, while the latest waits for the title row. After "a", "b", "c" the stub shows a
// and b, and c stands beside the titles. A null name writes out the waiting one and leaves nothing
// waiting.
int ctab_set_eq(const char *name) {
  if (has_pending) {
    if (ctab_open) out_newline();
    std::string prefix, base;
    split_name(pending, &prefix, &base);
    (void)ctab_name_label(base.c_str(), prefix.c_str(), false);
    ctab_open = true;
  }
  pending = name ? name : "";
  has_pending = name != nullptr;
  return brk();
}

// A df of -2 leaves out all columns but the coefficient, any other negative df heads the test
// column z, and the rest t. The caller must have ended any line other than an open stub label.
int ctab_title_row(int df, const char *title, const char *name, const char *prefix, bool norule,
                   bool beta) {
  InClass c(OUT_TEXT);
  const char letter = df < 0 ? 'z' : 't';
  const std::string vce = vce_text();
  if (!vce.empty()) {
    // An open stub line already has its bar, so the variance text simply continues it; otherwise
    // an empty stub is written first.
    if (!ctab_open) {
      out_spaces(13);
      if (norule) out_space();
      else out_qtag("{c |}");
    }
    // Centres the text about 18 columns past the bar: "Robust" with 6 letters starts after 15
    // blanks.
    out_spaces(18 - (int)vce.size() / 2);
    out_text(vce.c_str());
    out_newline();
  } else if (ctab_open) {
    out_newline();
  }
  ctab_open = false;
  (void)ctab_name_label(name, prefix, norule);
  char buf[64];
  snprintf(buf, sizeof buf, "%11s", title ? title : "");
  out_text(buf);
  if (df != -2) {
    out_text("   Std. Err.");
    out_spaces(6);
    snprintf(buf, sizeof buf, "%c    P>|%c|", letter, letter);
    out_text(buf);
    if (beta) {
      // 21 blanks and "Beta" fill 25 columns, the same as the interval heading, where "95" gets 5
      // blanks and 20 characters. A longer level takes its extra room from the blanks.
      out_spaces(21);
      out_text("Beta");
    } else {
      const std::string lv = level_text();
      out_spaces(7 - (int)lv.size());
      out_text(("[" + lv + "% Conf. Interval]").c_str());
    }
  }
  out_newline();
  // The waiting name has now been used, so a later title row does not repeat it.
  has_pending = false;
  return brk();
}

static int titles_pending(int df, const char *title, bool split) {
  std::string prefix, base = has_pending ? pending : "";
  // Only when split is set does the part before the dot go to the prefix; otherwise the whole
  // waiting name is treated as one name.
  if (split && has_pending) split_name(pending, &prefix, &base);
  return ctab_title_row(df, title, base.c_str(), prefix.c_str(), false, false);
}

// The degrees of freedom come from the posted results here and from the caller in the next
// function; the third passes -2 for a coefficient column alone.
int ctab_titles(const char *title) { return titles_pending(df_from_results(), title, true); }
int ctab_titles_df(int df, const char *title) { return titles_pending(df, title, false); }
int ctab_titles_coefonly(const char *title) { return titles_pending(-2, title, true); }

int ctab_eq_row(const char *name) {
  (void)ctab_separator();
  // Without a name only the separator is drawn.
  if (!name) return brk();
  InClass c(OUT_RESULT);
  const char *shown = abbrev_name(name, 12);
  out_text(shown);
  // Equation names start at the left edge in the result class, which sets them apart from the
  // right-aligned variable names.
  out_spaces(13 - (int)strlen(shown));
  out_class = OUT_TEXT;
  out_qtag("{c |}");
  out_newline();
  return brk();
}

// ---- row labels ------------------------------------------------------------------

int ctab_row_label(const StripeElement *stripe, int index, int count, int width) {
  InClass c(OUT_TEXT);
  // A count of -1 makes index a position in the parsed variable list instead of the stripe, and
  // the count is then taken from that list.
  if (count == -1) {
    count = parsed_varlist.count;
    const int var = varlist_var(index);
    const char *name = var_table.names[var - 1];
    if (parsed_varlist.ntsops == 0) {
      name_line(name, width);
      return brk();
    }
    // Neighbours with the same variable form a run, in which the name is written once above the
    // operator rows.
    const bool with_prev = index > 0 && varlist_var(index - 1) == var;
    const bool with_next = index + 1 < count && varlist_var(index + 1) == var;
    const tsop *op = ts_opvar(index);
    const std::string optext = op && !tsop_empty(op) ? tsop_text(op, false) : "";
    // Operated lists show every row's operator, an unoperated one as "--".
    if (with_prev || with_next || !optext.empty()) {
      if (!with_prev) {
        name_line(name, width);
        out_newline();
      }
      op_label(optext.c_str(), width);
    } else {
      name_line(name, width);
    }
    return brk();
  }
  // The parts of element i: equation and name copied, as the stripe's
  // default names share one buffer.
  auto parts = [&](int i, std::string *eq, std::string *op, std::string *name) {
    int32_t kind;
    const char *e, *o, *n;
    // When an element cannot be read its parts are left empty, so the label is blank instead of
    // holding the previous element's text.
    if (stripe_get_parts(stripe, i, &kind, &e, &o, &n)) {
      *eq = *op = *name = "";
      return;
    }
    char buf[48];
    *eq = e;
    *op = o;
    *name = stripe ? stripe_name(stripe, i, buf) : n;
  };
  std::string eq, op, name;
  parts(index, &eq, &op, &name);
  if (!est_tsop) {
    name_line(name.c_str(), width);
    return brk();
  }
  std::string eq2, op2, name2;
  bool with_prev = false, with_next = false;
  if (index > 0) {
    parts(index - 1, &eq2, &op2, &name2);
    // The equation must match as well as the name, so a variable that ends one equation and starts
    // the next has its name written again.
    with_prev = eq2 == eq && name2 == name;
  }
  if (index + 1 < count) {
    parts(index + 1, &eq2, &op2, &name2);
    with_next = eq2 == eq && name2 == name;
  }
  op_form_label(name.c_str(), op.c_str(), with_prev, with_next, width);
  return brk();
}

// ---- coefficient rows ------------------------------------------------------------

double ctab_critval(int df) {
  const double h = cur_level() / 100;
  // The two-sided level becomes an upper normal quantile: level 95 gives h = 0.95 and 1 - 0.05 / 2
  // = 0.975, so about 1.96. The t function is given h itself.
  if (df < 0) return fn_invnormal(1 - (1 - h) / 2);
  return fn_invt(h, df);
}

// The caller sets df and critval in st before the call; the rest is filled here. The test always
// uses the untransformed b, so with eform it still tests b = 0, a ratio of 1.
void ctab_row_stats(bool eform, double b, double v, CoefRowStats *st) {
  st->se = st->t = st->p = st->lo = st->hi = sys_missing;
  st->b = eform ? math_exp(b) : b;
  // A variance that is 0, negative or missing leaves every field but b missing, as set above.
  if (!(v > 0) || is_missing(v)) return;
  const double se = std::sqrt(v);
  double t = b / se;
  // Taken before a very large t is blanked, so the p-value is still shown when t is not.
  st->p = st->df < 0 ? 2 * fn_normal(-std::fabs(t)) : fn_tprob(t, st->df);
  if (std::fabs(t) > 9999) t = sys_missing;
  st->t = t;
  double lo = sys_missing, hi = sys_missing;
  if (!is_missing(st->critval)) {
    lo = b - se * st->critval;
    hi = b + se * st->critval;
  }
  if (eform) {
    // The standard error is scaled by exp(b), but the interval is the exponential of the ends for
    // b, so it is not symmetric. For b = 0, se = 0.2 and 1.96 the ends -0.392 and 0.392 become
    // about 0.676 and 1.480.
    st->se = is_missing(st->b) ? sys_missing : st->b * se;
    st->lo = is_missing(lo) ? lo : math_exp(lo);
    st->hi = is_missing(hi) ? hi : math_exp(hi);
  } else {
    st->se = se;
    st->lo = lo;
    st->hi = hi;
  }
}

int ctab_offset_row(int g) {
  std::string t = estr("offset");
  if (t.empty() && eret_find("offset") != RES_STRING) {
    char name[24];
    // Without a common e(offset) each equation has its own: g = 0 and g = -1 both read "offset1",
    // g = 1 reads "offset2".
    snprintf(name, sizeof name, "offset%d", g == -1 ? 1 : g + 1);
    t = estr(name);
  }
  t = trim(t);
  if (t.empty()) return 0;
  // An offset stored as "ln(pop)" is shown as pop with the exposure remark. If the closing
  // parenthesis is absent, all the text after the opening is used.
  const bool exposure = t.compare(0, 3, "ln(") == 0;
  std::string name = t;
  if (exposure) {
    size_t a = 3;
    while (a < t.size() && t[a] == ' ') ++a;
    const size_t close = t.find(')', a);
    name = t.substr(a, close == std::string::npos ? std::string::npos : close - a);
  }
  InClass c(OUT_TEXT);
  const char *shown = abbrev_name(name.c_str(), 12);
  const int pad = 12 - (int)strlen(shown);
  // The padding goes before the name in a plain table and after it in operator mode; either way
  // the bar stays in column 14.
  if (!est_tsop) out_spaces(pad);
  out_text(shown);
  if (est_tsop) out_spaces(pad);
  out_qtag(" {c |}");
  // Both remarks are 11 wide, the same as the 2 blanks and 9 digits of a coefficient.
  out_text(exposure ? " (exposure)" : "   (offset)");
  out_newline();
  return brk();
}

// A first of -1 means the whole stripe with its last m elements as ancillary parameters; any other
// value selects first up to but not including last, with no ancillary treatment. Without variance
// just the coefficients are shown.
int ctab_rows_range(bool eform, int m, int df, int row, int first, int last, int g,
                    bool variance) {
  MatrixView V, b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (variance) mat_open("VCE", &V);
  mat_open("_b", &b);
  int32_t n = 0;
  void *cn = obj_find("colnames", EST_STRIPE_OBJTYPE, &n);
  if (!cn) return 950;
  const auto *stripe = static_cast<const StripeElement *>(cn);
  n = (int32_t)(obj_head(cn)->size / sizeof(StripeElement));
  int lo = 0, hi = n, anc = -1;
  if (first == -1) {
    // With n = 5 and m = 1, eform shows elements 0..3 and leaves the ancillary one out, while the
    // plain table shows all five and starts the ancillary part at 4.
    if (eform) hi = n - m;
    else if (m > 0) anc = n - m;
  } else {
    lo = first;
    hi = last;
  }
  CoefRowStats st{};
  st.df = variance ? df : -1;
  st.critval = variance ? ctab_critval(df) : sys_missing;
  InClass c(OUT_TEXT);
  bool reached_anc = false;
  for (int s = lo; s < hi; ++s) {
    // The offset belongs to the model part, so it goes out before the separator; the flag keeps it
    // from being written again after the loop.
    if (s == anc) {
      reached_anc = true;
      (void)ctab_offset_row(g);
      (void)ctab_separator();
    }
    char nbuf[48];
    // The constant is left out of an exponentiated table.
    if (eform && strcmp(stripe_name(stripe, s, nbuf), "_cons") == 0) continue;
    (void)ctab_row_label(stripe, s, n, 14);
    out_spaces(2);
    // Columns run on across the rows of "_b" (one row per equation in the
    // multinomial layout).
    const int64_t flat = (int64_t)row * b.cols + s;
    const double coef = b.el && b.cols > 0 && flat < (int64_t)b.rows * b.cols
                            ? mat_el(&b, (int32_t)(flat / b.cols), (int32_t)(flat % b.cols))
                            : sys_missing;
    double v = 0;
    if (variance && V.el) {
      // The diagonal of "VCE" follows the same row-by-row order, so the running position indexes
      // it directly.
      const int32_t i = row * b.cols + s;
      v = i < V.rows ? mat_el(&V, i, i) : sys_missing;
    }
    ctab_row_stats(eform, coef, v, &st);
    if (!variance) {
      result_num("%9.0g", st.b);
    } else if (st.b == 0 && is_missing(st.se)) {
      out_class = OUT_RESULT;
      out_text("(dropped)");
      out_class = OUT_TEXT;
    } else {
      result_num("%9.0g", st.b);
      out_spaces(2);
      result_num("%9.0g", st.se);
      // Ancillary rows stop after the standard error; the first of them carries the remark where
      // the test and interval would stand.
      if (anc < 0 || s < anc) {
        out_space();
        result_num("%8.2f", st.t);
        out_spaces(3);
        result_num("%5.3f", st.p);
        out_spaces(4);
        result_num("%9.0g", st.lo);
        out_spaces(3);
        result_num("%9.0g", st.hi);
      } else if (s == anc) {
        // The plural is one character longer, so it starts one column earlier and both forms end
        // in the same place.
        const int q = m > 1 ? 1 : 0;
        out_spaces(10 - q);
        out_text(q ? "(Ancillary parameters)" : "(Ancillary parameter)");
      }
    }
    out_newline();
    if (break_pending) return 1;
  }
  if (!reached_anc) (void)ctab_offset_row(g);
  return brk();
}

int ctab_coef_rows(bool eform, int m, int row) {
  // The row also serves as the equation for the offset, so row 1 looks for "offset2" when there is
  // no common one.
  return ctab_rows_range(eform, m, df_from_results(), row, -1, -1, row, true);
}

int ctab_rows_df(bool eform, int m, int df, int row) {
  // The offset is looked up as that of the first equation, whatever row is shown.
  return ctab_rows_range(eform, m, df, row, -1, -1, 0, true);
}

// ---- the header ------------------------------------------------------------------

int ctab_header_nobs(const MlControl *ctl, const char *title) {
  InClass c(OUT_TEXT);
  out_newline();
  const std::string t = title ? title : "";
  int width = (int)t.size();
  // When the fit did not converge the title gets a line of its own and the warning takes its place
  // to the left of the count.
  if (ctl->state == ML_STATE_ITER_LIMIT || ctl->state == ML_STATE_RIDGE) {
    if (!t.empty()) {
      out_text(t.c_str());
      out_newline();
    }
    out_qtag("{bf:convergence not achieved}");
    // The visible length of the warning, set by hand because the string also contains markup.
    width = 24;
  } else {
    out_text(t.c_str());
  }
  out_spaces(50 - width);
  out_text("Number of obs   = ");
  char buf[24];
  snprintf(buf, sizeof buf, "%10d", (int)ctl->nobs);
  out_class = OUT_RESULT;
  out_text(buf);
  out_class = OUT_TEXT;
  out_newline();
  return brk();
}

namespace {

// A test statistic or pseudo R-squared, which cannot be negative, as the
// header shows it: a fit that gains nothing over the constant-only model
// can leave a few units of rounding below 0 (and -0.00 on the screen).
// The posted value stays as computed.
double header_nonneg(double x) { return x <= 0 ? 0.0 : x; }

}  // namespace

int ctab_header_stats(const MlControl *ctl) {
  InClass c(OUT_TEXT);
  double stat = eret_getnum("chi2");
  // The F statistic is used only when there is no chi2.
  if (is_missing(stat)) stat = eret_getnum("F");
  stat = header_nonneg(stat);
  int32_t df = 0;
  const double dfm = eret_getnum("df_m");
  if (!is_missing(dfm)) (void)dbl_toint(std::nearbyint(dfm), &df);
  const bool pseudo = eret_find("r2_p") == RES_NUMBER;
  // The first four characters keep "Wald" whole and leave a shorter type such as "LR" unchanged.
  std::string type = estr("chi2type").substr(0, 4);
  // A Wald statistic that could not be computed turns its label into a help link.
  const bool link = type == "Wald" && is_missing(stat);

  std::string note;
  char buf[64];
  switch (ctl->state) {
    case ML_STATE_COEF_TOL:
      // A tolerance is mentioned only if it was given explicitly.
      if (ctl->tol_given) note = "(coefficient tolerance " + compact(ctl->tol) + ")";
      break;
    case ML_STATE_CRIT_TOL:
      if (ctl->ltol_given) note = "(log-likelihood tolerance " + compact(ctl->ltol) + ")";
      break;
    case ML_STATE_ITER_LIMIT:
      snprintf(buf, sizeof buf, "(stopped after %d iterations)", (int)ctl->iter);
      note = buf;
      break;
    case ML_STATE_RIDGE: note = "(estimated coefficients questionable)"; break;
    default: break;
  }
  out_text(note.c_str());
  out_spaces(50 - (int)note.size());
  snprintf(buf, sizeof buf, "%d", (int)df);
  const std::string lead = type.empty() ? "chi2(" : type + " chi2(";
  // Visible width of the label, kept apart from the markup: "LR chi2(2)" is 10 wide and gets 6
  // blanks, which lines up its "=" with the rows around it.
  const int label = (int)(lead.size() + strlen(buf) + 1);
  if (link) {
    // The link is one directive, so it goes out whole.
    out_qtag(("{help j_robustsingular:" + lead + buf + ")}").c_str());
  } else {
    out_text(lead.c_str());
    out_class = OUT_RESULT;
    out_text(buf);
    out_class = OUT_TEXT;
    out_text(")");
  }
  out_spaces(16 - label);
  out_text("= ");
  // Above 10000000 two decimals no longer fit: 12345678.00 needs 11 columns, so the exponent form
  // is used.
  result_num(std::fabs(stat) > 10000000 && !is_missing(stat) ? "%10.0e" : "%10.2f", stat);
  out_newline();

  // The criterion is written once, on the last line of the block: here, or beside the pseudo
  // R-squared when there is one.
  const int w = pseudo ? 0 : crit_label(ctl);
  out_spaces(50 - w);
  out_text("Prob > chi2     = ");
  result_num("%10.4f", fn_chi2tail(stat, df));
  out_newline();
  if (pseudo) {
    const double r2 = header_nonneg(eret_getnum("r2_p"));
    // crit_label prints as it is evaluated, so the label is out before the blanks that its width
    // determines.
    out_spaces(50 - crit_label(ctl));
    out_text("Pseudo R2       = ");
    result_num(std::fabs(r2) > 1000 && !is_missing(r2) ? "%10.0e" : "%10.4f", r2);
    out_newline();
  }
  out_newline();
  return brk();
}
