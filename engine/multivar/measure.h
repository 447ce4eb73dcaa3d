// The proximity measures shared by matrix dissimilarity and the cluster
// commands: the measure codes, the one table of their option names, and the
// parse that reads the measure option of the command being run.
#pragma once
#include <cstdint>
#include <functional>

// Measure codes.  1 to 14 are the binary coefficients; the order is fixed,
// every computing command switches on it.
enum : int {
  MEAS_KULCZYNSKI = 1,
  MEAS_ANDERBERG,
  MEAS_HAMANN,
  MEAS_MATCHING,
  MEAS_JACCARD,
  MEAS_RUSSELL,
  MEAS_DICE,
  MEAS_ANTIDICE,
  MEAS_ROGERS,
  MEAS_SNEATH,
  MEAS_OCHIAI,
  MEAS_YULE,
  MEAS_GOWER2,
  MEAS_PEARSON,
  MEAS_CORRELATION,
  MEAS_ANGULAR,
  MEAS_LMINKOWSKI,  // L(#), # kept as the parameter
  MEAS_LPOWER,      // Lpower(#)
  MEAS_L1,
  MEAS_L2,
  MEAS_L2SQUARED,
  MEAS_LINFINITY,
  MEAS_CANBERRA,
  MEAS_GOWER,
};
constexpr bool meas_is_binary(int code) { return code >= 1 && code <= 14; }
// L(#), Lpower(#), L1, L2, L2squared and Linfinity: sums or maxima of the
// attribute differences, which leave the double range on large values.
constexpr bool meas_is_lfamily(int code) {
  return code >= MEAS_LMINKOWSKI && code <= MEAS_LINFINITY;
}

// The value of an L-family measure for a pair whose plain sum (or
// maximum) of terms reached the missing values.  pair(k, x, y) gives the
// pair's values of attribute k of K.  A pair that holds a missing value
// has the missing value.  Otherwise L2 and L(#), whose results are far
// smaller than their sums, are computed again on the values scaled by a
// common power of two and scaled back; a result that is still beyond the
// range, and any such pair of the other measures (whose values are the
// sums themselves), is 1400 "numerical overflow" (printed).  0 with *out.
[[nodiscard]] int meas_l_overflow(int code, double power, int32_t K,
                                  const std::function<void(int32_t, double &, double &)> &pair,
                                  double *out);

// Reads the measure option among the options of the command being run,
// after the standard parse, consuming it and leaving every other option.
// *code receives the measure code (L2 when none is given and none is
// required), *param the power of L(#) and Lpower(#) (0 otherwise), and
// *is_dissim 1 for a dissimilarity, 0 for a similarity.  With check_nvars,
// a measure that needs two or more variables refuses a variable list of one
// or none with its message.  198 for two measures, no measure when one is
// required, a power of 0 or less or missing, or too few variables; 1 after
// a Break.
[[nodiscard]] int measure_parse(int *code, double *param, bool required, bool check_nvars,
                                bool *is_dissim);
