// _ologit and _oprobit: ordered-response models fitted by maximum
// likelihood, the categories' cut points in place of a constant, with
// robust variance, score variables, the category table and replay.
#pragma once
#include <cstdint>

// The categories of a fit, kept with the results as the object "oprobit".
// Fixed widths: the record is stored as it stands.
struct OrderedData {
  double values[50];  // category values, ascending
  double props[50];   // weight sums while counting, then proportions
  int32_t ncat;       // number of categories
};

[[nodiscard]] int ologit_cmd();
[[nodiscard]] int oprobit_cmd();
