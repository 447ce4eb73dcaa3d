// The displays of factor analysis: the eigenvalue (or variance) table, the
// likelihood-ratio tests of the maximum-likelihood fit and the loadings.
#pragma once
#include "engine/estim/mlcontrol.h"
#include "engine/multivar/factor.h"

// Header line and eigenvalue table (nothing printed when quiet); sets
// r(lambda#) and the slots from 7.
[[nodiscard]] int factor_show_variance(const FactorResults *r, bool quiet = false);
// The two tests (stored, and printed unless quiet).
[[nodiscard]] int factor_show_tests(const FactorResults *r, const MlControl *ctl, bool quiet);
// "number of factors adjusted to m".
void factor_note_adjusted(int m);
// An integer by a printf format, in the result class.
void factor_out_int(const char *format, int x);
