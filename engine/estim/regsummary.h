// The summary record of a linear regression, kept as the posted object
// "regress": what readers of the posted variance need of it.
#pragma once
#include <cstdint>

struct RegressSummary {
  double mse;       // residual mean square, the scale of the posted variance
  uint8_t hascons = 0;  // the model has a constant, its last coefficient
};
