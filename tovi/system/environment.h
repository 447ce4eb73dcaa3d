// Built-ins of Tovi's environment: the byte order, the program's and the
// calling code's versions and the version setting, paging, the Break
// interrupt, the memory of Tovi's objects, temporaries, and the storage
// reordering of the numeric libraries as a test hook.
#pragma once

// callersversion(): the caller's version setting / 100 as a real scalar.
void tovi_bi_callersversion(int argc);
// setmoreonexit(x): the first call of a run records the more value to
// leave at its end (1, paging off, when x is 0; else 0).
void tovi_bi_setmoreonexit(int argc);

#include "tovi/compiler/vm/builtins.h"

void tovi_bi_byteorder(int argc);
void tovi_bi_nuvraversion(int argc);
void tovi_bi_nuvrasetversion(int argc);
void tovi_bi_setmore(int argc);
void tovi_bi_setbreakintr(int argc);
void tovi_bi_querybreakintr(int argc);
void tovi_bi_breakkey(int argc);
void tovi_bi_breakkeyreset(int argc);
void tovi_bi_sys_memory(int argc);
void tovi_bi_isfleeting(int argc);
void tovi_bi__testflopin(int argc);
void tovi_bi__testflopout(int argc);
void tovi_bi_more(int argc);

inline constexpr tovi_builtin_reg tovi_environment_builtins[] = {
    {306, tovi_bi_byteorder},     {307, tovi_bi_nuvraversion},    {308, tovi_bi_nuvrasetversion},
    {407, tovi_bi_setmore},       {232, tovi_bi_setbreakintr},    {233, tovi_bi_querybreakintr},
    {234, tovi_bi_breakkey},      {235, tovi_bi_breakkeyreset},   {323, tovi_bi_sys_memory},
    {106, tovi_bi_isfleeting},    {285, tovi_bi__testflopin},     {286, tovi_bi__testflopout},
    {57, tovi_bi_more},
};
