// The matrix product, the complex element-wise product and quotient and the
// Kronecker product against independently computed values: a plain loop
// for the real product (bit for bit), exact integer products, and long
// double arithmetic for the complex results.
#include <complex>
#include <random>

#include "operators_fixture.h"

namespace {

using Products = Ops;
using cld = std::complex<long double>;

// Random entries in [-10, 10]; a tenth of them zero, one in 500 missing.
tovi_value *random_real(std::mt19937_64 &g, int32_t r, int32_t c, bool integers = false) {
  tovi_value *v = tovi_alloc("", TV_REAL, r, c);
  std::uniform_real_distribution<double> u(-10, 10);
  std::uniform_int_distribution<int> pick(0, 999), small(-50, 50);
  for (int64_t k = 0; k < tovi_count(v); ++k) {
    const int p = pick(g);
    tovi_reals(v)[k] = integers ? small(g) : p < 100 ? 0 : p < 102 ? sys_missing : u(g);
  }
  return v;
}

tovi_value *random_complex(std::mt19937_64 &g, int32_t r, int32_t c) {
  tovi_value *v = tovi_alloc("", TV_COMPLEX, r, c);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int64_t k = 0; k < 2 * tovi_count(v); ++k) tovi_reals(v)[k] = u(g);
  return v;
}

// The product as a plain i-k-j loop with the sums in k order, then the
// passes for missing rows of A, missing columns of B and non-finite sums.
std::vector<double> plain_product(const tovi_value *a, const tovi_value *b) {
  const int64_t r = a->rows, n = a->cols, c = b->cols;
  const double *A = tovi_reals(a), *B = tovi_reals(b);
  std::vector<double> P((size_t)(r * c), 0.0);
  for (int64_t i = 0; i < r; ++i)
    for (int64_t k = 0; k < n; ++k)
      for (int64_t l = 0; l < c; ++l) P[(size_t)(i * c + l)] += A[i * n + k] * B[k * c + l];
  for (int64_t i = 0; i < r; ++i)
    for (int64_t k = 0; k < n; ++k)
      if (A[i * n + k] >= sys_missing)
        for (int64_t l = 0; l < c; ++l) P[(size_t)(i * c + l)] = sys_missing;
  for (int64_t l = 0; l < c; ++l)
    for (int64_t k = 0; k < n; ++k)
      if (B[k * c + l] >= sys_missing)
        for (int64_t i = 0; i < r; ++i) P[(size_t)(i * c + l)] = sys_missing;
  for (double &x : P)
    if (!std::isfinite(x)) x = sys_missing;
  return P;
}

// Runs op on two values kept alive by the test; the result stays on top.
const tovi_value *product(Ops &t, int32_t op, tovi_value *a, tovi_value *b) {
  ++a->refs;  // held by the test as well, so neither is overwritten
  ++b->refs;
  const std::string s = t.run_op(op, {a, b});
  EXPECT_NE(s[0], '!') << s;
  return *vm_top;
}

void release(tovi_value *v) { tovi_unref(v); }

TEST_F(Products, RealProductEqualsThePlainLoopBitForBit) {
  std::mt19937_64 g(20261219);
  for (int round = 0; round < 3; ++round) {
    // Column counts that fill the blocks and leave remainders.
    const int32_t cols = round == 0 ? 40 : round == 1 ? 37 : 3;
    tovi_value *a = random_real(g, round == 2 ? 7 : 50, 70), *b = random_real(g, 70, cols);
    const std::vector<double> want = plain_product(a, b);
    const tovi_value *p = product(*this, MUL, a, b);
    ASSERT_EQ(p->cols, cols);
    int missing = 0;
    for (size_t k = 0; k < want.size(); ++k) {
      ASSERT_EQ(memcmp(&tovi_reals(p)[k], &want[k], 8), 0) << k << " " << tovi_reals(p)[k] << " " << want[k];
      missing += want[k] == sys_missing;
    }
    EXPECT_GT(missing, 0);  // the missing-value passes were exercised
    EXPECT_LT(missing, (int)want.size());
    vm_drop();
    release(a);
    release(b);
  }
}

TEST_F(Products, IntegerProductsAreExact) {
  std::mt19937_64 g(7);
  tovi_value *a = random_real(g, 33, 65, true), *b = random_real(g, 65, 17, true);
  const tovi_value *p = product(*this, MUL, a, b);
  for (int64_t i = 0; i < 33; ++i)
    for (int64_t l = 0; l < 17; ++l) {
      int64_t s = 0;
      for (int64_t k = 0; k < 65; ++k)
        s += (int64_t)tovi_reals(a)[i * 65 + k] * (int64_t)tovi_reals(b)[k * 17 + l];
      ASSERT_EQ(tovi_reals(p)[i * 17 + l], (double)s) << i << "," << l;
    }
  vm_drop();
  release(a);
  release(b);
}

constexpr long double ULP = 0x1p-52L;

cld elem(const tovi_value *v, int64_t k) {
  double re, im;
  tovi_complex_at(v, k, &re, &im);
  return {re, im};
}

TEST_F(Products, ComplexProductsAndQuotientsAgainstLongDouble) {
  std::mt19937_64 g(99);
  tovi_value *a = random_complex(g, 20, 30), *b = random_complex(g, 30, 25), *r = random_real(g, 30, 25);
  for (tovi_value *rhs : {b, r}) {
    if (rhs == r)
      for (int64_t k = 0; k < tovi_count(r); ++k)
        if (tovi_reals(r)[k] >= sys_missing) tovi_reals(r)[k] = 1.5;
    const tovi_value *p = product(*this, MUL, a, rhs);
    for (int64_t i = 0; i < 20; ++i)
      for (int64_t l = 0; l < 25; ++l) {
        cld s = 0;
        long double scale = 0;
        for (int64_t k = 0; k < 30; ++k) {
          s += elem(a, i * 30 + k) * elem(rhs, k * 25 + l);
          scale += std::abs(elem(a, i * 30 + k)) * std::abs(elem(rhs, k * 25 + l));
        }
        const cld got = elem(p, i * 25 + l);
        ASSERT_LE(std::abs(got - s), 4 * ULP * scale) << i << "," << l;
      }
    vm_drop();
  }
  // Element by element: within 4 ulps of the modulus of the exact result.
  tovi_value *x = random_complex(g, 30, 40), *y = random_complex(g, 30, 40);
  for (int32_t op : {C_MUL, C_DIV}) {
    const tovi_value *p = product(*this, op, x, y);
    for (int64_t k = 0; k < 1200; ++k) {
      const cld want = op == C_MUL ? elem(x, k) * elem(y, k) : elem(x, k) / elem(y, k);
      ASSERT_LE(std::abs(elem(p, k) - want), 4 * ULP * std::abs(want)) << op << " " << k;
    }
    vm_drop();
  }
  for (tovi_value *v : {a, b, r, x, y}) release(v);
}

TEST_F(Products, KroneckerFollowsItsDefinition) {
  std::mt19937_64 g(5);
  tovi_value *a = random_real(g, 3, 4), *b = random_real(g, 5, 2), *c = random_complex(g, 2, 3);
  const tovi_value *p = product(*this, KRON, a, b);
  ASSERT_EQ(p->rows, 15);
  ASSERT_EQ(p->cols, 8);
  for (int64_t i = 0; i < 3; ++i)
    for (int64_t j = 0; j < 4; ++j)
      for (int64_t k = 0; k < 5; ++k)
        for (int64_t l = 0; l < 2; ++l) {
          const double x = tovi_reals(a)[i * 4 + j], y = tovi_reals(b)[k * 2 + l];
          const double want = x >= sys_missing || y >= sys_missing ? sys_missing : x * y;
          ASSERT_EQ(tovi_reals(p)[(i * 5 + k) * 8 + j * 2 + l], want);
        }
  vm_drop();
  const tovi_value *q = product(*this, KRON, c, b);
  ASSERT_EQ(q->rows, 10);
  for (int64_t i = 0; i < 2; ++i)
    for (int64_t j = 0; j < 3; ++j)
      for (int64_t k = 0; k < 5; ++k)
        for (int64_t l = 0; l < 2; ++l) {
          double re, im;
          tovi_cmul(tovi_reals(c)[i * 3 + j], tovi_reals(c)[6 + i * 3 + j], tovi_reals(b)[k * 2 + l], 0, &re,
                    &im);
          const int64_t at = (i * 5 + k) * 6 + j * 2 + l;
          ASSERT_EQ(elem(q, at), cld(re, im));
        }
  vm_drop();
  for (tovi_value *v : {a, b, c}) release(v);
}

}  // namespace
