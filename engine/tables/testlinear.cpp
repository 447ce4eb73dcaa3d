// test_linear_row: both sides of an equation compiled and evaluated as
// linear forms over the coefficients, the difference appended as one row.
#include "engine/tables/testlinear.h"

#include <memory>
#include <vector>

#include "engine/core/errors.h"
#include "engine/estim/testrequest.h"
#include "engine/expr/compile.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/cnsrows.h"
#include "engine/session/settings.h"

int test_linear_row(const TestRequest *req, const char *left, const char *right) {
  if (req->k >= matsize) return err_report(908);
  // Compiling a coefficient reference opens the posted matrices; the row
  // goes to the target in the namespace current now.
  const int target_type = mat_cur_type;
  std::vector<double> row((size_t)req->k + 1, 0.0);
  auto rec = std::make_unique<CompiledExpr>();
  const char *sides[2] = {left, right};
  for (int side = 0; side < 2; ++side) {
    if (int rc = expr_compile_text(rec.get(), sides[side], EXPR_REQ_NUM)) return rc;
    if (int rc = constraint_side_eval(row.data(), rec.get(), req, side)) return rc;
  }
  mat_cur_type = target_type;
  return constraint_row_append(row.data(), req);
}
