// The environment built-ins: thin layers over the version setting, the
// paging value, the Break state, the dictionary's memory figures and the
// storage reordering.
#include "tovi/system/environment.h"

#include <utility>

#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/numeric/frame.h"
#include "w/console.h"
#include "w/pump.h"

void tovi_bi_callersversion(int) {
  vm_builtin_name = "callersversion()";
  // The setting is kept in hundredths, so 950 is pushed as 9.5. The built-in's name is cleared
  // only when the push reports success.
  if (tovi_push_real(vm_caller_version / 100.0)) vm_builtin_name = nullptr;
}

void tovi_bi_setmoreonexit(int) {
  vm_builtin_name = "setmoreonexit()";
  const tovi_value *x = *vm_top;
  if (tovi_is_function(x)) {
    vm_status = 3102;
    return;
  }
  if (x->rows != 1 || x->cols != 1) {
    vm_status = 3204;
    return;
  }
  if (x->eltype != TV_REAL) {
    vm_status = 3253;
    return;
  }
  const double v = tovi_is_view(x) ? tovi_view_get(x, 0, 0) : tovi_reals(x)[0];
  // The first call wins: a later one still has its argument checked and gets the empty result, but
  // the recorded value stays. The sense is inverted, so x = 0 records 1 and x = 5 records 0.
  if (!vm_more_on_exit) {
    vm_more_on_exit = 1;
    vm_more_on_exit_value = v == 0 ? 1 : 0;
  }
  tovi_value *empty = tovi_alloc("", TV_REAL, 0, 0);
  if (!empty) return;
  vm_replace(1, empty);
  vm_builtin_name = nullptr;
}

namespace {

// A real scalar argument, a view read through the dataset; the checks in
// the order named.
bool real_value(const tovi_value *x, bool shape_first, bool views_ok, double *out) {
  // True means a status was set and *out is untouched. With views_ok false a view is refused here.
  // shape_first decides which status an argument gets that is neither 1 x 1 nor real.
  if (tovi_require_matrix(x) || (!views_ok && tovi_require_array(x))) return true;
  if (shape_first ? tovi_require_scalar(x) || tovi_require_real(x)
                  : tovi_require_real(x) || tovi_require_scalar(x))
    return true;
  *out = tovi_is_view(x) ? tovi_view_get(x, 0, 0) : tovi_reals(x)[0];
  return false;
}

void return_flag(int argc, bool yes) { (void)tovi_return_real(argc, yes ? 1 : 0); }

}  // namespace

void tovi_bi_byteorder(int argc) {
  vm_builtin_name = "byteorder()";
  (void)tovi_return_real(argc, 2);
}

void tovi_bi_nuvraversion(int argc) {
  vm_builtin_name = "nuvraversion()";
  (void)tovi_return_real(argc, 1000);
}

void tovi_bi_nuvrasetversion(int argc) {
  vm_builtin_name = "nuvrasetversion()";
  if (argc == 0) {
    (void)tovi_return_real(0, version);
    return;
  }
  double v;
  if (real_value(*vm_top, false, false, &v)) return;
  // The range is tested on the converted integer, the one that is stored: 100 and 1000 are
  // accepted, 99 and 1001 give 3300 and leave the setting alone.
  const int32_t n = cvt_dbl_to_int32_round(v);
  if (n < 100 || n > 1000) {
    vm_status = 3300;
    return;
  }
  version = n;
  (void)tovi_return_void(argc);
}

void tovi_bi_setmore(int argc) {
  vm_builtin_name = "setmore()";
  // The engine's flag is 1 when paging is off, the reverse of what callers see, so both the query
  // here and the setting below invert it.
  if (argc == 0) return return_flag(0, more != 1);
  double x;
  if (real_value(*vm_top, true, true, &x)) return;
  more_set(x == 0 ? 1 : 0);
  (void)tovi_return_void(argc);
}

void tovi_bi_setbreakintr(int argc) {
  vm_builtin_name = "setbreakintr()";
  double x;
  if (real_value(*vm_top, false, true, &x)) return;
  const bool on = x != 0;
  const bool previous = break_allow(on);
  // Once interrupts are allowed again, waiting messages are pumped so that a Break already pressed
  // is noticed now. It ends the call with status 1 in place of the previous flag, and Break stays
  // allowed.
  if (on) {
    pump_pending();
    if (break_pending) {
      vm_status = 1;
      return;
    }
  }
  return_flag(argc, previous);
}

void tovi_bi_querybreakintr(int argc) {
  vm_builtin_name = "querybreakintr()";
  return_flag(argc, break_allowed != 0);
}

void tovi_bi_breakkey(int argc) {
  vm_builtin_name = "breakkey()";
  // A deferred Break is reported just while interrupts are off; with them allowed the answer is 0
  // whatever the deferred flag holds.
  return_flag(argc, !break_allowed && break_deferred);
}

void tovi_bi_breakkeyreset(int argc) {
  vm_builtin_name = "breakkeyreset()";
  break_deferred = 0;
  break_pending = 0;
  (void)tovi_return_void(argc);
}

void tovi_bi_sys_memory(int argc) {
  vm_builtin_name = "sys_memory()";
  tovi_memory_record m;
  tovi_memory_totals(&m);
  tovi_value *r = tovi_alloc("", TV_REAL, 5, 2);
  if (!r) return;
  // Filled row by row as pairs of count and bytes; the last row has no count, so it holds 0 and
  // the overhead. The totals were taken before the result was allocated, so they leave it out.
  const double cells[10] = {(double)m.n_autoloaded, (double)m.b_autoloaded, (double)m.n_scoped,
                            (double)m.b_scoped,     (double)m.n_other,      (double)m.b_other,
                            (double)m.n_values,     (double)m.b_values,     0,
                            (double)m.overhead};
  std::copy(cells, cells + 10, tovi_reals(r));
  (void)tovi_return(argc, r);
}

void tovi_bi_isfleeting(int argc) {
  vm_builtin_name = "isfleeting()";
  const tovi_value *x = *vm_top;
  // Functions and views are ruled out before the reference count is looked at.
  return_flag(argc, !tovi_is_function(x) && !tovi_is_view(x) && x->refs <= 2);
}

namespace {

void exchange_shape(tovi_value *x) { std::swap(x->rows, x->cols); }

void flop(int argc, const char *name, bool in) {
  vm_builtin_name = name;
  tovi_value *x = *vm_top;
  if (tovi_require_matrix(x)) return;
  // The library routine must see the right shape. For a 2 x 3 value flopin runs on 2 x 3 and the
  // header then becomes 3 x 2; flopout needs the header exchanged first, and a failure exchanges
  // it back.
  if (in) {
    if (tovi_flopin(x)) return;
    exchange_shape(x);
  } else {
    exchange_shape(x);
    if (tovi_flopout(x)) return exchange_shape(x);
  }
  (void)tovi_return_void(argc);
}

}  // namespace

void tovi_bi__testflopin(int argc) { flop(argc, "_testflopin()", true); }
void tovi_bi__testflopout(int argc) { flop(argc, "_testflopout()", false); }

void tovi_bi_more(int argc) {
  (void)output_more();
  vm_drop_n(argc);
  (void)tovi_push_empty();
}
