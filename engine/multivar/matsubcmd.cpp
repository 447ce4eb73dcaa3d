// The multivariate subcommands of matrix.  dissimilarity computes a measure
// between every pair of selected observations, or of variables, in a
// matsize-strided work array and stores it as a packed symmetric matrix,
// which takes the result name only once it is complete.  eigenvalues gives
// the real and imaginary parts of a general matrix's eigenvalues from dgeev.
#include "engine/multivar/matsubcmd.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/dissim.h"
#include "engine/multivar/measure.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/numeric/lapackbridge.h"
#include "w/console.h"

namespace {

// The settings of one run.
struct DissimRun {
  char result[40] = {};
  bool by_obs = true;
  int32_t names_var = 0;  // string variable naming the rows and columns, 0 none
  bool allbinary = false, proportions = false;
  bool oneminus = false, standard = false;
  int code = MEAS_L2;
  double power = 0;
  bool is_dissim = true;
};

bool missing(double x) { return !(x < sys_missing); }

// The name, "=", the standard parse and the options up to the final check.
int read_line(DissimRun *r) {
  const char *word = tok_next(tok_chars_name);
  if (!word[0]) return err_report(198);
  if (name_check(word, true) || name_reserved_check(word)) return 198;
  snprintf(r->result, sizeof r->result, "%s", word);
  if (int rc = tok_expect('=')) return rc;
  cmd_state.varlist_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 0;
  if (int rc = cmd_parse()) return rc;
  mat_cur_type = MAT_USER_TYPE;

  const bool variables = opt_switch("variables", 3, 0) == 1;
  if (opt_switch("observations", 3, 0) == 1 && variables) return err_report(198);
  r->by_obs = !variables;
  if (r->by_obs && opt_varlist("names", 4, &r->names_var, 1) != 1) r->names_var = 0;
  r->allbinary = opt_switch("allbinary", 4, 0) == 1;
  if (!r->allbinary) r->proportions = opt_switch("proportions", 4, 0) == 1;
  char how[40];
  if (!opt_string("dissim", 6, how, 33, 1)) return 9701;
  if (how[0]) {
    if (match_abbrev(how, "standard", 2)) r->standard = true;
    else if (!strcmp(how, "oneminus")) r->oneminus = true;
    else {
      out_text("invalid dissim() argument");  // in the class in force
      (void)out_newline();
      return 198;
    }
  }
  if (int rc = measure_parse(&r->code, &r->power, false, r->by_obs, &r->is_dissim)) return rc;
  if (r->code == MEAS_GOWER && r->allbinary)
    return err_line("allbinary not allowed with Gower", 198);
  if (r->code == MEAS_GOWER && r->proportions)
    return err_line("proportions not allowed with Gower", 198);
  if (r->is_dissim) r->oneminus = r->standard = false;
  if (int rc = opt_finish()) return rc;
  if (r->names_var) {
    const int t = var_table.types[r->names_var - 1];
    if (!type_is_str(t)) return err_line("only string variables allowed in name()", 459);
    if (t > 32) return err_line("strings too long in name() variable", 459);
  }
  return ts_make_vars();
}

// With variables as objects every variable holding a missing value in an
// observation of the range that satisfies if leaves the list (not for
// Gower, which keeps missing values).
// names holds each variable's name variable (its base variable, for one
// under a time-series operator) and keeps step with vars.
int drop_missing_vars(const DissimRun &r, std::vector<int32_t> *vars,
                      std::vector<int32_t> *names) {
  if ((int64_t)vars->size() < 2) return err_report(102);
  if ((int64_t)vars->size() + 1 > matsize) return err_report(908);
  if (r.code == MEAS_GOWER) return 0;
  size_t kept = 0;
  for (size_t k = 0; k < vars->size(); ++k) {
    const int32_t v = (*vars)[k];
    bool has_missing = false;
    for (int32_t i = obs_range.first; i <= obs_range.last && !has_missing; ++i)
      has_missing = cmd_touse(i) && missing(data_getnum(v, i));
    if (!has_missing) {
      (*vars)[kept] = v;
      (*names)[kept++] = (*names)[k];
    }
    if (poll_step()) return 1;
  }
  vars->resize(kept);
  names->resize(kept);
  return kept < 2 ? err_report(102) : 0;
}

// Selects the observations into the scratch variable (number of the i-th at
// observation i) and into obs.  With observations as objects (not Gower)
// one with a missing value in any variable is left out.
int select_obs(const DissimRun &r, const std::vector<int32_t> &vars, int scratch,
               std::vector<int32_t> *obs) {
  const bool skip_missing = r.by_obs && r.code != MEAS_GOWER;
  int32_t n = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    bool skip = false;
    for (size_t k = 0; k < vars.size() && skip_missing && !skip; ++k)
      skip = missing(data_getnum(vars[k], i));
    if (skip) continue;
    data_putlong(scratch, ++n, i);
  }
  if (n == 0) return (void)err_report(2000), 2000;  // the message passes as 0
  if (r.by_obs && n < 2) return err_report(2001);
  if (r.by_obs && (int64_t)n + 1 > matsize) return err_report(908);
  obs->resize((size_t)n);
  for (int32_t i = 1; i <= n; ++i) (*obs)[(size_t)i - 1] = data_getlong(scratch, i);
  return 0;
}

// allbinary: every value exactly 0 or 1; proportions: every value in [0, 1].
int check_values(const DissimRun &r, const std::vector<int32_t> &vars,
                 const std::vector<int32_t> &obs) {
  if (!r.allbinary && !r.proportions) return 0;
  for (int32_t i : obs) {
    if (poll_step()) return 1;
    for (int32_t v : vars) {
      const double x = data_getnum(v, i);
      if (r.allbinary && x != 0 && x != 1)
        return err_line("values must be 0 or 1", 459);
      if (r.proportions && !(x >= 0 && x <= 1))
        return err_line("values must be between 0 and 1 inclusive", 459);
    }
  }
  return 0;
}

// Rewrites a name in its first 32 characters so that it can stand in a
// stripe: a blank becomes "_", "." becomes "," and ":" becomes ";".
void dissim_clean_name(char *text) {
  for (int i = 0; i < 32 && text[i]; ++i) {
    if (text[i] == ' ') text[i] = '_';
    else if (text[i] == '.') text[i] = ',';
    else if (text[i] == ':') text[i] = ';';
  }
}

// The rows' (columns') names: the names variable's values, "obs#" with the
// observation numbers, or the variables' names.  950 when no stripe.
int dissim_set_names(const char *matname, bool columns, const DissimRun &r,
                     const std::vector<int32_t> &names, const std::vector<int32_t> &obs) {
  const int32_t m = r.by_obs ? (int32_t)obs.size() : (int32_t)names.size();
  StripeElement *s = stripe_reuse(matname, MAT_USER_TYPE, columns, m);
  if (!s) return 950;
  char text[40];
  for (int32_t i = 0; i < m; ++i) {
    if (poll_step()) return 1;
    if (r.names_var) {
      (void)data_getstr(r.names_var, obs[(size_t)i], text);
      dissim_clean_name(text);
    } else if (r.by_obs) {
      snprintf(text, sizeof text, "obs%d", (int)obs[(size_t)i]);
    } else {
      snprintf(text, sizeof text, "%s", var_table.names[names[(size_t)i] - 1]);
    }
    stripe_set(s, i, "", "", text);
  }
  return 0;
}

int dissim_run(double *work) {
  DissimRun r;
  if (int rc = read_line(&r)) return rc;
  std::vector<int32_t> vars(parsed_varlist.vars.begin(),
                            parsed_varlist.vars.begin() + parsed_varlist.count);
  std::vector<int32_t> names(vars.size());
  for (size_t k = 0; k < vars.size(); ++k) names[k] = varlist_var((int)k);
  if (r.by_obs && vars.empty()) return err_report(102);
  if (!r.by_obs) {
    if (int rc = drop_missing_vars(r, &vars, &names)) return rc;
  }
  // Observation numbers are int32 (the long storage type holds them).
  static_assert(sizeof dataset.N == sizeof(int32_t));
  const int scratch = var_add_delete(TYPE_LONG, true);
  if (scratch < 0) return -scratch;
  std::vector<int32_t> obs;
  if (int rc = select_obs(r, vars, scratch, &obs)) return rc;
  if (int rc = check_values(r, vars, obs)) return rc;

  std::vector<const unsigned char *> recs(obs.size());
  for (size_t i = 0; i < obs.size(); ++i) recs[i] = data_recordptr(obs[i]);
  std::vector<int32_t> offsets(vars.size()), types(vars.size());
  for (size_t k = 0; k < vars.size(); ++k) {
    offsets[k] = var_table.offsets[vars[k] - 1];
    types[k] = var_table.types[vars[k] - 1];
  }
  DissimData d;
  d.recs = recs.data();
  d.offsets = offsets.data();
  d.types = types.data();
  d.work = work;
  d.stride = matsize;
  d.vars = vars.data();
  d.p = (int32_t)vars.size();
  d.obs = obs.data();
  d.n = (int32_t)obs.size();
  d.by_obs = r.by_obs;
  d.proportions = r.proportions;
  if (int rc = dissim_compute(d, r.code, r.power, r.oneminus, r.standard)) return rc;

  const int32_t m = r.by_obs ? d.n : d.p;
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store_block("<mat1>", MAT_SYMMETRIC, work, 1, m, 1, m)) return 950;
  if (int rc = dissim_set_names("<mat1>", false, r, names, obs)) return rc;
  if (int rc = dissim_set_names("<mat1>", true, r, names, obs)) return rc;
  mat_move_user(r.result, "<mat1>");
  return poll_step();
}

}  // namespace

int matrix_dissimilarity_cmd() {
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  const int rc = dissim_run(work);
  mat_work_free(work);
  return rc;
}

extern "C" void dgeev_(const char *jobvl, const char *jobvr, const int *n, double *a,
                       const int *lda, double *wr, double *wi, double *vl, const int *ldvl,
                       double *vr, const int *ldvr, double *work, const int *lwork, int *info,
                       size_t jobvl_len, size_t jobvr_len);

namespace {

// A result name: a valid name that is no reserved word; 198.
int eig_result_name(char *dst, size_t size) {
  const char *word = tok_next(tok_chars_name);
  if (!word[0]) return err_report(198);
  if (name_check(word, true) || name_reserved_check(word)) return 198;
  snprintf(dst, size, "%s", word);
  return 0;
}

// The eigenvalues of the n x n row-major a (read by LAPACK as its
// transpose, which has the same eigenvalues) into wr and wi.  0 or 9507
// after its message, or the code the library reported.
int eig_general(int n, std::vector<double> &a, std::vector<double> &wr, std::vector<double> &wi) {
  lapack_init();
  const int lwork = 5 * n, one = 1;
  std::vector<double> work((size_t)lwork);
  double none = 0;
  int info = 0;
  lapack_errcode = lapack_abort_code = 0;
  dgeev_("N", "N", &n, a.data(), &n, wr.data(), wi.data(), &none, &one, &none, &one, work.data(),
         &lwork, &info, 1, 1);
  if (eig_call_hook) eig_call_hook(&info);
  // An abort's code is reported unless it stands for a Break (-9999), which
  // the caller's poll returns.
  if (lapack_abort_code != 0 && lapack_abort_code != -9999 && !break_pending) {
    char msg[40];
    snprintf(msg, sizeof msg, "lapack error %d", lapack_abort_code);
    return err_line(msg, 9506);
  }
  if (info > 0) return err_line("error in eigenvalue computation", 9507);
  if (info < 0) return err_line("error in calling eigenvalue routine", 9507);
  return lapack_errcode;
}

// A 1 x n row of values under a temporary name, with src's column names
// and the row name given.
int eig_store_row(const char *tmp, const char *src, const char *rowname, const std::vector<double> &v) {
  MatrixView view;
  const int32_t n = (int32_t)v.size();
  if (int rc = mat_create_user(&view, tmp, MAT_DENSE, 1, n)) return rc;
  for (int32_t j = 0; j < n; ++j) mat_set_el(&view, 0, j, v[(size_t)j]);
  if (int rc = stripe_copy_user(tmp, true, src, true)) return rc;
  StripeElement *s = stripe_reuse(tmp, MAT_USER_TYPE, false, 1);
  if (!s) return 950;
  stripe_set(s, 0, "", "", rowname);
  return 0;
}

}  // namespace

void (*eig_call_hook)(int *info) = nullptr;

int matrix_eigenvalues_cmd() {
  char rname[40], cname[40], aname[40];
  if (int rc = eig_result_name(rname, sizeof rname)) return rc;
  if (int rc = eig_result_name(cname, sizeof cname)) return rc;
  if (int rc = tok_expect('=')) return rc;
  snprintf(aname, sizeof aname, "%s", tok_next(tok_chars_min));
  if (!aname[0]) return err_report(198);
  MatrixView A;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(aname, &A);
  if (!A.hdr) {
    char what[48];
    snprintf(what, sizeof what, "matrix %s", aname);
    return err_notfound(what);
  }
  if (int rc = tok_expect(0)) return rc;
  if (A.rows != A.cols) return err_report(503);
  if (int rc = mat_check_nomissing(&A, false, "eigenvalues")) return rc;
  const int n = A.rows;
  std::vector<double> a((size_t)n * (size_t)n), wr((size_t)n), wi((size_t)n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[(size_t)i * (size_t)n + (size_t)j] = mat_el(&A, i, j);
  if (poll_step()) return 1;
  if (int rc = eig_general(n, a, wr, wi)) return rc;
  if (poll_step()) return 1;
  // Both results are made under temporary names and take theirs only when
  // complete, so a failure leaves neither.
  int rc = eig_store_row("<mat1>", aname, "real", wr);
  if (!rc) rc = eig_store_row("<mat2>", aname, "complex", wi);
  if (rc) {
    mat_drop_user("<mat1>");
    mat_drop_user("<mat2>");
    return rc;
  }
  mat_drop_user(rname);
  mat_move_user(rname, "<mat1>");
  mat_drop_user(cname);
  mat_move_user(cname, "<mat2>");
  return 0;
}
