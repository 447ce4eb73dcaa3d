// Constants, logical reductions, missing-value counts and in-place edits.
// Comparisons are exact: "." matches only ".", .a only .a.
#include "tovi/numeric/reductions.h"

#include <cstring>

#include "engine/core/cells.h"
#include "engine/session/startup.h"
#include "tovi/compiler/vm/operators.h"
#include "tovi/numeric/frame.h"

void tovi_bi_args(int) {
  vm_builtin_name = "args()";
  (void)tovi_return_real(0, vm_nargs);
}

void tovi_bi_mindouble(int) {
  vm_builtin_name = "mindouble()";
  (void)tovi_return_real(0, eng_fplimits.double_lowest);
}

void tovi_bi_maxdouble(int) {
  vm_builtin_name = "maxdouble()";
  (void)tovi_return_real(0, eng_fplimits.double_max);
}

void tovi_bi_smallestdouble(int) {
  vm_builtin_name = "smallestdouble()";
  (void)tovi_return_real(0, eng_fplimits.small_bound);
}

void tovi_bi_swap(int) {
  vm_builtin_name = "swap()";
  tovi_value *a = tovi_arg(2, 0), *b = tovi_arg(2, 1);
  if (tovi_require_matrix(a) || tovi_require_matrix(b)) return;
  // The two keep their names, counts and levels and exchange what they hold.
  tovi_swap_storage(a, b);
  (void)tovi_return_void(2);
}

// ---- logical reductions ---------------------------------------------------------------

namespace {

// any() (want 1: true as soon as an element is not 0) and all() (want 0:
// false as soon as one is 0); missing values are not 0.
void any_all(const char *name, bool any) {
  vm_builtin_name = name;
  const tovi_value *a = *vm_top;
  if (tovi_require_matrix(a) || tovi_require_real(a)) return;
  const int64_t n = tovi_count(a);
  if (n == 0) {
    (void)tovi_return_real(1, 0);
    return;
  }
  if (tovi_break_poll()) return;
  bool result = !any;
  for (int64_t k = 0; k < n; ++k)
    if ((tovi_real_at(a, k) != 0) == any) {
      result = any;
      break;
    }
  (void)tovi_return_real(1, result ? 1 : 0);
}

// Element k of a against x: -1 for a pairing of types that never matches,
// else 1 or 0.
struct Matcher {
  const tovi_value *a, *x;
  int kind;  // 0 never, 1 strings, 2 pointers, 3 structs, 4 numbers
  double re = 0, im = 0;
  tovi_strbuf xbuf;
  const tovi_cstr *xs = nullptr;
  Matcher(const tovi_value *av, const tovi_value *xv) : a(av), x(xv), kind(0) {
    const bool an = av->eltype == TV_REAL || av->eltype == TV_COMPLEX;
    const bool xn = xv->eltype == TV_REAL || xv->eltype == TV_COMPLEX;
    if (an && xn) {
      kind = 4;
      tovi_complex_at(xv, 0, &re, &im);
    } else if (av->eltype == xv->eltype) {
      kind = av->eltype == TV_STRING ? 1 : av->eltype == TV_POINTER ? 2 : av->eltype == TV_STRUCT ? 3 : 0;
      if (kind == 1) xs = tovi_string_at(xv, 0, &xbuf);
    }
  }
  bool at(int64_t k) const {
    switch (kind) {
      case 1: {
        tovi_strbuf b;
        return tovi_str_compare(tovi_string_at(a, k, &b), xs) == 0;
      }
      case 2: return tovi_slots(a)[k] == tovi_slots(x)[0];
      case 3: return tovi_struct_equal(tovi_slots(a)[k], tovi_slots(x)[0]);
      case 4:
        if (a->eltype == TV_COMPLEX) return tovi_reals(a)[k] == re && tovi_reals(a)[tovi_count(a) + k] == im;
        return im == 0 && tovi_real_at(a, k) == re;
      default: return false;
    }
  }
};

// anyof() (any: 1 as soon as an element matches x) and allof() (0 as soon
// as one does not).
void anyof_allof(const char *name, bool any) {
  vm_builtin_name = name;
  if (tovi_break_poll()) return;
  const tovi_value *a = tovi_arg(2, 0), *x = tovi_arg(2, 1);
  if (tovi_require_matrix(a) || tovi_require_matrix(x)) return;
  const int64_t n = tovi_count(a);
  if (n == 0 || tovi_count(x) == 0) {
    (void)tovi_return_real(2, n == 0 && tovi_count(x) == 0 ? 1 : 0);
    return;
  }
  if (tovi_require_scalar(x)) return;
  const Matcher m(a, x);
  bool result = !any;
  if (m.kind == 0) {
    result = false;
  } else {
    for (int64_t k = 0; k < n; ++k)
      if (m.at(k) == any) {
        result = any;
        break;
      }
  }
  (void)tovi_return_real(2, result ? 1 : 0);
}

}  // namespace

void tovi_bi_any(int) { any_all("any()", true); }
void tovi_bi_all(int) { any_all("all()", false); }
void tovi_bi_anyof(int) { anyof_allof("anyof()", true); }
void tovi_bi_allof(int) { anyof_allof("allof()", false); }

// ---- missing-value counts -------------------------------------------------------------

namespace {

// A real or complex argument (3102, 3251); element k missing by its real
// part.
bool counted(const tovi_value *a) { return !(tovi_require_matrix(a) || tovi_require_numeric(a)); }
bool missing_at(const tovi_value *a, int64_t k) { return tovi_real_at(a, k) >= sys_missing; }

// The counts by row (by_row) or by column; with want_missing false the
// non-missing counts.
void counts_by(const char *name, bool by_row, bool want_missing) {
  vm_builtin_name = name;
  const tovi_value *a = *vm_top;
  if (!counted(a)) return;
  const int32_t rows = a->rows, cols = a->cols;
  tovi_value *r = by_row ? tovi_alloc("", TV_REAL, rows, 1) : tovi_alloc("", TV_REAL, 1, cols);
  if (!r) return;
  double *out = tovi_reals(r);
  const int32_t outer = by_row ? rows : cols, inner = by_row ? cols : rows;
  for (int32_t p = 0; p < outer; ++p) {
    int64_t n = 0;
    // A row's pass counts a step per element, a column's one step.
    if (!by_row && tovi_break_poll()) return tovi_free_value(r);
    for (int32_t q = 0; q < inner; ++q) {
      if (by_row && tovi_break_poll()) return tovi_free_value(r);
      n += missing_at(a, by_row ? (int64_t)p * cols + q : (int64_t)q * cols + p);
    }
    out[p] = (double)(want_missing ? n : inner - n);
  }
  (void)tovi_return(1, r);
}

void counts_all(const char *name, bool want_missing) {
  vm_builtin_name = name;
  const tovi_value *a = *vm_top;
  if (!counted(a)) return;
  int64_t n = 0;
  for (int32_t i = 0; i < a->rows; ++i) {
    if (tovi_break_poll()) return;
    for (int32_t j = 0; j < a->cols; ++j) n += missing_at(a, (int64_t)i * a->cols + j);
  }
  (void)tovi_return_real(1, (double)(want_missing ? n : tovi_count(a) - n));
}

}  // namespace

void tovi_bi_rowmissing(int) { counts_by("rowmissing()", true, true); }
void tovi_bi_rownonmissing(int) { counts_by("rownonmissing()", true, false); }
void tovi_bi_colmissing(int) { counts_by("colmissing()", false, true); }
void tovi_bi_colnonmissing(int) { counts_by("colnonmissing()", false, false); }
void tovi_bi_missing(int) { counts_all("missing()", true); }
void tovi_bi_nonmissing(int) { counts_all("nonmissing()", false); }

// ---- edits in place -------------------------------------------------------------------

namespace {

// A 1 x 1 value (3102, 3204) brought to the element type of a real or
// complex A: for a complex A real or complex (3251), a real one with
// imaginary part 0; for a real A real (3253).  A missing real part is
// given to the imaginary part too.  False with the status set.
bool scalar_as(const tovi_value *v, bool complex, double *re, double *im) {
  if (tovi_require_matrix(v) || tovi_require_scalar(v)) return false;
  if (complex ? tovi_require_numeric(v) : tovi_require_real(v)) return false;
  tovi_complex_at(v, 0, re, im);
  if (*re >= sys_missing) *im = *re;
  return true;
}

// The A argument of an edit: a value (3102) of an accepted type (code),
// not a view (3103).
bool editable(const tovi_value *a, bool strings) {
  if (tovi_require_matrix(a)) return false;
  const bool ok = a->eltype == TV_REAL || a->eltype == TV_COMPLEX || (strings && a->eltype == TV_STRING);
  if (!ok) {
    vm_status = strings ? 3256 : 3251;
    return false;
  }
  return !tovi_require_array(a);
}

}  // namespace

void tovi_bi_editmissing(int) {
  vm_builtin_name = "_editmissing()";
  tovi_value *a = tovi_arg(2, 0);
  const tovi_value *v = tovi_arg(2, 1);
  if (!editable(a, false)) return;
  const bool complex = a->eltype == TV_COMPLEX;
  double re, im;
  if (!scalar_as(v, complex, &re, &im)) return;
  if (tovi_break_poll()) return;
  const int64_t n = tovi_count(a);
  double *x = tovi_reals(a);
  for (int64_t k = 0; k < n; ++k)
    if (x[k] >= sys_missing) {
      x[k] = re;
      if (complex) x[n + k] = im;
    }
  if (tovi_break_poll()) return;
  (void)tovi_return_void(2);
}

void tovi_bi_editvalue(int) {
  vm_builtin_name = "_editvalue()";
  tovi_value *a = tovi_arg(3, 0);
  const tovi_value *from = tovi_arg(3, 1), *to = tovi_arg(3, 2);
  if (!editable(a, true)) return;
  if (tovi_require_matrix(from) || tovi_require_scalar(from) || tovi_require_matrix(to) ||
      tovi_require_scalar(to))
    return;
  const int64_t n = tovi_count(a);
  if (a->eltype == TV_STRING) {
    if (tovi_break_poll()) return;
    if (tovi_require_string(from) || tovi_require_string(to)) return;
    tovi_strbuf fb, tb;
    const tovi_cstr *f = tovi_string_at(from, 0, &fb), *t = tovi_string_at(to, 0, &tb);
    for (int64_t k = 0; k < n; ++k)
      if (tovi_str_compare(tovi_strs(a)[k], f) == 0 &&
          tovi_str_set(tovi_strs(a), k, t ? t->text : nullptr, tovi_cstr_len(t)))
        return;
  } else {
    const bool complex = a->eltype == TV_COMPLEX;
    double fre, fim, tre, tim;
    if (!scalar_as(from, complex, &fre, &fim) || !scalar_as(to, complex, &tre, &tim)) return;
    if (tovi_break_poll()) return;
    double *x = tovi_reals(a);
    for (int64_t k = 0; k < n; ++k)
      if (x[k] == fre && (!complex || x[n + k] == fim)) {
        x[k] = tre;
        if (complex) x[n + k] = tim;
      }
  }
  (void)tovi_return_void(3);
}
