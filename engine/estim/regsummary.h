// The summary record of a linear regression, kept as the posted object
// "regress": what readers of the posted variance need of it.
#pragma once

struct RegressSummary {
  double mse;  // residual mean square, the scale of the posted variance
};
