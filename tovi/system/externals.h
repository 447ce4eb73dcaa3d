// The built-ins on Tovi's externals, the global values of the dictionary:
// finding one (or a function) by name, creating, removing and copying one,
// listing them, and the name behind a pointer.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_findexternal(int argc);
void tovi_bi_crexternal(int argc);
void tovi_bi_rmexternal(int argc);
void tovi_bi_valofexternal(int argc);
void tovi_bi_direxternal(int argc);
void tovi_bi_nameexternal(int argc);

inline constexpr tovi_builtin_reg tovi_externals_builtins[] = {
    {151, tovi_bi_findexternal}, {152, tovi_bi_crexternal},  {153, tovi_bi_rmexternal},
    {53, tovi_bi_valofexternal}, {291, tovi_bi_direxternal}, {385, tovi_bi_nameexternal},
};
