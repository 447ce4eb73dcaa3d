// The linear-algebra built-ins on what no statement can make: views and
// functions, a Break pending at the call, the sweep shared with the matrix
// command bit for bit, its poll at the numeric threshold, and cross
// products read through the dataset.
#include <cstring>
#include <vector>

#include "builtin_fixture.h"
#include "engine/matrix/matwork.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

using Linalg = Bi;

// Opcodes handed to call() and eval(). INVSYM_ overwrites its argument and returns an empty
// matrix; INVSYM returns the inverse as a value of its own.
enum {
  SVD2 = 17, GINVR = 18, FFT = 74, INVFFT = 75, INVSYM_ = 126, INVSYM = 127, CROSS = 128,
  CROSSDEV = 129, QUADCROSS = 131, HQRDP = 225, HQRDMULT = 226, HQRDQ1 = 227, SVD_LA = 284,
  EIGEN = 293, SYMEIGEN = 294,
};

// A value the test holds beside the stack.
tovi_value *held(tovi_value *v) {
  // The extra count keeps the value alive after the call has released its operands, so a test can
  // read what was written into it. Each held value needs its own tovi_unref.
  ++v->refs;
  return v;
}

TEST_F(Linalg, InvsymIsTheMatrixCommandsSweepBitForBit) {
  // A 6 x 6 cross-product matrix with column 5 = column 1 + column 2.
  const int n = 6;
  std::vector<double> x(10 * n);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < n; ++j) x[(size_t)(i * n + j)] = 1.0 / (1 + i + 3 * j) + (i % 3) * j;
  // Index 4 is column 5. Overwriting it after the fill leaves the product matrix with rank 5 at
  // most, so the sweep has a pivot to drop.
  for (int i = 0; i < 10; ++i) x[(size_t)(i * n + 4)] = x[(size_t)(i * n)] + x[(size_t)(i * n + 1)];
  std::vector<double> a((size_t)n * n, 0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      for (int i = 0; i < 10; ++i) a[(size_t)(r * n + c)] += x[(size_t)(i * n + r)] * x[(size_t)(i * n + c)];
  // The command's routine expects rows matsize apart, while a is packed n apart. Hence the copy
  // row by row, here and in the comparison below.
  std::vector<double> work((size_t)matsize * matsize, 0);
  for (int r = 0; r < n; ++r) std::memcpy(&work[(size_t)r * matsize], &a[(size_t)r * n], 8 * n);
  ASSERT_EQ(mat_invsym(work.data(), 0, n - 1, -1), 0);
  tovi_value *m = real(n, n, {});
  std::memcpy(tovi_reals(m), a.data(), 8 * a.size());
  ASSERT_EQ(call(INVSYM, {m}).substr(0, 4), "r6x6");
  const double *got = tovi_reals(*vm_top);
  // memcmp is stricter than ==: it would also tell 0.0 from -0.0.
  for (int r = 0; r < n; ++r)
    EXPECT_EQ(std::memcmp(got + r * n, &work[(size_t)r * matsize], 8 * n), 0) << r;
  // A dropped column shows as an exact zero on the diagonal of the inverse.
  int dropped = 0;
  for (int r = 0; r < n; ++r) dropped += got[r * n + r] == 0.0;
  EXPECT_GE(dropped, 1);
  vm_drop();
}

TEST_F(Linalg, InvsymCountsItsStepsAtTheNumericThreshold) {
  // 2000 x 2000: the pivot searches alone take about n^2/2 steps, so the
  // poll runs many times; each time it resets the regular counter.
  const int n = 2000;
  tovi_value *a = held(real(n, n, {}));
  std::fill_n(tovi_reals(a), (int64_t)n * n, 0.0);
  // With zeros off the diagonal each pivot inverts alone: entry 3 is 2 + 3 % 7 = 5 and must come
  // back as 1/5.
  for (int i = 0; i < n; ++i) tovi_reals(a)[(int64_t)i * n + i] = 2.0 + i % 7;
  poll_inner_counter = 0;
  // Starting far below zero makes a reset visible: the counter is expected to be at least 0 once a
  // poll has run.
  poll_counter = -1000000;
  EXPECT_EQ(eval(INVSYM_, {a}), "r0x0:");
  EXPECT_GE(poll_counter, 0);
  EXPECT_LT(poll_inner_counter, pollrate_inner);
  EXPECT_EQ(tovi_reals(a)[1], 0.0);
  EXPECT_EQ(tovi_reals(a)[(int64_t)3 * n + 3], 1.0 / 5);
  tovi_unref(a);
}

TEST_F(Linalg, PendingBreakStopsEveryBuiltIn) {
  tovi_value *a = held(real(2, 2, {4, 2, 2, 3}));
  // The flag stays set across all the calls below, so each one meets it afresh. It is cleared by
  // hand at the end, or the next test would be stopped too.
  break_pending = 1;
  EXPECT_EQ(eval(INVSYM, {a}), "!1");
  EXPECT_EQ(show(a), "r2x2: 4 2 2 3");
  EXPECT_EQ(eval(CROSS, {a, a}), "!1");
  EXPECT_EQ(eval(FFT, {c1(1, 0)}), "!1");
  tovi_value *h = held(complex(1, 2, {1, 2}, {0, 0}));
  EXPECT_EQ(eval(FFT, {h}), "!1");
  EXPECT_EQ(eval(SVD2, {real(2, 2, {3, 0, 0, 4}), r1(0), r1(0)}), "!1");
  EXPECT_EQ(eval(GINVR, {real(2, 2, {3, 0, 0, 4})}), "!1");
  // The LAPACK bridges fill their outputs as each says.
  tovi_value *q = held(real(3, 2, {1, 5, 2, 6, 3, 7})), *tau = held(r1(0)), *p = held(r1(0));
  tovi_reals(p)[0] = sys_missing;
  EXPECT_EQ(eval(HQRDP, {q, tau, p}), "!1");
  // The stopped QR still gives its outputs their final shapes, filled with missing values: tau and
  // p hold one entry for each of the 2 columns.
  EXPECT_EQ(show(q), "r3x2: . . . . . .");
  EXPECT_EQ(show(tau), "r1x2: . .");
  EXPECT_EQ(show(p), "r1x2: . .");
  tovi_value *e = held(real(2, 2, {0, -1, 1, 0})), *v = held(r1(7)), *w = held(r1(7));
  EXPECT_EQ(eval(EIGEN, {r1(1), e, v, w, r1(0), r1(0)}), "!1");
  // Here a stop leaves empty matrices instead, and the element type still changes: the real 1 x 1
  // placeholders v and w come back complex.
  EXPECT_EQ(show(e), "r0x0:");
  EXPECT_EQ(show(w), "c1x0:");
  EXPECT_EQ(show(v), "c0x0:");
  tovi_value *s = held(real(2, 2, {2, 1, 1, 2})), *x = held(r1(7)), *l = held(r1(7));
  EXPECT_EQ(eval(SYMEIGEN, {r1(1), s, x, l}), "!1");
  EXPECT_EQ(show(s), "r0x0:");
  EXPECT_EQ(show(x), "r0x0:");
  EXPECT_EQ(show(l), "r1x0:");
  tovi_value *d = held(real(2, 2, {3, 0, 0, 4})), *sv = held(r1(7));
  EXPECT_EQ(eval(SVD_LA, {d, sv}), "!1");
  EXPECT_EQ(show(sv), "r2x1: . .");
  break_pending = 0;
  for (tovi_value *t : {a, h, q, tau, p, e, v, w, s, x, l, d, sv}) tovi_unref(t);
}

TEST_F(Linalg, ViewsAndFunctionsRefused) {
  // The square check comes before the view check: three variables over three observations pass it
  // and give 3103, while one variable is 3 x 1 and stops at 3205.
  EXPECT_EQ(eval(INVSYM, {view(TV_REAL, {1, 2, 1})}), "!3103");
  EXPECT_EQ(eval(INVSYM, {view(TV_REAL, {1})}), "!3205");
  EXPECT_EQ(eval(INVSYM, {fn()}), "!3102");
  EXPECT_EQ(eval(INVSYM, {real(2, 2, {1, 0, 0, 1}), view(TV_REAL, {1})}), "!3103");
  EXPECT_EQ(eval(FFT, {view(TV_REAL, {1})}), "!3103");
  EXPECT_EQ(eval(HQRDP, {view(TV_REAL, {1, 2}), r1(0), r1(0)}), "!3103");
  EXPECT_EQ(eval(HQRDQ1, {real(3, 1, {1, 2, 3}), view(TV_REAL, {1})}), "!3103");
  EXPECT_EQ(eval(HQRDMULT, {real(3, 1, {1, 2, 3}), r1(1), view(TV_REAL, {1}), r1(0)}), "!3103");
  EXPECT_EQ(eval(SYMEIGEN, {r1(1), view(TV_REAL, {1}), r1(0), r1(0)}), "!3103");
  EXPECT_EQ(eval(EIGEN, {r1(1), real(1, 1, {2}), fn(), r1(0), r1(0), r1(0)}), "!3102");
  EXPECT_EQ(eval(SVD_LA, {view(TV_REAL, {1}), r1(0)}), "!3103");
  EXPECT_EQ(eval(SVD2, {view(TV_REAL, {1}), r1(0), r1(0)}), "!3103");
  EXPECT_EQ(eval(GINVR, {view(TV_REAL, {1})}), "!3103");
  EXPECT_EQ(eval(CROSS, {fn(), r1(0)}), "!3102");
}

TEST_F(Linalg, CrossProductsReadViews) {
  // x1 = 1, 2, 3 and x2 = 10, 0, 30 through the dataset.
  tovi_value *v = held(view(TV_REAL, {1, 2}));
  // Sums over the three observations: 1+4+9 = 14, 10+0+90 = 100 and 100+0+900 = 1000.
  EXPECT_EQ(eval(CROSS, {v, v}), "r2x2: 14 100 100 1000");
  // The 1 after v appends a constant column to it, so against a column of ones the result is the
  // two sums, 6 and 40, and the count 3.
  EXPECT_EQ(eval(CROSS, {v, r1(1), real(3, 1, {1, 1, 1}), r1(0)}), "r3x1: 6 40 3");
  EXPECT_EQ(eval(QUADCROSS, {v, v}), "r2x2: 14 100 100 1000");
  // Deviations from 2 and 40: (-1, 0, 1) and (-30, -40, -10).
  EXPECT_EQ(eval(CROSSDEV, {v, row({2, 40}), v, row({2, 40})}), "r2x2: 2 20 20 2600");
  // Weights 1, 2, 3 read through the dataset.
  EXPECT_EQ(eval(CROSS, {v, view(TV_REAL, {1}), v}), "r2x2: 36 280 280 2800");
  tovi_unref(v);
}

}  // namespace
