// The LAPACK bridges on what no statement can make (views, functions, a
// pending Break) and the bridge layer's reading of an argument LAPACK
// rejects: the engine's own error hook prints the routine and the argument.
#include "builtin_fixture.h"
#include "support/recorder.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/numeric/lapack.h"
#include "w/console.h"

namespace {

using Lapack = Bi;

enum { LUD2 = 222, LUINV = 223, LUSOLVE = 224, CHOLESKY = 287 };

TEST_F(Lapack, RefusesViewsAndFunctionsUnchanged) {
  tovi_value *v = view(TV_REAL, {1});
  EXPECT_EQ(eval(CHOLESKY, {v}), "!3103");
  // Checked straight after the view is refused, since the next call fails too.
  EXPECT_EQ(failed_name, "_cholesky()");
  EXPECT_EQ(eval(CHOLESKY, {fn()}), "!3102");
}

TEST_F(Lapack, PendingBreakFailsTheFactorWithStatusOne) {
  // Positive definite, as 4 * 3 - 2 * 2 = 8, so the factor would exist and the missing values
  // below come from the Break alone. The element above the diagonal is still set to 0. The complex
  // matrix further down is Hermitian with determinant 4 - 1 = 3, for the same reason.
  tovi_value *a = real(2, 2, {4, 2, 2, 3});
  ++a->refs;
  break_pending = 1;
  EXPECT_EQ(eval(CHOLESKY, {a}), "!1");
  break_pending = 0;
  EXPECT_EQ(show(a), "r2x2: . 0 . .");
  tovi_value *z = complex(2, 2, {2, 0, 0, 2}, {0, 1, -1, 0});
  ++z->refs;
  break_pending = 1;
  EXPECT_EQ(eval(CHOLESKY, {z}), "!1");
  break_pending = 0;
  EXPECT_EQ(show(z), "c2x2: .,. 0,0 .,. .,.");
  tovi_unref(a);
  tovi_unref(z);
}

TEST_F(Lapack, LuRefusesViewsAndFunctions) {
  EXPECT_EQ(eval(LUSOLVE, {view(TV_REAL, {1}), col({1, 2, 3})}), "!3103");
  EXPECT_EQ(eval(LUSOLVE, {real(1, 1, {2}), view(TV_REAL, {1})}), "!3103");
  // A view as the third argument fails for its shape, three rows where a scalar is wanted, so the
  // code is 3204 and not the 3103 that views get in the first two places.
  EXPECT_EQ(eval(LUSOLVE, {real(1, 1, {2}), r1(1), view(TV_REAL, {1})}), "!3204");
  EXPECT_EQ(eval(LUSOLVE, {real(1, 1, {2}), fn()}), "!3102");
  EXPECT_EQ(eval(LUINV, {real(1, 1, {2}), view(TV_REAL, {1})}), "!3204");
  EXPECT_EQ(eval(LUINV, {fn(), r1(0)}), "!3102");
  EXPECT_EQ(eval(LUD2, {view(TV_REAL, {1}), r1(0), r1(0)}), "!3103");
  EXPECT_EQ(eval(LUD2, {real(1, 1, {2}), fn(), r1(0)}), "!3102");
  EXPECT_EQ(eval(LUD2, {real(1, 1, {2}), r1(0), fn()}), "!3102");
  // A refused solve still consumes its first argument.
  tovi_value *a = real(2, 2, {2, 0, 0, 4});
  ++a->refs;
  // Three rows on the right do not fit a 2x2 matrix.
  EXPECT_EQ(eval(LUSOLVE, {a, col({1, 2, 3})}), "!3200");
  EXPECT_EQ(show(a), "r0x0:");
  tovi_unref(a);
}

TEST_F(Lapack, LuPendingBreak) {
  tovi_value *a = real(2, 2, {2, 0, 0, 4}), *b = col({2, 4});
  ++a->refs;
  ++b->refs;
  break_pending = 1;
  EXPECT_EQ(eval(LUSOLVE, {a, b}), "!1");
  break_pending = 0;
  EXPECT_EQ(show(a), "r0x0:");
  EXPECT_EQ(show(b), "r2x1: 2 4");
  tovi_unref(a);
  // A new matrix is needed, because the interrupted solve emptied the first one while leaving b as
  // it was.
  a = real(2, 2, {2, 0, 0, 4});
  ++a->refs;
  tovi_value *x = r1(7);
  ++x->refs;
  // Left pending across both calls below: the inverse does not use it up, so the decomposition
  // meets it too. Both fill their matrix with missing values and keep its shape.
  break_pending = 1;
  EXPECT_EQ(eval(LUINV, {a, x}), "!1");
  EXPECT_EQ(show(a), "r2x2: . . . .");
  tovi_value *f = real(2, 2, {1, 2, 3, 4});
  ++f->refs;
  EXPECT_EQ(eval(LUD2, {f, b, x}), "!1");
  break_pending = 0;
  EXPECT_EQ(show(f), "r2x2: . . . .");
  for (tovi_value *v : {a, b, x, f}) tovi_unref(v);
}

TEST_F(Lapack, RejectedArgumentIsReportedByTheEnginesHook) {
  // LAPACK's INTEGER in the system library is 32 bits.
  static_assert(sizeof(int) == 4);
  OutputRecorder rec;
  double a[4] = {4, 2, 2, 3};
  // A leading dimension of 1 is too small for n = 2. It is the fourth argument of dpotrf, hence
  // info -4.
  const int n = 2, lda = 1;
  int info = 0;
  // The last argument is the length of "U", which Fortran passes by value after the others.
  dpotrf_("U", &n, a, &lda, &info, 1);
  EXPECT_EQ(info, -4);
  EXPECT_NE(rec.all().find("(** On entry to DPOTRF parameter 4 had an illegal value)"),
            std::string::npos)
      << rec.all();
  vm_status = 0;
  EXPECT_TRUE(lapack_info_rejected(info));
  EXPECT_EQ(vm_status, 3930);
  vm_status = 0;
  // Only a negative info means a rejected argument; 0 is success and a positive value is a
  // numerical outcome, so neither may touch vm_status.
  EXPECT_FALSE(lapack_info_rejected(0));
  EXPECT_FALSE(lapack_info_rejected(1));
  EXPECT_EQ(vm_status, 0);
}

}  // namespace
