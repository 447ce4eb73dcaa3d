// The argument rules the estimation kernels share: real arrays, real
// scalars, output arguments, and numbers read as counts, rows or indices.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/core/cells.h"
#include "tovi/compiler/values/elements.h"

// A value (3102), not a view (3103), real (3253).
inline bool kern_real_array(const tovi_value *v) {
  return !tovi_require_matrix(v) && !tovi_require_array(v) && !tovi_require_real(v);
}
// The same and 1 x 1 (3204).
inline bool kern_real_scalar(const tovi_value *v) { return kern_real_array(v) && !tovi_require_scalar(v); }
// A real value, an array or a view.
inline bool kern_real_value(const tovi_value *v) { return !tovi_require_matrix(v) && !tovi_require_real(v); }
// An argument the kernel resizes: a value, not a view.
inline bool kern_output(const tovi_value *v) { return !tovi_require_matrix(v) && !tovi_require_array(v); }

// A count, row, lag or index truncated to a whole number; INT64_MIN when it
// is missing or too large to be any of them.
inline int64_t kern_whole(double x) {
  return x < sys_missing && x > -9.0e15 && x < 9.0e15 ? (int64_t)std::trunc(x) : INT64_MIN;
}
inline int64_t kern_scalar_of(const tovi_value *v) { return kern_whole(tovi_reals(v)[0]); }
