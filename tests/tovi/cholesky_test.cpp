// _cholesky() on what no statement can make (views, functions, a pending
// Break) and the bridge layer's reading of an argument LAPACK rejects:
// the engine's own error hook prints the routine and the argument.
#include "builtin_fixture.h"
#include "support/recorder.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/numeric/lapack.h"
#include "w/console.h"

namespace {

using Cholesky = Bi;

enum { CHOLESKY = 287 };

TEST_F(Cholesky, RefusesViewsAndFunctionsUnchanged) {
  tovi_value *v = view(TV_REAL, {1});
  EXPECT_EQ(eval(CHOLESKY, {v}), "!3103");
  EXPECT_EQ(failed_name, "_cholesky()");
  EXPECT_EQ(eval(CHOLESKY, {fn()}), "!3102");
}

TEST_F(Cholesky, PendingBreakFailsTheFactorWithStatusOne) {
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

TEST_F(Cholesky, RejectedArgumentIsReportedByTheEnginesHook) {
  // LAPACK's INTEGER in the system library is 32 bits.
  static_assert(sizeof(int) == 4);
  OutputRecorder rec;
  double a[4] = {4, 2, 2, 3};
  const int n = 2, lda = 1;
  int info = 0;
  dpotrf_("U", &n, a, &lda, &info, 1);
  EXPECT_EQ(info, -4);
  EXPECT_NE(rec.all().find("(** On entry to DPOTRF parameter 4 had an illegal value)"),
            std::string::npos)
      << rec.all();
  vm_status = 0;
  EXPECT_TRUE(lapack_info_rejected(info));
  EXPECT_EQ(vm_status, 3930);
  vm_status = 0;
  EXPECT_FALSE(lapack_info_rejected(0));
  EXPECT_FALSE(lapack_info_rejected(1));
  EXPECT_EQ(vm_status, 0);
}

}  // namespace
