// Posted estimation results: the estimation kind of the last estimation and
// the result class that says how its coefficients are laid out.
#pragma once
#include <cstdint>

// Kind of the last built-in estimation; 0 when there are no results.
extern int32_t est_kind;
// The result class 0 to 9 of est_kind (0: no coefficient results).
int est_kind_class();

// Object type of the posted coefficient vector `_b` and variance matrix
// `VCE`, which e(b) and e(V) stand for.
constexpr int EST_POSTED_OBJTYPE = 5;
// The posted `_b` and `VCE`; null when not posted.
const void *est_posted_b();
const void *est_posted_V();
