// _sfevdstd: for every pair of equations, the double sum over horizons h, k
// of z_h'(G_h V2 G_k' + (S (x) Phi_h) Sig0 (S (x) Phi_k)') z_k, Phi_h being
// J A_h J', accumulated into the caller's result matrix.
#include <cstring>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/output/output.h"
#include "engine/tables/var/varse.h"
#include "engine/tables/var/varwork.h"

namespace {

enum {
  // The order must match SF_OPTIONS. SF_A, SF_G and SF_Z are stems with one matrix for each
  // horizon; the others name single matrices.
  SF_RESULT, SF_J, SF_S, SF_V2, SF_SIG0, SF_A, SF_G, SF_Z,
  SF_TEMPA, SF_WORKA, SF_TEMPB, SF_Q4I, SF_Q4J, SF_MID, SF_TEMPC, SF_WORKB, SF_TEMPD, SF_WORKC,
  SF_SIGHB, SF_TEMPE, SF_COUNT
};

struct SfOption {
  const char *name;
  int minlen;
};
constexpr SfOption SF_OPTIONS[SF_COUNT] = {
    {"stdsfevdm", 9}, {"bigj", 4},    {"svari", 5},     {"v2", 2},       {"svarsig0", 8},
    {"biga", 4},      {"svarg", 5},   {"svarz", 5},     {"tempa", 5},    {"worka", 5},
    {"tempb", 5},     {"svarq4i", 7}, {"svarq4j", 7},   {"svarmid", 7},  {"tempc", 5},
    {"workb", 5},     {"tempd", 5},   {"workc", 5},     {"svarsighb", 9}, {"tempe", 5},
};

// The m entries of the three stems stay unused, since their members are opened into local views
// horizon by horizon.
struct SfRun {
  char name[SF_COUNT][VARSE_NAME_SIZE] = {};
  Gmat m[SF_COUNT];
  int eqs = 0, im1 = 0;
  VarseWork work;

  [[nodiscard]] int open(int which) { return varse_open(name[which], &m[which]); }
  [[nodiscard]] int open_stem(int which, int h, Gmat *view) {
    char buf[48];
    varse_stem(buf, name[which], h);
    return varse_open(buf, view);
  }
  // Stems are skipped because a stem alone, without an index, is not one of the matrices used
  // here.
  void reopen() {
    for (int i = 0; i < SF_COUNT; ++i)
      if (i != SF_A && i != SF_G && i != SF_Z) mat_open(name[i], &m[i]);
  }
};

// Reads the options, opens the inputs, prepares a dense zero result, creates the work matrices and
// then runs the double sum for each pair of equations.
int sf_run(SfRun &r) {
  for (int i = 0; i < SF_COUNT; ++i)
    if (!varse_name_opt(SF_OPTIONS[i].name, SF_OPTIONS[i].minlen, r.name[i])) return err_report(198);
  if (!varse_int_opt("eqs", 3, 1, &r.eqs) || !varse_int_opt("im1", 3, 0, &r.im1))
    return err_report(198);
  if (int rc = opt_finish()) return rc;

  Gmat a0, g0, z0;
  for (int i : {SF_J, SF_S, SF_V2, SF_SIG0})
    if (int rc = r.open(i)) return rc;
  // The members for horizon 0 supply the row counts of the work matrices. Opening all three before
  // the result means that an absent one ends the command while the result is still unchanged.
  if (int rc = r.open_stem(SF_A, 0, &a0)) return rc;
  if (int rc = r.open_stem(SF_G, 0, &g0)) return rc;
  if (int rc = r.open_stem(SF_Z, 0, &z0)) return rc;
  if (int rc = r.open(SF_RESULT)) return rc;
  // Element [j][i] is written for every pair of equations: a smaller result
  // would be written past its end.
  if (r.m[SF_RESULT].rows < r.eqs || r.m[SF_RESULT].cols < r.eqs)
    return gmat_err_shape("result matrix");
  // Each call starts from zero, so the sums cover horizons 0 to im1 of this call alone.
  gmat_fill(&r.m[SF_RESULT], 0);
  // Elements [j][i] and [i][j] hold different sums: a packed symmetric
  // result would add both into one element, so it is stored dense first.
  if (r.m[SF_RESULT].kind != MAT_DENSE) {
    const std::vector<double> zeros((size_t)r.m[SF_RESULT].rows * r.m[SF_RESULT].cols, 0.0);
    mat_cur_type = MAT_USER_TYPE;
    if (!mat_store(r.name[SF_RESULT], MAT_DENSE, zeros.data(), r.m[SF_RESULT].cols, 0,
                   r.m[SF_RESULT].rows - 1, 0, r.m[SF_RESULT].cols - 1))
      return 950;
  }

  Gmat *m = r.m;
  // R and Cq are the shape of S (x) Phi_h: a 2 by 2 S and a J of 2 rows give 4 by 4. The casts
  // keep the products in 64 bits.
  const int64_t rj = m[SF_J].rows, R = (int64_t)m[SF_S].rows * rj, Cq = (int64_t)m[SF_S].cols * rj;
  const int64_t rg = g0.rows;
  const int64_t v2rows = m[SF_V2].rows, sigrows = m[SF_SIG0].rows;
  if (int rc = r.work.create(r.name[SF_TEMPA], rj, rj, &m[SF_TEMPA])) return rc;
  if (int rc = r.work.create(r.name[SF_WORKA], a0.rows, rj, &m[SF_WORKA])) return rc;
  if (int rc = r.work.create(r.name[SF_TEMPB], rj, rj, &m[SF_TEMPB])) return rc;
  if (R < 1 || Cq < 1) return gmat_err_alloc("svarq4i", 0, 0, 0, 0);
  const int64_t shapes[][3] = {{SF_Q4I, R, Cq},  {SF_Q4J, R, Cq},    {SF_MID, (int64_t)r.eqs * r.eqs, 1},
                               {SF_TEMPC, rg, rg}, {SF_WORKB, v2rows, rg}, {SF_TEMPD, R, R},
                               {SF_WORKC, sigrows, R}, {SF_SIGHB, R, R}};
  for (const auto &s : shapes)
    if (int rc = r.work.create(r.name[s[0]], s[1], s[2], &m[s[0]])) return rc;
  // G_h V2 G_k' is rg by rg and is added to an R by R matrix, so the two sizes must agree.
  if (rg != R) return gmat_err_line("svarq4j has different number of rows than svargi\n");
  if (int rc = r.work.create(r.name[SF_TEMPE], R, 1, &m[SF_TEMPE])) return rc;
  // Brings the views up to date after the creates and after the result may have been stored anew.
  r.reopen();

  int32_t count = 0;
  for (int i = 1; i <= r.eqs; ++i)
    for (int j = 1; j <= r.eqs; ++j) {
      // count is the 1-based row of the Z matrices for the pair, with j running fastest: for two
      // equations, (1,1), (1,2), (2,1), (2,2) are rows 1 to 4.
      ++count;
      for (int h = 0; h <= r.im1; ++h) {
        Gmat ah, gh, zh;
        if (int rc = r.open_stem(SF_A, h, &ah)) return rc;
        if (int rc = r.open_stem(SF_G, h, &gh)) return rc;
        // tempa = J A_h J' is Phi_h, and q4i = S (x) Phi_h. Both depend on h alone, so they are
        // made before the loop over k.
        if (int rc = gmat_quadform(&m[SF_J], &ah, &m[SF_J], &m[SF_TEMPA], &m[SF_WORKA])) return rc;
        if (int rc = gmat_kron(&m[SF_S], &m[SF_TEMPA], &m[SF_Q4I])) return rc;
        // mid holds the inner sum over k for one h and must start empty for each h.
        gmat_fill(&m[SF_MID], 0);
        for (int k = 0; k <= r.im1; ++k) {
          Gmat ak, gk, zk;
          if (int rc = r.open_stem(SF_A, k, &ak)) return rc;
          if (int rc = r.open_stem(SF_G, k, &gk)) return rc;
          // worka can be reused, as its earlier content has already gone into tempa.
          if (int rc = gmat_quadform(&m[SF_J], &ak, &m[SF_J], &m[SF_TEMPB], &m[SF_WORKA])) return rc;
          if (int rc = gmat_kron(&m[SF_S], &m[SF_TEMPB], &m[SF_Q4J])) return rc;
          if (int rc = gmat_quadform(&gh, &m[SF_V2], &gk, &m[SF_TEMPC], &m[SF_WORKB])) return rc;
          if (int rc = gmat_quadform(&m[SF_Q4I], &m[SF_SIG0], &m[SF_Q4J], &m[SF_TEMPD], &m[SF_WORKC]))
            return rc;
          // sighb is the covariance between horizons h and k: the part through V2 plus the part
          // through Sig0.
          if (int rc = gmat_add(&m[SF_TEMPC], &m[SF_TEMPD], &m[SF_SIGHB])) return rc;
          if (int rc = r.open_stem(SF_Z, k, &zk)) return rc;
          if (int rc = gmat_mul_row(&m[SF_SIGHB], &zk, count, &m[SF_TEMPE])) return rc;
          // mid has eqs * eqs rows and tempe has R, so this addition also requires R to equal the
          // number of pairs.
          if (int rc = gmat_add_to(&m[SF_MID], &m[SF_TEMPE])) return rc;
        }
        if (int rc = r.open_stem(SF_Z, h, &zh)) return rc;
        double x = 0;
        // Row count of Z_h times mid closes the sum over k for this h.
        if (int rc = gmat_row_dot(&zh, &m[SF_MID], count, &x)) return rc;
        Gmat *res = &m[SF_RESULT];
        // The indices are swapped: with two equations, pair (1,2), row 2 of Z, is added to element
        // [1][0].
        mat_set_el(res, j - 1, i - 1, mat_el(res, j - 1, i - 1) + x);
      }
    }
  return 0;
}

}  // namespace

int sfevdstd_cmd() {
  if (int rc = cmd_parse_options_only(true)) return rc;
  SfRun run;
  return sf_run(run);
}
