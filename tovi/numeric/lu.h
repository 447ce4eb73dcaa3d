// The LU bridges: _lud2_la() gives the packed factor and the pivots,
// _lusolve_la() solves A*X = B and _luinv_la() inverts A, both testing the
// factor for singularity against a tolerance before they use it.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_lud2_la(int argc);
void tovi_bi_luinv_la(int argc);
void tovi_bi_lusolve_la(int argc);

inline constexpr tovi_builtin_reg tovi_lu_builtins[] = {
    {222, tovi_bi_lud2_la},
    {223, tovi_bi_luinv_la},
    {224, tovi_bi_lusolve_la},
};
