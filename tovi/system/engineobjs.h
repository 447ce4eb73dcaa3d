// The built-ins through which Tovi code reaches the engine's named things
// and runs commands: temporary names and system values, macros, scalars,
// stored results and characteristics, named matrices and their stripes,
// listings of objects, the last estimation's kind, and command lines.
#pragma once

#include "tovi/compiler/vm/builtins.h"

struct tovi_value;

void tovi_bi_nv_tempname(int argc);
void tovi_bi_nv_tempfilename(int argc);
void tovi_bi_c(int argc);
void tovi_bi_nv_estversion(int argc);

void tovi_bi_nv_local(int argc);
void tovi_bi_nv_global(int argc);
void tovi_bi_nv_numscalar(int argc);
void tovi_bi_nv_strscalar(int argc);
void tovi_bi_nv_rclear(int argc);
void tovi_bi_nv_eclear(int argc);
void tovi_bi_nv_sclear(int argc);

void tovi_bi_nv_matrix(int argc);
void tovi_bi_nv_replacematrix(int argc);
void tovi_bi_nv_matrixrowstripe(int argc);
void tovi_bi_nv_matrixcolstripe(int argc);

void tovi_bi_nv_dir(int argc);
void tovi_bi_nv_sys_lastest(int argc);

void tovi_bi_nuvra(int argc);
void tovi_bi__nuvra(int argc);
void tovi_bi_nv_macroexpand(int argc);
void tovi_bi__nv_macroexpand(int argc);

// Runs (run) or only expands a command line from Tovi: the text argument
// (a string scalar, a view read through it) and the optional flag
// arguments (real scalars; null when absent) are checked, the text is
// copied into the command-line buffer, expanded unless nomacroexpand, and
// dispatched.  True when a status was set; else rc_out holds the return
// code of the expansion or the command (0 for a text of blanks).
[[nodiscard]] bool tovi_run_cmdline(int *rc_out, bool run, const tovi_value *text,
                                    const tovi_value *nooutput, const tovi_value *nomacroexpand);

inline constexpr tovi_builtin_reg tovi_engineobj_builtins[] = {
    {247, tovi_bi_nv_tempname},       {248, tovi_bi_nv_tempfilename},
    {274, tovi_bi_c},                 {409, tovi_bi_nv_estversion},
    {58, tovi_bi_nv_local},           {59, tovi_bi_nv_global},
    {60, tovi_bi_nv_numscalar},       {61, tovi_bi_nv_strscalar},
    {19, tovi_bi_nv_rclear},          {20, tovi_bi_nv_eclear},
    {21, tovi_bi_nv_sclear},          {62, tovi_bi_nv_matrix},
    {125, tovi_bi_nv_replacematrix},  {63, tovi_bi_nv_matrixrowstripe},
    {64, tovi_bi_nv_matrixcolstripe}, {65, tovi_bi_nv_dir},
    {416, tovi_bi_nv_sys_lastest},    {147, tovi_bi_nuvra},
    {148, tovi_bi__nuvra},            {149, tovi_bi_nv_macroexpand},
    {150, tovi_bi__nv_macroexpand},
};
