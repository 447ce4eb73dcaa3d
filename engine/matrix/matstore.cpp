// The named-matrix store: open, read and write elements, create with
// default stripes, copy out into a strided array, and matrix references by
// namespace.  No command makes matrices yet beyond the plug-in callbacks,
// so the matrix forms of return and ereturn are still refused.
#include "engine/matrix/matstore.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/stripes.h"

int mat_cur_type = MAT_USER_TYPE;

static void view_of(void *obj, MatrixView *v) {
  auto *h = static_cast<hdrdf *>(obj);
  v->hdr = h;
  v->el = reinterpret_cast<double *>(h + 1);
  v->kind = obj_head(obj)->attr1;
  v->nstored = h->nstored;
  v->rows = h->rows;
  v->cols = h->cols;
}

void mat_open(const char *name, MatrixView *v) {
  *v = MatrixView{};
  if (void *obj = obj_lookup(name, mat_cur_type)) view_of(obj, v);
}

// Index of (i, j) in the packed lower triangle.
static inline int64_t packed_index(int i, int j) {
  if (j > i) std::swap(i, j);
  return (int64_t)j + (int64_t)i * (i + 1) / 2;
}

double mat_el(const MatrixView *v, int i, int j) {
  switch (v->kind) {
    case MAT_SYMMETRIC: return v->el[packed_index(i, j)];
    case MAT_SPARSE: {
      const auto *e = reinterpret_cast<const SparseEntry *>(v->el);
      for (int32_t k = 0; k < v->nstored; ++k) {
        if (e[k].row > i || (e[k].row == i && e[k].col > j)) break;
        if (e[k].row == i && e[k].col == j) return e[k].value;
      }
      return 0.0;
    }
    default: return v->el[(int64_t)i * v->cols + j];
  }
}

void mat_set_el(MatrixView *v, int i, int j, double x) {
  if (v->kind == MAT_SYMMETRIC) v->el[packed_index(i, j)] = x;
  else if (v->kind == MAT_DENSE) v->el[(int64_t)i * v->cols + j] = x;
}

void *mat_create(MatrixView *v, const char *name, int kind, int rows, int cols) {
  if (kind == MAT_SPARSE) kind = MAT_DENSE;
  const int64_t n = kind == MAT_SYMMETRIC ? (int64_t)cols * (cols + 1) / 2 : (int64_t)rows * cols;
  if (void *old = obj_lookup(name, mat_cur_type)) {
    auto *h = static_cast<hdrdf *>(old);
    if (obj_head(old)->attr1 == kind && h->rows == rows && h->cols == cols) {
      view_of(old, v);
      return old;
    }
    obj_delete(old);
  }
  const int64_t bytes = (int64_t)sizeof(hdrdf) + 8 * n;
  if (rows < 0 || cols < 0 || rows > INT16_MAX || cols > INT16_MAX || bytes > UINT32_MAX)
    return obj_nomem(name, mat_cur_type);
  void *obj = obj_create_attr(name, mat_cur_type, kind, 1, (uint32_t)bytes);
  if (!obj) return nullptr;
  auto *h = static_cast<hdrdf *>(obj);
  h->nstored = 0;
  h->rows = (int16_t)rows;
  h->cols = (int16_t)cols;
  view_of(obj, v);
  return obj;
}

void mat_drop_user(const char *name) {
  mat_cur_type = MAT_USER_TYPE;
  for (int type : {MAT_USER_TYPE, MAT_USER_ROWTYPE, MAT_USER_COLTYPE, SCALAR_OBJTYPE})
    if (void *o = obj_lookup(name, type)) obj_delete(o);
}

int mat_create_user(MatrixView *v, const char *name, int kind, int rows, int cols) {
  mat_drop_user(name);
  if (!mat_create(v, name, kind, rows, cols)) return 950;
  if (int rc = stripe_set_default(name, MAT_USER_TYPE)) {
    mat_drop_user(name);
    *v = MatrixView{};
    return rc;
  }
  return 0;
}

int mat_copy_out(const char *name, double *dest, int stride) {
  MatrixView v;
  mat_open(name, &v);
  if (!v.el) return 0;
  if (stride < v.rows || stride < v.cols) return 1;
  for (int i = 0; i < v.rows; ++i)
    for (int j = 0; j < v.cols; ++j) dest[(int64_t)i * stride + j] = mat_el(&v, i, j);
  return 0;
}

bool mat_dims(const void *object, int32_t *rows, int32_t *cols) {
  *rows = *cols = 0;
  NamedObject *o = obj_head(const_cast<void *>(object));
  const int t = o->type;
  const bool matrix_type = t == 5 || t == 9 || t == 22 || t == 27 || (t >= 3553 && t <= 3616);
  if (!matrix_type || o->attr2 != 1 || o->size < sizeof(hdrdf)) return false;
  const auto *h = static_cast<const hdrdf *>(object);
  *rows = h->rows;
  *cols = h->cols;
  return true;
}

int ret_matrix_cmd(int mode) { return cmd_not_yet(mode ? "ereturn matrix" : "return matrix"); }

int matref_parse(char *ref, int mode) {
  (void)mode;
  tok_skip_blanks();
  const char *p = tok_rest();
  size_t len = strcspn(p, " \t");
  std::string word(p, len);
  tok_set(p + len);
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
      if (word.size() < n + 1 || word.back() != ')') return err_report(198);
      name = word.substr(n, word.size() - n - 1);
      code = s.code;
    }
  }
  if (name_check(name.c_str(), true)) return 198;
  snprintf(ref, MATREF_SIZE, "%c%s", code, name.c_str());
  return 0;
}

int matns_type(const char *ref) {
  switch (ref[0]) {
    case 'e': return RES_EMAT;
    case 'r': return RES_RMAT;
    case 'p': return local_level + RETPEND_MAT;
    default: return 9;
  }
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
