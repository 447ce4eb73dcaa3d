// The pieces linearised survey variances are built from: the checks and
// factors of the finite-population correction, group boundaries of data
// walked in (stratum, PSU) order, and rank-one updates of accumulators kept
// in matsize-strided work arrays (element (i, j) at i * matsize + j).
#pragma once
#include <cstddef>
#include <cstdint>

// Checks the fpc of observation obs against prev, the value last seen in
// the stratum (-1 before the first), and makes it the new prev.  0, 462
// after its message (negative, or differing within the stratum), or 1 on
// Break.
[[nodiscard]] int svy_fpc_check(double *prev, int fpc_var, int32_t obs);
// Multiplies *factor by the stratum's correction: 1 - fpc for a rate
// (fpc <= 1), 1 - n_sampled / fpc for a total of PSUs.  *state is the fpc
// of the previous stratum (-1 before the first); a total below n_sampled,
// or rates mixed with totals, is 462 after its message.
[[nodiscard]] int svy_fpc_factor(double *factor, double *state, double fpc, double n_sampled);
// The group memory of four slots: a negative obs primes slot with the value
// of var at -obs and answers 1; a positive one answers 1 while the value
// there equals the slot's (numbers exactly, texts whole) and otherwise
// remembers the new value and answers 0.
int svy_group_changed(int slot, int var, int32_t obs);
// 1 without a variable; with str and a string variable, whether its text at
// obs is not empty; else whether its value is below the system missing value.
int svy_value_present(int var, int32_t obs, bool str);

// diag[i] += x u_i^2; A(j, i) += x u_i u_j for j < i (the strict upper
// triangle, beside a matrix kept in the lower one).
void rob_accum_outer(int n, const double *u, double *diag, double *A, double x);
// u_i = a u_i - ubar_i (overwritten), then A(i, j) += b u_i u_j for j <= i.
void rob_accum_centered(int n, double *u, const double *ubar, double *A, double a, double b);
// u_i = a u_i (overwritten), then A(i, j) += b u_i u_j for j <= i.
void rob_accum_scaled(int n, double *u, double *A, double a, double b);
// A(i, j) += x u_i u_j for j <= i.
void rob_accum_plain(int n, const double *u, double *A, double x);
// The same in an array whose rows lie stride elements apart.
void svy_outer_lower(int n, const double *u, double *A, size_t stride, double x);
// A(i, j) = x A(i, j) for j <= i.
void svy_scale_lower(int n, double *A, double x);
