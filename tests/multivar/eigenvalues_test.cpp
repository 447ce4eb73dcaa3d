// matrix eigenvalues when the library reports trouble: a warning's code is
// returned, an illegal argument gives r(9507), an abort "lapack error N"
// r(9506), and a Break pending when the routine returns r(1); in each case
// neither result is made.
#include <gtest/gtest.h>

#include <string>

#include "core/command_data.h"
#include "engine/matrix/matstore.h"
#include "engine/multivar/matsubcmd.h"
#include "tests/support/recorder.h"
#include "tovi/numeric/lapackbridge.h"
#include "w/console.h"

namespace {

struct Eigen : CommandData {
  void TearDown() override {
    eig_call_hook = nullptr;
    break_pending = 0;
    lapack_errcode = lapack_abort_code = 0;
    CommandData::TearDown();
  }
  static bool exists(const char *name) {
    MatrixView v;
    mat_cur_type = MAT_USER_TYPE;
    mat_open(name, &v);
    return v.hdr != nullptr;
  }
};

TEST_F(Eigen, TroubleReportedByTheLibraryLeavesNoResults) {
  struct Case {
    const char *what;
    void (*hook)(int *info);
    int rc;
    const char *message;
  };
  const Case cases[] = {
      {"warning", [](int *) { lapack_warn(9505, "warning:  the value EMIN may be incorrect\n"); },
       9505, "lapack: warning:  the value EMIN may be incorrect"},
      {"illegal argument", [](int *info) { *info = -3; }, 9507,
       "error in calling eigenvalue routine"},
      {"Break", [](int *) { break_pending = 1; }, 1, ""},
      {"abort", [](int *) { lapack_abort(7); }, 9506, "lapack error 7"},
      {"abort for a Break", [](int *) { lapack_abort(0); break_pending = 1; }, 1, ""},
  };
  ASSERT_EQ(run("matrix A = (2, 1 \\ 1, 2)"), 0);
  for (const Case &c : cases) {
    OutputRecorder rec;
    eig_call_hook = c.hook;
    EXPECT_EQ(run("matrix eigenvalues re im = A"), c.rc) << c.what;
    eig_call_hook = nullptr;
    break_pending = 0;
    lapack_errcode = lapack_abort_code = 0;
    EXPECT_NE(rec.all().find(c.message), std::string::npos) << c.what << ": " << rec.all();
    EXPECT_FALSE(exists("re")) << c.what;
    EXPECT_FALSE(exists("im")) << c.what;
  }
  // Untroubled, both results are made.
  EXPECT_EQ(run("matrix eigenvalues re im = A"), 0);
  EXPECT_TRUE(exists("re"));
  EXPECT_TRUE(exists("im"));
}

}  // namespace
