// Run support of Tovi statements: running the compiled statement with the
// machine's registers saved around it, the clean-up after it, the table of
// open Tovi file handles and a few services of the built-ins.
#pragma once
#include <cstdint>
#include <cstdio>

struct tovi_value;

// Clears the engine's Break flag and a Break request held back while Break
// was disallowed.
void tovi_break_clear();

// Runs the statement function of the current depth and frees it: 0, the
// first error's code, 1 for Break, n for exit(n); 9801 without a stack.
[[nodiscard]] int tovi_run_statement();
[[nodiscard]] int tovi_execute_statement(tovi_value *f);
// The statement function of the current depth, or null.
tovi_value *tovi_find_istmt();
// Drops the stack slots above saved.
void tovi_stack_unwind(tovi_value **saved);

// The table of open Tovi file handles.
#include "tovi/system/filetable.h"

// The nearest integer to x, halves up, into *out: 0; 1 when missing, above
// 2147483647 or at most -2147483648.
int tovi_real_to_int(double x, int32_t *out);
// Removes a final dot; with a suffix, a path without any dot gets "." and
// the suffix.  path has room for the suffix.
void tovi_path_dot(char *path, const char *suffix);
// Changes the current directory (a final dot removed unless the path is
// "." or ".."): 0, or 1 when the system refuses.
int tovi_chdir(const char *path);
// The numeric libraries' report of an invalid argument: prints the note
// and returns 3930.
extern "C" int xerbla_(const char *routine, const int *param, size_t len);
