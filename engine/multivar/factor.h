// Factor analysis and principal components: the results record that the
// estimation, the rotation and the scoring share, the estimation command
// and the loadings display the rotation and the scoring call.
#pragma once
#include <cstdint>

// The options and counts of one analysis, saved as the estimation object
// "factor" (type 5, attributes k and 8).  The one declaration every reader
// goes through.  It holds no address: the scratch vector of the likelihood
// fit lives outside it.
struct FactorResults {
  double mineigen = 0.000005;  // smallest eigenvalue of a retained factor
  double best_crit = 0;        // smallest discrepancy seen in the likelihood fit
  double ll_0 = 0;             // log likelihood of the model without factors
  double ltol = 1e-8;          // convergence tolerance of the rotation
  double power = 3;            // promax power
  int64_t N = 0;               // observations, or the sum of frequency weights
  int32_t n_vars = 0;          // k, variables analysed
  int32_t n_factors = 0;       // m, factors requested, then retained
  int32_t n_rotate = 0;        // factors rotated (the rotated display)
  int32_t method = 2;          // 0 pc, 1 pcf, 2 pf, 3 ml, 4 ipf
  int32_t reserved = 0;
  int32_t n_scores = 0;        // scoring-coefficient columns
  int32_t eval_count = 0;      // evaluations of the current likelihood fit
  int32_t citerate = -1;       // ipf iterations; -1 until convergence
  int32_t protect = 0;         // protect(); -1 with random
  int32_t rotation = 0;        // 0 none, 1 varimax, 2 promax
  int32_t bartlett = 0;        // Bartlett scoring
  int32_t use_rotated = 0;     // scores from the rotated loadings
  uint8_t covariance = 0, aweights = 0, format = 1, demean = 1, means = 0;
  uint8_t heywood = 0;         // a uniqueness was held at its bound
  uint8_t factors_not_given = 0;
  uint8_t co_inverted = 0;     // "Co" holds its inverse
  uint8_t rotated = 0, gen_vars = 0, trace = 0, horst = 0;
  uint8_t pad[4] = {};
};

constexpr int FACTOR_OBJTYPE = 5;
constexpr int FACTOR_NAME_BYTES = 33;  // one name of "Nam"
constexpr int32_t FACTOR_KIND = 7;     // estimation kind of factor analysis

// The record of the analysis in force: false when there is none.
bool factor_results_load(FactorResults *r);
// Writes the record back; false when it cannot be stored.
bool factor_results_save(const FactorResults *r);
// Name i of "Nam" into buf (FACTOR_NAME_BYTES); false when absent.
bool factor_name(int i, char *buf);

// The loadings table: type 0 the unrotated loadings "Ld", 1 the rotated
// "L", 2 the scoring coefficients "B", in blocks of six columns with the
// uniqueness column.  0, 950 without "Nam", or the Break code.
[[nodiscard]] int factor_show_loadings(const FactorResults *r, int type);

// factor_cmd8 varlist [weight] [if] [in] [, pf|pcf|ipf|pc|ml ...]; alone a
// replay.
[[nodiscard]] int factor_cmd8();
