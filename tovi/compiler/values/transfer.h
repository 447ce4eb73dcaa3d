// One-element transfer between Tovi values of any element type, views
// included, and the storage-order conversion between Tovi's row order and
// the column order (complex: interleaved pairs) of the LAPACK routines.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"

// Element (i, j) of src into element (k, l) of dst: 0, or 1 with status
// 3250 (a source the destination cannot take) or 3999 (a destination type
// without transfer).
[[nodiscard]] int tovi_elem_copy(tovi_value *dst, int32_t k, int32_t l, const tovi_value *src,
                                 int32_t i, int32_t j);
// In place, by the tovifavor setting (speed: through a scratch copy; space:
// the in-place transpose); complex always through a scratch copy.  1 with
// status 3251 (not numeric), 3103 (a view) or 3900 (no scratch storage).
[[nodiscard]] int tovi_flopin(tovi_value *v);
[[nodiscard]] int tovi_flopout(tovi_value *v);
