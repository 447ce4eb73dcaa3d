// _mlogit: the multinomial logit model by maximum likelihood, one equation
// per non-base outcome, linear constraints imposed by eliminating one
// coefficient per constraint, with robust and cluster variance, score
// variables and replay.
#pragma once
#include <cstdint>

// The outcomes of a fit; kept with the results as the object "mlogit" with
// its pointers cleared (they are valid only during the fit).
struct MlogitData {
  double base;          // requested base value (missing: none), then the base value
  double values[50];    // outcome values, ascending
  double wsum[50];      // their weight sums
  int32_t base_index;   // position of the base among the values
  int32_t ncat;         // number of outcomes
  int32_t *free_map;    // per coefficient: eliminating row, or ~free index
  const char *cns_text; // the constraints() text
  uint8_t has_cns;
};

[[nodiscard]] int mlogit_cmd();
