// Value inspection built-ins.  They read the header of their one argument
// and replace it by a 1 x 1 result; only isrealvalues() reads elements.
#include "tovi/numeric/inspect.h"

#include <cstring>

#include "engine/core/cells.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/numeric/frame.h"

namespace {

// A dimension of a matrix or view; 3102 for a function.
void dimension_of(const char *name, int64_t (*of)(const tovi_value *)) {
  vm_builtin_name = name;
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x)) return;
  (void)tovi_return_real(1, (double)of(x));
}

// The type predicates: 1 when the argument is a value of the element type.
// A function has no element type (its header holds its declared
// organisation in that word).
void is_type(int16_t eltype) {
  const tovi_value *x = *vm_top;
  (void)tovi_return_real(1, !tovi_is_function(x) && x->eltype == eltype ? 1 : 0);
}

}  // namespace

void tovi_bi_rows(int) {
  dimension_of("rows()", [](const tovi_value *x) -> int64_t { return x->rows; });
}

void tovi_bi_cols(int) {
  dimension_of("cols()", [](const tovi_value *x) -> int64_t { return x->cols; });
}

void tovi_bi_length(int) { dimension_of("length()", tovi_count); }

void tovi_bi_sizeof(int) { (void)tovi_return_real(1, (double)tovi_value_bytes(*vm_top)); }

void tovi_bi_eltype(int) {
  vm_builtin_name = "eltype()";
  const tovi_value *x = *vm_top;
  (void)tovi_return_string(1, tovi_is_function(x) ? tovi_decl_eltype_name(x->cols) : tovi_eltype_name(x->eltype));
}

void tovi_bi_orgtype(int) {
  vm_builtin_name = "orgtype()";
  const tovi_value *x = *vm_top;
  (void)tovi_return_string(1, tovi_is_function(x) ? tovi_decl_org_name(x->eltype) : tovi_shape_name(x->rows, x->cols));
}

void tovi_bi_isreal(int) { is_type(TV_REAL); }
void tovi_bi_isstring(int) { is_type(TV_STRING); }
void tovi_bi_iscomplex(int) { is_type(TV_COMPLEX); }
void tovi_bi_ispointer(int) { is_type(TV_POINTER); }

void tovi_bi_isrealvalues(int) {
  vm_builtin_name = "isrealvalues()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  bool real = true;
  if (x->eltype == TV_COMPLEX) {
    // A missing imaginary part counts as real: it only marks the element.
    const int64_t n = tovi_count(x);
    const double *im = tovi_reals(x) + n;
    for (int64_t k = 0; k < n && real; ++k) real = im[k] == 0 || im[k] >= sys_missing;
  }
  (void)tovi_return_real(1, real ? 1 : 0);
}

void tovi_bi_missingof(int) {
  vm_builtin_name = "missingof()";
  const tovi_value *x = *vm_top;
  // A function's header holds no element type to make a value of.
  if (tovi_require_matrix(x)) return;
  tovi_value *r = tovi_alloc("", x->eltype, 1, 1);
  if (!r) return;
  if (tovi_fill_missing(r)) {
    tovi_free_value(r);
    return;
  }
  (void)tovi_return(1, r);
}

void tovi_bi_sys_linkcount(int) {
  vm_builtin_name = "sys_linkcount()";
  // Less the reference of the argument's own slot.
  (void)tovi_return_real(1, (double)(*vm_top)->refs - 1);
}

void tovi_bi_favorspeed(int) {
  vm_builtin_name = "favorspeed()";
  (void)tovi_return_real(0, tovifavor ? 1 : 0);
}
