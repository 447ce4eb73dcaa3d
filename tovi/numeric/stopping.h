// Built-ins that stop a Tovi run: exit() with its optional return code,
// and the null built-in behind the opcodes no name uses.
#pragma once

// exit(): status 10002 without an argument or for 0, else minus the
// truncated code; 3102, 3253, 3204 or 3300 for a bad code.
void tovi_bi_null(int argc);
void tovi_bi_exit(int argc);
