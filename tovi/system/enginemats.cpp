// Named matrices of the engine exchanged with Tovi: copies out (e(b) and
// e(V) falling back to the posted results), whole replacement and
// in-place replacement of the elements, and the row and column names.
// Every write builds the new object aside under a scratch name and only
// then takes the old one's place, so a refused allocation leaves the
// user's matrix and its names as they were.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/numeric/transpose.h"
#include "tovi/system/engineobjs.h"
#include "tovi/system/objname.h"

namespace {

// A name no user object can have: it fails the name check.
constexpr char SCRATCH[] = "(tovi)";
// The longest equation:name text of one stripe element.
constexpr size_t STRIPE_TEXT_LIMIT = 503;
// The matrix header keeps its dimensions in 16 bits.
constexpr int32_t MAT_DIM_MAX = 32767;

int ns_type(int kind) {
  return kind == TOVI_OBJ_PLAIN ? MAT_USER_TYPE : kind == TOVI_OBJ_R ? RES_RMAT : RES_EMAT;
}

// A write's name: writable, and a plain, r() or e() name.
bool write_name(const tovi_objname &n) {
  if (tovi_objname_writable(n, false)) return true;
  if (n.kind > TOVI_OBJ_E) {
    vm_status = 3300;
    return true;
  }
  return false;
}

// The reference of a name; 0 x 0 for names that address no matrix.
void open_ref(const tovi_objname &n, MatrixRef *ref) {
  *ref = MatrixRef{};
  ref->rows = ref->cols = 0;
  if (n.kind >= TOVI_OBJ_PLAIN && n.kind <= TOVI_OBJ_E) matref_open(ref, n.name, ns_type(n.kind));
}

// The real matrix argument of a write.
bool matrix_arg(const tovi_value *x) {
  if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_real(x)) return true;
  if (x->rows > MAT_DIM_MAX || x->cols > MAT_DIM_MAX) {
    vm_status = 3300;
    return true;
  }
  return false;
}

// The old matrix of the name goes, with its names and a same-named scalar
// of its namespace; an r() or e() result of the name too.
void drop_old(const tovi_objname &n) {
  if (n.kind == TOVI_OBJ_R) rret_drop(n.name);
  else if (n.kind == TOVI_OBJ_E) eret_drop(n.name);
  mat_drop_ns(n.name, ns_type(n.kind));
}

// The object of (SCRATCH, type), when there is one, becomes (name, type).
void scratch_takes(const char *name, int type) {
  if (void *o = obj_lookup(SCRATCH, type)) (void)obj_rename(o, name);
}

// X stored under the scratch name of the namespace type, packed when
// symmetric; with names, the default stripes too.  False with status 3900,
// nothing left behind, when memory is refused.
bool store_aside(const tovi_value *x, int type, bool names) {
  mat_drop_ns(SCRATCH, type);
  mat_cur_type = type;
  const int kind = tovi_issymmetric(x) ? MAT_SYMMETRIC : MAT_DENSE;
  bool ok = mat_store(SCRATCH, kind, tovi_reals(x), x->cols, 0, x->rows - 1, 0, x->cols - 1) != nullptr;
  if (ok && names) ok = stripe_set_default(SCRATCH, type) == 0;
  if (!ok) {
    mat_drop_ns(SCRATCH, type);
    vm_status = 3900;
  }
  return ok;
}

}  // namespace

void tovi_bi_nv_matrix(int argc) {
  vm_builtin_name = "nv_matrix()";
  std::string text;
  tovi_objname n;
  if (tovi_objname_text(tovi_arg(argc, 0), &text) || (argc == 2 && matrix_arg(*vm_top)) ||
      tovi_objname_parse(text, &n))
    return;
  if (argc == 1) {
    MatrixRef ref;
    open_ref(n, &ref);
    const int32_t rows = ref.rows > 0 && ref.cols > 0 ? ref.rows : 0, cols = rows ? ref.cols : 0;
    tovi_value *r = tovi_alloc("", TV_REAL, rows, cols);
    if (!r) return;
    double *out = tovi_reals(r);
    if (ref.kind == 1 && ref.mview.kind == MAT_DENSE && ref.scale == 1.0) {
      if (rows) memcpy(out, ref.mview.el, sizeof(double) * (size_t)rows * (size_t)cols);
    } else {
      for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j) *out++ = matref_el(&ref, i, j);
    }
    (void)tovi_return(argc, r);
    return;
  }
  if (write_name(n)) return;
  const tovi_value *x = *vm_top;
  const int type = ns_type(n.kind);
  if (x->rows > 0 && x->cols > 0) {
    if (!store_aside(x, type, true)) return;
    drop_old(n);
    scratch_takes(n.name, type);
    scratch_takes(n.name, mattype_rowtype(type));
    scratch_takes(n.name, mattype_coltype(type));
    if (n.kind == TOVI_OBJ_R) res_store.rflags |= RRET_OBJECTS;
  } else {
    drop_old(n);
  }
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_replacematrix(int argc) {
  vm_builtin_name = "nv_replacematrix()";
  const tovi_value *x = *vm_top;
  std::string text;
  tovi_objname n;
  if (tovi_objname_text(tovi_arg(argc, 0), &text) || matrix_arg(x) || tovi_objname_parse(text, &n) ||
      write_name(n))
    return;
  MatrixRef ref;
  open_ref(n, &ref);
  if (x->rows != ref.rows || x->cols != ref.cols) {
    vm_status = 3200;
    return;
  }
  if (ref.rows > 0 && ref.cols > 0) {
    const int type = ns_type(n.kind);
    if (!store_aside(x, type, false)) return;
    if (void *old = obj_lookup(n.name, type)) obj_delete(old);
    scratch_takes(n.name, type);
  }
  (void)tovi_return_void(argc);
}

namespace {

// Column 2 of a stripe element: its operator, a period, and its name.
std::string element_name(const StripeElement &e) {
  const std::string name = e.name;
  return e.op[0] ? std::string(e.op) + "." + name : name;
}

// The string d x 2 of names of one side of the reference.
void read_stripe(int argc, const tovi_objname &n, bool columns) {
  MatrixRef ref;
  open_ref(n, &ref);
  const int32_t d = ref.rows > 0 && ref.cols > 0 ? (columns ? ref.cols : ref.rows) : 0;
  tovi_value *r = tovi_alloc("", TV_STRING, d, 2);
  if (!r) return;
  const StripeElement *s = nullptr;
  int32_t count = 0;
  const char *prefix = columns ? "c" : "r";
  if (ref.kind == 1) {
    s = stripe_of(ref.name, ns_type(n.kind), columns, &count);
  } else if (ref.kind >= 4 && !columns) {
    prefix = "y";  // the rows of the posted coefficient vector
  } else {
    s = static_cast<const StripeElement *>(obj_find("colnames", EST_STRIPE_OBJTYPE, &count));
    prefix = "x";
  }
  if (count != d) s = nullptr;
  for (int32_t i = 0; i < d; ++i) {
    std::string eq, name;
    if (s && s[i].kind == 0) {
      eq = strcmp(s[i].eq, "_") ? s[i].eq : "";
      name = element_name(s[i]);
    } else {
      name = prefix + std::to_string(i + 1);
    }
    if (!tovi_str_put(r, 2 * (int64_t)i, eq.data(), eq.size()) ||
        !tovi_str_put(r, 2 * (int64_t)i + 1, name.data(), name.size()))
      return tovi_free_value(r);
  }
  (void)tovi_return(argc, r);
}

// The text of element (i, j) of a string array.
std::string cell(const tovi_value *S, int32_t i, int32_t j) {
  const tovi_cstr *c = tovi_strs(S)[(int64_t)i * S->cols + j];
  const std::string t(c ? c->text : "", (size_t)tovi_cstr_len(c));
  return t.substr(0, t.find('\0'));
}

void set_stripe(int argc, const tovi_objname &n, bool columns) {
  const tovi_value *S = *vm_top;
  const int type = ns_type(n.kind);
  MatrixRef ref;
  open_ref(n, &ref);
  if (ref.kind != 1 || !ref.mview.hdr || ref.rows < 1 || ref.cols < 1) {
    vm_status = 3300;
    return;
  }
  const int32_t d = columns ? ref.cols : ref.rows;
  if (S->rows > 0 && S->rows != d) {
    vm_status = 3200;
    return;
  }
  const int stype = columns ? mattype_coltype(type) : mattype_rowtype(type);
  if (void *left = obj_lookup(SCRATCH, stype)) obj_delete(left);
  StripeElement *fresh = stripe_create(SCRATCH, stype, d);
  if (!fresh) {
    vm_status = 3900;
    return;
  }
  for (int32_t i = 0; i < d; ++i) {
    StripeElement e{};
    if (S->rows == 0) {
      snprintf(e.name, sizeof e.name, "%s%d", columns ? "c" : "r", i + 1);
    } else {
      const std::string eq = cell(S, i, 0), name = cell(S, i, 1);
      const std::string text = eq.empty() ? name : eq + ":" + name;
      if (name.empty() || text.size() > STRIPE_TEXT_LIMIT ||
          stripe_parse_name(text.c_str(), &e, true, false)) {
        obj_delete(fresh);
        vm_status = 3300;
        return;
      }
    }
    fresh[i] = e;
  }
  if (void *old = obj_lookup(n.name, stype)) obj_delete(old);
  scratch_takes(n.name, stype);
  (void)tovi_return_void(argc);
}

void stripe_builtin(int argc, bool columns) {
  vm_builtin_name = columns ? "nv_matrixcolstripe()" : "nv_matrixrowstripe()";
  std::string text;
  if (tovi_objname_text(tovi_arg(argc, 0), &text)) return;
  if (argc == 2) {
    const tovi_value *S = *vm_top;
    if (tovi_require_matrix(S) || tovi_require_array(S) || tovi_require_string(S)) return;
    if (S->cols != 2) {
      vm_status = 3200;
      return;
    }
  }
  tovi_objname n;
  if (tovi_objname_parse(text, &n)) return;
  if (argc == 1) return read_stripe(argc, n, columns);
  if (write_name(n)) return;
  set_stripe(argc, n, columns);
}

}  // namespace

void tovi_bi_nv_matrixrowstripe(int argc) { stripe_builtin(argc, false); }
void tovi_bi_nv_matrixcolstripe(int argc) { stripe_builtin(argc, true); }
