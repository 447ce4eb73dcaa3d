// The survey-variance built-ins: _robust(), the middle matrix of a sandwich
// variance from equation-level scores, and _svy(), totals, means and ratios
// by group with their linearised variance; both over the design walk.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi__robust(int argc);
void tovi_bi__svy(int argc);

inline constexpr tovi_builtin_reg tovi_survey_builtins[] = {
    {318, tovi_bi__svy},
    {319, tovi_bi__robust},
};
