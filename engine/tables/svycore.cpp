// _svy: survey means, totals and ratios of several variables in several
// subpopulations at once, with their linearised variance over strata and
// PSUs (with the finite-population correction), the jackknife variance or
// none, and the variance under simple random sampling.  One pass sums the
// estimates; each variance routine walks the sorted sample at most twice.
#include "engine/tables/svycore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/svyvar.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Runs one survey estimation from command line to stored results, with a single SvyDesign record
// passed from step to step. svy_cmd fills it from the options, svy_sample adds the observations
// and their weighted sums, and svy_run sorts the sample and picks one variance routine. Those
// routines build their scores from the raw sums, so svy_finish, which turns sums into estimates
// and rescales the variance to match, has to come after them. svy_post_results then copies the
// scalars out. Return codes pass straight up, except -1 from svy_run, which means an empty sample
// and is handled in svy_cmd.
enum : uint8_t { T_MEAN = 0, T_TOTAL = 1, T_RATIO = 2 };

// The work record of one run.
struct SvyDesign {
  // Variable numbers counted from 1, so 0 stands for an option that was not given.
  int strata = 0, psu = 0, fpc = 0, by = 0;
  bool novariance = false, jknife = false, srssubpop = false, want_srs = false;
  int p = 0;                    // variables
  int m = 1;                    // subpopulations
  // Starts as m * p and shrinks in svy_finish when ratio denominators are dropped, so loops over
  // estimates must use k and not m * p.
  int k = 0;                    // estimates
  std::vector<int32_t> vars;    // the variables in list order
  std::vector<uint8_t> type;    // per variable
  std::vector<int32_t> sample;  // the sample's observations, later sorted
  // Under the jackknife this holds the jackknife weights instead; sums and scores then use a
  // weight of 1.
  std::vector<double> wt;       // per observation: its weight (1 unweighted)
  // Subpopulation 0 stays in the sample: it counts towards N, N_pop and the PSU counts but adds
  // nothing to the estimates.
  std::vector<int32_t> sub;     // per observation: its subpopulation, 0 none
  bool weighted = false;
  bool weighted_jk = false;  // jackknife weights were given
  // N_sub (a count) and N_subpop (a weight sum) are filled when m is 1; with more subpopulations
  // cnt and wtot take their place.
  double N_sub = 0, N_subpop = 0, N_pop = 0;
  double N_strata = 0, N_psu = 0;
  // Set to 3 for a mean over zero weight and 4 for a ratio with a zero denominator. It is reported
  // as a result and does not make the command fail.
  int errcode = 0;
  double estimate = 0, Var = 0, Var_srs = 0;
  // Variable j (from 0) and subpopulation o (from 1) sit at j * m + o - 1. With m = 3, variable 1
  // in subpopulation 2 is entry 1 * 3 + 2 - 1 = 4.
  std::vector<double> sum;       // weighted sums, then the estimates
  std::vector<double> cnt, wtot; // per subpopulation (index o - 1)
  // Two matrices share this storage: the design variance in the lower triangle with the diagonal,
  // the SRS terms strictly above it. The SRS diagonal has no room here and lives in srs_diag.
  std::vector<double> A;         // k x k in matsize layout
  std::vector<double> srs_diag;
  bool has_total = false;
  char bname[33] = {}, vname[33] = {}, sname[33] = {}, oname[33] = {}, nname[33] = {};
};

// The row stride is matsize and not k, so an index stays valid when k shrinks.
size_t at(int i, int j) { return (size_t)i * (size_t)matsize + (size_t)j; }

// The weight sum of subpopulation o. wtot is left unallocated when m is 1, so the single
// subpopulation must be read from N_subpop.
double subpop_total(const SvyDesign &D, int o) { return D.m == 1 ? D.N_subpop : D.wtot[(size_t)o - 1]; }

// The linearisation score of one sample position into acc (k entries,
// before the denominators are dropped); with srs, also the per-observation
// SRS score s.
void svy_score(const SvyDesign &D, size_t pos, double *acc, double *s) {
  const int o = D.sub[pos];
  if (o == 0) return;
  const int32_t i = D.sample[pos];
  // wt holds jackknife weights in that mode, and they must not enter the scores.
  const double w = D.jknife ? 1 : D.wt[pos];
  const double W = subpop_total(D, o);
  for (int j = 0; j < D.p; ++j) {
    const size_t e = (size_t)j * (size_t)D.m + (size_t)o - 1;
    const double y = data_getnum(D.vars[(size_t)j], i);
    double bracket = 0;
    switch (D.type[(size_t)j]) {
      case T_MEAN:
        // The deviation from the mean, multiplied through by W squared to avoid dividing here.
        // With y = 2 and 4 at unit weight, W = 2 and the sum is 6, giving -2 and 2; svy_finish
        // later multiplies by 1/4, giving -0.5 and 0.5, which are (y - 3)/2.
        bracket = y * W - D.sum[e];
        acc[e] += w * bracket;
        break;
      case T_TOTAL:
        acc[e] += w * y;
        if (s) {
          // The base over which the total counts as a mean: the subpopulation's own weight with
          // srssubpop, else the whole sample's. svy_var_srs divides by the same quantity, so the
          // two choices must agree.
          const double c = D.srssubpop ? W : D.N_pop;
          bracket = y * c - D.sum[e];
        }
        break;
      case T_RATIO: {
        const double y2 = data_getnum(D.vars[(size_t)j + 1], i);
        const size_t e2 = e + (size_t)D.m;
        // The ratio score multiplied through by the squared denominator, which svy_finish divides
        // out. It needs the raw sums of both variables, so it must run before the estimates
        // overwrite them.
        bracket = y * D.sum[e2] - y2 * D.sum[e];
        acc[e] += w * bracket;
        ++j;  // the denominator gets nothing
        break;
      }
    }
    if (s) s[e] = bracket;
  }
  // Without srssubpop the total of another subpopulation counts against
  // this observation's.
  if (s && !D.srssubpop && D.has_total)
    for (int j = 0; j < D.p; ++j)
      if (D.type[(size_t)j] == T_TOTAL)
        for (int q = 1; q <= D.m; ++q)
          if (q != o) s[(size_t)j * D.m + q - 1] = -D.sum[(size_t)j * D.m + q - 1];
}

// The totals' sums, 0 elsewhere.
void svy_total_start(const SvyDesign &D, double *t) {
  // Mean and ratio scores sum to zero over the whole sample, while the scores of a total sum to
  // the total itself. This vector is therefore the known sum of all scores, and no pass over the
  // data is needed to get it.
  for (int e = 0; e < D.k; ++e) t[e] = 0;
  for (int j = 0; j < D.p; ++j)
    if (D.type[(size_t)j] == T_TOTAL)
      for (int o = 0; o < D.m; ++o) t[(size_t)j * D.m + o] = D.sum[(size_t)j * D.m + o];
}

// The SRS terms of one sample position.
void svy_score_srs(SvyDesign &D, size_t pos, std::vector<double> &s) {
  // Does nothing unless vsrs was asked for, so callers need not test for it.
  if (!D.want_srs) return;
  std::fill(s.begin(), s.end(), 0.0);
  const double w = D.jknife ? 1 : D.wt[pos];
  // An observation outside the subpopulations has y = 0 for the totals, so its score is the sum
  // with its sign turned. The sign is left off because all entries share it and it cancels in the
  // outer product.
  if (D.sub[pos] == 0) {
    if (!D.has_total || D.srssubpop) return;
    for (int j = 0; j < D.p; ++j)
      if (D.type[(size_t)j] == T_TOTAL)
        for (int o = 0; o < D.m; ++o) s[(size_t)j * D.m + o] = D.sum[(size_t)j * D.m + o];
  } else {
    // A throwaway target: svy_score writes acc in any case, and the caller has already added this
    // observation's linearised score.
    std::vector<double> acc((size_t)D.k, 0.0);
    svy_score(D, pos, acc.data(), s.data());
  }
  rob_accum_outer(D.k, s.data(), D.srs_diag.data(), D.A.data(), w);
}

// One score (and its SRS terms) added into acc.
void add_score(SvyDesign &D, size_t pos, std::vector<double> &acc, std::vector<double> &s, bool srs) {
  // Called in one pass per routine, so the SRS terms of an observation are added once; the first
  // pass of svy_var_strata calls svy_score directly for that reason.
  svy_score(D, pos, acc.data(), nullptr);
  if (srs) svy_score_srs(D, pos, s);
}

// The caller resets prev to -1 at the start of a stratum and later hands it to svy_fpc_factor.
// Without an fpc variable this returns 0 and leaves prev alone.
int fpc_checked(const SvyDesign &D, double *prev, size_t pos) {
  return D.fpc ? svy_fpc_check(prev, D.fpc, D.sample[pos]) : 0;
}

// The end of the stratum that starts at sample position start (the whole
// sample without strata), read through group slot slot.
size_t stratum_end(const SvyDesign &D, size_t start, int slot) {
  const size_t n = D.sample.size();
  if (!D.strata) return n;
  // Despite its name, svy_group_changed is read throughout as nonzero while the observation is
  // still in the current group. A negated observation number opens a new run in the slot. The
  // sample must be sorted, since a stratum is found as a run of neighbours.
  size_t end = start + 1;
  (void)svy_group_changed(slot, D.strata, -D.sample[start]);
  while (end < n && svy_group_changed(slot, D.strata, D.sample[end])) ++end;
  return end;
}

// Strata (one stratum for the jackknife without strata), PSUs or each
// observation its own PSU.
int svy_var_strata(SvyDesign &D) {
  // Two passes per stratum: the first gets the PSU count nh and the score sum S, the second needs
  // both to centre the PSU sums. The passes use group slots 2 and 3, and slot 0 belongs to the
  // strata.
  const size_t n = D.sample.size();
  std::vector<double> S((size_t)D.k), R((size_t)D.k), s((size_t)D.k);
  double state = -1;
  size_t start = 0;
  while (start < n) {
    const size_t end = stratum_end(D, start, 0);
    std::fill(S.begin(), S.end(), 0.0);
    double nh = 0, prev = -1;
    for (size_t t = start; t < end; ++t) {
      if (poll_step()) return 1;
      if (D.psu) {
        if (t == start) {
          (void)svy_group_changed(2, D.psu, -D.sample[t]);
          nh = 1;
        } else if (!svy_group_changed(2, D.psu, D.sample[t])) {
          nh += 1;
        }
      } else {
        nh += 1;
      }
      svy_score(D, t, S.data(), nullptr);
      if (int rc = fpc_checked(D, &prev, t)) return rc;
    }
    if (nh < 2) return err_line("stratum with only one PSU detected", 460);
    // With nh = 3 this is 1/6. An fpc variable adjusts it in place before the second pass uses it.
    double a = 1 / (nh * (nh - 1));
    if (D.fpc)
      if (int rc = svy_fpc_factor(&a, &state, prev, nh)) return rc;
    D.N_strata += 1;
    D.N_psu += nh;
    std::fill(R.begin(), R.end(), 0.0);
    for (size_t t = start; t < end; ++t) {
      if (poll_step()) return 1;
      // A new PSU has begun at t, so the finished one is accumulated and R emptied before the
      // score of t is added below. Adding first would credit t to the wrong PSU.
      if (D.psu && t > start && !svy_group_changed(3, D.psu, D.sample[t])) {
        rob_accum_centered(D.k, R.data(), S.data(), D.A.data(), nh, a);
        std::fill(R.begin(), R.end(), 0.0);
      } else if (D.psu && t == start) {
        (void)svy_group_changed(3, D.psu, -D.sample[t]);
      }
      add_score(D, t, R, s, true);
      if (!D.psu) {
        rob_accum_centered(D.k, R.data(), S.data(), D.A.data(), nh, a);
        std::fill(R.begin(), R.end(), 0.0);
      }
    }
    // No later observation triggers the accumulation of the stratum's last PSU, so it is done
    // here. Without PSUs each observation was already accumulated inside the loop.
    if (D.psu) rob_accum_centered(D.k, R.data(), S.data(), D.A.data(), nh, a);
    start = end;
  }
  return 0;
}

// One stratum with PSUs. Means and ratios need no centring, because their scores sum to zero over
// the sample, so one pass is enough; totals need the PSU count first and cost a second pass.
int svy_var_psu(SvyDesign &D) {
  const size_t n = D.sample.size();
  std::vector<double> S((size_t)D.k, 0.0), R((size_t)D.k, 0.0), d((size_t)D.k), s((size_t)D.k);
  // c = 1 with a zero S leaves the PSU sums uncentred; has_total replaces both with the PSU count
  // and the sums of the totals.
  double c = 1, G = 0, prev = -1;
  if (D.has_total) {
    c = 0;
    for (size_t t = 0; t < n; ++t) {
      if (t == 0) {
        (void)svy_group_changed(2, D.psu, -D.sample[t]);
        c = 1;
      } else if (!svy_group_changed(2, D.psu, D.sample[t])) {
        c += 1;
      }
    }
    svy_total_start(D, S.data());
  }
  auto flush = [&] {
    for (int e = 0; e < D.k; ++e) d[(size_t)e] = R[(size_t)e];
    rob_accum_centered(D.k, d.data(), S.data(), D.A.data(), c, 1);
    std::fill(R.begin(), R.end(), 0.0);
    G += 1;
  };
  for (size_t t = 0; t < n; ++t) {
    if (poll_step()) return 1;
    if (t == 0) (void)svy_group_changed(3, D.psu, -D.sample[t]);
    else if (!svy_group_changed(3, D.psu, D.sample[t])) flush();
    add_score(D, t, R, s, true);
    if (int rc = fpc_checked(D, &prev, t)) return rc;
  }
  flush();
  if (G < 2) return err_line("only one PSU detected", 460);
  // The factor must match the c given to rob_accum_centered: the two forms differ by G squared.
  // With G = 4 they are 1/12 after centring with c = 4, and 4/3 with c = 1.
  double f = D.has_total ? 1 / (G * (G - 1)) : G / (G - 1);
  if (D.fpc) {
    double state = -1;
    if (int rc = svy_fpc_factor(&f, &state, prev, G)) return rc;
  }
  svy_scale_lower(D.k, D.A.data(), f);
  D.N_strata = 1;
  D.N_psu = G;
  return 0;
}

// No strata and no PSUs: each observation is its own unit, so the unit count n is known beforehand
// and one pass serves totals as well.
int svy_var_obs(SvyDesign &D) {
  const size_t n = D.sample.size();
  if (n < 2) return err_line("only one observation detected", 460);
  std::vector<double> S((size_t)D.k), R((size_t)D.k), s((size_t)D.k);
  svy_total_start(D, S.data());
  double prev = -1;
  for (size_t t = 0; t < n; ++t) {
    if (poll_step()) return 1;
    std::fill(R.begin(), R.end(), 0.0);
    add_score(D, t, R, s, true);
    rob_accum_centered(D.k, R.data(), S.data(), D.A.data(), (double)n, 1);
    if (int rc = fpc_checked(D, &prev, t)) return rc;
  }
  double f = 1 / ((double)n * ((double)n - 1));
  if (D.fpc) {
    double state = -1;
    if (int rc = svy_fpc_factor(&f, &state, prev, (double)n)) return rc;
  }
  svy_scale_lower(D.k, D.A.data(), f);
  D.N_strata = 1;
  D.N_psu = (double)n;
  return 0;
}

// The estimates from sums of y (unit weights) over a subsample of C
// observations: means T/C, totals T, ratios numerator over denominator.
void estimates_from(const SvyDesign &D, const std::vector<double> &T, double C,
                    std::vector<double> &th) {
  // Indexes by variable alone, which holds because the jackknife is refused for more than one
  // subpopulation.
  for (int j = 0; j < D.p; ++j) {
    const size_t e = (size_t)j;
    switch (D.type[e]) {
      case T_MEAN: th[e] = C == 0 ? 0 : T[e] / C; break;
      case T_TOTAL: th[e] = T[e]; break;
      case T_RATIO:
        th[e] = T[e + 1] == 0 ? 0 : T[e] / T[e + 1];
        // The denominator keeps its own entry so the vector stays k long; svy_finish removes it
        // later.
        th[e + 1] = T[e + 1];
        ++j;
        break;
    }
  }
}

// The delete-one-PSU jackknife: each PSU of stratum h left out in turn,
// the others of its stratum weighted up by n_h/(n_h - 1); the variance
// sums c_h (theta_(hi) - theta)(theta_(hi) - theta)' with c_h the
// jackknife weight of the stratum, or (n_h - 1)/n_h without weights.
int svy_var_jackknife(SvyDesign &D) {
  const size_t n = D.sample.size();
  const int k = D.k;
  std::vector<double> theta((size_t)k), th((size_t)k), Tr((size_t)k), s((size_t)k);
  // The sums are still raw here and were taken with unit weights, so they can be recombined with
  // the unweighted PSU totals below.
  estimates_from(D, D.sum, D.N_subpop, theta);
  double state = -1;
  size_t start = 0;
  while (start < n) {
    const size_t end = stratum_end(D, start, 0);
    // The PSU totals of the stratum.
    std::vector<std::vector<double>> t;
    std::vector<double> c;
    std::vector<double> Th((size_t)k, 0.0);
    double Ch = 0, prev = -1;
    for (size_t q = start; q < end; ++q) {
      if (poll_step()) return 1;
      // Without PSUs each observation opens a unit of its own. The first position is fresh without
      // asking the slot, which is only opened on the next line.
      const bool fresh = !D.psu || q == start ? true : !svy_group_changed(2, D.psu, D.sample[q]);
      if (D.psu && q == start) (void)svy_group_changed(2, D.psu, -D.sample[q]);
      if (fresh) {
        t.emplace_back((size_t)k, 0.0);
        c.push_back(0);
      }
      if (int rc = fpc_checked(D, &prev, q)) return rc;
      svy_score_srs(D, q, s);
      // Skipped after the unit was opened, so a PSU with no member of the subpopulation still
      // counts in nh and gets a replicate.
      if (D.sub[q] == 0) continue;
      for (int j = 0; j < D.p; ++j) {
        const double y = data_getnum(D.vars[(size_t)j], D.sample[q]);
        t.back()[(size_t)j] += y;
        Th[(size_t)j] += y;
      }
      c.back() += 1;
      Ch += 1;
    }
    const double nh = (double)t.size();
    if (nh < 2) return err_line("stratum with only one PSU detected", 460);
    // Read from the first sorted observation of the stratum, so the jackknife weight is expected
    // to be constant within it. Without weights and with nh = 3 it is 2/3.
    double ch = D.weighted_jk ? D.wt[start] : (nh - 1) / nh;
    if (D.fpc)
      if (int rc = svy_fpc_factor(&ch, &state, prev, nh)) return rc;
    const double up = nh / (nh - 1);
    for (size_t i = 0; i < t.size(); ++i) {
      // Other strata stay as they are and this one is rebuilt without PSU i. With a full sum of
      // 20, PSU sums 3, 5 and 4 and the first left out, it is 20 - 12 + 1.5 * (12 - 3) = 21.5.
      for (int e = 0; e < k; ++e)
        Tr[(size_t)e] = D.sum[(size_t)e] - Th[(size_t)e] + up * (Th[(size_t)e] - t[i][(size_t)e]);
      const double Cr = D.N_subpop - Ch + up * (Ch - c[i]);
      estimates_from(D, Tr, Cr, th);
      for (int e = 0; e < k; ++e) th[(size_t)e] -= theta[(size_t)e];
      rob_accum_plain(k, th.data(), D.A.data(), ch);
    }
    D.N_strata += 1;
    D.N_psu += nh;
    start = end;
  }
  return 0;
}

// Counts the strata and PSUs only.
int svy_count_units(SvyDesign &D) {
  const size_t n = D.sample.size();
  size_t start = 0;
  while (start < n) {
    const size_t end = stratum_end(D, start, 1);
    double nh = 0;
    for (size_t t = start; t < end; ++t) {
      if (poll_step()) return 1;
      if (!D.psu) nh += 1;
      else if (t == start) (void)svy_group_changed(2, D.psu, -D.sample[t]), nh = 1;
      else if (!svy_group_changed(2, D.psu, D.sample[t])) nh += 1;
    }
    if (D.strata && nh < 2) return err_line("stratum with only one PSU detected", 460);
    D.N_strata += 1;
    D.N_psu += nh;
    start = end;
  }
  return 0;
}

// Row and column e of the variance (and of the SRS terms) times x.
void svy_scale_entry(SvyDesign &D, int e, double x) {
  // Multiplying row and column meets the diagonal twice, hence x * x there. The larger index comes
  // first for the variance in the lower triangle, and the mirrored cell holds the SRS term. x = 0
  // clears the estimate from both.
  for (int j = 0; j < D.k; ++j) {
    if (j == e) continue;
    const int a = std::max(e, j), b = std::min(e, j);
    D.A[at(a, b)] *= x;
    if (D.want_srs) D.A[at(b, a)] *= x;
  }
  D.A[at(e, e)] *= x * x;
  if (D.want_srs) D.srs_diag[(size_t)e] *= x * x;
}

// Removes estimate e from the estimates, the variance and the SRS terms.
void drop_entry(SvyDesign &D, int e) {
  const int k = D.k;
  // Built in a new array because rows and columns both move up. Both triangles are copied, so the
  // variance and the SRS terms stay aligned with sum and srs_diag.
  std::vector<double> B(D.A.size(), 0.0);
  for (int i = 0, r = 0; i < k; ++i) {
    if (i == e) continue;
    for (int j = 0, c = 0; j < k; ++j) {
      if (j == e) continue;
      B[at(r, c)] = D.A[at(i, j)];
      ++c;
    }
    ++r;
  }
  D.A.swap(B);
  D.sum.erase(D.sum.begin() + e);
  if (D.want_srs) D.srs_diag.erase(D.srs_diag.begin() + e);
  D.k = k - 1;
}

// If the stripe cannot be set, the matrix just stored is dropped again, so no half-made result
// stays behind.
int store_matrix(const char *name, const double *x, int rows, int cols, int stride) {
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store(name, MAT_DENSE, x, stride, 0, rows - 1, 0, cols - 1)) return 950;
  if (int rc = stripe_set_default(name, MAT_USER_TYPE)) {
    mat_drop_user(name);
    return rc;
  }
  return 0;
}

// Expects svy_finish to have rescaled means and ratios and dropped the denominators. It gathers
// srs_diag and the upper triangle into a full symmetric S, and uses owner to find the variable and
// subpopulation of an estimate.
int svy_var_srs(SvyDesign &D, std::vector<int> &owner) {
  const int k = D.k;
  std::vector<double> S((size_t)k * (size_t)k);
  for (int i = 0; i < k; ++i) {
    S[(size_t)i * k + i] = D.srs_diag[(size_t)i];
    for (int j = i + 1; j < k; ++j) S[(size_t)i * k + j] = S[(size_t)j * k + i] = D.A[at(i, j)];
  }
  // Totals are scaled on both sides by 1/N.
  for (int e = 0; e < k; ++e) {
    if (D.type[(size_t)(owner[(size_t)e] / D.m)] != T_TOTAL) continue;
    const int o = owner[(size_t)e] % D.m + 1;
    const double NN = D.srssubpop ? subpop_total(D, o) : D.N_pop;
    const double x = NN == 0 ? 0 : 1 / NN;
    for (int j = 0; j < k; ++j) S[(size_t)e * k + j] *= x, S[(size_t)j * k + e] *= x;
  }
  const double n = (double)D.sample.size();
  if (D.srssubpop) {
    for (int e = 0; e < k; ++e) {
      const int o = owner[(size_t)e] % D.m + 1;
      const double Wi = subpop_total(D, o), ni = D.m == 1 ? D.N_sub : D.cnt[(size_t)o - 1];
      // With a weight of 100 on 11 observations this is 100/10 = 10, and the fpc makes it 10 * (1
      // - 0.11) = 8.9. One observation or none gives 0 instead of a division by zero.
      double x = ni <= 1 ? 0 : Wi / (ni - 1);
      if (D.fpc && Wi != 0) x *= 1 - ni / Wi;
      // Products across subpopulations need no factor: with srssubpop an observation scores in its
      // own subpopulation alone, so they are zero.
      for (int t = 0; t < k; ++t)
        if (owner[(size_t)t] % D.m + 1 == o) S[(size_t)e * k + t] *= x;
    }
  } else {
    double x = n <= 1 ? 0 : D.jknife ? (D.N_pop - 1) / D.N_pop : D.N_pop / (n - 1);
    if (D.fpc && D.N_pop != 0) x *= 1 - n / D.N_pop;
    for (double &v : S) v *= x;
  }
  if (k == 1) D.Var_srs = S[0];
  // The name * asks for the scalar alone, so no matrix is stored.
  if (strcmp(D.sname, "*") != 0) return store_matrix(D.sname, S.data(), k, k, k);
  return 0;
}

int svy_finish(SvyDesign &D) {
  const int m = D.m;
  // owner[e]: the (variable, subpopulation) index of estimate e.
  std::vector<int> owner((size_t)D.k);
  // Before anything is dropped, estimate e is still its own index; later removals keep owner in
  // step, so the origin can be recovered with / m and % m.
  for (int e = 0; e < D.k; ++e) owner[(size_t)e] = e;
  for (int j = 0; j < D.p; ++j) {
    if (D.type[(size_t)j] != T_MEAN) continue;
    for (int o = 1; o <= m; ++o) {
      const int e = j * m + o - 1;
      const double W = subpop_total(D, o);
      // An empty subpopulation is no failure: the estimate gets a filler value, its variance is
      // cleared and the run goes on.
      if (W == 0) {
        D.errcode = 3;
        D.sum[(size_t)e] = 1e99;
        svy_scale_entry(D, e, 0);
      } else {
        D.sum[(size_t)e] /= W;
        // Removes the W squared that svy_score left in. The jackknife already worked with
        // differences of finished means, so its variance needs no such step.
        if (!D.jknife) svy_scale_entry(D, e, 1 / (W * W));
      }
    }
  }
  // The denominators are still raw sums at this point. This loop follows the one for means, so
  // errcode ends as 4 if both cases occur.
  for (int j = 0; j < D.p; ++j) {
    if (D.type[(size_t)j] != T_RATIO) continue;
    for (int o = 1; o <= m; ++o) {
      const int e = j * m + o - 1, e2 = (j + 1) * m + o - 1;
      const double Dn = D.sum[(size_t)e2];
      if (Dn == 0) {
        D.errcode = 4;
        D.sum[(size_t)e] = 1e99;
        svy_scale_entry(D, e, 0);
      } else {
        D.sum[(size_t)e] /= Dn;
        if (!D.jknife) svy_scale_entry(D, e, 1 / (Dn * Dn));
      }
    }
    ++j;
  }
  // The denominators leave, from the last one back.
  for (int j = D.p - 1; j >= 0; --j) {
    if (j == 0 || D.type[(size_t)j] != T_RATIO || D.type[(size_t)j - 1] != T_RATIO) continue;
    int first = 0;
    while (first < j && D.type[(size_t)first] != T_RATIO) ++first;
    if ((j - first) % 2 != 1) continue;
    // Going from the highest index down keeps j * m + o - 1 valid for the entries still to be
    // removed.
    for (int o = m; o >= 1; --o) {
      const int e = j * m + o - 1;
      drop_entry(D, e);
      owner.erase(owner.begin() + e);
    }
  }
  if (D.k == 1) {
    D.estimate = D.sum[0];
    D.Var = D.A[at(0, 0)];
  }
  if (D.vname[0]) {
    // Only the lower triangle of A is variance, so it is mirrored into a full matrix; copying A
    // directly would put SRS terms in the upper half.
    std::vector<double> V((size_t)D.k * (size_t)D.k);
    for (int i = 0; i < D.k; ++i)
      for (int j = 0; j <= i; ++j) V[(size_t)i * D.k + j] = V[(size_t)j * D.k + i] = D.A[at(i, j)];
    if (int rc = store_matrix(D.vname, V.data(), D.k, D.k, D.k)) return rc;
  }
  if (D.want_srs)
    if (int rc = svy_var_srs(D, owner)) return rc;
  if (D.bname[0])
    if (int rc = store_matrix(D.bname, D.sum.data(), 1, D.k, D.k)) return rc;
  // cnt and wtot exist only for m above 1. The output has one column per estimate, so a
  // subpopulation's figure repeats for each of its variables.
  if (m > 1 && (D.oname[0] || D.nname[0])) {
    std::vector<double> c((size_t)D.k), w((size_t)D.k);
    for (int e = 0; e < D.k; ++e) {
      const int o = owner[(size_t)e] % m;
      c[(size_t)e] = D.cnt[(size_t)o];
      w[(size_t)e] = D.wtot[(size_t)o];
    }
    if (D.oname[0])
      if (int rc = store_matrix(D.oname, c.data(), 1, D.k, D.k)) return rc;
    if (D.nname[0])
      if (int rc = store_matrix(D.nname, w.data(), 1, D.k, D.k)) return rc;
  }
  return 0;
}

int svy_sample(SvyDesign &D) {
  const bool weighted = weight_spec.given != 0;
  D.weighted = weighted && !D.jknife;
  D.weighted_jk = weighted && D.jknife;
  const size_t k = (size_t)D.m * (size_t)D.p;
  D.sum.assign(k, 0.0);
  if (D.m > 1) D.cnt.assign((size_t)D.m, 0.0), D.wtot.assign((size_t)D.m, 0.0);
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    double w = 1, jw = 1;
    if (weighted) {
      const double x = eval_expr_double(&weight_spec.exp, i);
      if (D.jknife) {
        // The negated range test also refuses NaN, which fails both comparisons.
        if (!(x >= 0 && x <= 1)) return err_line("invalid jackknife weight detected", 459);
        jw = x;
      } else {
        // A missing weight drops the observation, but a zero weight keeps it: it still counts in N
        // and as a unit.
        if (is_missing(x)) continue;
        if (x < 0 && weight_spec.type != WGT_IW) return err_report(402);
        w = x;
      }
    }
    if (!svy_value_present(D.strata, i, true) || !svy_value_present(D.psu, i, true) ||
        !svy_value_present(D.fpc, i, false))
      continue;
    int o = 1;
    if (D.by) {
      const double b = data_getnum(D.by, i);
      if (is_missing(b)) continue;
      // Values must be whole numbers from 0 to nby. With nby(1) that means 0 outside the
      // subpopulation and 1 inside.
      if (b < 0 || b != std::floor(b) || b > D.m) return err_report(198);
      o = (int)b;
    }
    bool missing = false;
    // An observation missing in one listed variable is dropped for all of them, so the estimates
    // share one sample and covariances are defined.
    for (int32_t v : D.vars) missing = missing || !svy_value_present(v, i, false);
    if (missing) continue;
    if (o > 0) {
      for (int j = 0; j < D.p; ++j)
        D.sum[(size_t)j * D.m + o - 1] += w * data_getnum(D.vars[(size_t)j], i);
      if (D.m > 1) {
        D.cnt[(size_t)o - 1] += 1;
        D.wtot[(size_t)o - 1] += w;
      } else {
        D.N_sub += 1;
        D.N_subpop += w;
      }
    }
    // sample, sub and wt are parallel arrays, so they are extended together here and permuted
    // together in svy_run.
    D.sample.push_back(i);
    D.sub.push_back(o);
    D.wt.push_back(D.jknife ? jw : w);
    D.N_pop += w;
  }
  return 0;
}

int svy_run(SvyDesign &D) {
  // The product is taken in 64 bits so that a large nby cannot overflow before the comparison.
  if (D.m > matsize || (int64_t)D.m * D.p > matsize) return err_report(908);
  D.k = D.m * D.p;
  if (int rc = svy_sample(D)) return rc;
  // A private code for no observations; svy_cmd turns it into N = 0.
  if (D.sample.empty()) return -1;
  if (D.strata || D.psu) {
    // (strata, PSU) order; the positions move with their observations.
    std::vector<size_t> ord(D.sample.size());
    for (size_t t = 0; t < ord.size(); ++t) ord[t] = t;
    auto cmp = [](int v, int32_t a, int32_t b) {
      if (!v) return 0;
      if (type_is_str(var_table.types[v - 1]))
        return strncmp((const char *)data_cellptr(v, a), (const char *)data_cellptr(v, b),
                       (size_t)var_table.types[v - 1]);
      const double x = data_getnum(v, a), y = data_getnum(v, b);
      return x < y ? -1 : x > y ? 1 : 0;
    };
    const int sv = D.strata, pv = D.psu;
    // The variance routines find strata and PSUs as runs of equal neighbours, so this order is
    // required. Sorting by stratum first also lets the same PSU number occur in several strata.
    std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) {
      const int c = cmp(sv, D.sample[a], D.sample[b]);
      return c != 0 ? c < 0 : cmp(pv, D.sample[a], D.sample[b]) < 0;
    });
    std::vector<int32_t> s2(ord.size()), o2(ord.size());
    std::vector<double> w2(ord.size());
    for (size_t t = 0; t < ord.size(); ++t)
      s2[t] = D.sample[ord[t]], o2[t] = D.sub[ord[t]], w2[t] = D.wt[ord[t]];
    D.sample.swap(s2);
    D.sub.swap(o2);
    D.wt.swap(w2);
  }
  // Zeroed because the accumulators add to it; with novariance nothing is added and the reported
  // variance is 0.
  D.A.assign((size_t)matsize * (size_t)matsize, 0.0);
  D.srs_diag.assign((size_t)D.k, 0.0);
  for (uint8_t t : D.type) D.has_total = D.has_total || t == T_TOTAL;
  int rc;
  // The order matters: the jackknife handles strata and PSUs itself, and novariance must win over
  // both.
  if (D.jknife) rc = svy_var_jackknife(D);
  else if (D.novariance) rc = svy_count_units(D);
  else if (D.strata) rc = svy_var_strata(D);
  else if (D.psu) rc = svy_var_psu(D);
  else rc = svy_var_obs(D);
  if (rc) return rc;
  return svy_finish(D);
}

int svy_post_results(const SvyDesign &D) {
  double *slot = ret_result_slots;
  const double n = (double)D.sample.size();
  int rc = rret_setnum("N", n);
  slot[1] = n;
  // Keeps the first error and sets no further r() values after it, while the numbered slots are
  // still filled.
  auto put = [&](const char *name, int s, double v) {
    if (!rc) rc = rret_setnum(name, v);
    slot[s] = v;
  };
  put("N_strata", 2, D.N_strata);
  put("N_psu", 3, D.N_psu);
  put("N_pop", 4, D.N_pop);
  if (D.by) {
    put("N_by", 5, D.m);
    if (D.m == 1) {
      put("N_sub", 6, D.N_sub);
      put("N_subpop", 7, D.N_subpop);
    }
  }
  if (D.k == 1) {
    put("estimate", 8, D.estimate);
    put("Var", 9, D.Var);
    if (D.want_srs) put("Var_srs", 10, D.Var_srs);
  }
  put("errcode", 11, D.errcode);
  return rc;
}

// Room for two variables lets a second one be noticed and refused with 103. An option that was not
// given yields 0.
int one_var(const char *name, int minlen, int *out) {
  int32_t v[2] = {0, 0};
  const int got = opt_varlist(name, minlen, v, 2);
  if (got > 1) return err_report(103);
  if (got < 0) return 198;
  *out = got == 1 ? v[0] : 0;
  return 0;
}

// The types of the variable groups: one word per group, m, t or r.
int svy_type_parse(SvyDesign &D, const char *text) {
  const ParsedVarlist &pv = parsed_varlist;
  const int ngroups = pv.ngroups > 0 ? pv.ngroups : 1;
  if (ngroups > 3) return err_report(198);
  std::vector<std::string> words;
  std::string cur;
  for (const char *c = text;; ++c) {
    if (*c == ' ' || !*c) {
      if (!cur.empty()) words.push_back(cur);
      // Cleared even when empty, so repeated blanks produce no empty words and words[g][0] below
      // is a real letter.
      cur.clear();
      if (!*c) break;
    } else {
      cur += *c;
    }
  }
  if ((int)words.size() != ngroups) return err_report(198);
  D.type.assign((size_t)D.p, 255);
  for (int g = 0; g < ngroups; ++g) {
    // A group runs from its bound to the next group's, the last one to the end of the list; a list
    // without groups is one group. Three variables with bounds 0 and 1 and the text "m r" become
    // one mean and one ratio pair.
    const int first = pv.ngroups > 0 ? pv.bounds[g] : 0;
    const int last = pv.ngroups > 0 && g + 1 < pv.ngroups ? pv.bounds[g + 1] : pv.count;
    const char c = words[(size_t)g][0];
    const uint8_t t = c == 'm' ? T_MEAN : c == 't' ? T_TOTAL : c == 'r' ? T_RATIO : 255;
    if (t == 255) return err_report(198);
    // Ratio variables come in numerator and denominator pairs, and the loops that step over the
    // denominator would run past the list on an odd count.
    if (t == T_RATIO && (last - first) % 2 != 0) return err_report(198);
    for (int e = first; e < last; ++e) D.type[(size_t)e] = t;
  }
  // Catches variables that no group covered and that still carry the 255 mark.
  for (uint8_t t : D.type)
    if (t == 255) return err_report(198);
  return 0;
}

}  // namespace

int svy_cmd() {
  cmd_state.weight_types = WGT_PW | WGT_IW;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.varlist_mode = 1;
  cmd_state.by_mode = 3;
  if (int rc = cmd_parse()) return rc;
  (void)weight_assume(WGT_PW);
  SvyDesign D;
  if (int rc = one_var("strata", 3, &D.strata)) return rc;
  if (int rc = one_var("psu", 3, &D.psu)) return rc;
  if (int rc = one_var("fpc", 3, &D.fpc)) return rc;
  if (int rc = one_var("by", 2, &D.by)) return rc;
  D.novariance = opt_switch("novariance", 5, 0) == 1;
  D.jknife = opt_switch("jknife", 6, 0) == 1;
  D.m = opt_int("nby", 3, 1);
  char type[64] = {};
  if (!opt_string("type", 1, type, 20, 3)) return 9701;
  if (!opt_string("b", 1, D.bname, sizeof D.bname, 1)) return 9701;
  if (!opt_string("variance", 1, D.vname, sizeof D.vname, 1)) return 9701;
  if (!opt_string("vsrs", 4, D.sname, sizeof D.sname, 1)) return 9701;
  D.want_srs = D.sname[0] != 0;
  // Read only for several subpopulations, matching the arrays svy_sample fills.
  if (D.m > 1) {
    if (!opt_string("obs", 3, D.oname, sizeof D.oname, 1)) return 9701;
    if (!opt_string("npop", 4, D.nname, sizeof D.nname, 1)) return 9701;
  }
  if (D.by && D.want_srs) D.srssubpop = opt_switch("srssubpop", 3, 0) == 1;
  if (D.jknife && D.novariance) return err_line("options jknife and novariance may not be combined", 198);
  if (D.jknife && D.srssubpop) return err_line("options jknife and srssubpop may not be combined", 198);
  if (D.jknife && D.m > 1) return err_line("only nby(1) is allowed with option jknife", 198);
  // Comes after the last option is read, because the set of options read depends on nby and by.
  if (int rc = opt_finish()) return rc;
  if (!type[0] && parsed_varlist.ngroups > 1) return err_report(198);
  // Without by the one subpopulation is the whole sample, so nby must keep its default of 1.
  if ((D.by && D.m < 1) || (!D.by && D.m != 1)) return err_report(198);
  // Matrix names are checked before the run, so a bad one is refused before the data are read.
  for (const char *name : {D.bname, D.vname, D.oname, D.nname})
    if (name[0])
      if (int rc = mat_find_checked(name, nullptr)) return rc;
  if (D.sname[0] && strcmp(D.sname, "*") != 0)
    if (int rc = mat_find_checked(D.sname, nullptr)) return rc;
  for (int e = 0; e < parsed_varlist.count; ++e) D.vars.push_back(parsed_varlist.vars[(size_t)e]);
  D.p = (int)D.vars.size();
  if (type[0]) {
    if (int rc = svy_type_parse(D, type)) return rc;
  } else {
    D.type.assign((size_t)D.p, T_MEAN);
  }
  if (D.jknife && std::find(D.type.begin(), D.type.end(), (uint8_t)T_MEAN) == D.type.end())
    return err_line("option jknife is allowed only with type(mean)", 198);
  // Earlier results are cleared only once the options have passed their checks.
  ret_clear_slots();
  rret_clear();
  const int rc = svy_run(D);
  // An empty sample is not returned as an error: the message is issued, its code is discarded and
  // N is set to 0.
  if (rc == -1) {
    (void)err_noobs();
    ret_result_slots[1] = 0;
    return rret_setnum("N", 0);
  }
  if (rc) {
    rret_clear();
    return rc;
  }
  return svy_post_results(D);
}
