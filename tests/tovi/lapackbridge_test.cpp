// The LAPACK error bridge: the library's texts in the error class, one
// output line per newline; warnings recorded as codes; an illegal argument
// to dgeev reaching the program's one xerbla_.
#include <gtest/gtest.h>

#include <string>

#include "engine/output/output.h"
#include "support/recorder.h"
#include "tovi/numeric/lapackbridge.h"

extern "C" void dgeev_(const char *jobvl, const char *jobvr, const int *n, double *a,
                       const int *lda, double *wr, double *wi, double *vl, const int *ldvl,
                       double *vr, const int *ldvr, double *work, const int *lwork, int *info,
                       size_t jobvl_len, size_t jobvr_len);

namespace {

TEST(LapackBridge, PrintsInTheErrorClassLineByLine) {
  OutputRecorder rec;
  lapack_print(nullptr);
  EXPECT_EQ(rec.all(), "");
  lapack_print("first\nsecond\nopen");
  EXPECT_EQ(rec.all(), "lapack: first\nsecond\nopen");
  for (const RecordedWrite &w : rec.writes)
    if (w.text != "\n") {
      EXPECT_EQ(w.cls, OUT_ERROR) << w.text;
    }
  EXPECT_EQ(out_class, OUT_TEXT);  // the caller's class is kept
}

TEST(LapackBridge, WarningsAndAbortsAreRecordedAsCodes) {
  OutputRecorder rec;
  lapack_errcode = 0;
  lapack_warn(9505, "warning:  the value EMIN may be incorrect:\n");
  EXPECT_EQ(lapack_errcode, 9505);
  EXPECT_EQ(rec.all(), "lapack: warning:  the value EMIN may be incorrect:\n");
  lapack_abort(0);
  EXPECT_EQ(lapack_abort_code, -9999);
  lapack_abort(1);
  EXPECT_EQ(lapack_abort_code, 1);
  EXPECT_EQ(lapack_errcode, 9505);  // an abort leaves the warning's code
  lapack_errcode = lapack_abort_code = 0;
}

TEST(LapackBridge, AnIllegalArgumentReachesTheOneXerbla) {
  OutputRecorder rec;
  lapack_init();
  const int n = -1, one = 1, lwork = 5;
  double a = 0, wr = 0, wi = 0, v = 0, work[5] = {};
  int info = 0;
  dgeev_("N", "N", &n, &a, &one, &wr, &wi, &v, &one, &v, &one, work, &lwork, &info, 1, 1);
  EXPECT_EQ(info, -3);
  EXPECT_NE(rec.all().find("On entry to DGEEV parameter 3 had an illegal value"), std::string::npos)
      << rec.all();
}

}  // namespace
