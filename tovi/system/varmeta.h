// The built-ins of variable properties, name and format tests, view
// indices, operated temporaries and value labels; their opcodes for the
// built-in table.
#pragma once

#include "tovi/compiler/vm/builtins.h"

struct tovi_value;

// The variable argument: a real rounded to the nearest integer (1 to the
// number of variables, else 3300) or an exact variable name (3500 after
// the lookup's message); 0 with the status set.
int tovi_var_arg(const tovi_value *v);

void tovi_bi_nv_varname(int argc);
void tovi_bi_nv_vartype(int argc);
void tovi_bi_nv_isnumvar(int argc);
void tovi_bi_nv_isstrvar(int argc);
void tovi_bi_nv_varrename(int argc);
void tovi_bi_nv_isname(int argc);
void tovi_bi_nv_varformat(int argc);
void tovi_bi_nv_isfmt(int argc);
void tovi_bi_nv_isnumfmt(int argc);
void tovi_bi_nv_isstrfmt(int argc);
void tovi_bi_nv_varlabel(int argc);
void tovi_bi_nv_varvaluelabel(int argc);
void tovi_bi_nv_viewvars(int argc);
void tovi_bi_nv_viewobs(int argc);
void tovi_bi_nv_tsrevar(int argc);

void tovi_bi_nv_vlexists(int argc);
void tovi_bi_nv_vldrop(int argc);
void tovi_bi_nv_vlmap(int argc);
void tovi_bi_nv_vlsearch(int argc);
void tovi_bi_nv_vlload(int argc);
void tovi_bi_nv_vlmodify(int argc);

inline constexpr tovi_builtin_reg tovi_varmeta_builtins[] = {
    {142, tovi_bi_nv_viewvars},    {143, tovi_bi_nv_viewobs},      {144, tovi_bi_nv_varname},
    {146, tovi_bi_nv_tsrevar},     {256, tovi_bi_nv_vartype},      {257, tovi_bi_nv_isnumvar},
    {258, tovi_bi_nv_isstrvar},    {259, tovi_bi_nv_varrename},    {260, tovi_bi_nv_varformat},
    {261, tovi_bi_nv_isfmt},       {262, tovi_bi_nv_isnumfmt},     {263, tovi_bi_nv_isstrfmt},
    {264, tovi_bi_nv_isname},      {265, tovi_bi_nv_varlabel},     {266, tovi_bi_nv_varvaluelabel},
    {267, tovi_bi_nv_vlexists},    {268, tovi_bi_nv_vldrop},       {269, tovi_bi_nv_vlmap},
    {270, tovi_bi_nv_vlsearch},    {271, tovi_bi_nv_vlload},       {272, tovi_bi_nv_vlmodify},
};
