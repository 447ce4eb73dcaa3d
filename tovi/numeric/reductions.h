// Small built-ins of one job each: the running function's argument count,
// the machine constants, the exchange of two values' contents, the logical
// reductions, the counts of missing and non-missing elements, and the
// in-place edits of missing values and of one given value.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_args(int argc);
void tovi_bi_mindouble(int argc);
void tovi_bi_maxdouble(int argc);
void tovi_bi_smallestdouble(int argc);
void tovi_bi_swap(int argc);
void tovi_bi_any(int argc);
void tovi_bi_all(int argc);
void tovi_bi_anyof(int argc);
void tovi_bi_allof(int argc);
void tovi_bi_rowmissing(int argc);
void tovi_bi_rownonmissing(int argc);
void tovi_bi_colmissing(int argc);
void tovi_bi_colnonmissing(int argc);
void tovi_bi_missing(int argc);
void tovi_bi_nonmissing(int argc);
void tovi_bi_editmissing(int argc);
void tovi_bi_editvalue(int argc);

inline constexpr tovi_builtin_reg tovi_reductions_builtins[] = {
    {45, tovi_bi_rowmissing},  {46, tovi_bi_rownonmissing}, {47, tovi_bi_colmissing},
    {48, tovi_bi_colnonmissing}, {76, tovi_bi_all},          {77, tovi_bi_any},
    {78, tovi_bi_allof},       {79, tovi_bi_anyof},         {105, tovi_bi_editmissing},
    {140, tovi_bi_missing},    {141, tovi_bi_nonmissing},   {228, tovi_bi_args},
    {231, tovi_bi_swap},       {238, tovi_bi_mindouble},    {239, tovi_bi_maxdouble},
    {240, tovi_bi_smallestdouble}, {288, tovi_bi_editvalue},
};
