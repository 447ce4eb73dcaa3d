// The dataset built-ins of Tovi: counts, reading and storing cells, views
// onto the data, adding and dropping variables and observations, and the
// data-change counter; their opcodes for the built-in table.
#pragma once

#include "tovi/compiler/vm/builtins.h"
#include "tovi/system/dsselect.h"

// The underscored cell built-ins work on one cell given by two scalars; outside the dataset a read
// gives missing or an empty string and a store does nothing. The plain ones resolve whole
// selectors into a tovi_ds_plan, so a number out of range there sets a status and no result is
// returned.
void tovi_bi_nv_nvar(int argc);
void tovi_bi_nv_nobs(int argc);
void tovi_bi__nv_data(int argc);
void tovi_bi__nv_sdata(int argc);
// These take an optional select variable, so they find their operands through argc; the one-cell
// forms have a fixed operand count and index the stack top directly.
void tovi_bi_nv_data(int argc);
void tovi_bi_nv_sdata(int argc);
void tovi_bi__nv_store(int argc);
void tovi_bi__nv_sstore(int argc);
void tovi_bi_nv_store(int argc);
void tovi_bi_nv_sstore(int argc);

void tovi_bi_nv_view(int argc);
void tovi_bi_nv_sview(int argc);
void tovi_bi_nv_subview(int argc);
void tovi_bi_nv_select(int argc);
void tovi_bi_isview(int argc);
void tovi_bi_tovi_representation(int argc);

void tovi_bi_nv_addvar(int argc);
void tovi_bi__nv_addvar(int argc);
void tovi_bi_nv_addobs(int argc);
void tovi_bi__nv_addobs(int argc);
void tovi_bi_nv_dropvar(int argc);
void tovi_bi_nv_keepvar(int argc);
void tovi_bi_nv_dropobsin(int argc);
void tovi_bi_nv_keepobsin(int argc);
void tovi_bi_nv_dropobsif(int argc);
void tovi_bi_nv_keepobsif(int argc);
void tovi_bi_nv_updata(int argc);

// Each row pairs an opcode with its handler. The handlers of 111 and 112 are declared in
// dsselect.h, not above, so this header depends on that include.
inline constexpr tovi_builtin_reg tovi_dataset_builtins[] = {
    {80, tovi_bi__nv_store},     {84, tovi_bi_nv_nvar},       {85, tovi_bi_nv_nobs},
    {86, tovi_bi__nv_data},      {87, tovi_bi_nv_data},       {111, tovi_bi_nv_varindex},
    {112, tovi_bi__nv_varindex}, {114, tovi_bi_nv_sdata},     {115, tovi_bi__nv_sdata},
    {116, tovi_bi__nv_sstore},   {117, tovi_bi_nv_store},     {118, tovi_bi_nv_sstore},
    {122, tovi_bi_nv_view},      {123, tovi_bi_nv_sview},     {124, tovi_bi_tovi_representation},
    {130, tovi_bi_nv_subview},   {242, tovi_bi_isview},       {243, tovi_bi_nv_addobs},
    {244, tovi_bi__nv_addobs},   {245, tovi_bi_nv_addvar},    {246, tovi_bi__nv_addvar},
    {249, tovi_bi_nv_dropvar},   {250, tovi_bi_nv_keepvar},   {251, tovi_bi_nv_dropobsin},
    {252, tovi_bi_nv_dropobsif}, {253, tovi_bi_nv_keepobsin}, {254, tovi_bi_nv_keepobsif},
    {255, tovi_bi_nv_updata},    {354, tovi_bi_nv_select},
};
