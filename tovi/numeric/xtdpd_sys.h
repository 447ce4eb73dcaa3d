// The system-form derivative accumulators of the dynamic-panel estimator:
// per panel L = Z' X and m = Z' y over a difference set and a level set of
// rows, and the sum of (m' w) L + m (w' L) over the panels.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi__xtdpd_mka3j_zL0i(int argc);
void tovi_bi__xtdpd_mka3j_sysi(int argc);

inline constexpr tovi_builtin_reg tovi_xtdpd_sys_builtins[] = {
    {430, tovi_bi__xtdpd_mka3j_zL0i},
    {431, tovi_bi__xtdpd_mka3j_sysi},
};
