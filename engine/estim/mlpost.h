// Posting the standard e() results of a likelihood fit: counts, log
// likelihoods, the model test and pseudo R-squared, the weights, the score
// variables, and the copy into the old numbered result slots.
#pragma once

// e(wtype), e(wexp) (when weights were given), e(N), e(ll_0) (unless
// missing), e(ll), e(df_m); with df_r other than -1 e(df_r) and e(F) (stat,
// or 2(ll - ll_0) when stat is missing); else e(chi2) (stat under wald,
// else 2(ll - ll_0)); e(chi2type) "Wald" or "LR"; e(r2_p) = 1 - ll/ll_0
// when both are given and ll_0 is not 0; e(offset) for offset_var.
// Missing inputs post nothing; 950 when a result cannot be kept.
[[nodiscard]] int est_post_ml_stats(bool wald, double N, double ll_0, double ll, double df_m,
                                    double df_r, double stat, int offset_var);
// Replaces e(df_m) and e(chi2); e(chi2type) "Wald" or "LR".
[[nodiscard]] int est_replace_test_stats(bool wald, double df_m, double chi2);
// e(wtype) and e(wexp) ("= " and the expression) when weights were given.
[[nodiscard]] int est_post_weights();
// e(N), e(ll), e(df_m), e(df_r), e(chi2) (else e(F)) and e(r2_p) into the
// numbered slots 1, 2, 3, 5, 6 and 7.
void est_stats_to_slots();
// e(scorevars): the names of variables first .. first + n - 1, when they
// exist and n > 0.
[[nodiscard]] int est_post_scorevars(int first, int n);
