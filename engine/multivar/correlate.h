// correlate: the correlation or covariance matrix of a variable list, or of
// the coefficients of the last estimation, shown in blocks of columns.
#pragma once

// correlate [varlist] [weight] [if] [in] [, covariance _coef wrap means
// noformat]
[[nodiscard]] int correlate_cmd();
