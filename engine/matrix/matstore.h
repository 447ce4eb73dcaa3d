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

// ---- matrix references and views --------------------------------------
// A matrix or scalar reference: a one-letter namespace code ('m' a plain
// name, 'r' r(), 'e' e(), 'p' return()) followed by the name.
constexpr int MATREF_SIZE = 34;
struct MatrixView {
  const double *elements = nullptr;
  const void *payload = nullptr;
  int kind = 1;  // 1 dense, 2 packed symmetric, 3 sparse
  int64_t stored = 0;
  int32_t rows = 0, cols = 0;
};
// Reads the next word of the parse string (blanks end it) as a plain name,
// r(name), e(name) or return(name) into ref; the name must pass name_check
// (noisy).  198 when malformed.
[[nodiscard]] int matref_parse(char *ref, int mode);
// The matrix object type of the reference's namespace.
int matns_type(const char *ref);
// Fills view for the matrix of name in the object type ns; an absent matrix
// gives 0 rows and columns.
void mat_open(const char *name, int ns, MatrixView *view);
// "matrix " or "scalar ", the reference as typed, " not found"; 111.
int matref_notfound(const char *ref);
int scalref_notfound(const char *ref);
