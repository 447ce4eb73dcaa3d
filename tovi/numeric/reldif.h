// Relative differences: element by element, the largest over two
// matrices, a matrix's distance from (Hermitian) symmetry and a complex
// matrix's distance from its real part.
#pragma once
#include "tovi/compiler/vm/builtins.h"

void tovi_bi_reldif(int argc);
void tovi_bi_mreldif(int argc);
void tovi_bi_mreldifsym(int argc);
void tovi_bi_mreldifre(int argc);

inline constexpr tovi_builtin_reg tovi_reldif_builtins[] = {
    {107, tovi_bi_reldif}, {108, tovi_bi_mreldif}, {120, tovi_bi_mreldifsym}, {301, tovi_bi_mreldifre},
};
