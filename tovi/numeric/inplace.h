// Built-ins that change a matrix in place (transposition with and without
// conjugation, conjugation, the diagonal, symmetry from the lower
// triangle), the symmetry tests, and the spacing of doubles.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_transposeonly(int argc);
void tovi_bi_transpose(int argc);
void tovi_bi_conj_inplace(int argc);
void tovi_bi_diag(int argc);
void tovi_bi_makesymmetric(int argc);
void tovi_bi_issymmetriconly(int argc);
void tovi_bi_issymmetric(int argc);
void tovi_bi_epsilon(int argc);

inline constexpr tovi_builtin_reg tovi_inplace_builtins[] = {
    {55, tovi_bi_makesymmetric},  {69, tovi_bi_issymmetriconly}, {73, tovi_bi_epsilon},
    {110, tovi_bi_transposeonly}, {236, tovi_bi_transpose},      {237, tovi_bi_conj_inplace},
    {295, tovi_bi_issymmetric},   {362, tovi_bi_diag},
};
