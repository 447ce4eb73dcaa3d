// The named-matrix store as the stored results see it: the dimensions of a
// matrix object and the matrix form of return and ereturn.
#pragma once
#include <cstdint>

// True when the object (a payload of a matrix-values kind) is a matrix,
// with its dimensions.
bool mat_dims(const void *object, int32_t *rows, int32_t *cols);
// NAME = matrix [, copy] under return (mode 0: the pending matrix of the
// running level) or ereturn (mode 1).
[[nodiscard]] int ret_matrix_cmd(int mode);
