// Matrices read by reference to the name a user writes: the dimensions and
// elements of a plain, r(), e() or return() matrix, with e(b) and e(V)
// falling back to the posted coefficients and variance.  The automation
// server's matrix methods read through these.
#pragma once
#include <cstddef>
#include <cstdint>

// which 1 rows, 2 columns, other rows x columns, into *count; 0, or 1 with
// -1 when the matrix cannot be found.
[[nodiscard]] int mat_ref_dims(const char *text, int64_t *count, int which);
// All elements row-major into values (room for rows x columns); 0, or 1
// when the matrix cannot be found.
[[nodiscard]] int mat_ref_values(const char *text, double *values);
// The names of the rows (columns true) into buf (size bytes), one pointer
// per element in names (room for count); form 0 equations, 1 names, 2 full
// names (equation, colon, operators and name).  The rows of e(b) are the
// one name "y1"; a matrix without a stripe leaves the pointers as they are.
// 0, 1 when the matrix cannot be found, or a return code.
[[nodiscard]] int mat_ref_names(const char *text, const char **names, int64_t count, char *buf,
                                size_t size, bool columns, int form);
// True only for e() (type 27) with "b" when the posted "_b" exists, or "V"
// when the posted "VCE" exists.
bool eb_ev_posted(int type, char letter);
