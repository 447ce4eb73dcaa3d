// The built-ins that copy saved estimation objects, their stripes and e()
// matrices into portable row vectors and build them back; their opcodes
// for the built-in table.
#pragma once

#include "tovi/compiler/vm/builtins.h"

void tovi_bi_nv_sys_getusb(int argc);
void tovi_bi_nv_sys_putusb(int argc);
void tovi_bi_nv_sys_getusbstripe(int argc);
void tovi_bi_nv_sys_putusbstripe(int argc);
void tovi_bi_nv_sys_getematrix(int argc);
void tovi_bi_nv_sys_putematrix(int argc);

inline constexpr tovi_builtin_reg tovi_estobj_builtins[] = {
    {410, tovi_bi_nv_sys_getusb},       {411, tovi_bi_nv_sys_putusb},
    {412, tovi_bi_nv_sys_getusbstripe}, {413, tovi_bi_nv_sys_putusbstripe},
    {414, tovi_bi_nv_sys_getematrix},   {415, tovi_bi_nv_sys_putematrix},
};
