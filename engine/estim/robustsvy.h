// _robust: the linearised (sandwich) variance V D V of posted results or of
// a user matrix from equation-level scores, with survey design: strata,
// primary sampling units, a finite-population correction, a subpopulation
// and the simple-random-sampling comparison.  The engine also serves
// estimators that prepare a specification of their own.
#pragma once
#include <cstdint>
#include <vector>

struct SurveySpec {
  int32_t n_eq = 0;       // score variables, one per equation
  int32_t n_cols = 0;     // column variables
  int32_t dim = 0;        // dimension of V
  int32_t vin_type = 5;   // 5 posted "VCE", 9 a user matrix, 19 internal
  int32_t touse_var = 0;  // sample marker (nonzero = in), 0: the command's if/in
  int32_t n_index = 0;    // observations in the index (0: not built)
  int32_t minus = 1;
  int32_t weight_var = 0;  // double weight of each observation, 0 unweighted
  int32_t strata_var = 0, psu_var = 0, fpc_var = 0, subpop_var = 0;
  int32_t n_sub = 0;
  int32_t n_strata = 0;
  std::vector<int32_t> score_vars;
  std::vector<std::pair<int32_t, int32_t>> eq_ranges;  // first, last column
  std::vector<int32_t> col_vars;                       // 0: the constant
  double N = 0, n_psu = 0, sum_w = 0, sum_wsub = 0;
  uint8_t in_order = 1;
  uint8_t fatal = 1;
  uint8_t srssubpop = 0;
  uint8_t psu_label = 1;  // messages say "PSU" (1) or "cluster" (0)
  uint8_t vsrs = 0;
  uint8_t zeroweight = 0;
  uint8_t weight_type = 0;  // WGT_* of the weights, 0 none
  char vin_name[33] = {};
  char vsrs_name[33] = {};
  std::vector<int32_t> index;  // the sample's observations in walking order
};

[[nodiscard]] int robust_cmd();

// One equation over the columns cols (0 for the constant) with score
// variable score: no design, minus 1, dim = n_cols = cols.size().
void svy_spec_init(SurveySpec *spec, int32_t score, const std::vector<int32_t> &cols);
// V (spec->dim square, matsize-strided) becomes V D V over the design of
// spec.  0, 460, 461, 462, 463, 909, or 1 on Break.
[[nodiscard]] int svy_engine(SurveySpec *spec, double *V);
// The same for an estimator's own variance, then e(vcetype) "Robust" and,
// with a PSU variable, e(clustvar) and e(N_clust).
[[nodiscard]] int svy_engine_internal(SurveySpec *spec, double *V);
