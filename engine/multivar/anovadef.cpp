// anovadef: which term and which levels each coefficient of the last anova
// or manova belongs to, as the numbered list of design columns or as r()
// texts that ado-code reads.
#include "engine/multivar/anovadef.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/designs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// A level value as "%9.0g" writes it, without its blanks.
std::string value_text(float v) {
  char buf[512];
  numfmt_number_to(buf, "%9.0g", (double)v);
  std::string s;
  // The format pads the number to its width, so blanks are dropped here to let the value sit tight
  // inside "(a==1)".
  for (const char *p = buf; *p; ++p)
    if (*p != ' ') s += *p;
  return s;
}

// What the listing reads of either design: its term list, the column of
// coefficient 0 past the constant, the number of coefficients and the names.
struct DefSource {
  const RecordList *terms;
  bool constant;
  // Lets both designs share one lookup although their columns start at different places.
  int base;  // design column of coefficient j is j + base
  int32_t k;
  std::function<const char *(int, char *)> name;
};

// The name function keeps the pointer d and terms points into it, so the result must not outlive
// the design.
DefSource anova_source(const AnovaDesign *d) {
  int32_t k = 0;
  // Without the posted coefficients the count is 0 and the listings run over nothing.
  if (!obj_find("regress", EST_POSTED_OBJTYPE, &k)) k = 0;
  // The first term column looked up is 2 either way: with a constant, coefficient 1 gives 1 + 1;
  // without one, coefficient 0 gives 0 + 2.
  return {&d->terms, d->h.constant != 0, d->h.constant ? 1 : 2, k,
          [d](int i, char *buf) { return anova_var_name(d, i, buf); }};
}

DefSource manova_source(const ManovaDesign *d) {
  int32_t k = 0;
  if (!obj_find("manova", EST_POSTED_OBJTYPE, &k)) k = 0;
  const auto *mvn = static_cast<const StripeElement *>(obj_lookup("mvn", EST_STRIPE_OBJTYPE));
  int32_t nn = mvn ? obj_head(const_cast<StripeElement *>(mvn))->attr1 : 0;
  // Term columns follow the q dependent ones. With q = 3, the first term coefficient looks up
  // column 4: j = 1 plus base 3 with a constant, j = 0 plus base 4 without.
  return {&d->terms, d->constant != 0, d->q + (d->constant ? 0 : 1), k,
          [d, mvn, nn](int i, char *buf) -> const char * {
            // Names saved with the fit come first; the dataset's current names serve only for an
            // index past them.
            if (mvn && i < nn) return stripe_name(mvn, i, buf);
            // varnum is 1-based, hence v - 1 below; a number outside the dataset's range gives
            // "?".
            const int v = d->varnum[i];
            txt_lcopy(buf, v >= 1 && v <= var_table.count ? var_table.names[v - 1] : "?", 48);
            return buf;
          }};
}

// The term and level entry of coefficient j (0-based); false for the constant
// or a coefficient no term holds.
bool coef_level(const DefSource &src, int j, const unsigned char **t, const unsigned char **lv) {
  // The constant belongs to no term, so it is turned away before the column search. On false, t
  // and lv are not set.
  if (src.constant && j == 0) return false;
  int32_t off = 0;
  int lvl = 0;
  if (!anova_terms_col(src.terms, j + src.base, &off, &lvl)) return false;
  *t = src.terms->data + off;
  *lv = term_level(*t, lvl);
  return true;
}

// For a term a*x at level 1 of a, the entry of a has a non-zero level number and gives "(a==1)",
// that of x has 0 and gives the bare name: "(a==1)*x".
std::string coef_text(const DefSource &src, int j, bool show) {
  const unsigned char *t = nullptr, *lv = nullptr;
  if (!coef_level(src, j, &t, &lv)) return src.constant && j == 0 ? (show ? "_cons" : "1") : "";
  std::string s;
  for (int i = 0; i < term_n(t); ++i) {
    char buf[48];
    const char *name = src.name(term_var(t, i), buf);
    if (i) s += '*';
    if (level_num(lv, i) == 0) s += name;
    else s += std::string("(") + name + "==" + value_text(level_val(lv, i)) + ")";
  }
  return s;
}

int def_order(const DefSource &src, bool show) {
  if (show) {
    out_class = OUT_TEXT;
    out_newline();
    out_text(" Order of columns in the design matrix");
    out_newline();
  }
  for (int j = 0; j < src.k; ++j) {
    const std::string text = coef_text(src, j, show);
    if (show) {
      char num[48];
      // The number and its colon are right-aligned in 8 columns, leaving one blank before the text
      // at column 10.
      snprintf(num, sizeof num, "{ralign 8:%d:}", j + 1);
      out_class = OUT_TEXT;
      out_qtag(num);
      out_qtag("{col 10}");
      out_class = OUT_RESULT;
      out_text(text.c_str());
      out_newline();
    } else {
      char name[32];
      snprintf(name, sizeof name, "tid%d", j + 1);
      if (int rc = rret_setstr(name, text.c_str())) return rc;
    }
    // Break ends the loop with code 1; r() texts stored up to then stay.
    if (poll_step()) return 1;
  }
  out_class = OUT_RESULT;
  return 0;
}

// Names and levels are built in step, so word i of tn# pairs with word i of tl#: a*x at a = 2
// gives "a x" and "2 c". A coefficient that no term holds still gets both, empty, which keeps the
// numbering whole.
int def_alt(const DefSource &src) {
  for (int j = 0; j < src.k; ++j) {
    std::string names, levels;
    const unsigned char *t = nullptr, *lv = nullptr;
    if (coef_level(src, j, &t, &lv)) {
      for (int i = 0; i < term_n(t); ++i) {
        char buf[48];
        names += src.name(term_var(t, i), buf);
        names += ' ';
        levels += level_num(lv, i) ? value_text(level_val(lv, i)) : "c";
        levels += ' ';
      }
      while (!names.empty() && names.back() == ' ') names.pop_back();
      while (!levels.empty() && levels.back() == ' ') levels.pop_back();
    } else if (src.constant && j == 0) {
      names = "1";
      levels = "c";
    }
    char name[32];
    snprintf(name, sizeof name, "tn%d", j + 1);
    if (int rc = rret_setstr(name, names.c_str())) return rc;
    snprintf(name, sizeof name, "tl%d", j + 1);
    if (int rc = rret_setstr(name, levels.c_str())) return rc;
    if (poll_step()) return 1;
  }
  return 0;
}

}  // namespace

std::string anovadef_text(const AnovaDesign *d, int j, bool show) {
  return coef_text(anova_source(d), j, show);
}
int anovadef_order(const AnovaDesign *d, bool show) { return def_order(anova_source(d), show); }
int anovadef_alt(const AnovaDesign *d) { return def_alt(anova_source(d)); }

int anovadef_order(const ManovaDesign *d, bool show, bool trailer) {
  if (int rc = def_order(manova_source(d), show)) return rc;
  // The coefficients are listed once, so the line is needed only when several dependent variables
  // share them.
  if (show && trailer && d->q > 1) {
    char buf[80];
    snprintf(buf, sizeof buf, " repeated for each of the %d dependent variables", d->q);
    out_class = OUT_TEXT;
    out_text(buf);
    out_newline();
    out_class = OUT_RESULT;
  }
  return 0;
}
int anovadef_alt(const ManovaDesign *d) { return def_alt(manova_source(d)); }

namespace {

// The options, the period as decimal point, the design loaded, the listing.
int anovadef_run(bool manova) {
  ret_clear_slots();
  if (int rc = cmd_parse_options_only(true)) return rc;
  // alt takes precedence: with it showorder is not even looked up, and is still unclaimed when
  // opt_finish runs.
  const bool alt = opt_find("alt", 3, false) != 0;
  const bool show = !alt && opt_find("showorder", 7, false) != 0;
  if (int rc = opt_finish()) return rc;
  const unsigned char old_dp = dp;
  // Level values go into texts such as "(a==1.5)" that ado-code reads, so they must not follow the
  // user's decimal setting. Nothing may return between here and the restore below.
  dp = 0;
  int rc = 0;
  // Tested before loading because the loader's null covers both an absent design and refused
  // memory; after this test null can be reported as 909.
  if (!obj_lookup(manova ? "manova" : "anova", EST_POSTED_OBJTYPE)) {
    rc = err_report(301);
  } else if (manova) {
    ManovaDesign *d = manova_design_load();
    rc = !d ? err_report(909) : alt ? anovadef_alt(d) : anovadef_order(d, show, true);
    manova_design_free(d);
  } else {
    AnovaDesign *d = anova_design_load();
    rc = !d ? err_report(909) : alt ? anovadef_alt(d) : anovadef_order(d, show);
    // Freed only after the listing, which reads terms and names straight from the design.
    anova_design_free(d);
  }
  dp = old_dp;
  return rc;
}

}  // namespace

int anovadef_cmd() {
  // The class of the current estimation picks the design, so a stored anova is not listed after
  // some other command. The 301 here comes before r() is cleared.
  switch (est_kind_class()) {
  case 2: return anovadef_run(false);
  case 9: return anovadef_run(true);
  default: return err_report(301);
  }
}
