// _mlogit: outcomes found in one pass, the covariates copied once per fit
// into a contiguous block, each evaluation one pass over it accumulating
// the gradient and the Hessian block by block.  Constraints R b = r are
// imposed by elimination: b = t0 + T a over the free parameters a.
#include "engine/estim/mlogit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/eqindex.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/robust.h"
#include "engine/estim/robustsvy.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/cnsmatrix.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// est_kind takes this value near the end of a successful fit; mlogit_display and a call without a
// variable list refuse with 301 unless it is set.
constexpr int KIND_MLOGIT = 10;
// A further distinct value found once 50 are held ends the fit with 149, before anything is
// written past the 50th.
constexpr int MAX_OUTCOMES = 50;

// The elimination of c constraints: b = t0 + T a, T of K x nf.
struct Elimination {
  // c counts the constraint rows and nf = K - c the free parameters, which are what the maximiser
  // works on.
  int32_t c = 0, nf = 0;
  std::vector<double> t0, T;  // T row-major K x nf
  // Per coefficient: the pivot row (0 or more) when a constraint solves for it, else ~position
  // among the free ones. With K = 3 and coefficient 0 the single pivot, the map is 0, -1, -2.
  std::vector<int32_t> free_map;
};

// What the evaluator reads: the sample copied once per fit.
struct MlogitWork {
  MlogitData *data = nullptr;
  // p is the number of columns of an equation (covariates plus the constant, if any), neq the
  // outcomes less the base, and K = neq * p. Coefficient j of equation q sits at q * p + j
  // throughout.
  int32_t p = 0, neq = 0, K = 0;
  int64_t n = 0;
  std::vector<int32_t> obs;    // observation numbers of the sample
  std::vector<double> X;       // n x p, the constant last
  std::vector<double> w;       // weights (1 unweighted)
  std::vector<int16_t> yeq;    // equation of the outcome, -1 the base
  Elimination el;
  bool cns = false;
  // Scratch of one evaluation, allocated once.
  std::vector<double> beta, gfull, Hfull, xx, eta, P;
};

// The equation of outcome position j, -1 for the base.
int eq_of_outcome(const MlogitData *d, int j) {
  // With three outcomes and the base at position 1, position 0 maps to equation 0, position 1 to
  // -1 and position 2 to equation 1.
  if (j == d->base_index) return -1;
  return j < d->base_index ? j : j - 1;
}
// The inverse of eq_of_outcome: equations at or after the base position skip over it, so the base
// itself is not returned.
int outcome_of_eq(const MlogitData *d, int q) { return q < d->base_index ? q : q + 1; }

// Maps the free parameters a (nf of them) to all K coefficients. The row of T for a free
// coefficient is a unit row with t0 = 0, so that coefficient is copied; a pivot becomes the
// combination its constraint dictates.
void expand(const MlogitWork *w, const double *a, double *b) {
  const int32_t K = w->K, nf = w->el.nf;
  for (int32_t i = 0; i < K; ++i) {
    double s = w->el.t0[(size_t)i];
    const double *t = &w->el.T[(size_t)i * nf];
    for (int32_t f = 0; f < nf; ++f) s += t[f] * a[f];
    b[i] = s;
  }
}

// f = -lnL with its gradient and Hessian at the full coefficients beta.
int mlogit_eval_full(MlogitWork *w, const double *beta, double *f, double *g, double *H,
                     size_t hs, bool need) {
  // Each observation adds to f, and with need to g and to the blocks of H on and above the
  // diagonal; the rest of H is filled by mirroring after the loop. hs is the row stride of H,
  // which is matsize for the maximiser's array and K for the private one of a constrained fit.
  // Break returns 1 with f not written.
  const int32_t p = w->p, neq = w->neq, K = w->K;
  double *eta = w->eta.data(), *P = w->P.data(), *xx = w->xx.data();
  if (need) {
    std::fill(g, g + K, 0.0);
    for (int32_t i = 0; i < K; ++i) std::fill(H + (size_t)i * hs, H + (size_t)i * hs + K, 0.0);
  }
  double sum = 0;
  for (int64_t o = 0; o < w->n; ++o) {
    if (poll_step()) return 1;
    const double *x = &w->X[(size_t)o * p];
    const double wt = w->w[(size_t)o];
    const int y = w->yeq[(size_t)o];
    // Starts at 0 because the base outcome's index is 0, so mx is the largest index over all
    // outcomes, base included.
    double mx = 0;
    for (int q = 0; q < neq; ++q) {
      const double *bq = beta + (size_t)q * p;
      double s = 0;
      for (int32_t j = 0; j < p; ++j) s += x[j] * bq[j];
      eta[q] = s;
      if (s > mx) mx = s;
    }
    // The base term first, then the others, each scaled by exp(-mx) so that no exponent is above 0
    // and none overflows. With eta = {1000, 0}, mx is 1000, S is 1 to rounding and P is {1, 0}; an
    // unscaled exp(1000) would be infinite.
    double S = std::exp(-mx);
    for (int q = 0; q < neq; ++q) S += P[q] = std::exp(eta[q] - mx);
    for (int q = 0; q < neq; ++q) P[q] /= S;
    // The scaling cancels in ln P = eta_y - mx - ln S, with 0 for eta_y when y is the base (-1).
    // With one equation and eta = 0, S is 2 and an observation of weight 1 adds ln 2 = 0.693.
    sum -= wt * ((y >= 0 ? eta[y] : 0.0) - mx - std::log(S));
    if (!need) continue;
    for (int q = 0; q < neq; ++q) {
      // The derivative of -lnL with respect to eta_q, weight included; for a base observation (y =
      // -1) no equation matches and r is wt * P[q] throughout.
      const double r = wt * (P[q] - (q == y ? 1.0 : 0.0));
      double *gq = g + (size_t)q * p;
      for (int32_t j = 0; j < p; ++j) gq[j] += r * x[j];
    }
    // The weighted x x' is the same for every pair of equations, so its upper triangle is formed
    // once per observation and then scaled into each block.
    for (int32_t j = 0; j < p; ++j) {
      const double a = wt * x[j];
      for (int32_t k = j; k < p; ++k) xx[(size_t)j * p + k] = a * x[k];
    }
    for (int q = 0; q < neq; ++q)
      for (int r = q; r < neq; ++r) {
        // Block (q, r) of the Hessian of -lnL is P_q (1 - P_q) x x' on the diagonal and -P_q P_r x
        // x' off it. The weight is already in xx and must not be applied again here.
        const double c = P[q] * ((q == r ? 1.0 : 0.0) - P[r]);
        for (int32_t j = 0; j < p; ++j) {
          double *row = H + (size_t)(q * p + j) * hs + (size_t)r * p;
          // Within a diagonal block only the upper triangle; off the
          // diagonal the whole block, (j, k) and (k, j) from one product.
          if (q == r) {
            for (int32_t k = j; k < p; ++k) row[k] += c * xx[(size_t)j * p + k];
          } else {
            for (int32_t k = 0; k < p; ++k)
              row[k] += c * (k >= j ? xx[(size_t)j * p + k] : xx[(size_t)k * p + j]);
          }
        }
      }
  }
  // Mirrors across the diagonal of the whole K x K matrix, which completes the diagonal blocks and
  // fills the blocks with r < q that the loop above skips.
  if (need)
    for (int32_t i = 0; i < K; ++i)
      for (int32_t j = 0; j < i; ++j) H[(size_t)i * hs + j] = H[(size_t)j * hs + i];
  *f = std::isfinite(sum) ? sum : sys_missing;
  return 0;
}

// The MlEvaluator handed to nr_maximize. Without constraints b is the full coefficient vector;
// with them b holds the nf free parameters, and the full derivatives are reduced by the chain
// rule. need is not consulted: f, g and the whole of H are produced on each completed call, so g
// and H must be real arrays even when need is 0.
int mlogit_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  MlogitWork *w = static_cast<MlogitWork *>(ctl->model_data);
  const size_t ms = (size_t)matsize;
  if (!w->cns) return mlogit_eval_full(w, b, f, g, H, ms, true);
  const int32_t K = w->K, nf = w->el.nf;
  expand(w, b, w->beta.data());
  if (int rc = mlogit_eval_full(w, w->beta.data(), f, w->gfull.data(), w->Hfull.data(),
                                (size_t)K, true))
    return rc;
  (void)need;
  const double *T = w->el.T.data(), *G = w->gfull.data(), *HF = w->Hfull.data();
  // The gradient in a is T'G; t0 is constant and drops out.
  for (int32_t a = 0; a < nf; ++a) {
    double s = 0;
    for (int32_t i = 0; i < K; ++i) s += T[(size_t)i * nf + a] * G[i];
    g[a] = s;
  }
  // H_a = T' H T, through HT = H T (K x nf).
  std::vector<double> HT((size_t)K * nf, 0.0);
  for (int32_t i = 0; i < K; ++i)
    for (int32_t k = 0; k < K; ++k) {
      const double h = HF[(size_t)i * K + k];
      if (h == 0) continue;
      for (int32_t a = 0; a < nf; ++a) HT[(size_t)i * nf + a] += h * T[(size_t)k * nf + a];
    }
  // Only the leading nf x nf corner of H is written, at the matsize stride the maximiser expects.
  for (int32_t a = 0; a < nf; ++a)
    for (int32_t c = 0; c < nf; ++c) {
      double s = 0;
      for (int32_t i = 0; i < K; ++i) s += T[(size_t)i * nf + a] * HT[(size_t)i * nf + c];
      H[(size_t)a * ms + c] = s;
    }
  return 0;
}

int err_inconsistent() { return err_line("redundant or inconsistent constraints", 412); }

// The elimination from "Cns" (c x K+1): rows orthonormalised, one pivot
// per row, the pivots solved for in terms of every free coefficient.
int eliminate(Elimination *el, int32_t K) {
  MatrixView cv;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("Cns", &cv);
  if (!cv.hdr || cv.cols != K + 1) return err_report(503);
  const int32_t c = cv.rows;
  std::vector<double> R((size_t)c * (K + 1));
  for (int32_t i = 0; i < c; ++i)
    for (int32_t j = 0; j <= K; ++j) R[(size_t)i * (K + 1) + j] = mat_el(&cv, i, j);
  auto row = [&](int32_t i) { return &R[(size_t)i * (K + 1)]; };
  for (int32_t q = 0; q < c; ++q) {
    if (poll_step()) return 1;
    double *rq = row(q);
    double s0 = 0;
    // The squared length before projection, over the coefficients only; it makes the dependence
    // test below relative to the scale of the row.
    for (int32_t j = 0; j < K; ++j) s0 += rq[j] * rq[j];
    // Takes out the part along each earlier row. The right-hand side in column K is carried along,
    // so each row remains a valid equation.
    for (int32_t t = 0; t < q; ++t) {
      const double *rt = row(t);
      double d = 0;
      for (int32_t j = 0; j < K; ++j) d += rt[j] * rq[j];
      for (int32_t j = 0; j <= K; ++j) rq[j] -= d * rt[j];
    }
    // What is left after projection. After the row (1, 0 | 1), the row (2, 0 | 2) gives d = 2 and
    // a remainder of 0 and is refused; so is a row with no coefficients at all, and the negated
    // comparison catches a NaN as well.
    double s = 0;
    for (int32_t j = 0; j < K; ++j) s += rq[j] * rq[j];
    // A row that is (to rounding) a combination of the earlier ones.
    if (!(s > 1e-20 * s0) || s0 == 0) return err_inconsistent();
    const double nrm = std::sqrt(s);
    for (int32_t j = 0; j <= K; ++j) rq[j] /= nrm;
  }
  std::vector<int32_t> pivot((size_t)c, -1);
  std::vector<char> is_pivot((size_t)K, 0);
  // Each row takes the first column not yet taken whose entry exceeds 1e-4. The rows have unit
  // length by now, so the threshold does not depend on how a constraint was scaled.
  for (int32_t i = 0; i < c; ++i) {
    for (int32_t j = 0; j < K; ++j)
      if (!is_pivot[(size_t)j] && std::fabs(row(i)[j]) > 1e-4) {
        pivot[(size_t)i] = j;
        is_pivot[(size_t)j] = 1;
        break;
      }
    if (pivot[(size_t)i] < 0) return err_inconsistent();
  }
  el->c = c;
  el->nf = K - c;
  el->free_map.assign((size_t)K, 0);
  std::vector<int32_t> free_cols;
  for (int32_t j = 0; j < K; ++j)
    if (!is_pivot[(size_t)j]) {
      // The complement keeps position 0 distinguishable from pivot row 0: ~0 is -1, and applying ~
      // again gives the position back.
      el->free_map[(size_t)j] = ~(int32_t)free_cols.size();
      free_cols.push_back(j);
    }
  for (int32_t i = 0; i < c; ++i) el->free_map[(size_t)pivot[(size_t)i]] = i;
  // Solve R_P X = [r | R_F] by elimination with partial pivoting.
  const int32_t nf = el->nf, w = nf + 1;
  std::vector<double> A((size_t)c * c), B((size_t)c * w);
  for (int32_t i = 0; i < c; ++i) {
    // A holds the pivot columns, B the right-hand side followed by the free columns. Both take the
    // same row operations, so row swaps must be applied to the two together.
    for (int32_t l = 0; l < c; ++l) A[(size_t)i * c + l] = row(i)[pivot[(size_t)l]];
    B[(size_t)i * w] = row(i)[K];
    for (int32_t f = 0; f < nf; ++f) B[(size_t)i * w + 1 + f] = row(i)[free_cols[(size_t)f]];
  }
  for (int32_t col = 0; col < c; ++col) {
    int32_t best = col;
    for (int32_t i = col + 1; i < c; ++i)
      if (std::fabs(A[(size_t)i * c + col]) > std::fabs(A[(size_t)best * c + col])) best = i;
    if (std::fabs(A[(size_t)best * c + col]) < 1e-12) return err_inconsistent();
    if (best != col) {
      for (int32_t l = 0; l < c; ++l) std::swap(A[(size_t)best * c + l], A[(size_t)col * c + l]);
      for (int32_t l = 0; l < w; ++l) std::swap(B[(size_t)best * w + l], B[(size_t)col * w + l]);
    }
    // Clears the column above the diagonal as well as below it, so A ends diagonal and each pivot
    // is found by one division, with no back substitution.
    for (int32_t i = 0; i < c; ++i) {
      if (i == col) continue;
      const double fct = A[(size_t)i * c + col] / A[(size_t)col * c + col];
      if (fct == 0) continue;
      for (int32_t l = 0; l < c; ++l) A[(size_t)i * c + l] -= fct * A[(size_t)col * c + l];
      for (int32_t l = 0; l < w; ++l) B[(size_t)i * w + l] -= fct * B[(size_t)col * w + l];
    }
  }
  el->t0.assign((size_t)K, 0.0);
  el->T.assign((size_t)K * nf, 0.0);
  for (int32_t f = 0; f < nf; ++f) el->T[(size_t)free_cols[(size_t)f] * nf + f] = 1.0;
  // A pivot equals (r - R_F a) / d, hence the minus sign in T. For b0 + b1 = 3 the pivot is b0: t0
  // becomes 3 and its entry in T becomes -1, so b0 = 3 - a0 while b1 = a0.
  for (int32_t l = 0; l < c; ++l) {
    const double d = A[(size_t)l * c + l];
    const int32_t j = pivot[(size_t)l];
    el->t0[(size_t)j] = B[(size_t)l * w] / d;
    for (int32_t f = 0; f < nf; ++f) el->T[(size_t)j * nf + f] = -B[(size_t)l * w + 1 + f] / d;
  }
  return 0;
}

// The outcomes among the sample: values ascending, weight sums, the base.
int mlogit_categories(MlControl *ctl, MlogitData *d, int32_t depvar, int32_t outcome,
                      int32_t weight) {
  // Builds values and wsum in one pass over the sample, settles the base, checks the size of the
  // problem and sets the parameter counts in ctl. It must run before anything is dimensioned,
  // because p, K and the number of score variables all follow from ncat.
  d->ncat = 0;
  double total = 0;
  int64_t count = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (data_getlong(outcome, i) == 0) continue;
    const double wt = weight ? data_getnum(weight, i) : 1;
    const double y = data_getnum(depvar, i);
    total += wt;
    ++count;
    int j = 0;
    while (j < d->ncat && d->values[j] < y) ++j;
    if (j == d->ncat || d->values[j] != y) {
      if (d->ncat == MAX_OUTCOMES) return err_report(149);
      // Opens a slot at j so that values stays ascending and wsum stays aligned with it: with
      // values {1, 3} and y = 2, j is 1 and 3 moves to position 2.
      for (int t = d->ncat; t > j; --t) d->values[t] = d->values[t - 1], d->wsum[t] = d->wsum[t - 1];
      d->values[j] = y;
      d->wsum[j] = 0;
      ++d->ncat;
    }
    d->wsum[j] += wt;
  }
  const int m = d->ncat;
  // A base below sys_missing was asked for by the user and must occur in the sample; otherwise the
  // base is chosen below.
  if (d->base < sys_missing) {
    int found = -1;
    for (int j = 0; j < m; ++j)
      if (d->values[j] == d->base) found = j;
    if (found < 0) {
      // The message is issued in the error class, and the caller's output class is put back
      // whatever the code returned.
      const unsigned char cls = out_class;
      out_class = OUT_ERROR;
      const int rc = err_notfound("basecategory");
      out_class = cls;
      return rc;
    }
    d->base_index = found;
  } else {
    // The outcome with the largest weight sum; the strict comparison keeps the smallest value on a
    // tie. With sums 20, 50, 50 the base is position 1.
    int best = 0;
    for (int j = 1; j < m; ++j)
      if (d->wsum[j] > d->wsum[best]) best = j;
    d->base_index = best;
    d->base = m > 0 ? d->values[best] : sys_missing;
  }
  if (count < 2) {
    (void)err_report(2001);
    return -2;
  }
  if (m < 2) return err_line("too few categories", 148);
  const int32_t p = (int32_t)parsed_varlist.count - 1 + (ctl->cons ? 1 : 0);
  // The product is taken in 64 bits and must stay below matsize: three outcomes with five columns
  // give 10 parameters and need a matsize of at least 11.
  if ((int64_t)(m - 1) * p >= matsize) return err_report(908);
  // The count before constraints; mlogit_fit lowers k to the number of free parameters once they
  // are eliminated.
  ctl->k = ctl->k_eq = (m - 1) * p;
  ctl->wdet[1] = total;
  return 0;
}

// "_bv" (non-base values ascending, the base last) and "_bn".
int post_outcomes(const MlogitData *d, int32_t depvar) {
  // The base goes last, so an outcome index in the posted results is the equation number, and ncat
  // - 1 is the base wherever it stands in values. est_outcome_name is called with indexes in this
  // order.
  const int m = d->ncat;
  std::vector<double> bv;
  for (int j = 0; j < m; ++j)
    if (j != d->base_index) bv.push_back(d->values[j]);
  bv.push_back(d->values[d->base_index]);
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_rowvec("_bv", bv.data(), 0, m - 1)) return 950;
  if (void *old = obj_lookup("_bn", EST_STRIPE_OBJTYPE)) obj_delete(old);
  return est_outcome_labels(depvar);
}

// "_b" ((m - 1) x p), "colnames" (equations named by their outcomes) and
// the per-equation names "mlogit".
int post_coefs(const MlogitWork *w, const double *b, bool cons) {
  // b is already laid out equation by equation, so it is stored as neq rows of p columns without
  // rearranging. The equation names come from est_outcome_name, so post_outcomes runs before this
  // in both places where the fit posts.
  const int32_t p = w->p, neq = w->neq, K = w->K;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store("_b", MAT_DENSE, b, p, 0, neq - 1, 0, p - 1)) return 950;
  for (const char *name : {"colnames", "mlogit"})
    if (void *old = obj_lookup(name, EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *cn = stripe_create("colnames", EST_STRIPE_OBJTYPE, K);
  if (!cn) return 950;
  for (int q = 0; q < neq; ++q) {
    char eq[64];
    est_outcome_name(q, eq, sizeof eq);
    stripe_from_varlist(cn + (size_t)q * p, eq, 1, parsed_varlist.count, cons);
  }
  StripeElement *names = stripe_create("mlogit", EST_STRIPE_OBJTYPE, p);
  if (!names) return 950;
  stripe_from_varlist(names, nullptr, 1, parsed_varlist.count, cons);
  return 0;
}

// Each sample observation's d lnL / d eta_q into score variable first + q.
int mlogit_score(const MlogitWork *w, int32_t first, const double *b) {
  // Recomputes the probabilities from the full coefficients with the evaluator's scaling. The
  // score is 1 - P for the observed equation and -P for the others, the opposite sign of the
  // evaluator's r and without the weight, which mlogit_robust passes separately. With one equation
  // and P = 0.5, it is 0.5 for that outcome and -0.5 for the base.
  const int32_t p = w->p, neq = w->neq;
  std::vector<double> eta((size_t)neq), P((size_t)neq);
  for (int64_t o = 0; o < w->n; ++o) {
    if (poll_step()) return 1;
    const double *x = &w->X[(size_t)o * p];
    double mx = 0;
    for (int q = 0; q < neq; ++q) {
      double s = 0;
      for (int32_t j = 0; j < p; ++j) s += x[j] * b[(size_t)q * p + j];
      eta[(size_t)q] = s;
      mx = std::max(mx, s);
    }
    double S = std::exp(-mx);
    for (int q = 0; q < neq; ++q) S += P[(size_t)q] = std::exp(eta[(size_t)q] - mx);
    for (int q = 0; q < neq; ++q)
      data_putnum(first + q, w->obs[(size_t)o],
                  (w->yeq[(size_t)o] == q ? 1.0 : 0.0) - P[(size_t)q] / S);
  }
  return 0;
}

// Replaces V, which holds the model-based variance on entry, through the survey engine. The score
// variables from first on must already be filled by mlogit_score.
int mlogit_robust(const MlControl *ctl, const MlogitWork *w, int32_t first, int32_t cluster,
                  int32_t outcome, int32_t weight, double *V) {
  SurveySpec spec;
  std::vector<int32_t> cols;
  // One entry per coefficient in the order of V: the covariates of each equation, then 0 for its
  // constant.
  for (int q = 0; q < w->neq; ++q) {
    for (int e = 1; e < parsed_varlist.count; ++e) cols.push_back(parsed_varlist.vars[(size_t)e]);
    if (ctl->cons) cols.push_back(0);
  }
  svy_spec_init(&spec, first, cols);
  // The default layout gives way to one score variable per equation, each with the inclusive range
  // of its coefficients: with p = 3, equation 1 covers 3 to 5.
  spec.score_vars.clear();
  spec.eq_ranges.clear();
  for (int q = 0; q < w->neq; ++q) {
    spec.score_vars.push_back(first + q);
    spec.eq_ranges.push_back({q * w->p, q * w->p + w->p - 1});
  }
  spec.n_eq = w->neq;
  spec.touse_var = outcome;
  spec.psu_var = cluster;
  spec.psu_label = 0;
  spec.N = ctl->nobs;
  if (weight) {
    spec.weight_var = weight;
    spec.weight_type = weight_spec.type;
    for (double x : w->w) spec.sum_w += x;
  } else {
    spec.sum_w = ctl->nobs;
  }
  return svy_engine_internal(&spec, V);
}

// The Wald test of every coefficient but the constants.
int mlogit_wald(const MlControl *ctl, const MlogitWork *w, const double *b, const double *V,
                bool cns) {
  // The positions left out of the test, ended by -1. With p = 3 and two equations the constants
  // are at 2 and 5, so the list is 2, 5, -1; without constants it is just -1.
  std::vector<int32_t> list;
  if (ctl->cons)
    for (int q = 0; q < w->neq; ++q) list.push_back(q * w->p + w->p - 1);
  list.push_back(-1);
  std::vector<double> bc(b, b + w->K);
  int32_t df = 0;
  double chi2 = sys_missing;
  const int32_t expected = ctl->cons && cns ? -2 : -1;
  if (int rc = wald_test_excluding(&df, &chi2, expected, w->K, list.data(), bc.data(), V))
    return rc;
  return est_replace_test_stats(true, df, chi2);
}

// Saves what mlogit_display reads back: the control record and the outcome data. The two pointers
// are cleared in the copy because they refer to storage that lasts only as long as the command.
int store_objects(const MlControl *ctl, const MlogitData *d) {
  if (int rc = ml_store_control(ctl)) return rc;
  void *q = obj_recreate("mlogit", EST_POSTED_OBJTYPE, d->ncat, 4, (uint32_t)sizeof(MlogitData));
  if (!q) return 950;
  MlogitData data = *d;
  data.free_map = nullptr;
  data.cns_text = nullptr;
  memcpy(q, &data, sizeof data);
  return 0;
}

struct Options {
  RobustSpec rs;
  char score[1651] = {};
  char cns[128] = {};
  // Left at sys_missing when no base is given, which makes mlogit_categories choose one.
  double base = sys_missing;
};

// The e() results that name the outcomes.
int post_outcome_results(const MlogitData *d) {
  // Each name is wrapped in compound quotes, so that a label containing blanks or quotes remains
  // one word of the list.
  std::string eqnames;
  for (int q = 0; q < d->ncat - 1; ++q) {
    char buf[64];
    est_outcome_name(q, buf, sizeof buf);
    if (!eqnames.empty()) eqnames += " ";
    eqnames += std::string("`\"") + buf + "\"'";
  }
  if (int rc = eret_setstr("eqnames", eqnames.c_str())) return rc;
  const int m = d->ncat;
  const double base = d->values[d->base_index];
  const char *names[2][4] = {{"baseout", "ibaseout", "k_out", "out"},
                             {"basecat", "ibasecat", "k_cat", "cat"}};
  // Under version below 1000 the results are posted twice, under the older names and then the
  // newer ones; otherwise only under the newer. The position of the base is reported counting from
  // 1.
  for (int old = version < 1000 ? 1 : 0; old >= 0; --old) {
    if (int rc = eret_setnum(names[old][0], base)) return rc;
    if (int rc = eret_setnum(names[old][1], d->base_index + 1)) return rc;
    if (int rc = eret_setnum(names[old][2], m)) return rc;
    // The matrix type is switched only around the store and restored before the result is checked,
    // so a failure leaves it as it was.
    const int32_t saved = mat_cur_type;
    mat_cur_type = RES_EMAT;
    const bool ok = mat_store(names[old][3], MAT_DENSE, d->values, m, 0, 0, 0, m - 1) != nullptr &&
                    stripe_set_default(names[old][3], RES_EMAT) == 0;
    mat_cur_type = saved;
    if (!ok) return 950;
  }
  return 0;
}

// Runs one fit: outcomes, score variables, sample copy, starting values, constraints,
// maximisation, then posting. It can return at many points with results half posted; mlogit_cmd
// clears them on any nonzero code.
int mlogit_fit(MlControl *ctl, Options *op, MlogitData *d, int32_t *score_first) {
  const int32_t depvar = parsed_varlist.vars[0];
  int32_t outcome = sample_outcome_var;
  int32_t weight = weight_spec.given ? sample_weight_var : 0;
  d->base = op->base;
  if (int rc = mlogit_categories(ctl, d, depvar, outcome, weight)) return rc;
  const int m = d->ncat;
  MlogitWork w;
  w.data = d;
  w.neq = m - 1;
  w.p = (int32_t)parsed_varlist.count - 1 + (ctl->cons ? 1 : 0);
  w.K = w.neq * w.p;
  const int32_t p = w.p, K = w.K;
  if (op->score[0] || op->rs.robust) {
    // The sample and weight variables are looked up again after this call, so that the copy below
    // does not use numbers taken before it.
    if (int rc = robust_score_vars(score_first, op->rs.robust, m - 1, op->score, 1)) return rc;
    outcome = sample_outcome_var;
    if (weight) weight = sample_weight_var;
  }
  // The sample, copied once.
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
    if (data_getlong(outcome, i)) w.obs.push_back(i);
  w.n = (int64_t)w.obs.size();
  w.X.resize((size_t)w.n * p);
  w.w.resize((size_t)w.n);
  w.yeq.resize((size_t)w.n);
  for (int64_t o = 0; o < w.n; ++o) {
    if (poll_step()) return 1;
    const int32_t i = w.obs[(size_t)o];
    double *x = &w.X[(size_t)o * p];
    for (int e = 1; e < parsed_varlist.count; ++e) x[e - 1] = data_getnum(parsed_varlist.vars[(size_t)e], i);
    if (ctl->cons) x[p - 1] = 1.0;
    w.w[(size_t)o] = weight ? data_getnum(weight, i) : 1.0;
    const double y = data_getnum(depvar, i);
    // The last value needs no comparison: every sample outcome was listed by mlogit_categories, so
    // one that matches none of the first m - 1 is the last.
    int j = 0;
    while (j < m - 1 && d->values[j] != y) ++j;
    w.yeq[(size_t)o] = (int16_t)eq_of_outcome(d, j);
  }
  w.eta.resize((size_t)w.neq);
  w.P.resize((size_t)w.neq);
  w.xx.resize((size_t)p * p);
  // Starting values: the constants at the log odds of each outcome.
  std::vector<double> b0((size_t)K, 0.0);
  // With the slopes at 0 these are the maximum of the constants-only model. For weight sums 30, 20
  // and 50 with the third as base, the constants start at ln 0.6 = -0.511 and ln 0.4 = -0.916.
  // Without constants the start is all zeros, equal probabilities.
  if (ctl->cons)
    for (int q = 0; q < w.neq; ++q)
      b0[(size_t)q * p + p - 1] = std::log(d->wsum[outcome_of_eq(d, q)] / d->wsum[d->base_index]);
  // The outcomes and the starting coefficients with their names are in place before cns_build_for,
  // which is given only the kind and the option text.
  if (int rc = post_outcomes(d, depvar)) return rc;
  if (int rc = post_coefs(&w, b0.data(), ctl->cons)) return rc;
  std::vector<double> cns_rows;
  int32_t c = 0;
  if (op->cns[0]) {
    mat_drop_ns("Cns", EST_POSTED_OBJTYPE);
    if (int rc = cns_build_for(KIND_MLOGIT, op->cns)) return rc;
    est_kind = 0;
    if (int rc = eliminate(&w.el, K)) return rc;
    w.cns = true;
    c = w.el.c;
    d->has_cns = 1;
    // Borrowed pointers into w and op; they are reset before d is stored.
    d->free_map = w.el.free_map.data();
    d->cns_text = op->cns;
    MatrixView cv;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("Cns", &cv);
    // A copy of the constraint rows, because eret_clear comes before the final results are posted
    // and "Cns" has to be stored again after it.
    cns_rows.resize((size_t)c * (K + 1));
    for (int32_t i = 0; i < c; ++i)
      for (int32_t j = 0; j <= K; ++j) cns_rows[(size_t)i * (K + 1) + j] = mat_el(&cv, i, j);
    w.beta.resize((size_t)K);
    w.gfull.resize((size_t)K);
    w.Hfull.resize((size_t)K * K);
    // From here the maximiser sees only the free parameters; the degrees of freedom below rely on
    // this count too.
    ctl->k = K - c;
  }
  const size_t ms = (size_t)matsize;
  std::vector<double> b(ms, 0.0), g(ms, 0.0), H(ms * ms, 0.0);
  // Only the free coefficients carry their starting values over. The pivots follow from expand, so
  // the start satisfies the constraints exactly as the later iterations do.
  if (w.cns) {
    for (int32_t j = 0; j < K; ++j)
      if (w.el.free_map[(size_t)j] < 0) b[(size_t)~w.el.free_map[(size_t)j]] = b0[(size_t)j];
  } else {
    std::copy(b0.begin(), b0.end(), b.begin());
  }
  // Points at a local, so it has to be cleared before the control record is kept.
  ctl->model_data = &w;
  double f0 = 0;
  // The likelihood at the starting values serves as the comparison value ll_0; without constraints
  // and with constants it is that of the constants-only model.
  if (int rc = mlogit_eval(ctl, b.data(), &f0, g.data(), H.data(), 0)) return rc;
  ctl->ll_0 = is_missing(f0) ? sys_missing : -f0;
  if (int rc = nr_maximize(1, ctl, mlogit_eval, b.data(), g.data(), H.data())) return rc;
  // The full coefficients and their variance.
  std::vector<double> bf((size_t)K);
  std::vector<double> V(ms * ms, 0.0);
  // H now holds the variance of the free parameters, and the full variance is T H T'. Two
  // coefficients constrained to be equal get the same variance and covariance; one fixed to a
  // number has a zero row in T and so a zero variance.
  if (w.cns) {
    expand(&w, b.data(), bf.data());
    const int32_t nf = w.el.nf;
    const double *T = w.el.T.data();
    std::vector<double> TV((size_t)K * nf, 0.0);
    for (int32_t i = 0; i < K; ++i)
      for (int32_t a = 0; a < nf; ++a) {
        double s = 0;
        for (int32_t e = 0; e < nf; ++e) s += T[(size_t)i * nf + e] * H[(size_t)e * ms + a];
        TV[(size_t)i * nf + a] = s;
      }
    for (int32_t i = 0; i < K; ++i)
      for (int32_t j = 0; j < K; ++j) {
        double s = 0;
        for (int32_t a = 0; a < nf; ++a) s += TV[(size_t)i * nf + a] * T[(size_t)j * nf + a];
        V[(size_t)i * ms + j] = s;
      }
    // Coefficients the constraints fix exactly have no variance.
    for (int32_t i = 0; i < K; ++i)
      for (int32_t j = 0; j < K; ++j)
        if (std::fabs(V[(size_t)i * ms + j]) < 1e-300) V[(size_t)i * ms + j] = 0;
  } else {
    std::copy(b.begin(), b.begin() + K, bf.begin());
    for (int32_t i = 0; i < K; ++i)
      std::copy(H.begin() + (ptrdiff_t)(i * ms), H.begin() + (ptrdiff_t)(i * ms + K),
                V.begin() + (ptrdiff_t)(i * ms));
  }
  // The provisional results go and everything is posted afresh, the outcomes first since the
  // coefficient names depend on them.
  eret_clear();
  if (int rc = post_outcomes(d, depvar)) return rc;
  if (int rc = post_coefs(&w, bf.data(), ctl->cons)) return rc;
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store_sym("VCE", V.data(), 0, K - 1)) return 950;
  if (c > 0) {
    mat_cur_type = EST_POSTED_OBJTYPE;
    if (!mat_store("Cns", MAT_DENSE, cns_rows.data(), K + 1, 0, c - 1, 0, K)) return 950;
  }
  // The slopes left free: three outcomes with two covariates and a constant give 6 - 2 = 4, and
  // one constraint brings it to 3.
  const double df = ctl->k - (ctl->cons ? m - 1 : 0);
  if (int rc = est_post_ml_stats(false, ctl->nobs, ctl->ll_0, ctl->crit, df, -1, sys_missing, 0))
    return rc;
  // Scores may be wanted by the user or by the robust variance, which reads them from the data, so
  // they are written first.
  if (*score_first)
    if (int rc = mlogit_score(&w, *score_first, bf.data())) return rc;
  if (op->rs.robust) {
    if (int rc = mlogit_robust(ctl, &w, *score_first, op->rs.cluster_var, outcome, weight,
                               V.data()))
      return rc;
    // Overwrites the model-based VCE, and the Wald test then replaces the likelihood-ratio figures
    // posted above.
    mat_cur_type = EST_POSTED_OBJTYPE;
    if (!mat_store_sym("VCE", V.data(), 0, K - 1)) return 950;
    if (int rc = mlogit_wald(ctl, &w, bf.data(), V.data(), w.cns)) return rc;
  }
  ctl->model_data = nullptr;
  d->free_map = nullptr;
  d->cns_text = nullptr;
  if (int rc = store_objects(ctl, d)) return rc;
  if (int rc = eret_setstr("properties", "b V")) return rc;
  if (int rc = eret_setstr("predict", "mlogit_p")) return rc;
  if (int rc = eret_setstr("crittype", ctl->crit_name)) return rc;
  if (int rc = est_set_cmd_var("mlogit", depvar)) return rc;
  est_kind = KIND_MLOGIT;
  est_tsop = 0;
  if (int rc = post_outcome_results(d)) return rc;
  mat_cur_type = EST_POSTED_OBJTYPE;
  return 0;
}

// Works from the stored objects alone, so the same code serves a fresh fit and a replay. "probit"
// is the name under which ml_store_control keeps the control record of this model too.
int mlogit_display(bool rrr) {
  if (est_kind != KIND_MLOGIT) return err_report(301);
  const void *p = obj_lookup("probit", EST_POSTED_OBJTYPE);
  const void *q = obj_lookup("mlogit", EST_POSTED_OBJTYPE);
  if (!p || !q) return err_report(301);
  MlControl ctl;
  MlogitData d;
  memcpy(&ctl, p, sizeof ctl);
  memcpy(&d, q, sizeof d);
  // Comes before the output test so that the statistics are set even when the table is suppressed.
  est_stats_to_slots();
  if (out_threshold >= 3) return 0;
  (void)ctab_header_nobs(&ctl, "Multinomial logistic regression");
  if (int rc = ctab_header_stats(&ctl)) return rc;
  if (poll_step()) return 1;
  if (int rc = cns_display_for(KIND_MLOGIT, false)) return rc;
  robust_footnote();
  (void)ctab_top();
  (void)ctab_set_eq(ctl.depvar);
  (void)ctab_titles(rrr ? "RRR" : "Coef.");
  MatrixView b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  const int p_eq = b.cols;
  // The columns of "_b" give the width of an equation, so equation i covers coefficients i * p_eq
  // up to, but not including, (i + 1) * p_eq.
  for (int i = 0; i < d.ncat - 1; ++i) {
    char eq[64];
    est_outcome_name(i, eq, sizeof eq);
    (void)ctab_eq_row(eq);
    if (int rc = ctab_rows_range(rrr, 0, -1, 0, i * p_eq, (i + 1) * p_eq, i, true)) return rc;
  }
  (void)ctab_bottom();
  char base[64];
  // The base is looked up at ncat - 1, its place in "_bv", and not at base_index, which counts in
  // ascending order of the values.
  est_outcome_name(d.ncat - 1, base, sizeof base);
  char line[160];
  snprintf(line, sizeof line, "(%s==%s is the base outcome)", ctl.depvar, base);
  out_class = OUT_TEXT;
  out_text(line);
  out_newline();
  return poll_step();
}

}  // namespace

int mlogit_cmd() {
  // No time-series operators: the results carry no operator rows (est_tsop 0).
  bool have_list = false;
  // With a variable list the command fits and then displays; without one it only redisplays,
  // provided the current results are from this command. The options inside have_list therefore
  // belong to the fit, while level, table and rrr apply to both.
  if (int rc = est_parse_start(WGT_AW | WGT_FW | WGT_PW | WGT_IW, false, &have_list)) return rc;
  if (int rc = opt_level(1)) return rc;
  ctab_level = cmd_level;
  const bool table = opt_switch("table", 5, 1) == 1;
  MlControl ctl{};
  Options op;
  if (have_list) {
    if (int rc = robust_parse(&op.rs, 2, 2, 0, nullptr)) return rc;
    // Sampling weights or a cluster variable imply the robust variance. This has to be settled
    // before the weight type is rewritten below, after which they look like analytic weights.
    if (op.rs.pweighted || op.rs.cluster_var) op.rs.robust = 1;
    double x = sys_missing;
    if (version < 1000 && opt_reals("basecategory", 1, &x, 1, true) == 1) op.base = x;
    // Read after the older spelling, so it wins when both are given.
    if (opt_reals("baseoutcome", 1, &x, 1, true) == 1) op.base = x;
    if (!opt_string("constraints", 1, op.cns, 101, 20)) return 9701;
    if (!opt_string("score", 2, op.score, sizeof op.score, 50)) return 9701;
    if (op.score[0] && by_running())
      return err_line("option score may not be combined with by", 190);
    ctl.show_log = 1;
    ctl.model_kind = KIND_MLOGIT;
    if (int rc = ml_maximize_options(&ctl, 4, 3, 4, 2, 2, 0)) return rc;
    ml_crittype_pseudo(ctl.crit_name, op.rs.robust, ctl.crit_given);
    ctl.cons = opt_switch("constant", 1, 1) == 1;
    ctl.collinear = opt_switch("collinear", 3, 0) == 1;
  }
  const bool rrr = opt_switch("rrr", 2, 0) == 1;
  if (int rc = opt_finish()) return rc;
  if (have_list) {
    (void)weight_assume(WGT_FW);
    // Sampling weights weigh the likelihood as analytic weights do.
    if (weight_spec.given && weight_spec.type == WGT_PW) weight_spec.type = WGT_AW;
    ctl.nonfreq = weight_spec.given && weight_spec.type != WGT_FW;
    if (parsed_varlist.ntsops)
      if (int rc = ts_make_vars()) return rc;
    // The sample is marked before ml_initial_values, which may drop collinear covariates from the
    // parsed list; mlogit_fit counts its columns from what remains.
    if (int rc = mark_sample(1, 3, 0, op.rs.cluster_var, 0)) return est_rc_byok(rc);
    if (int rc = ml_initial_values(true, &ctl, true)) return est_rc_byok(rc);
    MlogitData d{};
    int32_t score_first = 0;
    int rc = mlogit_fit(&ctl, &op, &d, &score_first);
    // Clears whatever was posted before the failure, so that a partial fit cannot be replayed.
    if (rc) {
      eret_clear();
      est_kind = 0;
      return est_rc_byok(rc);
    }
    // Only a successful fit keeps the score variables under the names asked for, one for each
    // outcome but the base.
    if (op.score[0]) {
      if (int src = robust_score_keep(d.ncat - 1, op.score)) return src;
      if (int src = est_post_scorevars(score_first, d.ncat - 1)) return src;
    }
  } else if (est_kind != KIND_MLOGIT) {
    return err_report(301);
  }
  if (!table) return 0;
  return mlogit_display(rrr);
}
