// Built-ins that make matrices from sizes and a value (I(), J(), J2()),
// reshape one without changing its element order (rowshape(), colshape()),
// take its principal diagonal (diagonal()) and overwrite it with missing
// values (_fillmissing()).
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_I(int argc);
void tovi_bi_J(int argc);
void tovi_bi_J2(int argc);
void tovi_bi_rowshape(int argc);
void tovi_bi_colshape(int argc);
void tovi_bi_diagonal(int argc);
void tovi_bi_fillmissing(int argc);

inline constexpr tovi_builtin_reg tovi_construct_builtins[] = {
    {7, tovi_bi_I},          {8, tovi_bi_J},           {9, tovi_bi_rowshape},
    {113, tovi_bi_J2},       {299, tovi_bi_fillmissing}, {302, tovi_bi_diagonal},
    {359, tovi_bi_colshape},
};
