// Building and showing "Cns": each constraint text is classified, an
// equation becomes one row through the linear evaluator, the list and
// equation forms go to the test-row builder; the rows accumulate in "Cns".
#include "engine/matrix/cnsmatrix.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/datacmd/countorder.h"
#include "engine/estim/constraint.h"
#include "engine/estim/testrequest.h"
#include "engine/estim/waldtest.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/numlist.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/output/output.h"
#include "engine/tables/testlinear.h"

namespace {

bool cns_exists() { return obj_lookup("Cns", EST_POSTED_OBJTYPE) != nullptr; }

void cns_drop() { mat_drop_ns("Cns", EST_POSTED_OBJTYPE); }

// Applies one stored constraint text to "Cns".
int cns_apply(const char *stored, TestRequest req) {
  // The stored text is copied to a writable buffer, since the equation form is split in place by a
  // zero byte over its "=".
  std::string text = stored;
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  const int form = test_spec_kind(buf.data());
  // Form 7 adds no row and is no error, while form 0 is refused with 198.
  if (form == 7) return 0;
  if (form == 0) return err_report(198);
  // req is this call's own copy, so the form set for one constraint does not carry over to the
  // next.
  req.form = form;
  if (form == 1) {
    char *p = buf.data();
    while (*p == ' ') ++p;
    // Splits the text at the equals sign: "x = 3" becomes the left side "x " and the right side "
    // 3".
    char *eq = test_spec_equals(p);
    if (!eq) return err_report(198);
    *eq = 0;
    return test_linear_row(&req, p, eq + 1);
  }
  // The other forms reach the test-row builder through the tokenizer, so the caller's state is
  // saved first and put back whatever the return code. buf has to outlive the run.
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(buf.data());
  const int rc = wald_test_run(&req, nullptr);
  tok_restore_all(&saved);
  return rc;
}

// The user matrix name as "Cns": it must exist, have no missing value and
// one column more than the coefficients.
int cns_from_matrix(const char *name, const TestRequest &req) {
  MatrixView m;
  // Set before mat_open, so that the name is looked up among the user's matrices and not the
  // posted ones.
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name, &m);
  if (!m.hdr) return err_matnotfound(name);
  if (int rc = mat_check_nomissing(&m, false, "")) return rc;
  // One column per coefficient plus the constant: with k = 3 the matrix needs 4 columns, otherwise
  // 503.
  if (m.cols != req.k + 1) return err_report(503);
  if (int rc = mat_copy_ns("Cns", EST_POSTED_OBJTYPE, name, MAT_USER_TYPE, false)) return rc;
  return 0;
}

int cns_build(const char *spec) {
  TestRequest req;
  if (int rc = cns_context_init(&req)) return rc;
  // A spec that is a valid name is taken as a matrix; something like "1 3" is not a name and goes
  // on to the number list.
  if (name_check(spec, false) == 0) return cns_from_matrix(spec, req);
  std::vector<int32_t> nums(CONSTRAINT_MAX);
  int count = 0;
  if (int rc = intlist_parse(spec, &count, nums.data())) return rc;
  for (int i = 0; i < count; ++i) {
    const char *text = constraint_text(nums[(size_t)i]);
    // A number with no constraint stored under it is passed over without an error.
    if (!text) continue;
    // Set again for each constraint, because appending a row opens and stores the target under the
    // type in force.
    mat_cur_type = EST_POSTED_OBJTYPE;
    if (int rc = cns_apply(text, req)) return rc;
  }
  // Numbers were given but no "Cns" exists, so none of them produced a row. An empty list is no
  // error.
  if (count > 0 && !cns_exists()) {
    const unsigned char cls = out_class;
    out_class = OUT_ERROR;
    out_text("constraint ");
    const int rc = err_notfound("Cns");
    out_class = cls;
    return rc;
  }
  return 0;
}

}  // namespace

int cns_context_init(TestRequest *req) {
  *req = TestRequest();
  const int cls = est_kind_class();
  if (cls != 1 && cls != 3 && cls != 4 && cls != 6 && cls != 7) return 9501;
  if (int rc = test_request_names(req, cls)) return rc;
  snprintf(req->target, sizeof req->target, "Cns");
  // Makes each new row go after those already in "Cns" instead of replacing them.
  req->accumulate = true;
  return 0;
}

// The request points at the stored "colnames" elements without copying them, so it may be used
// only while that object stays in place.
int test_request_names(TestRequest *req, int cls) {
  void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  if (!c) return 9502;
  MatrixView b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  if (!b.hdr) return 9503;
  req->result_class = cls;
  req->names = static_cast<const StripeElement *>(c);
  req->label_count = (int32_t)(obj_head(c)->size / sizeof(StripeElement));
  req->name_count = req->label_count;
  req->k = req->name_count;
  // Class 4 counts each element of "_b" as a coefficient but has one name per column: a 2 x 3 "_b"
  // gives k = 6 and name_count = 3. label_count stays the full length of the stripe.
  if (cls == 4) {
    req->k = b.rows * b.cols;
    req->name_count = b.cols;
  }
  return 0;
}

int cns_build_for(int kind, const char *spec) {
  while (*spec == ' ') ++spec;
  // A blank spec returns before est_kind and est_tsop are touched, so they are left at 0 only when
  // something was to be built.
  if (!*spec) return 0;
  LineBuffer line;
  if (!line.p) return 9710;
  tok_fullstate saved;
  tok_save_all(&saved);
  est_kind = kind;
  est_tsop = 0;
  const int rc = cns_build(spec);
  est_kind = 0;
  est_tsop = 0;
  tok_restore_all(&saved);
  return rc;
}

int cns_display_for(int kind, bool to_r) {
  const int32_t old_kind = est_kind;
  const uint8_t old_tsop = est_tsop;
  tok_fullstate saved;
  tok_save_all(&saved);
  est_kind = kind;
  est_tsop = 0;
  int rc = 0;
  if (cns_exists()) {
    TestRequest req;
    rc = cns_context_init(&req);
    if (!rc) {
      req.show = true;
      req.form = 7;
      // The command text is emptied so that the caller's remaining tokens are not taken for a
      // constraint; the saved state is restored below.
      tok_set("");
      mat_cur_type = EST_POSTED_OBJTYPE;
      if (to_r) {
        LineBuffer line;
        rc = line.p ? wald_test_run(&req, line.p) : 9710;
      } else {
        rc = wald_test_run(&req, nullptr);
      }
    }
  } else if (to_r) {
    // Old r() results are cleared first, so that no earlier r(cns1) stays beside r(k) = 0.
    rret_clear();
    rc = rret_setnum("k", 0);
  }
  tok_restore_all(&saved);
  est_kind = old_kind;
  est_tsop = old_tsop;
  return rc;
}

int mat_makecns_cmd() {
  const int cls = est_kind_class();
  if (cls != 6 && cls != 7) return err_report(301);
  const int32_t old_kind = est_kind;
  const uint8_t old_tsop = est_tsop;
  // Rows accumulate, so the old matrix has to go first or the new rows would be added to it. With
  // no spec the command therefore just removes "Cns".
  cns_drop();
  std::string spec = tok_rest();
  int rc = cns_build_for(est_kind, spec.c_str());
  // A failure part way may already have stored some rows; they are dropped so that no half-built
  // matrix remains.
  if (rc) cns_drop();
  // Needed because cns_build_for leaves both fields at 0.
  est_kind = old_kind;
  est_tsop = old_tsop;
  return rc;
}

int mat_dispcns_cmd() {
  const int cls = est_kind_class();
  // Display is also allowed for est_kind 10, which the building command does not accept by itself.
  if (cls != 6 && cls != 7 && est_kind != 10) return err_report(301);
  bool to_r = false;
  std::string t = tok_next(tok_chars_std);
  if (t == ",") {
    t = tok_next(tok_chars_std);
    if (!match_abbrev(t.c_str(), "r", 1)) return err_report(198);
    to_r = true;
    t = tok_next(tok_chars_std);
  }
  // Whatever follows the optional ", r" is a syntax error, as is a token other than the comma
  // right after the subcommand.
  if (!t.empty()) return err_report(198);
  return cns_display_for(est_kind, to_r);
}
