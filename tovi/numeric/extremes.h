// The extremes of real matrices by row, by column and in all, and the
// largest absolute value (modulus) by row or column; minindex(), the
// positions of the k smallest or largest distinct values with their ties.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_rowminmax(int argc);
void tovi_bi_colminmax(int argc);
void tovi_bi_minmax(int argc);
void tovi_bi_rowmaxabs(int argc);
void tovi_bi_colmaxabs(int argc);
void tovi_bi_minindex(int argc);

inline constexpr tovi_builtin_reg tovi_extremes_builtins[] = {
    {103, tovi_bi_rowmaxabs}, {104, tovi_bi_colmaxabs}, {137, tovi_bi_rowminmax},
    {138, tovi_bi_colminmax}, {139, tovi_bi_minmax},    {360, tovi_bi_minindex},
};
