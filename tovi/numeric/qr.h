// The Householder QR bridges: _hqrdp_la() factors with column pivoting,
// _hqrdq1() forms the first columns of Q from the reflectors, and
// _hqrdmult() applies Q or its (conjugate) transpose without forming it.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_hqrdp_la(int argc);
void tovi_bi_hqrdmult(int argc);
void tovi_bi_hqrdq1(int argc);

inline constexpr tovi_builtin_reg tovi_qr_builtins[] = {
    {225, tovi_bi_hqrdp_la},
    {226, tovi_bi_hqrdmult},
    {227, tovi_bi_hqrdq1},
};
