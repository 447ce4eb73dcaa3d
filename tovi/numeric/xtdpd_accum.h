// The dynamic-panel block product and the weight accumulators built on it:
// a block of one matrix times a block of another into a block of a third,
// sums over panels of outer products of moment vectors, GLS sums, the
// two-residual weight sums and the moments of a two-part equation system.
#pragma once
#include <cstdint>

#include "tovi/compiler/vm/builtins.h"

// A block of a row-major matrix: its elements, row length, and the rows
// r0 .. r1 and columns c0 .. c1 (from 0, inclusive; r1 = r0 - 1 is empty).
struct xtdpd_block {
  const double *p;
  int64_t stride, r0, r1, c0, c1;
  int64_t rows() const { return r1 - r0 + 1; }
  int64_t cols() const { return c1 - c0 + 1; }
};

// out block (from its top left) = or += op(X) op(Y), op the transpose when
// its flag is set; zero elements of X are skipped, every element takes its
// terms in ascending order of the inner index.  Unless accumulating, the
// whole out block is cleared first.  The caller has checked the shapes.
void xtdpd_block_mult(const xtdpd_block &X, bool tx, const xtdpd_block &Y, bool ty, double *out,
                      int64_t ostride, int64_t or0, int64_t or1, int64_t oc0, int64_t oc1,
                      bool accumulate);

void tovi_bi__xtdpd_glsaccum3i(int argc);
void tovi_bi__xtdpd_inmult3i(int argc);
void tovi_bi__xtdpd_inmult4i(int argc);
void tovi_bi__xtdpd_level_mka2i(int argc);
void tovi_bi__xtdpd_mka3ji(int argc);

inline constexpr tovi_builtin_reg tovi_xtdpd_accum_builtins[] = {
    {423, tovi_bi__xtdpd_glsaccum3i},
    {425, tovi_bi__xtdpd_inmult3i},
    {426, tovi_bi__xtdpd_inmult4i},
    {428, tovi_bi__xtdpd_level_mka2i},
    {429, tovi_bi__xtdpd_mka3ji},
};
