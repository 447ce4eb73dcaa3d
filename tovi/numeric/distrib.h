// The distribution built-ins: densities, cumulative and upper-tail
// probabilities, their inverses and noncentral forms, and the derivatives of
// the incomplete gamma function, element-wise over real matrices.  Each
// hands the function library's kernel, through the command language's own
// adapter where the language has one, to a helper of the frame.
#pragma once
#include "tovi/compiler/vm/builtins.h"

// The built-ins that are one kernel each, by opcode.
template <int K>
void tovi_bi_distrib(int argc);
// normalden() and lnnormalden() of 1 to 3 arguments (3001 for another count).
void tovi_bi_normalden(int argc);
void tovi_bi_lnnormalden(int argc);

inline constexpr tovi_builtin_reg tovi_distrib_builtins[] = {
    {178, tovi_bi_distrib<178>}, {179, tovi_bi_distrib<179>}, {180, tovi_bi_distrib<180>},
    {181, tovi_bi_distrib<181>},
    {182, tovi_bi_distrib<182>}, {183, tovi_bi_distrib<183>}, {184, tovi_bi_distrib<184>},
    {185, tovi_bi_distrib<185>}, {186, tovi_bi_distrib<186>}, {187, tovi_bi_distrib<187>},
    {188, tovi_bi_distrib<188>}, {189, tovi_bi_distrib<189>}, {190, tovi_bi_distrib<190>},
    {191, tovi_bi_distrib<191>}, {192, tovi_bi_distrib<192>}, {193, tovi_bi_distrib<193>},
    {194, tovi_bi_distrib<194>}, {195, tovi_bi_distrib<195>}, {196, tovi_bi_distrib<196>},
    {197, tovi_bi_distrib<197>}, {198, tovi_bi_distrib<198>}, {199, tovi_bi_distrib<199>},
    {200, tovi_bi_distrib<200>}, {201, tovi_bi_distrib<201>}, {202, tovi_bi_distrib<202>},
    {203, tovi_bi_distrib<203>}, {204, tovi_bi_distrib<204>}, {205, tovi_bi_distrib<205>},
    {206, tovi_bi_distrib<206>}, {207, tovi_bi_distrib<207>}, {208, tovi_bi_distrib<208>},
    {209, tovi_bi_distrib<209>}, {210, tovi_bi_distrib<210>}, {211, tovi_bi_distrib<211>},
    {213, tovi_bi_distrib<213>}, {214, tovi_bi_distrib<214>}, {215, tovi_bi_distrib<215>},
    {320, tovi_bi_distrib<320>}, {383, tovi_bi_distrib<383>}, {384, tovi_bi_distrib<384>},
    {393, tovi_bi_distrib<393>}, {394, tovi_bi_distrib<394>}, {395, tovi_bi_distrib<395>},
    {396, tovi_bi_distrib<396>}, {397, tovi_bi_distrib<397>}, {212, tovi_bi_normalden},
    {321, tovi_bi_lnnormalden},
};
