// Built-ins that tell what a value is: its dimensions and memory, its
// element type and organisation as text, the type predicates, whether a
// complex matrix holds only real values, its type's missing value, its
// reference count and the speed/space preference.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_rows(int argc);
void tovi_bi_cols(int argc);
void tovi_bi_length(int argc);
void tovi_bi_sizeof(int argc);
void tovi_bi_eltype(int argc);
void tovi_bi_orgtype(int argc);
void tovi_bi_isreal(int argc);
void tovi_bi_isstring(int argc);
void tovi_bi_iscomplex(int argc);
void tovi_bi_ispointer(int argc);
void tovi_bi_isrealvalues(int argc);
void tovi_bi_missingof(int argc);
void tovi_bi_sys_linkcount(int argc);
void tovi_bi_favorspeed(int argc);

inline constexpr tovi_builtin_reg tovi_inspect_builtins[] = {
    {1, tovi_bi_rows},          {2, tovi_bi_cols},          {3, tovi_bi_sizeof},
    {10, tovi_bi_isreal},       {11, tovi_bi_isstring},     {44, tovi_bi_eltype},
    {72, tovi_bi_iscomplex},    {83, tovi_bi_length},       {121, tovi_bi_orgtype},
    {221, tovi_bi_ispointer},   {290, tovi_bi_missingof},   {296, tovi_bi_isrealvalues},
    {298, tovi_bi_favorspeed},  {300, tovi_bi_sys_linkcount},
};
