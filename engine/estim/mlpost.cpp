// The e() results every likelihood estimator posts after its fit, and their
// copy into the old numbered slots that _result() reads.
#include "engine/estim/mlpost.h"

#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"

namespace {

// The comparison also rejects NaN, since NaN < x is false, so an undefined statistic counts as
// missing and is not posted.
bool given(double x) { return x < sys_missing; }

// Posts a number unless it is missing.
int post_num(const char *name, double x) { return given(x) ? eret_setnum(name, x) : 0; }

}  // namespace

// The word and the expression are rendered into local buffers sized for them. Without weights
// nothing is posted and the result is 0, so callers need not test first.
int est_post_weights() {
  if (!weight_spec.given) return 0;
  char word[8];
  if (int rc = eret_setstr("wtype", weight_type_word(word, weight_spec.type))) return rc;
  char text[1024];
  return eret_setstr("wexp", weight_exp_text(text, sizeof text));
}

int est_post_ml_stats(bool wald, double N, double ll_0, double ll, double df_m, double df_r,
                      double stat, int offset_var) {
  if (int rc = est_post_weights()) return rc;
  const bool both = given(ll_0) && given(ll);
  // With ll_0 = -100 and ll = -80 this gives 40, and r2_p below gives 1 - 0.8 = 0.2. If either is
  // missing, lr is missing too and post_num drops it.
  const double lr = both ? 2 * (ll - ll_0) : sys_missing;
  int rc = post_num("N", N);
  if (!rc) rc = post_num("ll_0", ll_0);
  if (!rc) rc = post_num("ll", ll);
  if (!rc) rc = post_num("df_m", df_m);
  // The value -1 is the sentinel for a chi-squared test. A missing df_r still takes this branch:
  // e(df_r) is left out but e(F) is posted.
  if (!rc && df_r != -1) {
    rc = post_num("df_r", df_r);
    if (!rc) rc = post_num("F", given(stat) ? stat : lr);
  } else if (!rc) {
    rc = post_num("chi2", wald ? stat : lr);
  }
  if (!rc) rc = eret_setstr("chi2type", wald ? "Wald" : "LR");
  if (!rc && both && ll_0 != 0) rc = eret_setnum("r2_p", 1 - ll / ll_0);
  // Variable numbers count from 1 and the names array from 0, hence the bound check and the - 1.
  if (!rc && offset_var > 0 && offset_var <= var_table.count)
    rc = eret_setstr("offset", var_table.names[offset_var - 1]);
  return rc;
}

// Meant to run after est_post_ml_stats, when a Wald test takes over from the likelihood ratio;
// ordered_wald in ordered.cpp uses it that way. The first failure stops the chain.
int est_replace_test_stats(bool wald, double df_m, double chi2) {
  int rc = eret_replacenum("df_m", df_m);
  if (!rc) rc = eret_replacenum("chi2", chi2);
  if (!rc) rc = eret_replacestr("chi2type", wald ? "Wald" : "LR");
  return rc;
}

void est_stats_to_slots() {
  double *slot = ret_result_slots;
  slot[1] = eret_getnum("N");
  slot[2] = eret_getnum("ll");
  slot[3] = eret_getnum("df_m");
  slot[5] = eret_getnum("df_r");
  const double chi2 = eret_getnum("chi2");
  // A fit posts either chi2 or F, so slot 6 takes whichever exists.
  slot[6] = given(chi2) ? chi2 : eret_getnum("F");
  slot[7] = eret_getnum("r2_p");
}

int est_post_scorevars(int first, int n) {
  if (first <= 0 || first > var_table.count || n <= 0) return 0;
  std::string names;
  // The range is clipped at the last variable, so fewer than n names may be listed.
  for (int v = first; v < first + n && v <= var_table.count; ++v) {
    if (!names.empty()) names += ' ';
    names += var_table.names[v - 1];
  }
  return eret_setstr("scorevars", names.c_str());
}
