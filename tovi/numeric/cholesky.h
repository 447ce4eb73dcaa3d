// The Cholesky bridge: _cholesky() factors a real symmetric or complex
// Hermitian matrix in place into its lower factor L with A = L*L'.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_cholesky(int argc);

inline constexpr tovi_builtin_reg tovi_cholesky_builtins[] = {
    {287, tovi_bi_cholesky},
};
