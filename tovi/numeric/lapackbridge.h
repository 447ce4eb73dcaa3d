// The LAPACK error bridge: how the linked LAPACK reports to the engine.
// Its texts print in the error class and its codes are recorded for the
// caller, which reads them after the library call has run to its end.
#pragma once

// The code recorded during the last LAPACK call; the caller clears it first.
extern int lapack_errcode;
// The code of an abort during the last LAPACK call (-9999 for one given 0),
// 0 for none; kept apart from warnings, which the caller reports otherwise.
// The caller clears it first.
extern int lapack_abort_code;

// Sets OpenBLAS to one thread (once); every LAPACK caller calls it first.
void lapack_init();
// Nothing for null; else "lapack: " and text in the error class, each
// newline ending a line, text after the last one left on an open line.
void lapack_print(const char *text);
// text through lapack_print, then code into lapack_errcode.
void lapack_warn(int code, const char *text);
// A library call cannot be left in the middle: the code (-9999 for 0) is
// recorded in lapack_abort_code and the call goes on to its end.
void lapack_abort(int code);
