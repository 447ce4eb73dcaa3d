// The timer built-ins of Tovi over the engine's one table of 100 timers,
// which the timer command shares.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_timer_clear(int argc);
void tovi_bi_timer_on(int argc);
void tovi_bi_timer_off(int argc);
void tovi_bi_timer_value(int argc);

inline constexpr tovi_builtin_reg tovi_timers_builtins[] = {
    {355, tovi_bi_timer_clear},
    {356, tovi_bi_timer_on},
    {357, tovi_bi_timer_off},
    {358, tovi_bi_timer_value},
};
