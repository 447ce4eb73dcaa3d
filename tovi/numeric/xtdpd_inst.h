// The bookkeeping of the dynamic-panel estimator: per-panel usable rows
// and stacked positions, level-row numbering, the lag-window table of each
// instrument variable, and the block-structured instrument matrix.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi__xtdpd_getpinfoi(int argc);
void tovi_bi__xtdpd_mkzlev_infoi(int argc);
void tovi_bi__xtdpd_update_tinfoi(int argc);
void tovi_bi__xtdpd_mkzi(int argc);

inline constexpr tovi_builtin_reg tovi_xtdpd_inst_builtins[] = {
    {422, tovi_bi__xtdpd_mkzi},
    {424, tovi_bi__xtdpd_getpinfoi},
    {427, tovi_bi__xtdpd_update_tinfoi},
    {432, tovi_bi__xtdpd_mkzlev_infoi},
};
