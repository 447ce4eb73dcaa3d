// The detailed summary of summarize: percentiles, the four smallest and
// largest values, and the moments of each variable.
#pragma once

// For every element of the parsed variable list (aweights and fweights;
// iweights give 101): a block of nine percentiles, the extremes, the
// number of observations, the sum of weights, mean, standard deviation,
// variance, skewness and kurtosis, and the same figures in r() and the
// numbered result slots (those of the last variable).  A variable without
// usable observations prints "no observations" and the list goes on.
// Returns 0, a weight or scratch-variable code, or 1 on Break; r() is
// cleared on failure.
[[nodiscard]] int summarize_detail(bool format);
