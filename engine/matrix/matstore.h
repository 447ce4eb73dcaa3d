// The named-matrix store: matrices as named objects (an 8-byte header and
// the elements, dense, packed symmetric or sparse), the view through which
// code reads and writes them, their creation with default row and column
// names, and the matrix form of return and ereturn.
#pragma once
#include <cstdint>

// Object types of the user namespace: matrix, row stripe, column stripe.
constexpr int MAT_USER_TYPE = 9;
constexpr int MAT_USER_ROWTYPE = 10;
constexpr int MAT_USER_COLTYPE = 11;

// Storage kinds (the matrix object's first attribute).
enum : int32_t { MAT_DENSE = 1, MAT_SYMMETRIC = 2, MAT_SPARSE = 3 };

// The payload header; the elements follow it.
struct hdrdf {
  int32_t nstored;  // entries of a sparse matrix, else 0
  int16_t rows, cols;
};
static_assert(sizeof(hdrdf) == 8);

// A sparse entry: value, row and column.
#pragma pack(push, 4)
struct SparseEntry {
  double value;
  int16_t row, col;
};
#pragma pack(pop)
static_assert(sizeof(SparseEntry) == 12);

// What mat_open fills; valid until the object is deleted or recreated.
struct MatrixView {
  double *el = nullptr;  // first element; null when the matrix does not exist
  hdrdf *hdr = nullptr;
  int32_t kind = MAT_DENSE;
  int32_t nstored = 0;
  int32_t rows = 0, cols = 0;
};

// The object type in which mat_open, mat_create and mat_store work; every
// operation sets it first.
extern int mat_cur_type;

// Fills the view for name in mat_cur_type; an absent matrix gives a dense
// 0 x 0 view without elements.
void mat_open(const char *name, MatrixView *v);
// Element (i, j) counted from 0; the callers check the bounds.
double mat_el(const MatrixView *v, int i, int j);
// Writes element (i, j) of a dense or packed symmetric matrix (the pair
// folded to the lower triangle); a sparse view is left unchanged.
void mat_set_el(MatrixView *v, int i, int j, double x);
// (Re)creates name in mat_cur_type with elements not initialised (kind 3 is
// taken as dense); an existing one of the same kind and dimensions is kept.
// The payload, or null after the store's message.
void *mat_create(MatrixView *v, const char *name, int kind, int rows, int cols);
// Deletes the user matrix name, its stripes and the scalar of that name.
void mat_drop_user(const char *name);
// mat_drop_user, mat_create in the user namespace, default names r1.. and
// c1..; 0 or 950.
[[nodiscard]] int mat_create_user(MatrixView *v, const char *name, int kind, int rows, int cols);
// Copies the whole matrix into dest, stride doubles per row (symmetric
// expanded, sparse with zeros); 1 when stride is below the rows or the
// columns, else 0 (an absent matrix copies nothing).
int mat_copy_out(const char *name, double *dest, int stride);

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
// Reads the next word of the parse string (blanks end it) as a plain name,
// r(name), e(name) or return(name) into ref; the name must pass name_check
// (noisy).  198 when malformed.
[[nodiscard]] int matref_parse(char *ref, int mode);
// The matrix object type of the reference's namespace.
int matns_type(const char *ref);
// "matrix " or "scalar ", the reference as typed, " not found"; 111.
int matref_notfound(const char *ref);
int scalref_notfound(const char *ref);
