// invsym() and _invsym() through the engine's own sweep, with its
// tolerances and pivot rule, so that Tovi drops the columns the engine's
// estimators drop.
#include "tovi/numeric/invsym.h"

#include <vector>

#include "engine/core/cells.h"
#include "engine/matrix/matwork.h"
#include "tovi/numeric/frame.h"

namespace {

// The checks of A and of the optional order vector, in their order.
bool invsym_args(int argc, const tovi_value *a, const tovi_value *order) {
  if (tovi_require_matrix(a) || tovi_require_real(a)) return false;
  if (a->rows != a->cols) return vm_status = 3205, false;
  if (tovi_require_array(a)) return false;
  if (argc < 2) return true;
  if (tovi_require_matrix(order) || tovi_require_real(order)) return false;
  if (order->rows != 1 && order->cols != 1) return vm_status = 3201, false;
  if (tovi_require_array(order)) return false;
  if (tovi_count(order) > a->rows) return vm_status = 3300, false;
  return true;
}

// The pivots named by order (0-based, ended by -1); 3300 for an element
// outside 1..n or a column named twice.
bool preferred_pivots(const tovi_value *order, int32_t n, std::vector<int32_t> *pref) {
  std::vector<char> named((size_t)n, 0);
  const int64_t k = order ? tovi_count(order) : 0;
  for (int64_t i = 0; i < k; ++i) {
    const double x = tovi_reals(order)[i];
    if (!(x >= 1 && x <= n)) return vm_status = 3300, false;
    const int32_t p = (int32_t)x - 1;
    if (named[(size_t)p]) return vm_status = 3300, false;
    named[(size_t)p] = 1;
    pref->push_back(p);
  }
  pref->push_back(-1);
  return true;
}

// Sweeps w (n x n, row-major) in place; false with the status set.
bool sweep_in_place(tovi_value *w, const tovi_value *order) {
  const int32_t n = w->rows;
  if (tovi_hasmissing(w, true)) {
    (void)tovi_fill_missing(w);
    return true;
  }
  std::vector<int32_t> pref;
  if (!preferred_pivots(order, n, &pref)) return false;
  const int rc = mat_sweep_stride(tovi_reals(w), n, 0, n - 1, pref.data(), -1);
  if (rc == 1) vm_status = VM_BREAK;
  else if (rc) vm_status = 3900;
  return rc == 0;
}

void invsym_common(int argc, bool in_place) {
  tovi_value *a = tovi_arg(argc, 0), *order = argc > 1 ? tovi_arg(argc, 1) : nullptr;
  if (!invsym_args(argc, a, order)) return;
  if (a->rows == 0) {
    (void)tovi_return_void(argc);
    return;
  }
  if (in_place) {
    if (sweep_in_place(a, order)) (void)tovi_return_void(argc);
    return;
  }
  tovi_value *w = tovi_dup(a);
  if (!w) return;
  if (!sweep_in_place(w, order)) {
    tovi_free_value(w);
    return;
  }
  (void)tovi_return(argc, w);
}

}  // namespace

void tovi_bi_invsym(int argc) {
  vm_builtin_name = "invsym()";
  invsym_common(argc, false);
}

void tovi_bi__invsym(int argc) {
  vm_builtin_name = "_invsym()";
  invsym_common(argc, true);
}
