// _fevdstd: one horizon m of an orthogonalised forecast-error variance
// decomposition and its delta-method variance.  The running sums (mse, the
// squared responses and the derivative rows z3<j>, z6<j>) are advanced; the
// decomposition and its variance are written for every pair of equations.
#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/output/output.h"
#include "engine/tables/var/varse.h"
#include "engine/tables/var/varwork.h"

namespace {

// Options in the order they are read; the counts are integers, the rest
// matrix names or stems.
enum {
  // The order must match FV_OPTIONS row for row: one index picks the option's table entry, its
  // parsed name or count, and its view in FvRun. An enumerator added here without its row there
  // shifts everything after it.
  FV_ZP2A, FV_ET, FV_PHI, FV_FTEMPA, FV_EQS, FV_IM1, FV_ZP2, FV_SIGU, FV_MSE, FV_Z3, FV_GNAME,
  FV_K2P, FV_FTEMPB, FV_FTEMPC, FV_FTEMPD, FV_KSUM, FV_DNAME, FV_Z6, FV_WORKA, FV_THETA, FV_OMEGAS,
  FV_OMEGAB, FV_Z1, FV_Z4, FV_ZP0, FV_PNAME, FV_FTEMPE, FV_FTEMPF, FV_FTEMPG, FV_HNAME, FV_LITTLED,
  FV_DBAR, FV_V2, FV_SIGSIG, FV_OMEGAERR, FV_WORKB, FV_WORKC, FV_COUNT
};

struct FvOption {
  const char *name;
  int minlen;
  int lo;  // -1 a name; else the least value of the count
};
constexpr FvOption FV_OPTIONS[FV_COUNT] = {
    {"zp2a", 4, -1},    {"et", 2, -1},      {"phi", 3, -1},     {"ftempa", 6, -1},
    {"eqs", 3, 1},      {"im1", 3, 0},      {"zp2", 3, -1},     {"sigu", 4, -1},
    {"mse", 3, -1},     {"z3", 2, -1},      {"gname", 5, -1},   {"k2p", 3, 1},
    {"ftempb", 6, -1},  {"ftempc", 6, -1},  {"ftempd", 6, -1},  {"ksum", 4, 1},
    {"dname", 5, -1},   {"z6", 2, -1},      {"worka", 5, -1},   {"theta", 5, -1},
    {"omegas", 6, -1},  {"omegab", 6, -1},  {"z1name", 6, -1},  {"z4name", 6, -1},
    {"zp0name", 7, -1}, {"pname", 5, -1},   {"ftempe", 6, -1},  {"ftempf", 6, -1},
    {"ftempg", 6, -1},  {"hname", 5, -1},   {"littled", 7, -1}, {"dbar", 4, -1},
    {"v2", 2, -1},      {"sigsig", 6, -1},  {"omegaerr", 8, -1}, {"workb", 5, -1},
    {"workc", 5, -1},
};

constexpr const char *FV_PREFIX = "internal _fevdstd error:";

// The prefixed text of a check into buf.
const char *fv_what(char *buf, size_t size, const char *what) {
  // A text longer than buf is cut off by snprintf, not overrun; the callers here pass 96 bytes.
  snprintf(buf, size, "%s %s", FV_PREFIX, what);
  return buf;
}

// The arrays are indexed by option, but sparsely: num is filled for the four counts, name for the
// matrices and stems, and m for the work matrices. Input matrices are opened into local views of
// fv_run instead.
struct FvRun {
  char name[FV_COUNT][VARSE_NAME_SIZE] = {};
  int num[FV_COUNT] = {};
  Gmat m[FV_COUNT];
  VarseWork work;

  [[nodiscard]] int stem(int which, int index, Gmat *view) {
    char buf[48];
    varse_stem(buf, name[which], index);
    return varse_open(buf, view);
  }
  // Opens matrix `which` (or its stem at index >= 0) and checks its shape
  // (rows or cols < 0: not checked) and, with dense, its storage kind.
  [[nodiscard]] int check(int which, int index, Gmat *view, int64_t rows, int64_t cols,
                          const char *what, bool dense) {
    // An index of 0 or more opens that member of a stem, such as the coefficients of step 0; -1
    // opens the name as it was given.
    int rc = index >= 0 ? stem(which, index, view) : varse_open(name[which], view);
    if (rc) return rc;
    char buf[96];
    if ((rows >= 0 && view->rows != rows) || (cols >= 0 && view->cols != cols))
      return gmat_err_shape(fv_what(buf, sizeof buf, what));
    // The kind is looked at after the shape, so a matrix wrong in both ways gives the shape error
    // 503, not 498.
    if (dense && view->kind != MAT_DENSE) return gmat_err_notgmat(fv_what(buf, sizeof buf, what));
    return 0;
  }
};

// Reads the options, creates the work matrices, checks the inputs, and then advances the sums and
// writes the results. mse, omegas, z3<j> and z6<j> carry over from call to call, so each step must
// be run once: repeating a step would add its terms again.
int fv_run(FvRun &r) {
  for (int i = 0; i < FV_COUNT; ++i) {
    const FvOption &o = FV_OPTIONS[i];
    // A lo of -1 marks a name; 0 or 1 is the least count accepted, so im1 may be 0 while eqs, k2p
    // and ksum must be at least 1.
    const bool ok = o.lo < 0 ? varse_name_opt(o.name, o.minlen, r.name[i])
                             : varse_int_opt(o.name, o.minlen, o.lo, &r.num[i]);
    if (!ok) return err_report(198);
  }
  if (int rc = opt_finish()) return rc;
  // K is the number of equations and m the step, counted from 0; p and q are the column counts of
  // the G matrices and of D and H. They are 64-bit so that K * K is not computed in int.
  const int64_t K = r.num[FV_EQS], m = r.num[FV_IM1], p = r.num[FV_K2P], q = r.num[FV_KSUM];
  Gmat *w = r.m;

  // Each shape is what the gmat calls below demand of their output. With K = 2 and p = 5, the
  // Kronecker product of two 1 by 2 rows fills the 1 by 4 ftempa, which times the 4 by 5 G gives
  // the 1 by 5 ftempb.
  const int64_t shapes[][3] = {
      {FV_ZP2A, 1, K},    {FV_ZP2, 1, K},    {FV_FTEMPA, 1, K * K}, {FV_FTEMPB, 1, p},
      {FV_FTEMPC, 1, K * K}, {FV_FTEMPD, 1, q}, {FV_WORKA, K, 1},   {FV_Z1, 1, p},
      {FV_Z4, 1, q},      {FV_ZP0, 1, K},    {FV_FTEMPE, 1, K},     {FV_FTEMPF, 1, K * K},
      {FV_FTEMPG, 1, p},  {FV_LITTLED, 1, p}, {FV_DBAR, 1, q},      {FV_WORKB, p, 1},
      {FV_WORKC, q, 1}};
  for (const auto &s : shapes)
    if (int rc = r.work.create(r.name[s[0]], s[1], s[2], &w[s[0]])) return rc;
  // The views are opened again after the last create, so those used below do not date from before
  // a later matrix was made.
  for (const auto &s : shapes) mat_open(r.name[s[0]], &w[s[0]]);

  Gmat phim, sigu, mse, gm, dd, thetam, omegas, omegab, pp, hh, v2, sigsig, omegaerr;
  if (int rc = r.check(FV_PHI, (int)m, &phim, K, K, "phi_im1", false)) return rc;
  if (int rc = r.check(FV_SIGU, -1, &sigu, K, K, "sigu", false)) return rc;
  if (int rc = r.check(FV_MSE, -1, &mse, K, 1, "mse matrix", false)) return rc;
  if (int rc = r.check(FV_GNAME, (int)m, &gm, K * K, p, "g_im1", false)) return rc;
  if (int rc = r.check(FV_DNAME, -1, &dd, K * K, q, "D", false)) return rc;
  if (int rc = r.check(FV_THETA, (int)m, &thetam, K, K, "theta_im1", false)) return rc;
  // omegas, omega and omegaerr must be dense, because [j][k] and [k][j] hold different values and
  // a packed symmetric matrix has one cell for both.
  if (int rc = r.check(FV_OMEGAS, -1, &omegas, K, K, "omega_s", true)) return rc;
  if (int rc = r.check(FV_OMEGAB, -1, &omegab, K, K, "omega", true)) return rc;
  if (int rc = r.check(FV_PNAME, -1, &pp, K, K, "P matrix", false)) return rc;
  if (int rc = r.check(FV_HNAME, -1, &hh, K * K, q, "H matrix", false)) return rc;
  if (int rc = r.check(FV_V2, -1, &v2, p, p, "V2 matrix", false)) return rc;
  if (int rc = r.check(FV_SIGSIG, -1, &sigsig, q, q, "sigisg matrix", false)) return rc;
  if (int rc = r.check(FV_OMEGAERR, -1, &omegaerr, K, K, "omegaerr  matrix", true)) return rc;

  for (int j = 1; j <= K; ++j) {
    Gmat ej, z3j, z6j;
    if (int rc = r.check(FV_ET, j, &ej, 1, K, "et_j3", false)) return rc;
    if (int rc = r.check(FV_Z3, j, &z3j, 1, p, "z3_j3", false)) return rc;
    if (int rc = r.check(FV_Z6, j, &z6j, 1, q, "z6_j3", false)) return rc;
    double x = 0;
    // Adds step m to the error variance of equation j: zp2a = e_j Phi_m, zp2 = zp2a Sigma, and
    // their product is e_j Phi_m Sigma Phi_m' e_j'.
    if (int rc = gmat_mul(&ej, &phim, &w[FV_ZP2A])) return rc;
    if (int rc = gmat_mul(&w[FV_ZP2A], &sigu, &w[FV_ZP2])) return rc;
    if (int rc = gmat_dot(&w[FV_ZP2], &w[FV_ZP2A], &x)) return rc;
    mat_set_el(&mse, j - 1, 0, mat_el(&mse, j - 1, 0) + x);
    // z3<j> collects half the derivative of mse through Phi; the missing factor 2 is applied with
    // littled. z6<j>, the derivative through Sigma, has no such factor to come.
    if (int rc = gmat_kron(&w[FV_ZP2], &ej, &w[FV_FTEMPA])) return rc;
    if (int rc = gmat_mul(&w[FV_FTEMPA], &gm, &w[FV_FTEMPB])) return rc;
    if (int rc = gmat_add_to(&z3j, &w[FV_FTEMPB])) return rc;
    if (int rc = gmat_kron(&w[FV_ZP2A], &w[FV_ZP2A], &w[FV_FTEMPC])) return rc;
    if (int rc = gmat_mul(&w[FV_FTEMPC], &dd, &w[FV_FTEMPD])) return rc;
    if (int rc = gmat_add_to(&z6j, &w[FV_FTEMPD])) return rc;
    for (int k = 1; k <= K; ++k) {
      Gmat ek;
      if (int rc = r.check(FV_ET, k, &ek, 1, K, "et_i3", false)) return rc;
      double t = 0;
      if (int rc = gmat_quadform_scalar(&ej, &thetam, &ek, &t, &w[FV_WORKA])) return rc;
      // The squared response of j to k in step m joins those of the earlier steps.
      mat_set_el(&omegas, j - 1, k - 1, mat_el(&omegas, j - 1, k - 1) + t * t);
      const double msej = mat_el(&mse, j - 1, 0);
      // Written as a negation so that a NaN fails as well as zero or a negative value. By now mse,
      // z3<j> and z6<j> of this equation have been advanced.
      if (!(msej > 0)) {
        char buf[96];
        out_class = OUT_ERROR;
        out_text(fv_what(buf, sizeof buf, "mse is not greater than zero"));
        out_qtag("\n");
        return 498;
      }
      // The share of k in the error variance of j: a sum of 2 against an mse of 8 gives .25.
      mat_set_el(&omegab, j - 1, k - 1, mat_el(&omegas, j - 1, k - 1) / msej);
      // Unlike z3<j> and z6<j>, z1, z4 and S belong to one pair (j, k), so they are rebuilt from
      // step 0 for each pair.
      gmat_fill(&w[FV_Z1], 0);
      gmat_fill(&w[FV_Z4], 0);
      double S = 0;
      for (int i = 0; i <= m; ++i) {
        Gmat phii, gi;
        // These members are opened without a shape check; the products below reject one that does
        // not conform.
        if (int rc = r.stem(FV_PHI, i, &phii)) return rc;
        if (int rc = r.stem(FV_GNAME, i, &gi)) return rc;
        double th = 0;
        if (int rc = gmat_mul(&ej, &phii, &w[FV_ZP0])) return rc;
        // th = e_j Phi_i P e_k' is the orthogonalised response in step i.
        if (int rc = gmat_quadform_scalar(&w[FV_ZP0], &pp, &ek, &th, &w[FV_WORKA])) return rc;
        if (int rc = gmat_mul_t(&ek, &pp, &w[FV_FTEMPE])) return rc;
        // z1 gains th times the derivative of th through Phi_i; the factor 2 of a squared term
        // waits for littled.
        if (int rc = gmat_kron(&w[FV_FTEMPE], &ej, &w[FV_FTEMPF])) return rc;
        gmat_scale(&w[FV_FTEMPF], th);
        if (int rc = gmat_mul(&w[FV_FTEMPF], &gi, &w[FV_FTEMPB])) return rc;
        if (int rc = gmat_add_to(&w[FV_Z1], &w[FV_FTEMPB])) return rc;
        S += th * th;
        // z4 gains th times the derivative of th through P, taken by way of H.
        if (int rc = gmat_kron(&ek, &w[FV_ZP0], &w[FV_FTEMPF])) return rc;
        gmat_scale(&w[FV_FTEMPF], th);
        if (int rc = gmat_mul(&w[FV_FTEMPF], &hh, &w[FV_FTEMPD])) return rc;
        if (int rc = gmat_add_to(&w[FV_Z4], &w[FV_FTEMPD])) return rc;
      }
      // littled = (2 / mse^2)(mse z1 - S z3<j>); dbar = (1 / mse^2)(2 mse z4 - S z6<j>).
      gmat_scale(&w[FV_Z1], msej);
      // Scaled into a work row because z3<j> must stay intact for the next k and the next call.
      if (int rc = gmat_scale_to(&z3j, S, &w[FV_FTEMPG])) return rc;
      if (int rc = gmat_sub(&w[FV_Z1], &w[FV_FTEMPG], &w[FV_LITTLED])) return rc;
      gmat_scale(&w[FV_LITTLED], 2 / (msej * msej));
      gmat_scale(&w[FV_Z4], 2 * msej);
      if (int rc = gmat_scale_to(&z6j, S, &w[FV_FTEMPD])) return rc;
      if (int rc = gmat_sub(&w[FV_Z4], &w[FV_FTEMPD], &w[FV_DBAR])) return rc;
      gmat_scale(&w[FV_DBAR], 1 / (msej * msej));
      double e1 = 0, e2 = 0;
      if (int rc = gmat_quadform_scalar(&w[FV_LITTLED], &v2, &w[FV_LITTLED], &e1, &w[FV_WORKB]))
        return rc;
      if (int rc = gmat_quadform_scalar(&w[FV_DBAR], &sigsig, &w[FV_DBAR], &e2, &w[FV_WORKC]))
        return rc;
      // The variance is the sum of the two quadratic forms with no cross term, which treats the
      // two sets of estimates as uncorrelated.
      mat_set_el(&omegaerr, j - 1, k - 1, e1 + e2);
    }
  }
  return 0;
}

}  // namespace

int fevdstd_cmd() {
  if (int rc = cmd_parse_options_only(true)) return rc;
  FvRun run;
  return fv_run(run);
}
