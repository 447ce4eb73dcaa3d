// The element-wise mathematical built-ins: roots, exponentials and
// logarithms, factorials, trigonometric and gamma-related functions on real
// and complex matrices, and rounding, the remainder, combinations and the
// angle functions on real ones.  The real kernels are the function
// library's own, so that a Tovi function and the command language's
// function of the same name give the same numbers.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_sqrt(int argc);
void tovi_bi_exp(int argc);
void tovi_bi_ln(int argc);
void tovi_bi_factorial(int argc);
void tovi_bi_lnfactorial(int argc);
void tovi_bi_sin(int argc);
void tovi_bi_cos(int argc);
void tovi_bi_tan(int argc);
void tovi_bi_asinr(int argc);
void tovi_bi_acosr(int argc);
void tovi_bi_atanr(int argc);
void tovi_bi_lngamma(int argc);
void tovi_bi_trunc(int argc);
void tovi_bi_floor(int argc);
void tovi_bi_ceil(int argc);
void tovi_bi_round(int argc);
void tovi_bi_floatround(int argc);
void tovi_bi_mod(int argc);
void tovi_bi_comb(int argc);
void tovi_bi_digamma(int argc);
void tovi_bi_trigamma(int argc);
void tovi_bi_atan2(int argc);
void tovi_bi_arg(int argc);

inline constexpr tovi_builtin_reg tovi_mathfns_builtins[] = {
    {13, tovi_bi_sqrt},       {14, tovi_bi_ln},          {15, tovi_bi_exp},
    {30, tovi_bi_factorial},  {31, tovi_bi_sin},         {32, tovi_bi_cos},
    {33, tovi_bi_tan},        {34, tovi_bi_asinr},       {35, tovi_bi_acosr},
    {36, tovi_bi_atanr},      {37, tovi_bi_lngamma},     {38, tovi_bi_trunc},
    {39, tovi_bi_round},      {40, tovi_bi_lnfactorial}, {51, tovi_bi_floor},
    {52, tovi_bi_ceil},       {71, tovi_bi_arg},         {216, tovi_bi_atan2},
    {217, tovi_bi_mod},       {218, tovi_bi_comb},       {219, tovi_bi_digamma},
    {220, tovi_bi_trigamma},  {404, tovi_bi_floatround},
};
