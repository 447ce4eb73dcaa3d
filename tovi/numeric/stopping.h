// Built-ins that stop a Tovi run or raise an error: exit() with its
// optional return code, error() and _error(), and the null built-in behind
// the opcodes no name uses.
#pragma once
#include "tovi/compiler/vm/builtins.h"

// exit(): status 10002 without an argument or for 0, else minus the
// truncated code; 3102, 3253, 3204 or 3300 for a bad code.
void tovi_bi_null(int argc);
void tovi_bi_exit(int argc);
// error(rc): rc's standard message, as the error command prints it, and
// the code it gives as the result; the program goes on.
void tovi_bi_error(int argc);
// _error(rc), _error(msg), _error(rc, msg): stops the program with that
// code (3498 for a message alone) and the code's text or msg.
void tovi_bi_raise(int argc);

inline constexpr tovi_builtin_reg tovi_stopping_builtins[] = {
    {4, tovi_bi_null},  {229, tovi_bi_null},  {230, tovi_bi_null},
    {5, tovi_bi_exit},  {6, tovi_bi_raise},   {119, tovi_bi_error},
};
