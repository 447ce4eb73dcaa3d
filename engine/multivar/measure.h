// The proximity measures shared by matrix dissimilarity and the cluster
// commands: the measure codes, the one table of their option names, and the
// parse that reads the measure option of the command being run.
#pragma once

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
