// Kernels that library code calls in inner loops: traces of products of two
// square matrices with a diagonal one given as a vector, without forming
// the products, and a Chebyshev series evaluated by Clenshaw's recurrence.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_trace_ABBAV(int argc);
void tovi_bi_trace_AVBV(int argc);
void tovi_bi_chebyeval(int argc);

inline constexpr tovi_builtin_reg tovi_traces_builtins[] = {
    {41, tovi_bi_chebyeval},
    {361, tovi_bi_trace_AVBV},
    {363, tovi_bi_trace_ABBAV},
};
