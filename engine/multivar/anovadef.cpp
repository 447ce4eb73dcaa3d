// anovadef: which term and which levels each coefficient of the last anova
// belongs to, as the numbered list of design columns or as r() texts that
// ado-code reads.
#include "engine/multivar/anovadef.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/designs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// A level value as "%9.0g" writes it, without its blanks.
std::string value_text(float v) {
  char buf[512];
  numfmt_number_to(buf, "%9.0g", (double)v);
  std::string s;
  for (const char *p = buf; *p; ++p)
    if (*p != ' ') s += *p;
  return s;
}

// The term and level entry of coefficient j (0-based); false for the constant
// or a coefficient no term holds.
bool coef_level(const AnovaDesign *d, int j, const unsigned char **t, const unsigned char **lv) {
  if (d->h.constant && j == 0) return false;
  int32_t off = 0;
  int lvl = 0;
  if (!anova_col_term(d, d->h.constant ? j + 1 : j + 2, &off, &lvl)) return false;
  *t = d->terms.data + off;
  *lv = term_level(*t, lvl);
  return true;
}

int32_t coef_count() {
  int32_t k = 0;
  return obj_find("regress", EST_POSTED_OBJTYPE, &k) ? k : 0;
}

}  // namespace

std::string anovadef_text(const AnovaDesign *d, int j, bool show) {
  const unsigned char *t = nullptr, *lv = nullptr;
  if (!coef_level(d, j, &t, &lv)) return d->h.constant && j == 0 ? (show ? "_cons" : "1") : "";
  std::string s;
  for (int i = 0; i < term_n(t); ++i) {
    char buf[48];
    const char *name = anova_var_name(d, term_var(t, i), buf);
    if (i) s += '*';
    if (level_num(lv, i) == 0) s += name;
    else s += std::string("(") + name + "==" + value_text(level_val(lv, i)) + ")";
  }
  return s;
}

int anovadef_order(const AnovaDesign *d, bool show) {
  if (show) {
    out_class = OUT_TEXT;
    out_newline();
    out_text(" Order of columns in the design matrix");
    out_newline();
  }
  const int32_t k = coef_count();
  for (int j = 0; j < k; ++j) {
    const std::string text = anovadef_text(d, j, show);
    if (show) {
      char num[48];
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
  }
  out_class = OUT_RESULT;
  return 0;
}

int anovadef_alt(const AnovaDesign *d) {
  const int32_t k = coef_count();
  for (int j = 0; j < k; ++j) {
    std::string names, levels;
    const unsigned char *t = nullptr, *lv = nullptr;
    if (coef_level(d, j, &t, &lv)) {
      for (int i = 0; i < term_n(t); ++i) {
        char buf[48];
        names += anova_var_name(d, term_var(t, i), buf);
        names += ' ';
        levels += level_num(lv, i) ? value_text(level_val(lv, i)) : "c";
        levels += ' ';
      }
      while (!names.empty() && names.back() == ' ') names.pop_back();
      while (!levels.empty() && levels.back() == ' ') levels.pop_back();
    } else if (d->h.constant && j == 0) {
      names = "1";
      levels = "c";
    }
    char name[32];
    snprintf(name, sizeof name, "tn%d", j + 1);
    if (int rc = rret_setstr(name, names.c_str())) return rc;
    snprintf(name, sizeof name, "tl%d", j + 1);
    if (int rc = rret_setstr(name, levels.c_str())) return rc;
  }
  return 0;
}

namespace {

int anovadef_anova() {
  ret_clear_slots();
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool alt = opt_find("alt", 3, false) != 0;
  const bool show = !alt && opt_find("showorder", 7, false) != 0;
  if (int rc = opt_finish()) return rc;
  // Values print with a period whatever the decimal-point setting.
  const unsigned char old_dp = dp;
  dp = 0;
  int rc = 0;
  AnovaDesign *d = nullptr;
  if (!obj_lookup("anova", EST_POSTED_OBJTYPE)) rc = err_report(301);
  else if (!(d = anova_design_load())) rc = err_report(909);
  else rc = alt ? anovadef_alt(d) : anovadef_order(d, show);
  anova_design_free(d);
  dp = old_dp;
  return rc;
}

}  // namespace

int anovadef_cmd() {
  switch (est_kind_class()) {
  case 2: return anovadef_anova();
  default: return err_report(301);
  }
}
