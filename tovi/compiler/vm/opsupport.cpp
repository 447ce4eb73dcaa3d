// The endings, complex scalars and shape rule shared by the operators.
#include "tovi/compiler/vm/opsupport.h"

#include <climits>
#include <cstdio>

#include "engine/expr/mathfuncs.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmerror.h"
#include "w/console.h"

int tovi_pop2_push(tovi_value *result) {
  // The result is counted before either operand is released, and both operands are read before the
  // lower slot is overwritten.
  ++result->refs;  // first, in case it is held by an operand
  tovi_value *r = *vm_top--, *l = *vm_top;
  *vm_top = result;
  tovi_unref(r);
  tovi_unref(l);
  return result->refs;
}

void tovi_pop2_keep(tovi_value *result) {
  if (result == vm_top[-1]) {
    vm_drop();
  } else if (result == vm_top[0]) {
    // The right operand moves down a slot with its count untouched, so only the left one is
    // released.
    tovi_value *l = vm_top[-1];
    vm_top[-1] = result;
    --vm_top;
    tovi_unref(l);
  } else {
    (void)tovi_pop2_push(result);
  }
}

// ---- shapes, allocation, polls --------------------------------------------------------

bool tovi_colon_shape(const tovi_value *l, const tovi_value *r, tovi_shape *s) {
  const int32_t r1 = l->rows, c1 = l->cols, r2 = r->rows, c2 = r->cols;
  auto set = [s](int kase, int32_t rows, int32_t cols, int64_t lrs, int64_t lcs, int64_t rrs,
                 int64_t rcs) {
    *s = {rows, cols, lrs, lcs, rrs, rcs, kase};
    return true;
  };
  // The order matters: two 1 x 1 operands stop here as case 0, and a scalar beside a 5 x 1 column
  // is taken as a scalar before the row tests could match it.
  if (r1 == r2 && c1 == c2) return set(0, r1, c1, c1, 1, c2, 1);
  if (r1 == 1 && c1 == 1) return set(1, r2, c2, 0, 0, c2, 1);
  if (r2 == 1 && c2 == 1) return set(2, r1, c1, c1, 1, 0, 0);
  if (c2 == c1 && r2 == 1) return set(3, r1, c1, c1, 1, 0, 1);
  // For a 3 x 4 left and a 3 x 1 right, element (2, 3) reads right element 2 * 1 + 3 * 0 = 2.
  if (r2 == r1 && c2 == 1) return set(4, r1, c1, c1, 1, 1, 0);
  if (r1 == 1 && c1 == c2) return set(5, r2, c2, 0, 1, c2, 1);
  if (c1 == 1 && r1 == r2) return set(6, r2, c2, 1, 0, c2, 1);
  vm_status = 3200;
  return false;
}

tovi_value *tovi_alloc_shape(int16_t eltype, int64_t rows, int64_t cols) {
  // Tested before the casts below, which would narrow 4294967297 to 1.
  if (rows < 0 || cols < 0 || rows > INT32_MAX || cols > INT32_MAX) {
    char msg[120];
    snprintf(msg, sizeof msg, "unable to allocate %s <tmp>[%lld,%lld]", tovi_eltype_name(eltype),
             (long long)rows, (long long)cols);
    tovi_error_msg(3900, msg);
    return nullptr;
  }
  return tovi_alloc("", eltype, (int32_t)rows, (int32_t)cols);
}

bool tovi_poll_n(int64_t n) {
  if (n <= 0) return false;
  // All but the last step go to the counter at once; the last one polls.
  const int64_t room = (int64_t)pollrate - poll_counter - 1;
  // With pollrate 100, the counter at 90 and n = 50, room is 9 and the counter stops at 99.
  poll_counter += (int)std::min<int64_t>(n - 1, room > 0 ? room : 0);
  return vm_poll_step();
}
