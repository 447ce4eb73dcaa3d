// The named-matrix store: matrix payloads of the object store, the views
// through which code reads them, the namespaces and their object types, the
// loaders between named matrices and the matsize-strided work arrays, and
// the references that let e(b) and e(V) fall back to the posted results.
#include "engine/matrix/matstore.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/cells.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/estim/regsummary.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

// Shared state rather than an argument: a helper that changes it, such as mat_drop_user or
// matref_open, leaves it changed for its caller.
int32_t mat_cur_type = 5;

// el_of finds the first element by adding MAT_HDR to the payload, so the struct must fill exactly
// those 8 bytes (4 + 2 + 2).
static_assert(sizeof(hdrdf) == MAT_HDR);

namespace {

constexpr int32_t MAT_DIM_MAX = 32767;  // dimensions are int16 in the header

hdrdf *hdr_of(void *payload) { return static_cast<hdrdf *>(payload); }
double *el_of(void *payload) {
  return reinterpret_cast<double *>(static_cast<char *>(payload) + MAT_HDR);
}

// Payload bytes of a matrix of the kind and shape (count: sparse entries),
// in 64 bits; 0 when the shape is impossible.
uint64_t payload_bytes(int kind, int64_t rows, int64_t cols, int64_t count) {
  // Zero dimensions are allowed: a 0 x 0 dense matrix takes 8 bytes, the header alone, so a result
  // of 0 can only mean an impossible shape. The upper limit also keeps the int16 casts of
  // mat_new_header from truncating.
  if (rows < 0 || cols < 0 || rows > MAT_DIM_MAX || cols > MAT_DIM_MAX) return 0;
  if (kind == MAT_SPARSE) return MAT_HDR + (uint64_t)MAT_SPARSE_ENTRY * (uint64_t)count;
  // Only the lower triangle is stored and the size comes from cols alone, so callers must pass a
  // square shape. A 3 x 3 matrix takes 8 + 8 * 6 = 56 bytes against 80 dense.
  if (kind == MAT_SYMMETRIC) return MAT_HDR + 8 * (uint64_t)(cols * (cols + 1) / 2);
  return MAT_HDR + 8 * (uint64_t)(rows * cols);
}

// The header of a new matrix object p (null: none made).
inline void *mat_new_header(void *p, int kind, int32_t rows, int32_t cols, int32_t count) {
  if (!p) return nullptr;
  hdrdf *h = hdr_of(p);
  h->nstored = kind == MAT_SPARSE ? count : 0;
  h->rows = (int16_t)rows;
  h->cols = (int16_t)cols;
  return p;
}

// A new matrix object name (key: its key) in mat_cur_type; null when
// refused, the store's message printed (sizes beyond its 32-bit limit are
// refused the same way).  Inline: it is the middle of the posting of every
// matrix result.
inline void *mat_new_object(const char *name, const ObjKey &key, int kind, int32_t rows,
                            int32_t cols, int32_t count) {
  const uint64_t bytes = payload_bytes(kind, rows, cols, count);
  // The second test matters even for dimensions within the limit: 32767 x 32767 dense needs about
  // 8.6e9 bytes, which the cast to 32 bits below would cut.
  if (bytes == 0 || bytes > UINT32_MAX) return obj_nomem(name, mat_cur_type);
  return mat_new_header(obj_create_key(key, mat_cur_type, kind, 1, (uint32_t)bytes), kind, rows,
                        cols, count);
}

bool same_shape(void *payload, int kind, int32_t rows, int32_t cols);

// The matrix object of name in mat_cur_type of this kind and shape (count:
// its sparse entries, compared when check_count is set): the one there when
// it has them, its content as it was; else a new one, the old one deleted.
// Null when refused, the store's message printed.  The name is hashed once,
// and probed once when nothing of it is there (the usual case of results
// reposted under by).
void *mat_object_for(const char *name, int kind, int32_t rows, int32_t cols, int32_t count,
                     bool check_count) {
  ObjKey key;
  obj_key(name, &key);
  const uint64_t bytes = payload_bytes(kind, rows, cols, count);
  void *p;
  // An impossible size cannot match an object already there, so this branch looks one up only to
  // have it deleted below. A refused request therefore still removes the old matrix.
  if (bytes == 0 || bytes > UINT32_MAX) {
    p = obj_lookup_key(key, mat_cur_type);
  } else {
    bool made;
    p = obj_lookup_or_create_key(key, mat_cur_type, kind, 1, (uint32_t)bytes, &made);
    if (made) return mat_new_header(p, kind, rows, cols, count);
  }
  // The count is part of the shape for a sparse payload, whose size depends on it; dense and
  // symmetric ones hold 0 and are asked for with 0.
  if (p && same_shape(p, kind, rows, cols) && (!check_count || hdr_of(p)->nstored == count))
    return p;
  if (p) obj_delete(p);
  return mat_new_object(name, key, kind, rows, cols, count);
}

// Resets the view first, so a null payload leaves null pointers, zero dimensions and the dense
// kind. Callers detect absence by a null hdr.
void view_fill(MatrixView *v, void *payload) {
  *v = MatrixView{};
  if (!payload) return;
  v->hdr = hdr_of(payload);
  v->el = el_of(payload);
  v->kind = obj_head(payload)->attr1;
  v->nstored = v->hdr->nstored;
  v->rows = v->hdr->rows;
  v->cols = v->hdr->cols;
}

struct SparseEntry {
  double x;
  int16_t r, c;
};
// Entries lie 12 bytes apart without padding, so entry 1 starts at byte 12 and its double may be
// misaligned. Hence the memcpy of each field and the explicit stride instead of an array of
// SparseEntry.
SparseEntry sparse_entry(const MatrixView *v, int32_t k) {
  const char *p = reinterpret_cast<const char *>(v->el) + (size_t)k * MAT_SPARSE_ENTRY;
  SparseEntry e;
  memcpy(&e.x, p, 8);
  memcpy(&e.r, p + 8, 2);
  memcpy(&e.c, p + 10, 2);
  return e;
}

// x == 0.0 (either zero; a NaN is not) from its bits, without the
// floating-point compare's unordered case.
inline bool is_zero(double x) {
  uint64_t bits;
  memcpy(&bits, &x, 8);
  // The shift drops the sign bit, so 0.0 and -0.0 both become 0, while a NaN keeps its exponent
  // bits and stays nonzero.
  return (bits << 1) == 0;
}

bool same_shape(void *payload, int kind, int32_t rows, int32_t cols) {
  const hdrdf *h = hdr_of(payload);
  return obj_head(payload)->attr1 == kind && h->rows == rows && h->cols == cols;
}

}  // namespace

// ---- the payload ----------------------------------------------------------

bool mat_dims(const void *object, int32_t *rows, int32_t *cols) {
  *rows = *cols = 0;
  if (!object) return false;
  NamedObject *o = obj_head(const_cast<void *>(object));
  // The size and attributes are tested before the header is read, so an object of another sort is
  // never interpreted as one. On failure both dimensions are 0.
  if (o->size < MAT_HDR || o->attr2 != 1 || o->attr1 < 1 || o->attr1 > 3) return false;
  const hdrdf *h = static_cast<const hdrdf *>(object);
  *rows = h->rows;
  *cols = h->cols;
  return true;
}

bool mat_payload_dims(const void *object, int32_t *rows, int32_t *cols) {
  int32_t r, c;
  // The locals keep the caller's variables untouched on failure, unlike mat_dims, which zeroes
  // them.
  if (!mat_dims(object, &r, &c) || r < 1 || r > 800 || c < 1 || c > 800) return false;
  *rows = r;
  *cols = c;
  return true;
}

bool mat_selfcheck() {
  const char *msg = nullptr;
  if (sizeof(double) != 8) msg = "matrix: sizeof(Double) != 8\n";
  else if (sizeof(hdrdf) != 8 && sizeof(hdrdf) != 16)
    msg = "matrix: sizeof(struct hdrdf) not 0mod8\n";
  if (!msg) return true;
  // The output class is switched for this message alone and then put back, so later output keeps
  // the class it had.
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(msg);
  out_class = saved;
  return false;
}

// ---- element access -------------------------------------------------------

void mat_open(const char *name, MatrixView *view) {
  // An object of that name that fails mat_dims gives the same empty view as a missing one.
  void *p = obj_lookup(name, mat_cur_type);
  int32_t r, c;
  if (p && mat_dims(p, &r, &c)) view_fill(view, p);
  else *view = MatrixView{};
}

double mat_el(const MatrixView *v, int32_t i, int32_t j) {
  switch (v->kind) {
    case MAT_SYMMETRIC:
      // Packed lower triangle by rows: element (2,1) is at 1 + 2 * 3 / 2 = 4, and (1,2) reaches
      // the same slot through the other branch. Indexes start at 0 and are not range-checked, here
      // or in the other kinds.
      return i >= j ? v->el[j + (int64_t)i * (i + 1) / 2] : v->el[i + (int64_t)j * (j + 1) / 2];
    case MAT_SPARSE:
      for (int32_t k = 0; k < v->nstored; ++k) {
        const SparseEntry e = sparse_entry(v, k);
        // Entries are ordered by row, then column, as mat_store writes them, so the scan can stop
        // at the first one past (i, j).
        if (e.r > i || (e.r == i && e.c > j)) break;
        if (e.r == i && e.c == j) return e.x;
      }
      return 0.0;
    default: return v->el[(int64_t)i * v->cols + j];
  }
}

// A sparse matrix is left unchanged, as it has no slot for an element it does not store. In a
// symmetric one the single slot written serves both (i, j) and (j, i).
void mat_set_el(MatrixView *v, int32_t i, int32_t j, double x) {
  if (v->kind == MAT_DENSE) v->el[(int64_t)i * v->cols + j] = x;
  else if (v->kind == MAT_SYMMETRIC)
    v->el[i >= j ? j + (int64_t)i * (i + 1) / 2 : i + (int64_t)j * (j + 1) / 2] = x;
}

// The matrix must exist in mat_cur_type, since the view of an absent one has no elements to read.
// The name is looked up on each call, so loops do better with one mat_open and mat_el.
double mat_el_byname(const char *name, int32_t i, int32_t j) {
  MatrixView v;
  mat_open(name, &v);
  return mat_el(&v, i, j);
}

// Writes rows x cols doubles row by row with no gaps; symmetric and sparse matrices are expanded
// to full form.
void mat_copy_view(const MatrixView *v, double *dst) {
  if (v->kind == MAT_DENSE) {
    // The view of an absent matrix has a null el, which memcpy must not be given even for zero
    // bytes.
    if (v->rows > 0 && v->cols > 0) memcpy(dst, v->el, 8 * (size_t)v->rows * v->cols);
    return;
  }
  for (int32_t i = 0; i < v->rows; ++i)
    for (int32_t j = 0; j < v->cols; ++j) dst[(int64_t)i * v->cols + j] = mat_el(v, i, j);
}

// ---- creation and storing ---------------------------------------------------

double *mat_create(MatrixView *view, const char *name, int kind, int32_t rows, int32_t cols) {
  // A sparse payload is sized by its number of nonzeros, unknown before the elements are filled
  // in, so dense storage is made instead. The caller should go by view->kind, not by the kind it
  // asked for.
  if (kind == MAT_SPARSE) kind = MAT_DENSE;
  void *p = mat_object_for(name, kind, rows, cols, 0, false);
  view_fill(view, p);
  return p ? view->el : nullptr;
}

void *mat_store(const char *name, int kind, const double *src, int32_t stride, int32_t r0,
                int32_t r1, int32_t c0, int32_t c1) {
  // Both bounds are inclusive, so r1 = r0 - 1 gives a block of no rows.
  const int32_t rows = r1 - r0 + 1, cols = c1 - c0 + 1;
  // Row i of the block; read only where the block has columns, since the
  // source of a block of none may be no array at all.
  auto row = [&](int32_t i) { return src + (int64_t)(r0 + i) * stride + c0; };
  int64_t count = 0;
  if (kind == MAT_SPARSE) {
    for (int32_t i = 0; i < rows && cols > 0; ++i) {
      const double *x = row(i);
      for (int32_t j = 0; j < cols; ++j) count += !is_zero(x[j]);
    }
    // For a 10 x 10 block, 66 nonzeros take 792 bytes against 800 and stay sparse, while 67 take
    // 804 and go dense. An empty block compares 0 < 0 and goes dense too.
    if (!(MAT_SPARSE_ENTRY * count < 8 * (int64_t)rows * cols)) kind = MAT_DENSE, count = 0;
  }
  // The old object may be deleted here before anything is copied, so src must not point into the
  // matrix being stored.
  void *p = mat_object_for(name, kind, rows, cols, (int32_t)count, true);
  if (!p) return nullptr;
  double *el = el_of(p);
  if (kind == MAT_DENSE) {
    // With one row the stride is never used, which is why mat_store_rowvec can pass 0.
    if (rows == 1 || stride == cols) {
      // Rows that follow one another in the source: one copy.
      if (rows > 0 && cols > 0) memcpy(el, row(0), 8 * (size_t)rows * (size_t)cols);
    } else {
      for (int32_t i = 0; i < rows && cols > 0; ++i)
        memcpy(el + (int64_t)i * cols, row(i), 8 * (size_t)cols);
    }
  } else if (kind == MAT_SYMMETRIC) {
    // Only the source's lower triangle is read, so its upper one may hold anything. The block must
    // be square, because the payload was sized from cols while this loop runs over rows.
    for (int32_t i = 0; i < rows; ++i) {
      const double *x = row(i);
      for (int32_t j = 0; j <= i; ++j) *el++ = x[j];
    }
  } else {
    char *q = reinterpret_cast<char *>(el);
    for (int32_t i = 0; i < rows && cols > 0; ++i) {
      const double *x = row(i);
      for (int32_t j = 0; j < cols; ++j) {
        // This must be the same test as in the counting pass, or q would run past the space
        // reserved. A -0.0 is dropped and reads back as 0.0; a NaN is stored.
        if (is_zero(x[j])) continue;
        // Indexes are relative to the block, not to the source; they fit int16 because
        // payload_bytes has refused larger dimensions.
        const int16_t r16 = (int16_t)i, c16 = (int16_t)j;
        memcpy(q, &x[j], 8);
        memcpy(q + 8, &r16, 2);
        memcpy(q + 10, &c16, 2);
        q += MAT_SPARSE_ENTRY;
      }
    }
  }
  return p;
}

// Elements a to b of src, both included, become a 1 x (b - a + 1) matrix.
void *mat_store_rowvec(const char *name, const double *src, int32_t a, int32_t b) {
  return mat_store(name, MAT_DENSE, src, 0, 0, 0, a, b);
}
// The same range serves for rows and columns, which gives the square block that symmetric storage
// needs.
void *mat_store_sym(const char *name, const double *work, int32_t a, int32_t b) {
  return mat_store(name, MAT_SYMMETRIC, work, matsize, a, b, a, b);
}
void *mat_store_block(const char *name, int kind, const double *work, int32_t r0, int32_t r1,
                      int32_t c0, int32_t c1) {
  return mat_store(name, kind, work, matsize, r0, r1, c0, c1);
}
void *mat_store_strided(const char *name, const double *work, int32_t rows, int32_t cols) {
  return mat_store(name, MAT_DENSE, work, matsize, 0, rows - 1, 0, cols - 1);
}

void mat_single_to_dense(MatrixView *v) {
  // A 1 x 1 matrix is one double in either kind, so changing the kind in the view and in the
  // object is enough and no element moves. Both must change, or a later mat_open would disagree
  // with this view.
  if (v->hdr && v->kind == MAT_SYMMETRIC && v->rows == 1 && v->cols == 1) {
    v->kind = MAT_DENSE;
    obj_head(v->hdr)->attr1 = MAT_DENSE;
  }
}

// ---- work arrays --------------------------------------------------------------

// Up to SPARES freed work blocks of at most SPARE_MAX bytes each are kept
// for the next requests of their size: an estimator under by asks for one
// or two per group, and giving matsize x matsize doubles back to the heap
// each time costs more than the fit of a small group.  Their contents are
// as undefined as a new block's.
constexpr uint64_t SPARE_MAX = 16u << 20;
constexpr int SPARES = 2;
// A non-null entry is a block owned by this cache and in use by nobody.
static double *spare_work[SPARES] = {};

double *mat_work_alloc() {
  const uint64_t bytes = 8 * (uint64_t)matsize * (uint64_t)matsize;
  // The store's sizes are 32-bit: a matsize of 23170 still fits, 23171 does not.
  if (bytes > UINT32_MAX) return nullptr;
  for (double *&spare : spare_work) {
    if (!spare || mem_block_size(spare) != bytes) continue;
    // Reuse bypasses mem_alloc_raw, so the failure hook is asked here as well. When it refuses,
    // the spare stays in its place.
    if (mem_fail_hook && mem_fail_hook((uint32_t)bytes)) return nullptr;
    double *w = spare;
    // Emptying the place hands the block to the caller; otherwise the next request could be given
    // the same one.
    spare = nullptr;
    return w;
  }
  return static_cast<double *>(mem_alloc_raw((uint32_t)bytes));
}
void mat_work_free(double *work) {
  if (!work) return;
  // The size the block was made with, from its header: matsize may have
  // changed since.
  if (mem_block_size(work) <= SPARE_MAX) {
    // A free place, else one holding a block of a size matsize no longer
    // asks for.
    const uint64_t now = 8 * (uint64_t)matsize * (uint64_t)matsize;
    // After matsize goes from 400 to 200, a freed block of 320000 bytes may push out a spare of
    // 1280000. A freed block of the old size pushes nothing out and can only take an empty place.
    for (double *&spare : spare_work)
      if (!spare || (mem_block_size(spare) != now && mem_block_size(work) == now)) {
        if (spare) mem_free(spare);
        spare = work;
        return;
      }
  }
  // Reached by blocks above SPARE_MAX and by those that found no place.
  mem_free(work);
}

int mat_load_strided(const char *name, double *dst, int32_t stride) {
  MatrixView v;
  mat_open(name, &v);
  // An absent matrix opens as 0 x 0, so the result is 0 with dst untouched; callers that must tell
  // the difference have to check for existence themselves.
  return mat_load_view_strided(&v, dst, stride);
}

int mat_load_view_strided(const MatrixView *view, double *dst, int32_t stride) {
  const MatrixView &v = *view;
  // Both dimensions are held to stride because dst is treated as a stride x stride array. The test
  // comes before any write.
  if (v.rows > stride || v.cols > stride) return 1;
  if (v.kind == MAT_DENSE) {
    for (int32_t i = 0; i < v.rows; ++i)
      memcpy(dst + (int64_t)i * stride, v.el + (int64_t)i * v.cols, 8 * (size_t)v.cols);
  } else if (v.kind == MAT_SYMMETRIC) {
    // k walks the packed triangle in storage order. Once row i is complete up to the diagonal, it
    // is mirrored into column i above the diagonal.
    for (int32_t i = 0, k = 0; i < v.cols; ++i) {
      for (int32_t j = 0; j <= i; ++j) dst[(int64_t)i * stride + j] = v.el[k++];
      for (int32_t c = 0; c < i; ++c) dst[(int64_t)c * stride + i] = dst[(int64_t)i * stride + c];
    }
  } else {
    // The entries cover only the nonzeros, so the rest must be cleared first. Elements of dst
    // outside rows x cols keep their old values.
    for (int32_t i = 0; i < v.rows; ++i)
      for (int32_t j = 0; j < v.cols; ++j) dst[(int64_t)i * stride + j] = 0.0;
    for (int32_t k = 0; k < v.nstored; ++k) {
      const SparseEntry e = sparse_entry(&v, k);
      dst[(int64_t)e.r * stride + e.c] = e.x;
    }
  }
  return 0;
}

// The array must have been allocated under the present matsize, which sets the stride here.
int mat_load_work(const char *name, double *work) { return mat_load_strided(name, work, matsize); }

int mat_copy_dense(const char *name, double *dst) {
  MatrixView v;
  mat_open(name, &v);
  // The limit is on the total number of elements, so dst needs room for matsize doubles, not
  // matsize squared. Symmetric and sparse matrices are refused with 1 as well.
  if (v.kind != MAT_DENSE || (int64_t)v.rows * v.cols > matsize) return 1;
  mat_copy_view(&v, dst);
  return 0;
}

// ---- namespaces, names and dropping -------------------------------------------

int matns_type(const char *prefixed) {
  switch (prefixed[0]) {
    case 'm': return RES_MATRIX;
    case 'r': return RES_RMAT;
    case 'e': return RES_EMAT;
    // The pending type depends on local_level, so the same prefixed name means another object at
    // another program level. The 'p' that matref_parse writes lands here too.
    default: return local_level + RETPEND_MAT;
  }
}
int matns_rowtype(const char *prefixed) { return mattype_rowtype(matns_type(prefixed)); }
int matns_coltype(const char *prefixed) { return mattype_coltype(matns_type(prefixed)); }

// Must stay in step with matns_type: a type that is not one of the three named is taken as the
// pending one, and its stripe type is computed from the current local_level, not from the
// argument.
int mattype_rowtype(int type) {
  switch (type) {
    case RES_MATRIX: return 10;
    case RES_RMAT: return RES_RROWS;
    case RES_EMAT: return RES_EROWS;
    default: return local_level + RETPEND_ROWS;
  }
}
int mattype_coltype(int type) {
  switch (type) {
    case RES_MATRIX: return 11;
    case RES_RMAT: return RES_RCOLS;
    case RES_EMAT: return RES_ECOLS;
    default: return local_level + RETPEND_COLS;
  }
}
int mattype_scalartype(int type) {
  switch (type) {
    case RES_MATRIX: return RES_NUMBER;
    case RES_RMAT: return RES_RNUM;
    case RES_EMAT: return RES_ENUM;
    default: return local_level + RETPEND_NUM;
  }
}

// buf needs strlen(name) + 2 bytes, for the letter and the terminator; the length is not checked
// here.
void matns_name(char *buf, const char *name, char letter) {
  buf[0] = letter;
  strcpy(buf + 1, name);
}

static void obj_drop(const char *name, int type) {
  if (void *p = obj_lookup(name, type)) obj_delete(p);
}

// The scalar of the same name goes along with the matrix and its stripes, so a new matrix under
// this name does not share it with an old scalar. Parts that do not exist are skipped.
void mat_drop_ns(const char *name, int type) {
  obj_drop(name, type);
  obj_drop(name, mattype_rowtype(type));
  obj_drop(name, mattype_coltype(type));
  obj_drop(name, mattype_scalartype(type));
}

void mat_drop_user(const char *name) {
  mat_drop_ns(name, RES_MATRIX);
  // Leaves the user type current, so that a mat_create that follows works in the user namespace.
  mat_cur_type = RES_MATRIX;
}

// Creation in a namespace type with default stripes; when naming fails the
// matrix and stripes go again.
static int mat_create_named(MatrixView *view, const char *name, int type, int kind, int32_t rows,
                            int32_t cols) {
  mat_cur_type = type;
  if (!mat_create(view, name, kind, rows, cols)) return 950;
  if (int rc = stripe_set_default(name, type)) {
    // Without this the name would keep a matrix that lacks its stripes. The view is emptied
    // because its object is gone.
    mat_drop_ns(name, type);
    *view = MatrixView{};
    return rc;
  }
  return 0;
}

int mat_create_user(MatrixView *view, const char *name, int kind, int32_t rows, int32_t cols) {
  // Dropping first means the matrix is always a new object with undefined elements, never a reused
  // one.
  mat_drop_user(name);
  return mat_create_named(view, name, RES_MATRIX, kind, rows, cols);
}

int mat_create_prefixed(MatrixView *view, const char *prefixed, int kind, int32_t rows,
                        int32_t cols) {
  // Nothing is dropped beforehand, so a matrix of the same kind and shape is reused with its old
  // elements; callers must fill every element.
  return mat_create_named(view, prefixed + 1, matns_type(prefixed), kind, rows, cols);
}

// Renames the matrix object alone; its stripes keep the old name. The result is 1 both for a
// missing matrix and for a refused rename.
int mat_rename(const char *oldname, const char *newname) {
  void *p = obj_lookup(oldname, mat_cur_type);
  if (!p) return 1;
  return obj_rename(p, newname) < 0 ? 1 : 0;
}

// Renames (old, from) to (new, to) when it exists.
static void obj_move(const char *newname, int to, const char *oldname, int from) {
  void *p = obj_lookup(oldname, from);
  if (!p) return;
  // A refused rename returns before the type is changed, so the object stays whole under its old
  // name and type.
  if (strcmp(newname, oldname) != 0 && obj_rename(p, newname) < 0) return;
  if (to != from) obj_settype(p, to);
}

void mat_move_user(const char *newname, const char *oldname) {
  if (!strcmp(newname, oldname)) return;
  // The destination is dropped before the source is looked up, so newname goes even when oldname
  // does not exist. A scalar called oldname is not moved.
  mat_drop_user(newname);
  for (int type : {(int)RES_MATRIX, 10, 11}) obj_move(newname, type, oldname, type);
}

int mat_move_prefixed(const char *dst, const char *src, bool drop_first) {
  // Without this a move onto itself would drop the very matrix it is to move.
  if (!strcmp(dst, src)) return 0;
  const int st = matns_type(src), dt = matns_type(dst);
  // The source is checked before anything is dropped, so a missing one leaves the destination as
  // it was.
  if (!obj_lookup(src + 1, st)) return err_matnotfound(src + 1);
  // Beyond the drops that follow, this also removes the destination's scalar.
  if (drop_first) mat_drop_ns(dst + 1, dt);
  // A stripe the source lacks must not leave the destination's old one.
  obj_drop(dst + 1, dt);
  obj_drop(dst + 1, mattype_rowtype(dt));
  obj_drop(dst + 1, mattype_coltype(dt));
  obj_move(dst + 1, dt, src + 1, st);
  obj_move(dst + 1, mattype_rowtype(dt), src + 1, mattype_rowtype(st));
  obj_move(dst + 1, mattype_coltype(dt), src + 1, mattype_coltype(st));
  return 0;
}

int mat_copy_prefixed(const char *dst, const char *src, bool drop_first) {
  if (!strcmp(dst, src)) return 0;
  const int st = matns_type(src), dt = matns_type(dst);
  void *p = obj_lookup(src + 1, st);
  if (!p) return err_matnotfound(src + 1);
  if (drop_first) mat_drop_ns(dst + 1, dt);
  NamedObject *o = obj_head(p);
  obj_drop(dst + 1, dt);
  // The kind, the second attribute and the whole payload with its header are copied as they stand,
  // so a sparse or symmetric source stays so.
  if (!obj_create_copy(dst + 1, dt, o->attr1, o->attr2, p, o->size)) return 950;
  return stripe_copy_both(dst, src);
}

int mat_find_checked(const char *name, MatrixView *view) {
  if (name_check(name, true)) return 198;
  // A null view asks for the name check alone, without a lookup.
  if (!view) return 0;
  mat_open(name, view);
  if (!view->hdr) return err_matnotfound(name);
  return 0;
}

int mat_parse_existing(char *buf, MatrixView *view) {
  char word[TOK_BUF_SIZE];
  snprintf(word, sizeof word, "%s", tok_next(tok_chars_min));
  // buf is written only on success and needs at most OBJ_NAME_MAX + 1 bytes.
  if (int rc = mat_find_checked(word, view)) return rc;
  const size_t len = strnlen(word, OBJ_NAME_MAX);  // name_check bounds it already
  memcpy(buf, word, len);
  buf[len] = 0;
  return 0;
}

int mat_open_required(const char *name, int type, MatrixView *view) {
  mat_cur_type = type;
  mat_open(name, view);
  // A matrix without rows or columns counts as not found, so after a 0 the caller can rely on at
  // least one element.
  if (!view->hdr || view->rows == 0 || view->cols == 0) return err_matnotfound(name);
  return 0;
}

int mat_check_nomissing(const MatrixView *v, bool lower_only, const char *what) {
  // One triangle is enough for symmetric storage, as the other reads the same slots: 6 tests
  // instead of 9 for a 3 x 3 matrix.
  const bool lower = lower_only || v->kind == MAT_SYMMETRIC;
  for (int32_t i = 0; i < v->rows; ++i)
    for (int32_t j = 0; j < (lower ? std::min(i + 1, v->cols) : v->cols); ++j)
      if (!(mat_el(v, i, j) < sys_missing)) return mat_msg_missing(what);
  return 0;
}

int mat_msg_missing(const char *what) {
  if (what && what[0]) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_text(what);
    out_text(": ");
    out_class = saved;
  }
  return err_report(504);
}

bool mat_is_symmetric(const char *name, int type) {
  MatrixView v;
  mat_cur_type = type;
  mat_open(name, &v);
  if (v.kind == MAT_SYMMETRIC) return true;
  if (v.rows != v.cols) return false;
  // The diagonals set the scale of the tolerance: with 4 and 9, two mirrored elements may differ
  // by sqrt(1e-16 * 36) = 6e-8. A missing diagonal counts as 1 so that it does not swell that
  // product.
  auto size = [](double x) { return x >= sys_missing ? 1.0 : std::fabs(x); };
  for (int32_t i = 0; i < v.rows; ++i) {
    const double ai = size(mat_el(&v, i, i));
    // Each pair below the diagonal is compared once with its mirror. An absent matrix has no pairs
    // and gives true.
    for (int32_t j = 0; j < i; ++j) {
      const double aj = size(mat_el(&v, j, j));
      if (!mat_pair_symmetric(mat_el(&v, i, j), mat_el(&v, j, i), ai, aj, sys_missing))
        return false;
    }
  }
  return true;
}

int mat_store_scalar1(const char *prefixed, double x, bool drop_first, bool bar_names) {
  const int type = matns_type(prefixed);
  const char *name = prefixed + 1;
  if (drop_first) mat_drop_ns(name, type);
  mat_cur_type = type;
  MatrixView v;
  if (!mat_create(&v, name, MAT_DENSE, 1, 1)) {
    mat_drop_ns(name, type);
    return 950;
  }
  v.el[0] = x;
  int rc;
  if (bar_names) {
    // Stays 950 unless both stripes are obtained; the column stripe is asked for only when the row
    // stripe was, so testing c covers both.
    rc = 950;
    StripeElement *r = stripe_reuse(name, type, false, 1), *c = r ? stripe_reuse(name, type, true, 1) : nullptr;
    if (c) {
      stripe_elem_set(r, "", "", "|");
      stripe_elem_set(c, "", "", "|");
      rc = 0;
    }
  } else {
    rc = stripe_set_default(name, type);
  }
  // Any failure in naming takes the value away again, so the caller finds either a complete matrix
  // or none.
  if (rc) mat_drop_ns(name, type);
  return rc;
}

int tmpmat_fail() {
  // Clears every object of type 19 at one stroke, whichever step failed. A pending break is then
  // reported as 1 rather than as lack of memory.
  obj_delete_type(19);
  return break_pending ? 1 : 950;
}

// ---- references ------------------------------------------------------------------

void matref_open(MatrixRef *ref, const char *name, int type) {
  *ref = MatrixRef{};
  ref->kind = 1;
  ref->ns_req = ref->ns_used = type;
  ref->scale = 1.0;
  snprintf(ref->name, sizeof ref->name, "%s", name);
  mat_cur_type = type == -2 ? RES_MATRIX : type;
  // Type -2 opens the user matrix "8" whatever name was passed, while ref->name keeps the name
  // given.
  mat_open(type == -2 ? "8" : name, &ref->mview);
  ref->rows = ref->mview.rows;
  ref->cols = ref->mview.cols;
  // A matrix actually stored in e() wins over the posted results, which are consulted only for the
  // names b and V and only while est_kind is nonzero.
  if (type != RES_EMAT || ref->mview.hdr || est_kind == 0) return;
  const bool b = !strcmp(name, "b"), V = !strcmp(name, "V");
  if (!b && !V) return;
  MatrixView v;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open(b ? "_b" : "VCE", &v);
  // Returning here leaves the reference as first set up, of kind 1 with an empty view, which is
  // how callers see that nothing was found.
  if (!v.hdr) return;
  const int cls = est_kind_class();
  if (b) {
    // In class 4 the posted _b is presented as one row: a 3 x 2 matrix becomes 1 x 6.
    ref->kind = cls == 4 ? 5 : 4;
    ref->rows = cls == 4 ? 1 : v.rows;
    ref->cols = cls == 4 ? v.rows * v.cols : v.cols;
  } else if (cls == 1 || cls == 2) {
    const void *reg = obj_lookup("regress", EST_POSTED_OBJTYPE);
    // Without the summary there is no scale, so the reference stays absent rather than giving
    // unscaled values.
    if (!reg) return;
    ref->kind = 3;
    // The posted matrix itself is not changed; matref_el multiplies each element by this factor as
    // it is read.
    ref->scale = static_cast<const RegressSummary *>(reg)->mse;
    ref->rows = v.rows;
    ref->cols = v.cols;
  } else {
    ref->kind = 2;
    ref->rows = v.rows;
    ref->cols = v.cols;
  }
  ref->mview = v;
  ref->ns_used = EST_POSTED_OBJTYPE;
  snprintf(ref->name, sizeof ref->name, "%s", b ? "_b" : "VCE");
}

double matref_el(const MatrixRef *ref, int32_t i, int32_t j) {
  // Converts through a row-major position because the shape shown may differ from the stored one.
  // With 1 x 6 over 3 x 2, element (0,3) has k = 3 and is read from (1,1). Where the shapes agree,
  // it maps to itself. The view must have at least one column, as c is a divisor.
  const int64_t k = (int64_t)i * ref->cols + j;
  const int32_t c = ref->mview.cols;
  const double x = mat_el(&ref->mview, (int32_t)(k / c), (int32_t)(k % c));
  return ref->scale != 1.0 ? x * ref->scale : x;
}

// ---- the command-language side ---------------------------------------------------


int matref_parse(char *ref, int mode) {
  (void)mode;
  tok_skip_blanks();
  const char *p = tok_rest();
  // Only a blank or tab ends the word, so a comma typed right after the name becomes part of it.
  size_t len = strcspn(p, " \t");
  std::string word(p, len);
  // The tokenizer moves on before the word is checked, so it stands after the word on errors too.
  tok_set(p + len);
  // A failure below leaves ref as an empty string.
  ref[0] = 0;
  char code = 'm';
  std::string name = word;
  static constexpr struct {
    const char *open;
    char code;
  } spaces[] = {{"r(", 'r'}, {"e(", 'e'}, {"return(", 'p'}};
  for (const auto &s : spaces) {
    const size_t n = strlen(s.open);
    if (word.compare(0, n, s.open) == 0) {
      // For "r(b)" n is 2 and the size 4, so the name is the one character from position 2. "r()"
      // passes this test with an empty name, which is left to name_check.
      if (word.size() < n + 1 || word.back() != ')') return err_report(198);
      name = word.substr(n, word.size() - n - 1);
      code = s.code;
    }
  }
  if (name_check(name.c_str(), true)) return 198;
  snprintf(ref, MATREF_SIZE, "%c%s", code, name.c_str());
  return 0;
}

// The reference written as the user wrote it.
static std::string matref_text(const char *ref) {
  switch (ref[0]) {
    case 'e': return std::string("e(") + (ref + 1) + ")";
    case 'r': return std::string("r(") + (ref + 1) + ")";
    case 'p': return std::string("return(") + (ref + 1) + ")";
    default: return ref + 1;
  }
}

int matref_notfound(const char *ref) { return err_matnotfound(matref_text(ref).c_str()); }

int scalref_notfound(const char *ref) {
  err_what("scalar");
  return err_notfound(matref_text(ref).c_str());
}
