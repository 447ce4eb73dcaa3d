// Matrices read by reference to the name a user writes: the dimensions and
// elements of a plain, r(), e() or return() matrix, with e(b) and e(V)
// falling back to the posted coefficients and variance.  The automation
// server's matrix methods read through these.
#pragma once
#include <cstdint>

// which 1 rows, 2 columns, other rows x columns, into *count; 0, or 1 with
// -1 when the matrix cannot be found.
[[nodiscard]] int mat_ref_dims(const char *text, int64_t *count, int which);
// All elements row-major into values (room for rows x columns); 0, or 1
// when the matrix cannot be found.
[[nodiscard]] int mat_ref_values(const char *text, double *values);
// True only for e() (type 27) with "b" when the posted "_b" exists, or "V"
// when the posted "VCE" exists.
bool eb_ev_posted(int type, char letter);
