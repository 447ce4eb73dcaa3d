// uniform() and uniformseed(): one draw of the engine's generator per
// element, in row-major order; the state read and set as its state text.
#include "tovi/numeric/uniform.h"

#include <cstring>

#include "engine/core/cells.h"
#include "engine/expr/random.h"
#include "tovi/numeric/frame.h"

namespace {

// A size argument: a value (3102), an array (3103), 1 x 1 (3204), real (3253).
bool size_arg(const tovi_value *v) {
  return !(tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_scalar(v) ||
           tovi_require_real(v));
}

}  // namespace

// Both sizes are checked and the result is allocated before the first draw, so a call that fails
// on its arguments or on allocation leaves the generator's stream where it was.
void tovi_bi_uniform(int) {
  vm_builtin_name = "uniform()";
  if (tovi_break_poll()) return;
  const tovi_value *r = tovi_arg(2, 0), *c = tovi_arg(2, 1);
  if (!size_arg(r) || !size_arg(c)) return;
  const int32_t rows = tovi_dim_arg(tovi_reals(r)[0]);
  if (vm_status) return;
  const int32_t cols = tovi_dim_arg(tovi_reals(c)[0]);
  if (vm_status) return;
  tovi_value *res = tovi_alloc("", TV_REAL, rows, cols);
  if (!res) return;
  double *x = tovi_reals(res);
  const int64_t n = tovi_count(res);
  for (int64_t k = 0; k < n; ++k) x[k] = rng_uniform();
  (void)tovi_return(2, res);
}

// With no argument the current state is pushed as a string; with one, a string restores a state
// and a real number starts a new sequence. An invalid state string gives 3300, another element
// type 3255.
void tovi_bi_uniformseed(int argc) {
  vm_builtin_name = "uniformseed()";
  if (argc > 1) {
    vm_status = 3001;
    return;
  }
  if (tovi_break_poll()) return;
  if (argc == 0) {
    char state[RNG_STATE_SIZE];
    rng_state_string(state);
    if (tovi_push_string(state, (int32_t)strlen(state))) vm_builtin_name = nullptr;
    return;
  }
  // argc is 1 here, so the top of the stack is the argument.
  const tovi_value *seed = *vm_top;
  if (tovi_require_matrix(seed) || tovi_require_array(seed) || tovi_require_scalar(seed)) return;
  if (seed->eltype == TV_STRING) {
    const tovi_cstr *s = tovi_strs(seed)[0];
    if (rng_set_state(s ? s->text : "")) {
      vm_status = 3300;
      return;
    }
  } else if (seed->eltype == TV_REAL) {
    // The seed passes through a 32-bit integer, so different reals can start the same sequence.
    rng_seed(cvt_dbl_to_int32_round(tovi_reals(seed)[0]));
  } else {
    vm_status = 3255;
    return;
  }
  (void)tovi_return_void(1);
}
