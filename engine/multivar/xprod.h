// The one place where a variable list becomes sums and cross-products over
// the estimation sample: the accumulation (raw, or about the means) into a
// matsize-strided work array, with the "(obs=" note and the table of means.
// Shared by correlate, the matrix accumulators, linear regression, the
// likelihood set-up and factor analysis.
#pragma once
#include <cstdint>

// Work array after accumulation, index 0 the constant and 1..k the columns:
// [0][0] the number of observations or the sum of weights (N), [i][0] =
// [0][i] the weighted sum of column i, [i][j] = [j][i] the weighted sum of
// products, raw or of deviations from the means.

// Marks the sample (into the existing marker with reuse_marker; extra_var
// one more variable whose missing values, or empty strings, exclude), then
// accumulates (about the means when *deviations).  Prints "(obs=N)" with
// show_obs or show_means, and with show_means the table of means, standard
// deviations, minima and maxima (the variables' own formats at width 9 with
// var_formats).  908 when the list exceeds matsize - 1, 909 without memory,
// 2000 "no observations" for N <= 1 (N <= 0 with iweights), 1400 when N
// does not fit an int, the marker's codes, 1 on Break.
[[nodiscard]] int corr_compute(bool reuse_marker, double *work, bool show_obs, bool show_means,
                               bool var_formats, const bool *deviations, int extra_var);

// The two float vectors of the extremes (matsize entries each), freed with
// the record; min and max are null when the memory was refused.
struct CorrExtremes {
  float *min = nullptr, *max = nullptr;
  CorrExtremes();
  ~CorrExtremes();
  CorrExtremes(const CorrExtremes &) = delete;
  CorrExtremes &operator=(const CorrExtremes &) = delete;
};

// Accumulates over the marked observations of the command's range.  With
// want_minmax min and max (matsize floats, indexed like the columns) get
// the extremes in single precision.  row_mode 2 puts the 0/1 outcome of the
// sample marker in column 1 and shifts the others by one.  Analytic weights
// are scaled to sum to the number of observations (and written back to the
// weight work variable), after "(sum of wgt is ...)".  0, 909, or 1 on
// Break.
[[nodiscard]] int corr_accumulate(double *work, float *min, float *max, bool want_minmax,
                                  int row_mode, bool deviations);

// Columns whose largest magnitude over the sample lies outside
// 2^-400..2^400 are accumulated at the scale 2^e that brings it into 1..2,
// so that no square of theirs overflows or vanishes: xprod_scale_exp gives
// e (0 inside the range).  After corr_accumulate (and corr_compute) the
// array holds the sums of the scaled columns; xprod_col_exps gives e per
// column (index 0 the constant) or null when no column was scaled, and
// xprod_unscale turns the array into the sums of the data: 1400 when one of
// them overflows.  A sum that overflows even at the scale of its columns is
// refused with 1400 by the accumulation itself.
[[nodiscard]] int xprod_scale_exp(double maxabs);
const int *xprod_col_exps();
[[nodiscard]] int xprod_unscale(double *work, int k);

// The row of observation obs: slot 0 its weight (1 unweighted), slots 1..k
// the columns (see corr_accumulate for row_mode 2).  False when the
// observation is not in the sample.
bool corr_obs_row(int32_t obs, double *row, int row_mode);

// corr_compute (marker reused, "(obs=" shown; about the means with center),
// then in place: with center the covariances, else the second moments about
// zero, both scaled by N / (N - 1); unless covariance the correlations (missing where a
// standard deviation is 0) with the standard deviations on the diagonal
// under keep_sd, else 1 (0 stays 0).
[[nodiscard]] int corr_matrix_make(double *work, bool show_means, bool var_formats, bool center,
                                   bool covariance, bool keep_sd);
