// timer_clear(), timer_on(), timer_off() and timer_value(): the timer
// argument's checks, then the engine's timer routines.
#include "tovi/system/timers.h"

#include "engine/interp/timers.h"
#include "tovi/numeric/frame.h"

namespace {

// The timer argument: 1 to 100 compared as a real and truncated; with
// all_ok a missing value means every timer (-1).  0 with the status set.
int timer_arg(const tovi_value *v, bool all_ok) {
  if (tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_real(v) ||
      tovi_require_scalar(v))
    return 0;
  const double x = tovi_reals(v)[0];
  if (all_ok && is_missing(x)) return -1;
  if (!(x >= 1 && x <= TIMER_COUNT)) {
    vm_status = 3300;
    return 0;
  }
  return (int)x;
}

template <void (*F)(int)>
void timer_call(int argc, const char *name, bool all_ok) {
  vm_builtin_name = name;
  const int n = argc == 0 ? -1 : timer_arg(*vm_top, all_ok);
  if (n == 0) return;
  F(n);
  (void)tovi_return_void(argc);
}

}  // namespace

void tovi_bi_timer_clear(int argc) { timer_call<timer_clear>(argc, "timer_clear()", true); }
void tovi_bi_timer_on(int argc) { timer_call<timer_on>(argc, "timer_on()", false); }
void tovi_bi_timer_off(int argc) { timer_call<timer_off>(argc, "timer_off()", false); }

void tovi_bi_timer_value(int argc) {
  vm_builtin_name = "timer_value()";
  const int n = timer_arg(*vm_top, false);
  if (n == 0) return;
  double seconds, count;
  timer_get(n, &seconds, &count);
  tovi_value *r = tovi_alloc("", TV_REAL, 1, 2);
  if (!r) return;
  tovi_reals(r)[0] = seconds;
  tovi_reals(r)[1] = count;
  (void)tovi_return(argc, r);
}
