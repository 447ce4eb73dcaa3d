// In-place transposition of Tovi arrays and the symmetry tests that the
// matrix built-ins and the storage-order conversion rely on.
#pragma once

struct tovi_value;

// Permutes the elements of a real or complex r x c array into its r x c
// transpose's row order (that is, the c x r transpose), leaving rows and
// columns to the caller.  Status 3102 for a function, 3251 for another
// element type, 3103 for a view, 3900 when the work bitmap cannot be had.
void tovi_transpose_inplace(tovi_value *v);
// Square and equal to its plain transpose (empty and 1 x 1 count).
bool tovi_issymmetric(const tovi_value *v);
// Square and equal to its conjugate transpose, the diagonal's imaginary
// parts 0; for other element types the same as tovi_issymmetric.
bool tovi_ishermitian(const tovi_value *v);
