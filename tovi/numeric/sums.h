// Sums of real and complex matrices by row, by column and in total, and
// running sums of vectors, each plain or compensated (the error of every
// addition carried in a second double), with one rule for missing values
// chosen by an optional flag and one for overflow.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_rowsum(int argc);
void tovi_bi_colsum(int argc);
void tovi_bi_sum(int argc);
void tovi_bi_quadrowsum(int argc);
void tovi_bi_quadcolsum(int argc);
void tovi_bi_quadsum(int argc);
void tovi_bi_runningsum(int argc);
void tovi_bi_quadrunningsum(int argc);
void tovi_bi_runningsum_into(int argc);
void tovi_bi_quadrunningsum_into(int argc);

inline constexpr tovi_builtin_reg tovi_sums_builtins[] = {
    {49, tovi_bi_rowsum},        {50, tovi_bi_colsum},           {133, tovi_bi_sum},
    {134, tovi_bi_quadrowsum},   {135, tovi_bi_quadcolsum},      {136, tovi_bi_quadsum},
    {399, tovi_bi_runningsum},   {400, tovi_bi_runningsum_into}, {401, tovi_bi_quadrunningsum},
    {402, tovi_bi_quadrunningsum_into},
};
