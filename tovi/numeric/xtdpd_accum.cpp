// The dynamic-panel block product and weight accumulators.  Every block,
// panel range and index list is checked against its matrix before anything
// is written (3200, 3300 for an index value outside the weight matrix), and
// the work matrices are the caller's: nothing is allocated per panel.
#include "tovi/numeric/xtdpd_accum.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cells.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/kernargs.h"
#include "tovi/numeric/svydesign.h"

// Computes op(X) op(Y) row by row: i picks a row of the product, c the inner index and k a column,
// and x times row c of op(Y) is added to output row i. The inner size is taken from X alone, so Y
// must already agree with it. The output must not overlap X or Y, since it is cleared and updated
// while they are still being read.
void xtdpd_block_mult(const xtdpd_block &X, bool tx, const xtdpd_block &Y, bool ty, double *out,
                      int64_t ostride, int64_t or0, int64_t or1, int64_t oc0, int64_t oc1,
                      bool accumulate) {
  // or1 and oc1 bound only this clearing. The product itself starts at (or0, oc0) and takes its
  // extent from X and Y, so when accumulating they have no effect.
  if (!accumulate)
    for (int64_t r = or0; r <= or1; ++r) std::fill(out + r * ostride + oc0, out + r * ostride + oc1 + 1, 0.0);
  const int64_t m = tx ? X.cols() : X.rows(), inner = tx ? X.rows() : X.cols();
  const int64_t n = ty ? Y.rows() : Y.cols();
  for (int64_t i = 0; i < m; ++i) {
    double *o = out + (or0 + i) * ostride + oc0;
    for (int64_t c = 0; c < inner; ++c) {
      // Element (i, c) of op(X). For a transposed 3 x 2 block m is 2 and inner is 3, and i = 1, c
      // = 2 reads row 2, column 1 of the block, counted from 0.
      const double x = tx ? X.p[(X.r0 + c) * X.stride + X.c0 + i] : X.p[(X.r0 + i) * X.stride + X.c0 + c];
      // Besides saving work, this keeps a NaN or infinite element of Y out of the sum when it
      // meets a zero; multiplying would give NaN.
      if (x == 0) continue;
      if (!ty) {
        const double *y = Y.p + (Y.r0 + c) * Y.stride + Y.c0;
        for (int64_t k = 0; k < n; ++k) o[k] += x * y[k];
      } else {
        // Row c of op(Y) is column c of Y, so the read steps down by a whole stride for each k.
        for (int64_t k = 0; k < n; ++k) o[k] += x * Y.p[(Y.r0 + k) * Y.stride + Y.c0 + c];
      }
    }
  }
}

namespace {

// Either orientation passes, and so does an empty vector such as 1 x 0. The shape is tested before
// the element type, so a non-vector reports 3201 whatever it holds.
bool real_vector(const tovi_value *v) {
  if (tovi_require_matrix(v) || tovi_require_array(v)) return false;
  if (v->rows != 1 && v->cols != 1) return vm_status = 3201, false;
  return !tovi_require_real(v);
}


// Block rows r0 .. r1 and columns c0 .. c1 (from 1) of v, or false when
// they leave it (an empty range is r1 = r0 - 1).
bool block_of(const tovi_value *v, int64_t r0, int64_t c0, int64_t r1, int64_t c1, xtdpd_block *b) {
  // INT64_MIN stands for a bound that is not a usable whole number, and refuses the block.
  if (r0 == INT64_MIN || r1 == INT64_MIN || c0 == INT64_MIN || c1 == INT64_MIN) return false;
  // An empty range is accepted up to just past the end: in a 5-row matrix rows 6 .. 5 give a block
  // of 0 rows, while 7 .. 6 fails because 6 exceeds the row count.
  if (r0 < 1 || c0 < 1 || r1 < r0 - 1 || c1 < c0 - 1 || r1 > v->rows || c1 > v->cols) return false;
  *b = {tovi_reals(v), v->cols, r0 - 1, r1 - 1, c0 - 1, c1 - 1};
  return true;
}

// A stacked vector's rows r0 .. r1 (from 0) as a one-column block.
xtdpd_block column(const tovi_value *v, int64_t r0, int64_t r1) { return {tovi_reals(v), 1, r0, r1, 0, 0}; }
// Rows r0 .. r1 (from 0) of a matrix, all columns.
xtdpd_block rows_of(const tovi_value *v, int64_t r0, int64_t r1) {
  return {tovi_reals(v), v->cols, r0, r1, 0, v->cols - 1};
}

// The sizes are tested in 64 bits before they are narrowed, since the cast would otherwise change
// them silently. The built-ins below take element pointers and block descriptions of v only after
// this call has succeeded.
bool zeroed(tovi_value *v, int64_t rows, int64_t cols) {
  if (rows > INT32_MAX || cols > INT32_MAX) return vm_status = 3300, false;
  return svy_zeroed(v, (int32_t)rows, (int32_t)cols);
}

}  // namespace

// Arguments 0, 5 and 10 are the matrices X, Y and Out, each followed by its four block bounds in
// the order first row, first column, last row, last column. Argument 15 asks for accumulation; 16
// and 17 transpose X and Y.
void tovi_bi__xtdpd_inmult3i(int) {
  vm_builtin_name = "_xtdpd_inmult3i()";
  const tovi_value *X = tovi_arg(18, 0), *Y = tovi_arg(18, 5);
  tovi_value *Out = tovi_arg(18, 10);
  for (int a = 0; a < 18; ++a) {
    const tovi_value *v = tovi_arg(18, a);
    if (a == 0 || a == 5 || a == 10 ? !kern_real_array(v) : !kern_real_scalar(v)) return;
  }
  auto s = [](int a) { return kern_scalar_of(tovi_arg(18, a)); };
  xtdpd_block bx, by, bo;
  const bool tx = tovi_reals(tovi_arg(18, 16))[0] != 0, ty = tovi_reals(tovi_arg(18, 17))[0] != 0;
  if (!block_of(X, s(1), s(2), s(3), s(4), &bx) || !block_of(Y, s(6), s(7), s(8), s(9), &by) ||
      !block_of(Out, s(11), s(12), s(13), s(14), &bo)) {
    vm_status = 3200;
    return;
  }
  // The inner sizes agree and the product fits in the target block.
  const int64_t m = tx ? bx.cols() : bx.rows(), inner = tx ? bx.rows() : bx.cols();
  const int64_t inner_y = ty ? by.cols() : by.rows(), n = ty ? by.rows() : by.cols();
  if (inner != inner_y || m > bo.rows() || n > bo.cols()) {
    vm_status = 3200;
    return;
  }
  // The target block may be larger than the product. Without accumulation the surplus becomes 0: a
  // 2 x 3 product sent to a 4 x 3 block leaves its last two rows 0. With accumulation the surplus
  // keeps its values.
  xtdpd_block_mult(bx, tx, by, ty, tovi_reals(Out), Out->cols, bo.r0, bo.r1, bo.c0, bo.c1,
                   tovi_reals(tovi_arg(18, 15))[0] != 0);
  (void)tovi_return_void(18);
}

// For each panel i forms u = Z_i' e_i and v = f_i' W_i and adds the outer product u v to A. Column
// c of P holds the panels' row counts, and the panels lie one after another in Z, W, e and f, so a
// panel's position is the sum of the positive counts before it.
void tovi_bi__xtdpd_inmult4i(int) {
  vm_builtin_name = "_xtdpd_inmult4i()";
  if (tovi_break_poll()) return;
  const tovi_value *P = tovi_arg(10, 0), *e = tovi_arg(10, 3), *f = tovi_arg(10, 4);
  const tovi_value *Z = tovi_arg(10, 5), *W = tovi_arg(10, 6);
  tovi_value *u = tovi_arg(10, 7), *v = tovi_arg(10, 8), *A = tovi_arg(10, 9);
  if (!kern_real_array(P) || !kern_real_scalar(tovi_arg(10, 1)) || !kern_real_scalar(tovi_arg(10, 2)) ||
      !real_vector(e) || !real_vector(f) || !kern_real_array(Z) || !kern_real_array(W) || !kern_output(u) ||
      !kern_output(v) || !kern_output(A))
    return;
  // Marks u, v and A as outputs. The test must come before they are zeroed, because an output
  // sharing storage with an input would wipe that input out.
  static constexpr bool out[10] = {false, false, false, false, false, false, false, true, true, true};
  if (!svy_outputs_apart(10, out)) return;
  // This compares the arguments themselves, not their elements: two equal but separate matrices
  // take the general path. When it holds, A sums u'u with u = e_i' Z_i, and f and v go unused
  // beyond their argument checks.
  const bool square = Z == W;
  const int64_t c = kern_scalar_of(tovi_arg(10, 1)), N = kern_scalar_of(tovi_arg(10, 2));
  const int64_t h = Z->cols, l = W->cols;
  if (c < 1 || c > P->cols || N < 0 || N > P->rows) {
    vm_status = 3200;
    return;
  }
  // A first pass over the counts, so a bad one is refused while u, v and A are still unchanged.
  // Counts 3, 0, 2 give a total of 5, with blocks at rows 0 .. 2 and 3 .. 4.
  int64_t total = 0;
  for (int64_t i = 0; i < N; ++i) {
    const int64_t k = kern_whole(tovi_reals(P)[i * P->cols + c - 1]);
    if (k == INT64_MIN) return (void)(vm_status = 3200);
    // Zero and negative counts take no rows here and are skipped in the main loop too. The two
    // loops must agree, or offset could run past the total that was checked.
    if (k > 0) total += k;
  }
  if (total > Z->rows || total > tovi_count(e) || (!square && (total > W->rows || total > tovi_count(f)))) {
    vm_status = 3200;
    return;
  }
  if (square ? !zeroed(u, 1, h) || !zeroed(A, h, h) : !zeroed(u, h, 1) || !zeroed(v, 1, l) || !zeroed(A, h, l))
    return;
  // u is a 1 x h row on the square path and an h x 1 column otherwise, matching the shapes it was
  // just given.
  const xtdpd_block bu{tovi_reals(u), square ? h : 1, 0, square ? 0 : h - 1, 0, square ? h - 1 : 0};
  const xtdpd_block bv{tovi_reals(v), l, 0, 0, 0, l - 1};
  int64_t offset = 0;
  for (int64_t i = 0; i < N; ++i) {
    if (tovi_break_poll()) return;
    const int64_t k = kern_whole(tovi_reals(P)[i * P->cols + c - 1]);
    if (k <= 0) continue;
    const int64_t r0 = offset, r1 = offset + k - 1;
    if (square) {
      // u is overwritten for each panel while A accumulates, so after the call u holds the moments
      // of the last panel that had rows.
      xtdpd_block_mult(column(e, r0, r1), true, rows_of(Z, r0, r1), false, tovi_reals(u), h, 0, 0, 0, h - 1, false);
      xtdpd_block_mult(bu, true, bu, false, tovi_reals(A), h, 0, h - 1, 0, h - 1, true);
    } else {
      xtdpd_block_mult(rows_of(Z, r0, r1), true, column(e, r0, r1), false, tovi_reals(u), 1, 0, h - 1, 0, 0, false);
      xtdpd_block_mult(column(f, r0, r1), true, rows_of(W, r0, r1), false, tovi_reals(v), l, 0, 0, 0, l - 1, false);
      xtdpd_block_mult(bu, false, bv, false, tovi_reals(A), l, 0, h - 1, 0, l - 1, true);
    }
    offset += k;
  }
  (void)tovi_return_void(10);
}

// Adds Z_i' W_i X_i to A for each panel, where W_i is W restricted to the panel's index list in
// both rows and columns. A row of Q gives the row count k, the first row E (from 1) in Z and X,
// and from its fourth column the k indices into W. WX receives W_i X_i, and idx the current list.
void tovi_bi__xtdpd_glsaccum3i(int) {
  vm_builtin_name = "_xtdpd_glsaccum3i()";
  if (tovi_break_poll()) return;
  const tovi_value *Z = tovi_arg(8, 0), *W = tovi_arg(8, 1), *Q = tovi_arg(8, 2), *X = tovi_arg(8, 3);
  tovi_value *WX = tovi_arg(8, 5), *idx = tovi_arg(8, 6), *A = tovi_arg(8, 7);
  if (!kern_real_array(Z) || tovi_require_matrix(W) || tovi_require_array(W)) return;
  // Squareness is tested before the element type, so a non-square W gives 3205 even when it is not
  // real.
  if (W->rows != W->cols) return (void)(vm_status = 3205);
  if (tovi_require_real(W) || !kern_real_array(Q) || !kern_real_array(X) || !kern_real_scalar(tovi_arg(8, 4)) ||
      !kern_output(A) || !kern_output(WX) || !kern_output(idx))
    return;
  static constexpr bool out[8] = {false, false, false, false, false, true, true, true};
  if (!svy_outputs_apart(8, out)) return;
  const int64_t c = Z->cols, d = X->cols, T = kern_scalar_of(tovi_arg(8, 4)), b = W->rows;
  // Without regressors A becomes c x 0 and the call succeeds without looking at T or Q; WX and idx
  // are left as they were.
  if (d == 0) {
    if (zeroed(A, c, 0)) (void)tovi_return_void(8);
    return;
  }
  if (T < 0) return (void)(vm_status = 3300);
  // Every panel's rows and index list first.
  for (int64_t i = 0; i < Q->rows; ++i) {
    const double *q = tovi_reals(Q) + i * Q->cols;
    const int64_t k = Q->cols > 0 ? kern_whole(q[0]) : INT64_MIN;
    if (k == INT64_MIN) return (void)(vm_status = 3200);
    if (k <= 0) continue;
    const int64_t E = Q->cols > 1 ? kern_whole(q[1]) : INT64_MIN;
    // k is held to T because WX has T rows and idx T columns. With k = 4 and E = 7 the panel uses
    // rows 7 .. 10, and Q needs at least 7 columns.
    if (k > T || k + 3 > Q->cols || E == INT64_MIN || E < 1 || E - 1 + k > Z->rows || E - 1 + k > X->rows)
      return (void)(vm_status = 3200);
    // The main loop uses these indices as offsets into W with no further test, so each one in use
    // must lie in 1 .. b here.
    for (int64_t a = 0; a < k; ++a) {
      const int64_t w = kern_whole(q[3 + a]);
      if (w < 1 || w > b) return (void)(vm_status = 3300);
    }
  }
  if (!zeroed(A, c, d) || !zeroed(WX, T, d) || !zeroed(idx, 1, T)) return;
  double *wx = tovi_reals(WX), *ix = tovi_reals(idx);
  const double *w = tovi_reals(W), *x = tovi_reals(X);
  for (int64_t i = 0; i < Q->rows; ++i) {
    if (tovi_break_poll()) return;
    const double *q = tovi_reals(Q) + i * Q->cols;
    const int64_t k = kern_whole(q[0]);
    if (k <= 0) continue;
    const int64_t E = kern_whole(q[1]);
    // Elements of idx past k may remain from a longer earlier panel; only the first k are read.
    std::copy_n(q + 3, k, ix);
    // All T rows are cleared, not just k, so the rows of WX below the panel's own are 0 when the
    // call ends.
    std::fill_n(wx, T * d, 0.0);
    for (int64_t a = 0; a < k; ++a) {
      const double *xa = x + (E - 1 + a) * d;
      for (int64_t bb = 0; bb < k; ++bb) {
        // The weight at row ix[bb], column ix[a]. With b = 4 and indices 2, 4, the pair bb = 1, a
        // = 0 reads w[3 * 4 + 1] = w[13], which is row 4, column 2.
        const double wt = w[((int64_t)ix[bb] - 1) * b + (int64_t)ix[a] - 1];
        if (wt == 0) continue;
        for (int64_t j = 0; j < d; ++j) wx[bb * d + j] += wt * xa[j];
      }
    }
    // E counts from 1 and the block from 0, so the panel's rows are E - 1 .. E - 2 + k. Only the
    // first k rows of WX take part.
    xtdpd_block_mult(rows_of(Z, E - 1, E - 2 + k), true, {wx, d, 0, k - 1, 0, d - 1}, false, tovi_reals(A), d, 0,
                     c - 1, 0, d - 1, true);
  }
  (void)tovi_return_void(8);
}

// Adds Z_i' (H_i + H_i') Z_i to A for each panel, where H_i = u_i e_i' and e_i is the panel's part
// of column j of E. The row counts are in the fifth column of P and the panels are stacked without
// gaps.
void tovi_bi__xtdpd_mka3ji(int) {
  vm_builtin_name = "_xtdpd_mka3ji()";
  if (tovi_break_poll()) return;
  const tovi_value *Z = tovi_arg(10, 0), *u = tovi_arg(10, 1), *P = tovi_arg(10, 2), *E = tovi_arg(10, 4);
  tovi_value *A = tovi_arg(10, 7), *H = tovi_arg(10, 8), *HZ = tovi_arg(10, 9);
  if (!kern_real_array(A)) return;
  for (int a : {6, 5})
    if (!kern_real_scalar(tovi_arg(10, a))) return;
  if (!kern_real_array(E) || !kern_real_scalar(tovi_arg(10, 3)) || !kern_real_array(P)) return;
  if (tovi_require_matrix(u) || tovi_require_array(u) || tovi_require_real(u)) return;
  if (u->rows != 1 && u->cols != 1) return (void)(vm_status = 3201);
  if (!kern_real_array(Z) || !kern_output(H) || !kern_output(HZ)) return;
  static constexpr bool out[10] = {false, false, false, false, false, false, false, true, true, true};
  if (!svy_outputs_apart(10, out)) return;
  const int64_t q = Z->cols, N = kern_scalar_of(tovi_arg(10, 3)), j = kern_scalar_of(tovi_arg(10, 5));
  const int64_t T = kern_scalar_of(tovi_arg(10, 6));
  if (N < 0 || T < 0) return (void)(vm_status = 3300);
  // Every panel's rows, and its length against T, before anything changes.
  if (N > P->rows || (N > 0 && (P->cols < 5 || j < 1 || j > E->cols))) return (void)(vm_status = 3200);
  // The summed count is compared with the rows of Z and E and the length of u before any output is
  // resized, so B stays inside them in the main loop.
  int64_t total = 0;
  for (int64_t i = 0; i < N; ++i) {
    const int64_t k = kern_whole(tovi_reals(P)[i * P->cols + 4]);
    if (k == INT64_MIN || k > T) return (void)(vm_status = 3200);
    if (k > 0) total += k;
  }
  if (total > Z->rows || total > tovi_count(u) || total > E->rows) return (void)(vm_status = 3200);
  // H and HZ are sized once for the longest panel allowed. A panel of k rows uses the leading k
  // rows, and in H also the leading k columns, with the row length still T.
  if (!zeroed(A, q, q) || !zeroed(H, T, T) || !zeroed(HZ, T, q)) return;
  double *h = tovi_reals(H);
  const double *uu = tovi_reals(u), *e = tovi_reals(E);
  int64_t B = 0;
  for (int64_t i = 0; i < N; ++i) {
    if (tovi_break_poll()) return;
    const int64_t k = kern_whole(tovi_reals(P)[i * P->cols + 4]);
    if (k <= 0) continue;
    for (int64_t r = 0; r < k; ++r)
      for (int64_t s = 0; s < k; ++s) h[r * T + s] = uu[B + r] * e[(B + s) * E->cols + j - 1];
    // Adds the transpose in place. Starting s at r visits each pair once; starting at 0 would add
    // the pairs twice. With u = (1, 2) and e = (3, 4), H goes from 3, 4 / 6, 8 to 6, 10 / 10, 16;
    // the diagonal doubles.
    for (int64_t r = 0; r < k; ++r)
      for (int64_t s = r; s < k; ++s) h[r * T + s] = h[s * T + r] = h[r * T + s] + h[s * T + r];
    // The first k rows of HZ are replaced here, so nothing from the previous panel needs clearing.
    xtdpd_block_mult({h, T, 0, k - 1, 0, k - 1}, false, rows_of(Z, B, B + k - 1), false, tovi_reals(HZ), q, 0,
                     k - 1, 0, q - 1, false);
    xtdpd_block_mult(rows_of(Z, B, B + k - 1), true, {tovi_reals(HZ), q, 0, k - 1, 0, q - 1}, false,
                     tovi_reals(A), q, 0, q - 1, 0, q - 1, true);
    B += k;
  }
  (void)tovi_return_void(10);
}

// Each panel gets one moment row M made of e1'Z1, e2'Z2 and e1'Z3 + e2'Z4 side by side. S sums M'M
// over the panels, or M'G with G = e1'X when the first argument is nonzero. The first equation's
// rows come from P1 and the second's from P2, matched by row number.
void tovi_bi__xtdpd_level_mka2i(int) {
  vm_builtin_name = "_xtdpd_level_mka2i()";
  if (tovi_break_poll()) return;
  tovi_value *G = tovi_arg(13, 10), *M = tovi_arg(13, 11), *S = tovi_arg(13, 12);
  if (!kern_real_scalar(tovi_arg(13, 0)) || !kern_output(S)) return;
  for (tovi_value *v : {G, M}) {
    if (!kern_output(v)) return;
    if (v->rows != 1 && v->cols != 1) return (void)(vm_status = 3201);
  }
  for (int a = 9; a >= 1; --a)
    if (!kern_real_array(tovi_arg(13, a))) return;
  static constexpr bool out[13] = {false, false, false, false, false, false, false,
                                   false, false, false, true,  true,  true};
  if (!svy_outputs_apart(13, out)) return;
  const tovi_value *Z1 = tovi_arg(13, 1), *Z2 = tovi_arg(13, 2), *Z3 = tovi_arg(13, 3), *Z4 = tovi_arg(13, 4);
  const tovi_value *P1 = tovi_arg(13, 5), *P2 = tovi_arg(13, 6), *e1 = tovi_arg(13, 7), *e2 = tovi_arg(13, 8);
  const tovi_value *X = tovi_arg(13, 9);
  const bool cross = tovi_reals(tovi_arg(13, 0))[0] != 0;
  // B is where the shared third segment starts and nm the full length of M: widths v = 3, w = 2, s
  // = 4 give B = 5 and nm = 9.
  const int64_t v = Z1->cols, w = Z2->cols, s = Z4->cols, B = v + w, nm = B + s, r = X->cols;
  if (Z3->cols != s || (P1->rows > 0 && (P1->cols < 7 || P2->cols < 3 || P2->rows < P1->rows)))
    return (void)(vm_status = 3200);
  // Each panel's ranges in both row sets first.
  auto range = [](const double *p, int a, int b, int64_t *lo, int64_t *hi) {
    *lo = kern_whole(p[a]);
    *hi = kern_whole(p[b]);
    // A last row one below the first is accepted as an empty range.
    return *lo != INT64_MIN && *hi != INT64_MIN && *lo >= 1 && *hi >= *lo - 1;
  };
  for (int64_t i = 0; i < P1->rows; ++i) {
    const double *p1 = tovi_reals(P1) + i * P1->cols, *p2 = tovi_reals(P2) + i * P2->cols;
    const int64_t k1 = kern_whole(p1[4]), k2 = kern_whole(p2[2]);
    int64_t lo, hi;
    if (k1 == INT64_MIN || k2 == INT64_MIN) return (void)(vm_status = 3200);
    // X is used only for the cross product, and only with the first equation's rows, so its row
    // count matters only here.
    if (k1 > 0 && (!range(p1, 5, 6, &lo, &hi) || hi > Z1->rows || hi > Z3->rows || hi > tovi_count(e1) ||
                   (cross && hi > X->rows)))
      return (void)(vm_status = 3200);
    if (k2 > 0 && (!range(p2, 0, 1, &lo, &hi) || hi > Z2->rows || hi > Z4->rows || hi > tovi_count(e2)))
      return (void)(vm_status = 3200);
  }
  // G is resized and cleared only for the cross product; otherwise it is left alone, and S is nm x
  // nm instead of nm x r.
  if (!zeroed(S, nm, cross ? r : nm) || (cross && !zeroed(G, 1, r)) || !zeroed(M, 1, nm)) return;
  double *m = tovi_reals(M);
  const xtdpd_block bm{m, nm, 0, 0, 0, nm - 1}, bg{tovi_reals(G), r, 0, 0, 0, r - 1};
  for (int64_t i = 0; i < P1->rows; ++i) {
    if (tovi_break_poll()) return;
    const double *p1 = tovi_reals(P1) + i * P1->cols, *p2 = tovi_reals(P2) + i * P2->cols;
    const int64_t k1 = kern_whole(p1[4]), k2 = kern_whole(p2[2]);
    if (k1 <= 0 && k2 <= 0) continue;
    const int64_t R = kern_whole(p1[5]) - 1, U = kern_whole(p1[6]) - 1;
    const int64_t O = kern_whole(p2[0]) - 1, Pl = kern_whole(p2[1]) - 1;
    // One segment of M: e' Z over the rows, or 0 when the set is empty.
    auto segment = [&](bool any, const tovi_value *e, const tovi_value *Zs, int64_t r0, int64_t r1, int64_t c0,
                       bool add) {
      // M is reused from panel to panel, so a segment whose row set is empty must still be set to
      // 0 unless it is being added to.
      if (any) xtdpd_block_mult(column(e, r0, r1), true, rows_of(Zs, r0, r1), false, m, nm, 0, 0, c0,
                                c0 + Zs->cols - 1, add);
      else if (!add) std::fill_n(m + c0, Zs->cols, 0.0);
    };
    segment(k1 > 0, e1, Z1, R, U, 0, false);
    segment(k2 > 0, e2, Z2, O, Pl, v, false);
    // This call must come before the Z4 one: it replaces the shared segment, even with zeros when
    // the first set is empty, and the next call adds to it.
    segment(k1 > 0, e1, Z3, R, U, B, false);
    segment(k2 > 0, e2, Z4, O, Pl, B, true);
    if (!cross) {
      xtdpd_block_mult(bm, true, bm, false, tovi_reals(S), nm, 0, nm - 1, 0, nm - 1, true);
    } else {
      // G is reused as well, so a panel without first-equation rows has to clear it, or the
      // previous panel's values would enter S.
      if (k1 > 0)
        xtdpd_block_mult(column(e1, R, U), true, rows_of(X, R, U), false, tovi_reals(G), r, 0, 0, 0, r - 1,
                         false);
      else
        std::fill_n(tovi_reals(G), r, 0.0);
      xtdpd_block_mult(bm, true, bg, false, tovi_reals(S), r, 0, nm - 1, 0, r - 1, true);
    }
  }
  (void)tovi_return_void(13);
}
