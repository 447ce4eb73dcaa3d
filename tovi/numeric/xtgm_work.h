// The working quantities of one mixed-model iteration: the weighted design
// and working residual of the least-squares step, the penalized
// log-likelihood of a row range, and the random-effect coefficients of a
// level from its factor and the levels below it.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_i_xtgm_get_G(int argc);
void tovi_bi_i_xtgm_get_gamma(int argc);
void tovi_bi_i_xtgm_get_mu_and_V(int argc);

inline constexpr tovi_builtin_reg tovi_xtgm_work_builtins[] = {
    {418, tovi_bi_i_xtgm_get_G},
    {420, tovi_bi_i_xtgm_get_gamma},
    {433, tovi_bi_i_xtgm_get_mu_and_V},
};
