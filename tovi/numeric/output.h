// Output built-ins of Tovi: display() prints lines, displayas() sets the
// output class, displayflush() flushes, and printf(), errprintf() and
// sprintf() share one formatter of a format text and its arguments.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_display(int argc);
void tovi_bi_displayas(int argc);
void tovi_bi_displayflush(int argc);
void tovi_bi_printf(int argc);
void tovi_bi_errprintf(int argc);
void tovi_bi_sprintf(int argc);

inline constexpr tovi_builtin_reg tovi_output_builtins[] = {
    {154, tovi_bi_display},   {88, tovi_bi_displayas}, {156, tovi_bi_displayflush},
    {23, tovi_bi_printf},     {22, tovi_bi_errprintf}, {155, tovi_bi_sprintf},
};
