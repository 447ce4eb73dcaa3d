// Posting estimation results from user matrices (ereturn post and repost),
// the estimation-sample marker "(e)", and reading posted matrices back into
// ordinary matrices.
#pragma once
#include <cstdint>

// ereturn post [b [V [Cns]]] [, options]: the matrices move into "_b",
// "VCE" and "Cns" with "colnames", "_bn" and "gamma".  Every check runs
// before anything is written, so a refused post leaves the previous results
// and the user's matrices as they were.  props is a line buffer.
[[nodiscard]] int est_post(char *props);
struct StripeElement;
// "_bn": one element per run of the k coefficients of stripe s that share an
// equation name.  0 or 950.
[[nodiscard]] int eqlist_build(const StripeElement *s, int32_t k);
// ereturn repost [b = name] [V = name] [, esample() rename properties() fatal].
[[nodiscard]] int est_repost(char *props);
// The two commands with their line buffer (9710 when none is free).
[[nodiscard]] int est_post_cmd();
[[nodiscard]] int est_repost_cmd();

// 0 when every value of variable v (1-based) is 0 or 1; else 471.
[[nodiscard]] int esample_check(int v);
// Makes variable v the marker "(e)": renamed in place when it is a byte
// variable and there is no marker, else copied into the marker and left to
// be dropped when the command ends.  Nothing for v 0.  0 or the code of
// adding the marker.
[[nodiscard]] int esample_install(int v);
// Drops the marker "(e)" when there is one.
void esample_drop();

// Reads the posted matrix name ("VCE", "_b" or another posted object) into
// work (matsize x matsize) and stores it as the user matrix "<mat1>" with
// its stripes.  301 no results, 111 absent, 908 beyond matsize, 950.
[[nodiscard]] int est_matrix_fetch(const char *name, double *work);
// Row (rows) and column (cols) stripes of user matrix name, copies of the n
// elements of "colnames"; -1 when there is no "colnames" (default names are
// given), 950 when a stripe cannot be made.
[[nodiscard]] int est_stripe_copy(const char *name, bool rows, bool cols, int n);
