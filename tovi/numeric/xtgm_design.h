// The design-building built-ins of the mixed-model estimator: a 2 x 2 from
// four scalars, block copies, the augmented design of the weighted
// least-squares step, random-effect rows, the random-effects part of the
// linear predictor and the odometer over a grid of points.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_i_xtgm_update_Zgamma(int argc);
void tovi_bi_i_xtgm_increment_index(int argc);
void tovi_bi__2x2(int argc);
void tovi_bi_i_xtgm_bbsetup(int argc);
void tovi_bi_i_xtgm_setZaugZb(int argc);
void tovi_bi_i_xtgm_finishZaug(int argc);
void tovi_bi_i_xtgm_cpyin(int argc);

inline constexpr tovi_builtin_reg tovi_xtgm_design_builtins[] = {
    {419, tovi_bi_i_xtgm_update_Zgamma},
    {421, tovi_bi_i_xtgm_increment_index},
    {434, tovi_bi__2x2},
    {435, tovi_bi_i_xtgm_bbsetup},
    {436, tovi_bi_i_xtgm_setZaugZb},
    {437, tovi_bi_i_xtgm_finishZaug},
    {438, tovi_bi_i_xtgm_cpyin},
};
