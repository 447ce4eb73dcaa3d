// Fresh names and system values for Tovi code: temporary object and file
// names from the engine's counters (shared with the command language, so
// no name comes back), c() and the version of the estimation interface.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/tmpfiles.h"
#include "engine/session/cvalue.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/system/engineobjs.h"

namespace {

// A row of k new names from next; k from the optional count argument,
// rounded, halves upward (a missing or huge count asks for more than can
// be allocated, which the allocation refuses).
void new_names(int argc, const char *name, void (*next)(char *buf)) {
  vm_builtin_name = name;
  int32_t k = 1;
  if (argc == 1) {
    const tovi_value *n = *vm_top;
    if (tovi_require_matrix(n) || tovi_require_real(n) || tovi_require_scalar(n)) return;
    const double x = std::floor((tovi_is_view(n) ? tovi_view_get(n, 0, 0) : tovi_reals(n)[0]) + 0.5);
    if (x < 0) {
      vm_status = 3300;
      return;
    }
    k = x < (double)INT32_MAX ? (int32_t)x : INT32_MAX;
  }
  tovi_value *r = tovi_alloc("", TV_STRING, 1, k);
  if (!r) return;
  char buf[TMP_PATH_SIZE];
  for (int32_t j = 0; j < k; ++j) {
    next(buf);
    if (!tovi_str_put(r, j, buf, strlen(buf))) return tovi_free_value(r);
  }
  (void)tovi_return(argc, r);
}

void next_varname(char *buf) { (void)tmp_varname(buf); }

}  // namespace

void tovi_bi_nv_tempname(int argc) { new_names(argc, "nv_tempname()", next_varname); }
void tovi_bi_nv_tempfilename(int argc) { new_names(argc, "nv_tempfilename()", tmp_newname); }

void tovi_bi_c(int argc) {
  vm_builtin_name = "c()";
  const tovi_value *n = *vm_top;
  if (tovi_require_matrix(n) || tovi_require_array(n) || tovi_require_string(n) ||
      tovi_require_scalar(n))
    return;
  const tovi_cstr *s = tovi_strs(n)[0];
  double x = 0;
  const char *text = "";
  const int kind = cvalue(s ? s->text : "", &x, &text);
  if (kind == CVAL_NUMBER) {
    (void)tovi_return_real(argc, x);
    return;
  }
  tovi_value *r = tovi_new_string(kind == CVAL_STRING && text ? text : "", kind == CVAL_STRING && text ? strlen(text) : 0);
  if (r) (void)tovi_return(argc, r);
}

void tovi_bi_nv_estversion(int argc) {
  vm_builtin_name = "nv_estversion()";
  (void)tovi_return_real(argc, 1);
}
