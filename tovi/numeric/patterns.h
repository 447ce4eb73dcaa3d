// Pattern matching of Tovi: strmatch() with wildcards, and regexm(),
// regexr() and regexs() over the engine's one regular-expression state,
// which the command language's functions of the same names share.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_strmatch(int argc);
void tovi_bi_regexm(int argc);
void tovi_bi_regexr(int argc);
void tovi_bi_regexs(int argc);

inline constexpr tovi_builtin_reg tovi_patterns_builtins[] = {
    {100, tovi_bi_strmatch},
    {315, tovi_bi_regexm},
    {316, tovi_bi_regexr},
    {317, tovi_bi_regexs},
};
