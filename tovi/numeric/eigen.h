// The eigensystem bridges: _eigen_la() for a general real or complex
// matrix (eigenvalues, right or left vectors, condition numbers) and
// _symeigen_la() for a real symmetric or complex Hermitian one.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_eigen_la(int argc);
void tovi_bi_symeigen_la(int argc);

inline constexpr tovi_builtin_reg tovi_eigen_builtins[] = {
    {293, tovi_bi_eigen_la},
    {294, tovi_bi_symeigen_la},
};
