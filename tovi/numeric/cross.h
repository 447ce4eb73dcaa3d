// Cross products X'Z and (X - x)'(Z - z) in one pass over the rows,
// weighted, with constant columns, rows holding a missing value left out;
// the quad forms keep each sum's rounding error beside it.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_cross(int argc);
void tovi_bi_crossdev(int argc);
void tovi_bi_quadcross(int argc);
void tovi_bi_quadcrossdev(int argc);

inline constexpr tovi_builtin_reg tovi_cross_builtins[] = {
    {128, tovi_bi_cross},
    {129, tovi_bi_crossdev},
    {131, tovi_bi_quadcross},
    {132, tovi_bi_quadcrossdev},
};
