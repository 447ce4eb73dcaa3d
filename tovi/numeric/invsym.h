// The sweep inverse of a real symmetric matrix: invsym() returns it,
// _invsym() writes it over its argument; columns collinear with those
// swept before them are dropped (zero rows and columns).
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_invsym(int argc);
void tovi_bi__invsym(int argc);

inline constexpr tovi_builtin_reg tovi_invsym_builtins[] = {
    {126, tovi_bi__invsym},
    {127, tovi_bi_invsym},
};
