// The frame every built-in handler of Tovi obeys: its arguments on the
// stack, the result left in the first argument's slot, the Break poll, the
// dimension rule, and the element-wise application of scalar kernels over
// real and complex matrices and views.
#pragma once
#include <cstdint>

#include "engine/core/cells.h"

#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vm.h"

// Argument i (from 0) of the n a handler was given: the last one on top.
inline tovi_value *tovi_arg(int n, int i) { return vm_top[i + 1 - n]; }

// One Break-poll step of a pass over rows, counted against `pollrate`;
// true with status 1 when a Break is pending.
inline bool tovi_break_poll() { return vm_poll_step(); }
// n such steps at once, for a loop that takes its rows by blocks: the poll
// runs as often as n single steps would run it.
bool tovi_break_poll_rows(int32_t n);
// steps of a numerical inner loop, counted against `pollrate_inner`; true
// with status 1 when a Break is pending.
bool tovi_break_poll_inner(int64_t steps);

// Success: the n arguments are dropped from the top down and result takes
// the first one's slot with one reference (pushed when n is 0); the
// built-in's name is cleared.  False with status 3998 when nothing could be
// pushed (the result then freed unless something holds it).
bool tovi_return(int n, tovi_value *result);
// The same with a new real scalar, and with the empty 0 x 0 real result of
// a built-in that returns nothing.  False when either cannot be had.
bool tovi_return_real(int n, double x);
bool tovi_return_void(int n);
// The same with a new 1 x 1 string of the NUL-terminated text.
bool tovi_return_string(int n, const char *text);

// A size argument's value as a count: x truncated toward zero; status 3300
// and 0 when x is missing, negative or above 2147483647.
int32_t tovi_dim_arg(double x);

// Scalar kernels of the element-wise helpers.  They decide alone what
// missing values and values outside their domain give.
using tovi_kernel1 = double (*)(double);
using tovi_kernel2 = double (*)(double, double);
using tovi_kernel3 = double (*)(double, double, double);
using tovi_kernel4 = double (*)(double, double, double, double);
using tovi_kernel6 = double (*)(double, double, double, double, double, double);
// A complex kernel maps (real part, imaginary part) to the result's parts.
using tovi_ckernel = void (*)(double re, double im, double *out_re, double *out_im);

// The kernels that the command language calls only for arguments that are
// not missing: a missing one gives ".".
template <double (*F)(double)>
double tovi_miss_dot(double x) {
  return x < sys_missing ? F(x) : sys_missing;
}
template <double (*F)(double, double)>
double tovi_miss_dot2(double x, double y) {
  return x < sys_missing && y < sys_missing ? F(x, y) : sys_missing;
}

// The element-wise helpers: the caller has named the built-in.  Arguments
// are values (3102) of real type (3253), views read through the dataset;
// with several, each must be conformable with the largest rows and columns
// (3200).  The real result, one poll step per row, replaces the arguments.
// tovi_apply2r calls the kernel with the two operands exchanged.
void tovi_apply1(tovi_kernel1 kernel);
// The shape of an element-wise result over n arguments: the largest rows
// and columns; true with status 3200 when an argument does not conform.
bool tovi_conform_all(tovi_value *const *a, int n, int32_t *rows, int32_t *cols);
void tovi_apply2(tovi_kernel2 kernel);
void tovi_apply2r(tovi_kernel2 kernel);
void tovi_apply3(tovi_kernel3 kernel);
void tovi_apply4(tovi_kernel4 kernel);
void tovi_apply6(tovi_kernel6 kernel);
// One real or complex argument (3102, 3251; 3253 for a complex one when
// complex is null), one poll step; the result has the argument's type and
// shape, and an argument that only its stack slot holds is overwritten in
// place.  Names the built-in itself.
void tovi_apply_numeric(const char *name, tovi_kernel1 real, tovi_ckernel complex);

// A built-in that is one kernel: its name text and the kernel of its arity
// (k2r: two operands exchanged).  tovi_apply_row names the built-in and
// applies the one kernel given.
struct tovi_kernel_row {
  int opcode = 0;
  const char *name = nullptr;
  tovi_kernel1 k1 = nullptr;
  tovi_kernel2 k2 = nullptr;
  tovi_kernel2 k2r = nullptr;
  tovi_kernel3 k3 = nullptr;
  tovi_kernel4 k4 = nullptr;
  tovi_kernel6 k6 = nullptr;
};
void tovi_apply_row(const tovi_kernel_row &row);

// The row of opcode K in a family's table; the table's end (no name) when
// it has none.
template <size_t N>
constexpr const tovi_kernel_row &tovi_row_of(const tovi_kernel_row (&rows)[N], int k) {
  for (size_t i = 0; i + 1 < N; ++i)
    if (rows[i].opcode == k) return rows[i];
  return rows[N - 1];
}
