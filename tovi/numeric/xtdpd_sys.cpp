// The system-form derivative accumulators over the shared block product.
// Both forms are one walk: the two-block form is the three-block form
// without a level-only block.  Panel ranges, the weight length and the
// result's rows are checked before anything changes (3200); a set whose
// count is below 1 is absent, and clearing a block without rows or
// columns clears nothing.
#include "tovi/numeric/xtdpd_sys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/kernargs.h"
#include "tovi/numeric/svydesign.h"
#include "tovi/numeric/xtdpd_accum.h"

namespace {

// Both entry points map their own argument order onto one sys_args and share one walk. sys_checks
// tests the argument kinds, then sys_run validates shapes and panel ranges in a first loop and
// accumulates in a second. Within a panel, L and m stack Z1 over set 1, Z2 over set 2, and a
// shared block where Z3 over set 1 and Z4 over set 2 are added together. A panel with rows
// rewrites L, m and h, so a completed walk leaves the last such panel in them, while G holds the
// sum.
struct sys_args {
  // One row of P1 or P2 describes one panel. P1 keeps the row count in column 5 and the first and
  // last rows in columns 6 and 7; P2 keeps first, last and count in columns 1 to 3. Row numbers
  // start at 1.
  const tovi_value *Z1, *Z2, *Z3, *Z4, *y1, *y2, *P1, *P2, *X1, *X2, *w;
  tovi_value *G, *h, *L, *m;
  int64_t N, q;
};


bool one_col(const tovi_value *v) {
  if (!kern_real_array(v)) return false;
  if (v->cols != 1) return vm_status = 3203, false;
  return true;
}

// r0 and r1 count from 0 and both ends are included, as the column bound cols - 1 shows.
xtdpd_block rows_of(const tovi_value *v, int64_t r0, int64_t r1) {
  return {tovi_reals(v), v->cols, r0, r1, 0, v->cols - 1};
}

// One instrument block of L and m: rows r0 .. of L, over one row set.
void block_terms(const sys_args &a, const tovi_value *Z, const tovi_value *X, const tovi_value *y, int64_t lo,
                 int64_t hi, int64_t r0, int64_t u, bool add) {
  // Without columns r1 would fall below r0, so there is no block to multiply.
  if (Z->cols == 0) return;
  const int64_t r1 = r0 + Z->cols - 1;
  xtdpd_block_mult(rows_of(Z, lo, hi), true, rows_of(X, lo, hi), false, tovi_reals(a.L), u, r0, r1, 0, u - 1, add);
  xtdpd_block_mult(rows_of(Z, lo, hi), true, rows_of(y, lo, hi), false, tovi_reals(a.m), 1, r0, r1, 0, 0, add);
}
void block_zero(const sys_args &a, int64_t r0, int64_t rows, int64_t u) {
  // L is stored by rows with u values in each, so block row r0 starts at r0 * u; m has one value
  // per row.
  std::fill_n(tovi_reals(a.L) + r0 * u, rows * u, 0.0);
  std::fill_n(tovi_reals(a.m) + r0, rows, 0.0);
}

// The walk; Z2 is null for the two-block form.
void sys_run(sys_args &a, bool shared_required) {
  const int64_t u = a.X2->cols, o = a.Z1->cols, t = a.Z2 ? a.Z2->cols : 0, s = a.Z4->cols;
  const int64_t nz = o + t + s;
  // Z3 and Z4 add into the same rows of L and X1 and X2 into the same columns, so their widths
  // must agree.
  if (a.X1->cols != u || a.Z3->cols != s || (shared_required && s < 1)) return (void)(vm_status = 3999);
  if (a.N < 0) return (void)(vm_status = 3300);
  // The weights may be longer than nz, since only the first nz are read. The widths of P1 and P2
  // matter only when there is a panel to read.
  if (a.q != nz || a.w->rows < nz || a.N > a.P1->rows || a.N > a.P2->rows ||
      (a.N > 0 && (a.P1->cols < 7 || a.P2->cols < 3)))
    return (void)(vm_status = 3200);
  auto fits = [](int64_t lo, int64_t hi, std::initializer_list<const tovi_value *> vs) {
    // hi == lo - 1 passes as an empty range; anything shorter is refused.
    if (lo == INT64_MIN || hi == INT64_MIN || lo < 1 || hi < lo - 1) return false;
    for (const tovi_value *v : vs)
      if (v && hi > v->rows) return false;
    return true;
  };
  for (int64_t i = 0; i < a.N; ++i) {
    const double *p1 = tovi_reals(a.P1) + i * a.P1->cols, *p2 = tovi_reals(a.P2) + i * a.P2->cols;
    const int64_t k1 = kern_whole(p1[4]), k2 = kern_whole(p2[2]);
    if (k1 == INT64_MIN || k2 == INT64_MIN) return (void)(vm_status = 3200);
    // The bounds are tested only for a set that is present, so an absent set may carry any bounds.
    if (k1 >= 1 && !fits(kern_whole(p1[5]), kern_whole(p1[6]), {a.Z1, a.Z3, a.X1, a.y1})) return (void)(vm_status = 3200);
    if (k2 >= 1 && !fits(kern_whole(p2[0]), kern_whole(p2[1]), {a.Z2, a.Z4, a.X2, a.y2})) return (void)(vm_status = 3200);
  }
  // G is only added to below and must start at zero. If no panel has rows, these zeros are the
  // result.
  if (!svy_zeroed(a.G, (int32_t)nz, (int32_t)u) || !svy_zeroed(a.h, 1, (int32_t)u) ||
      !svy_zeroed(a.L, (int32_t)nz, (int32_t)u) || !svy_zeroed(a.m, (int32_t)nz, 1))
    return;
  double *G = tovi_reals(a.G), *L = tovi_reals(a.L), *m = tovi_reals(a.m), *h = tovi_reals(a.h);
  const double *w = tovi_reals(a.w);
  for (int64_t i = 0; i < a.N; ++i) {
    if (tovi_break_poll()) return;
    const double *p1 = tovi_reals(a.P1) + i * a.P1->cols, *p2 = tovi_reals(a.P2) + i * a.P2->cols;
    const bool has1 = kern_whole(p1[4]) >= 1, has2 = kern_whole(p2[2]) >= 1;
    if (!has1 && !has2) continue;
    const int64_t R = kern_whole(p1[5]) - 1, U = kern_whole(p1[6]) - 1, W = kern_whole(p2[0]) - 1, V = kern_whole(p2[1]) - 1;
    if (has1) block_terms(a, a.Z1, a.X1, a.y1, R, U, 0, u, false);
    else block_zero(a, 0, o, u);
    if (t > 0) {
      if (has2) block_terms(a, a.Z2, a.X2, a.y2, W, V, o, u, false);
      else block_zero(a, o, t, u);
    }
    // The shared block is cleared first because both sets add into it; this also covers a panel
    // with just one set.
    block_zero(a, o + t, s, u);
    if (has1) block_terms(a, a.Z3, a.X1, a.y1, R, U, o + t, u, true);
    if (has2) block_terms(a, a.Z4, a.X2, a.y2, W, V, o + t, u, true);
    // With L = 10, m = 7 and w = 0.5, d is 3.5 and adds 35 to G; h is then 5 and m * h adds
    // another 35.
    double d = 0;
    for (int64_t r = 0; r < nz; ++r) d += m[r] * w[r];
    for (int64_t k = 0; k < nz * u; ++k) G[k] += d * L[k];
    // h = w'L has to be complete before the next product reads it.
    xtdpd_block_mult({w, 1, 0, nz - 1, 0, 0}, true, {L, u, 0, nz - 1, 0, u - 1}, false, h, u, 0, 0, 0, u - 1, false);
    xtdpd_block_mult({m, 1, 0, nz - 1, 0, 0}, false, {h, u, 0, 0, 0, u - 1}, false, G, u, 0, nz - 1, 0, u - 1, true);
  }
}

// The checks from the last argument down to the first.
bool sys_checks(int argc, const int *kind) {
  for (int k = argc - 1; k >= 0; --k) {
    const tovi_value *v = tovi_arg(argc, k);
    // Kinds are 0 for a real array, 1 for a real array of one column, 2 for a real scalar and 3
    // for an output.
    const bool ok = kind[k] == 0 ? kern_real_array(v) : kind[k] == 1 ? one_col(v) : kind[k] == 2 ? kern_real_scalar(v)
                                                                                            : kern_output(v);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void tovi_bi__xtdpd_mka3j_sysi(int) {
  vm_builtin_name = "_xtdpd_mka3j_sysi()";
  if (tovi_break_poll()) return;
  static constexpr int kind[17] = {0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 0, 3, 3, 3};
  if (!sys_checks(17, kind)) return;
  static constexpr bool out[17] = {false, false, false, false, false, false, false, false, false,
                                   false, false, false, false, true,  true,  true,  true};
  if (!svy_outputs_apart(17, out)) return;
  auto A = [](int k) { return tovi_arg(17, k); };
  sys_args a{A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7), A(10), A(11), A(12),
             A(13), A(14), A(15), A(16), kern_scalar_of(A(8)), kern_scalar_of(A(9))};
  sys_run(a, false);
  if (!vm_status) (void)tovi_return_void(17);
}

void tovi_bi__xtdpd_mka3j_zL0i(int) {
  vm_builtin_name = "_xtdpd_mka3j_zL0i()";
  if (tovi_break_poll()) return;
  static constexpr int kind[16] = {0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 3, 3, 3, 3};
  if (!sys_checks(16, kind)) return;
  static constexpr bool out[16] = {false, false, false, false, false, false, false, false,
                                   false, false, false, false, true,  true,  true,  true};
  if (!svy_outputs_apart(16, out)) return;
  auto A = [](int k) { return tovi_arg(16, k); };
  sys_args a{A(0), nullptr, A(1), A(2), A(3), A(4), A(5), A(6), A(9), A(10), A(11),
             A(12), A(13), A(14), A(15), kern_scalar_of(A(7)), kern_scalar_of(A(8))};
  // This form insists on a shared block of at least one column; the three-block form accepts an
  // empty one.
  sys_run(a, true);
  if (!vm_status) (void)tovi_return_void(16);
}
