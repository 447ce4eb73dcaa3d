// Uniform random numbers from the engine's own generator, so that Tovi
// code and the command language draw from one stream, and the reading and
// setting of its state.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_uniform(int argc);
void tovi_bi_uniformseed(int argc);

inline constexpr tovi_builtin_reg tovi_uniform_builtins[] = {
    {16, tovi_bi_uniform},
    {109, tovi_bi_uniformseed},
};
