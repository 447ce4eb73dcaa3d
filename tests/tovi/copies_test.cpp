// Rectangle copies and their type rules, the storage-order conversion for
// the LAPACK routines in both tovifavor modes, and the in-place transpose
// and symmetry tests it builds on.
#include <cmath>
#include <random>

#include "engine/session/settings.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/numeric/transpose.h"
#include "tovi_fixture.h"

namespace {

using Copies = ToviTest;

// A complex matrix stores the block of real parts first and then the block of imaginary parts, so
// in this 2x3 destination the imaginary part of element k is at 6 + k. An ordinary real gets
// imaginary part 0, while a missing one puts its own code in both parts.
TEST_F(Copies, RealIntoComplexCarriesMissingValues) {
  tovi_value *src = real(1, 3, {1, sys_missing, missing_value(2)});
  tovi_value *dst = complex(2, 3, {9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9});
  ASSERT_FALSE(tovi_copy_rect(dst, 1, 0, src, 0, 0, 1, 3));
  const double re[] = {9, 9, 9, 1, sys_missing, missing_value(2)};
  const double im[] = {9, 9, 9, 0, sys_missing, missing_value(2)};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(tovi_reals(dst)[k], re[k]) << k;
    EXPECT_EQ(tovi_reals(dst)[6 + k], im[k]) << k;
  }
  // Source and destination are the same matrix: columns 0 and 1 of row 1 go to columns 1 and 2 of
  // row 0. Element 2 becomes missing, so its imaginary part at 6 + 2 = 8 is missing too.
  ASSERT_FALSE(tovi_copy_rect(dst, 0, 1, dst, 1, 0, 1, 2));
  EXPECT_EQ(tovi_reals(dst)[1], 1);
  EXPECT_EQ(tovi_reals(dst)[8], sys_missing);
}

TEST_F(Copies, TypeMismatchesLeaveTheDestination) {
  tovi_value *dst = real(1, 2, {1, 2});
  struct Case {
    tovi_value *dst, *src;
    int status;
  };
  // A complex source is refused by a real destination even with zero imaginary parts, though the
  // reverse conversion is allowed.
  const Case cases[] = {
      {dst, strings(1, 2, {"a", "b"}), 3250},
      {dst, complex(1, 2, {1, 2}, {0, 0}), 3250},
      {strings(1, 2, {}), dst, 3250},
      {complex(1, 2, {}, {}), strings(1, 2, {}), 3250},
      {tovi_alloc("", TV_POINTER, 1, 2), dst, 3250},
      {tovi_alloc("", TV_STRUCT, 1, 2), tovi_alloc("", TV_POINTER, 1, 2), 3250},
      {tovi_alloc_tmp(16), dst, 3999},
  };
  for (const Case &c : cases) {
    // Cleared for each case, or the 3250 left by one refusal would satisfy the check of the next.
    vm_status = 0;
    EXPECT_TRUE(tovi_copy_rect(c.dst, 0, 0, c.src, 0, 0, 1, 1));
    EXPECT_EQ(vm_status, c.status);
  }
  EXPECT_EQ(tovi_reals(dst)[0], 1);
  EXPECT_EQ(tovi_reals(dst)[1], 2);
}

// Slots 0 and 3 hold a, slot 1 holds b. While the rectangle is copied onto itself b's count must
// not reach zero, which would free it; releasing the old pointer before taking the new one would
// do that.
TEST_F(Copies, PointerRectangleOntoItselfKeepsCounts) {
  tovi_value *a = real(1, 1), *b = real(1, 1);
  tovi_value *p = tovi_alloc("", TV_POINTER, 2, 2);
  tovi_ptr_set(tovi_slots(p), 0, a);
  tovi_ptr_set(tovi_slots(p), 1, b);
  tovi_ptr_set(tovi_slots(p), 3, a);
  ASSERT_FALSE(tovi_copy_rect(p, 0, 0, p, 0, 0, 2, 2));
  EXPECT_EQ(a->refs, 2);
  EXPECT_EQ(b->refs, 1);
  // The second row onto the first: b loses its only reference.
  ASSERT_FALSE(tovi_copy_pointer_rect(p, 0, 0, p, 1, 0, 1, 2));
  EXPECT_EQ(b->allocated, 0);
  // Slots 0 and 1 receive null and a from slots 2 and 3: a loses slot 0 and gains slot 1, so its
  // count stays 2.
  EXPECT_EQ(a->refs, 2);
  EXPECT_EQ(tovi_slots(p)[0], nullptr);
  EXPECT_EQ(tovi_slots(p)[1], a);
}

TEST_F(Copies, ImaginaryPartsAndComplexFromTwoReals) {
  tovi_value *z = complex(1, 3, {1, sys_missing, 3}, {4, 5, 6});
  tovi_value *im = real(1, 3);
  // The second element yields missing, not its stored 5, because its real part is missing.
  ASSERT_FALSE(tovi_imag_of_rect(im, 0, 0, z, 0, 0, 1, 3));
  EXPECT_EQ(tovi_reals(im)[0], 4);
  EXPECT_EQ(tovi_reals(im)[1], sys_missing);
  tovi_value *c = complex(1, 3, {1, sys_missing, 3}, {0, 0, 0});
  // Here the destination supplies the real parts and the source the imaginary ones. A missing code
  // on either side spreads to the other: the 8 is dropped beside a missing real part, and the 3 is
  // replaced by the code of the missing imaginary part.
  ASSERT_FALSE(tovi_complex_of_rect(c, 0, 0, real(1, 3, {7, 8, missing_value(1)}), 0, 0, 1, 3));
  EXPECT_EQ(tovi_reals(c)[3], 7);
  EXPECT_EQ(tovi_reals(c)[4], sys_missing);
  EXPECT_EQ(tovi_reals(c)[2], missing_value(1));
}

// ---- storage order --------------------------------------------------------------------

struct FavorMode {
  unsigned char saved = tovifavor;
  // Restoring in the destructor also covers a failed ASSERT, which returns from the test body
  // early.
  ~FavorMode() { tovifavor = saved; }
};

TEST_F(Copies, FlopRoundTripsBitForBit) {
  FavorMode keep;
  std::mt19937_64 rng(37);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  const int32_t shapes[][2] = {{0, 3}, {1, 5}, {5, 1}, {64, 65}, {3, 2}, {40, 40}};
  for (unsigned char favor : {0, 1}) {
    tovifavor = favor;
    for (auto [r, c] : shapes)
      for (int16_t type : {TV_REAL, TV_COMPLEX}) {
        tovi_value *v = tovi_alloc("", type, r, c);
        const int64_t n = tovi_count(v) * (type == TV_COMPLEX ? 2 : 1);
        for (int64_t k = 0; k < n; ++k) tovi_reals(v)[k] = u(rng);
        if (n > 2) tovi_reals(v)[1] = missing_value(5);
        std::vector<double> before(tovi_reals(v), tovi_reals(v) + n);
        ASSERT_EQ(tovi_flopin(v), 0);
        // Column order: element (i, j) at i + r j, complex as pairs.
        for (int32_t i = 0; i < r; ++i)
          for (int32_t j = 0; j < c; ++j) {
            // In a 3x2 matrix element (1, 0) moves from row-order index 2 to column-order index 1.
            // If complex, its parts come from 2 and 6 + 2 = 8 and land side by side at 2 and 3.
            const int64_t row = (int64_t)i * c + j, col = i + (int64_t)r * j;
            if (type == TV_REAL) {
              ASSERT_EQ(tovi_reals(v)[col], before[(size_t)row]);
            } else {
              ASSERT_EQ(tovi_reals(v)[2 * col], before[(size_t)row]);
              ASSERT_EQ(tovi_reals(v)[2 * col + 1], before[(size_t)(tovi_count(v) + row)]);
            }
          }
        ASSERT_EQ(tovi_flopout(v), 0);
        // Bytes are compared because == would take -0 and 0 as equal.
        EXPECT_TRUE(n == 0 || memcmp(tovi_reals(v), before.data(), (size_t)n * 8) == 0)
            << r << "x" << c << " type " << type << " favor " << (int)favor;
        EXPECT_EQ(v->rows, r);
        EXPECT_EQ(v->cols, c);
      }
  }
}

TEST_F(Copies, FlopRefusesOtherValues) {
  vm_status = 0;
  EXPECT_EQ(tovi_flopin(strings(2, 2, {})), 1);
  EXPECT_EQ(vm_status, 3251);
  vm_status = 0;
  EXPECT_EQ(tovi_flopout(tovi_alloc_view(TV_REAL, TV_VIEW1, 2, 2)), 1);
  EXPECT_EQ(vm_status, 3103);
}

TEST_F(Copies, TransposeInPlace) {
  tovi_value *a = real(2, 3, {1, 2, 3, 4, 5, 6});
  tovi_transpose_inplace(a);
  const double want[] = {1, 4, 2, 5, 3, 6};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(tovi_reals(a)[k], want[k]);
  EXPECT_EQ(a->rows, 2);  // the caller swaps the shape
  tovi_value *z = complex(2, 2, {1, 2, 3, 4}, {5, 6, 7, 8});
  tovi_transpose_inplace(z);
  const double zw[] = {1, 3, 2, 4, 5, 7, 6, 8};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(tovi_reals(z)[k], zw[k]);
  tovi_value *row = real(1, 5, {1, 2, 3, 4, 5});
  tovi_transpose_inplace(row);
  EXPECT_EQ(tovi_reals(row)[4], 5);
  // A block large enough to need an allocated bitmap.
  tovi_value *big = real(40, 70);
  // Each element holds its own index, so position (i, j) of the transpose must hold j * 70 + i:
  // for (1, 2), index 42 holds 141.
  for (int64_t k = 0; k < 2800; ++k) tovi_reals(big)[k] = (double)k;
  tovi_transpose_inplace(big);
  for (int32_t i = 0; i < 70; ++i)
    for (int32_t j = 0; j < 40; ++j) ASSERT_EQ(tovi_reals(big)[i * 40 + j], j * 70 + i);
  // A square one wider than a tile.
  tovi_value *sq = real(70, 70);
  for (int64_t k = 0; k < 4900; ++k) tovi_reals(sq)[k] = (double)k;
  tovi_transpose_inplace(sq);
  for (int32_t i = 0; i < 70; ++i)
    for (int32_t j = 0; j < 70; ++j) ASSERT_EQ(tovi_reals(sq)[i * 70 + j], j * 70 + i);
  struct Case {
    tovi_value *v;
    int status;
  };
  tovi_value *f = tovi_function("f", 8);
  const Case cases[] = {{strings(2, 2, {}), 3251},
                        {tovi_alloc_view(TV_REAL, TV_VIEW1, 2, 2), 3103},
                        {f, 3102}};
  for (const Case &c : cases) {
    vm_status = 0;
    tovi_transpose_inplace(c.v);
    EXPECT_EQ(vm_status, c.status);
  }
  vm_status = 0;
  // The header still says 40x70, since a transpose leaves the shape alone, so this call needs the
  // bitmap again and meets the refused allocation. The hook is removed at once so that it cannot
  // refuse later ones.
  mem_fail_hook = refuse_all;
  tovi_transpose_inplace(big);
  mem_fail_hook = nullptr;
  EXPECT_EQ(vm_status, 3900);
}

TEST_F(Copies, SymmetryTests) {
  struct Case {
    const char *what;
    tovi_value *v;
    bool symmetric, hermitian;
  };
  tovi_value *p = tovi_alloc("", TV_POINTER, 2, 2), *t = real(1, 1);
  tovi_ptr_set(tovi_slots(p), 1, t);
  tovi_ptr_set(tovi_slots(p), 2, t);
  // Symmetric compares with the plain transpose, Hermitian with the conjugate one, so the two
  // answers differ here just for complex input. In the last case the off-diagonal real parts are
  // missing: imaginary parts 5 and 7 still break symmetry, but not the Hermitian test.
  const Case cases[] = {
      {"complex symmetric", complex(2, 2, {1, 1, 1, 2}, {0, 1, 1, 0}), true, false},
      {"complex hermitian", complex(2, 2, {1, 1, 1, 2}, {0, 1, -1, 0}), false, true},
      {"complex 1x1 with imaginary part", complex(1, 1, {1}, {1}), true, false},
      {"empty", real(0, 0), true, true},
      {"2x3", real(2, 3), false, false},
      {"real symmetric", real(2, 2, {1, 2, 2, 3}), true, true},
      {"real not symmetric", real(2, 2, {1, 9, 2, 3}), false, false},
      {"strings", strings(2, 2, {"a", "b", "b", "c"}), true, true},
      {"strings differ", strings(2, 2, {"a", "b", "", "c"}), false, false},
      {"pointers to one target", p, true, true},
      {"missing real part", complex(2, 2, {1, sys_missing, sys_missing, 2}, {0, 5, 7, 0}), false,
       true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(tovi_issymmetric(c.v), c.symmetric) << c.what;
    EXPECT_EQ(tovi_ishermitian(c.v), c.hermitian) << c.what;
  }
}

}  // namespace
