// The named-matrix store: the matrix payload and its views, the matrix
// namespaces (user, r(), e(), pending return()), creation and storing, the
// matsize-strided work arrays, moves and copies across namespaces, and the
// references through which other readers see e(b) and e(V).
#pragma once
#include <cstdint>

// ---- the payload ---------------------------------------------------------
// Header of every matrix payload; the elements follow it.  The storage kind
// is the object's first attribute word (the second is 1).
struct hdrdf {
  int32_t nstored;  // entries of a sparse matrix; 0 for dense and symmetric
  int16_t rows, cols;
};
constexpr int MAT_HDR = 8;
constexpr int MAT_SPARSE_ENTRY = 12;  // double value, int16 row, int16 column

enum : int { MAT_DENSE = 1, MAT_SYMMETRIC = 2, MAT_SPARSE = 3 };

// Object types of the user namespace: matrix, row stripe, column stripe.
constexpr int MAT_USER_TYPE = 9;
constexpr int MAT_USER_ROWTYPE = 10;
constexpr int MAT_USER_COLTYPE = 11;

// The object type in which mat_open, mat_create, mat_store, mat_rename and
// mat_el_byname work.  Every operation sets it right before it opens or
// stores; nothing relies on its value across calls.
extern int32_t mat_cur_type;

// What all code reads and writes a matrix through; owns nothing, valid until
// the object is deleted or recreated.
struct MatrixView {
  double *el = nullptr;  // first element; null when the matrix is absent
  hdrdf *hdr = nullptr;  // the payload; null when absent
  int32_t kind = 1;
  int32_t nstored = 0;
  int32_t rows = 0, cols = 0;
};

// True when the object (a payload) is a matrix, with its dimensions read
// from the header.
bool mat_dims(const void *object, int32_t *rows, int32_t *cols);
// The object-map test: at least 8 bytes, kind 1 to 3, dimensions 1 to 800.
bool mat_payload_dims(const void *object, int32_t *rows, int32_t *cols);
// Start-up self-check of the payload layout; false (message printed) when
// the engine cannot run.
bool mat_selfcheck();

// ---- element access -------------------------------------------------------
void mat_open(const char *name, MatrixView *view);
double mat_el(const MatrixView *view, int32_t i, int32_t j);
void mat_set_el(MatrixView *view, int32_t i, int32_t j, double x);
double mat_el_byname(const char *name, int32_t i, int32_t j);
void mat_copy_view(const MatrixView *view, double *dst);

// ---- creation and storing (in mat_cur_type) --------------------------------
// Reuses an object of the same kind and shape (elements kept), else makes a
// new one with uninitialised elements.  Null when memory is refused (the
// store has printed its message); callers return 950.
double *mat_create(MatrixView *view, const char *name, int kind, int32_t rows, int32_t cols);
// The block [r0..r1] x [c0..c1] of a strided source; kind 3 stores sparse
// only while 12 bytes per nonzero is less than 8 per element.  The payload,
// or null when no memory.
void *mat_store(const char *name, int kind, const double *src, int32_t stride, int32_t r0,
                int32_t r1, int32_t c0, int32_t c1);
void *mat_store_rowvec(const char *name, const double *src, int32_t a, int32_t b);
void *mat_store_sym(const char *name, const double *work, int32_t a, int32_t b);
void *mat_store_block(const char *name, int kind, const double *work, int32_t r0, int32_t r1,
                      int32_t c0, int32_t c1);
void *mat_store_strided(const char *name, const double *work, int32_t rows, int32_t cols);
void mat_single_to_dense(MatrixView *view);

// ---- work arrays ------------------------------------------------------------
// matsize x matsize doubles, element (i, j) at i * matsize + j; null (no
// message) when refused.  Callers report 909.
double *mat_work_alloc();
void mat_work_free(double *work);
// 1 (nothing written) when a dimension exceeds stride; else 0.
int mat_load_strided(const char *name, double *dst, int32_t stride);
// The same from a matrix already open.
int mat_load_view_strided(const MatrixView *view, double *dst, int32_t stride);
int mat_load_work(const char *name, double *work);
int mat_copy_dense(const char *name, double *dst);

// ---- namespaces, names and dropping --------------------------------------------
// A prefixed name: the namespace letter ('m' user, 'r' r(), 'e' e(), any
// other the pending return()) followed by the object name.
int matns_type(const char *prefixed);
int matns_rowtype(const char *prefixed);
int matns_coltype(const char *prefixed);
int mattype_rowtype(int type);
int mattype_coltype(int type);
int mattype_scalartype(int type);
void matns_name(char *buf, const char *name, char letter);
void mat_drop_user(const char *name);
void mat_drop_ns(const char *name, int type);
[[nodiscard]] int mat_create_user(MatrixView *view, const char *name, int kind, int32_t rows,
                                  int32_t cols);
// A dimension computed in 64 bits, held to 0..INT32_MAX for creation: a
// value beyond the store's limits stays beyond them, and creation refuses
// it with the store's message.
constexpr int32_t mat_dim64(int64_t n) {
  return n < 0 ? 0 : n > INT32_MAX ? INT32_MAX : (int32_t)n;
}
[[nodiscard]] int mat_create_prefixed(MatrixView *view, const char *prefixed, int kind,
                                      int32_t rows, int32_t cols);
int mat_rename(const char *oldname, const char *newname);
void mat_move_user(const char *newname, const char *oldname);
[[nodiscard]] int mat_move_prefixed(const char *dst, const char *src, bool drop_first);
[[nodiscard]] int mat_copy_prefixed(const char *dst, const char *src, bool drop_first);
[[nodiscard]] int mat_find_checked(const char *name, MatrixView *view);
[[nodiscard]] int mat_parse_existing(char *buf, MatrixView *view);
[[nodiscard]] int mat_open_required(const char *name, int type, MatrixView *view);
// "what: " in the error class (nothing for an empty what), then the
// missing-values message; 504.
int mat_msg_missing(const char *what);
[[nodiscard]] int mat_check_nomissing(const MatrixView *view, bool lower_only, const char *what);
bool mat_is_symmetric(const char *name, int type);
// The pair test of mat_is_symmetric: x = (i, j) and y = (j, i), with ai and
// aj the absolute diagonals (1 for a missing one).  Missing is any value at
// or above the system missing value.
inline bool mat_pair_symmetric(double x, double y, double ai, double aj, double missing) {
  if (x == y) return true;
  if (x >= missing || y >= missing) return false;
  const double d = x - y;
  if (d * d <= 1e-16 * ai * aj) return true;
  if (ai != 0.0 && aj != 0.0) return false;
  return d <= 1e-8 + 1e-8 * (x < 0 ? -x : x) && -d <= 1e-8 + 1e-8 * (x < 0 ? -x : x);
}
[[nodiscard]] int mat_store_scalar1(const char *prefixed, double x, bool drop_first,
                                    bool bar_names);
[[nodiscard]] int tmpmat_fail();

// ---- references -------------------------------------------------------------
struct MatrixRef {
  int32_t kind = 1;  // 1 own matrix, 2 VCE, 3 scaled regression VCE, 4 _b, 5 _b as one row
  int32_t ns_req = 0;
  char name[36] = {};
  int32_t ns_used = 0;
  double scale = 1.0;
  MatrixView mview;
  int32_t rows = 0, cols = 0;
};
void matref_open(MatrixRef *ref, const char *name, int type);
// Element k of the reference read row-major, times its scale.
double matref_el(const MatrixRef *ref, int32_t i, int32_t j);

// ---- the command-language side ---------------------------------------------
// NAME = matrix [, copy] under return (mode 0) or ereturn (mode 1).
[[nodiscard]] int ret_matrix_cmd(int mode);
// A matrix or scalar reference as typed: a one-letter namespace code ('m' a
// plain name, 'r' r(), 'e' e(), 'p' return()) followed by the name.
constexpr int MATREF_SIZE = 34;
// Reads the next word of the parse string as a plain name, r(name), e(name)
// or return(name) into ref; the name must pass name_check (noisy).  198.
[[nodiscard]] int matref_parse(char *ref, int mode);
// "matrix " or "scalar ", the reference as typed, " not found"; 111.
int matref_notfound(const char *ref);
int scalref_notfound(const char *ref);
