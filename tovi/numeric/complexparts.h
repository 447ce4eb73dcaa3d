// Built-ins that move between real and complex matrices: the conjugate,
// the real and imaginary parts, a complex matrix made of one or two real
// ones, and the absolute value or modulus.  A complex element made from a
// missing part has that part's missing code in both parts.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_conj(int argc);
void tovi_bi_Re(int argc);
void tovi_bi_Im(int argc);
void tovi_bi_C(int argc);
void tovi_bi_abs(int argc);

inline constexpr tovi_builtin_reg tovi_complexparts_builtins[] = {
    {12, tovi_bi_abs}, {66, tovi_bi_Re}, {67, tovi_bi_Im}, {68, tovi_bi_C}, {70, tovi_bi_conj},
};
