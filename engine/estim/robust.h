// The robust (sandwich) and cluster-robust variance shared by the built-in
// estimators: the context that carries the options from parsing to the
// computation, the option readers, V M V with its small-sample factor, the
// model Wald test on that variance and the note above coefficient tables.
#pragma once
#include <cstdint>

struct RobustSpec {
  int32_t score_var = 0;    // variable holding each observation's score (0: 1)
  int32_t cluster_var = 0;  // 0 none
  uint8_t robust = 0;
  uint8_t pweighted = 0;
  uint8_t score_given = 0;  // score_var is the user's score() variable
  uint8_t hc2 = 0;
  int32_t first_var = 0;    // regressors from the variables starting here
  int32_t touse_var = 0;    // sample marker, or the index of observations
  int32_t n_index = 0;      // > 0: the sample is touse_var at 1..n_index
  int32_t weight_var = 0;   // double work variable of the weights (0 none)
  int32_t n_regressors = 0; // the constant not counted
  int32_t k = 1;            // parameters of the small-sample factor
  int32_t instr_first = 0, instr_end = 0;  // list positions of the instruments
  char proj_name[33] = {};  // the projection P of two-stage least squares
  double N = 0;             // observations in; clusters after a clustered run
  uint8_t constant = 1;
  uint8_t project = 0;
  uint8_t regress_adj = 0;  // the cluster factor also gets (N - 1)/(N - k)
  uint8_t hc3 = 0;
  uint8_t lev_one = 0;      // an observation of leverage 1: the variance is 0
  uint8_t hc_mode = 0;      // HC2/HC3 scores: no small-sample factor
  uint8_t fweighted = 0;    // the weights are frequency weights
  int32_t df = 0;           // N - k, or clusters - 1; at least 0
  int32_t var_base = 0;     // 0: the command's list; else the list's variables
};

// Reads cluster(varname), robust (on with pweights) and score(newvar):
// cluster at minlen_cluster, robust at minlen_robust, the score option at
// minlen_score (0: none) under score_name (null: "score").  pweights with
// norobust: 403.  0 or the option's code.
[[nodiscard]] int robust_parse(RobustSpec *rs, int minlen_cluster, int minlen_robust,
                               int minlen_score, const char *score_name);
// A scratch double variable for the scores when robust variance is wanted
// and score() was not given; the code of adding it.
[[nodiscard]] int robust_score_var(RobustSpec *rs);
// The context for a fit over the sample marker and weight variable.
void robust_init(RobustSpec *rs, int32_t marker, int32_t weight_var, int32_t nvars);
// V (k x k in a matsize-strided work array) becomes f V M V.  Posts
// e(clustvar), e(N_clust) when clustered, and e(vcetype) "Robust".
// 0, 909, 1 on Break.
[[nodiscard]] int robust_variance(RobustSpec *rs, double *V);
// The Wald test that every coefficient except those listed (ended by -1)
// is 0: *df the rank, *chi2 the statistic (missing when the rank is below
// expected, or expected is -1 and a coefficient is collinear).  b changes.
[[nodiscard]] int wald_test_excluding(int32_t *df, double *chi2, int32_t expected, int32_t n,
                                      const int32_t *list, double *b, const double *V);
[[nodiscard]] int model_wald_test(int32_t *df, double *chi2, int32_t expected, int32_t n,
                                  bool constant, double *b, const double *V);
// "(Std. Err. adjusted for N clusters in name)" above a table; nothing
// without a cluster variable.
void robust_footnote();
// With a user's score() variable and weights, each sample observation's
// score is divided by its weight, so that the variable holds unweighted
// scores.  0 or 1 on Break.
[[nodiscard]] int robust_score_scale(const RobustSpec *rs);
// The score variables of a multiple-equation fit: with text, count new
// double variables named by the stub form "stub*" (stub, then start,
// start + 1, ...; at most 7 characters, 6 from ten variables on) or by a
// list of exactly count new names, else 198 after "invalid score()"; under
// by only in the last group.  Without text (or in earlier by-groups) and
// with scratch, count scratch variables.  The new variables are missing
// everywhere; *first is the first of them (0 none).  0 or the code of
// adding a variable.
[[nodiscard]] int robust_score_vars(int32_t *first, bool scratch, int count, const char *text,
                                    int start);
// Keeps the score variables made from text (they are ordinary variables
// from the start); 0.
[[nodiscard]] int robust_score_keep(int count, const char *text);
