// Singular value decompositions: _svd_la() through LAPACK's divide and
// conquer drivers, _svd_2() through the engine's own Golub-Reinsch code,
// and ginvr(), the generalised inverse built on the latter.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_svd_la(int argc);
void tovi_bi_svd_2(int argc);
void tovi_bi_ginvr(int argc);

inline constexpr tovi_builtin_reg tovi_svd_builtins[] = {
    {17, tovi_bi_svd_2},
    {18, tovi_bi_ginvr},
    {284, tovi_bi_svd_la},
};
