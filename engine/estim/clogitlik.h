// Conditional logit: the pass that arranges the sorted sample into groups
// (dropping those without variation, with their notes, and the log
// likelihood at zero), and the conditional likelihood with its gradient,
// second derivatives and scores.  Shared by _clogit and _clogit_lf.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/estim/mlcontrol.h"

// What the group pass and the evaluators read.  The per-position arrays
// W, B, A, A2 and Q are double work variables addressed by row (position),
// not by observation; B to Q exist only when a group has several
// positive outcomes, with Wx and Bx: the products of k weights leave the
// range of a double long before the weights do, so in such groups W holds
// each weight as W * 2^Wx and each order's cells B, A, A2 and Q are scaled
// together by 2^-Bx (integers held in doubles, 0 while all is in range).
struct ClogitWork {
  int32_t index = 0;     // long: positions 1..N, a group's last member negated
  int32_t depvar = 0;
  int32_t groupvar = 0;
  int32_t weight = 0;    // weight work variable, 0 unweighted
  int32_t offset = 0;    // offset variable, 0 none
  int32_t W = 0, B = 0, A = 0, A2 = 0, Q = 0;
  int32_t Wx = 0, Bx = 0;
  int32_t N = 0;         // kept positions
  int32_t scorevar = 0;  // variable receiving the scores, 0 none
  bool multi = false;    // some group has two or more positive outcomes
  std::vector<int32_t> cov;  // covariate variables
  // The sample read once in position order (clogit_sample_block): per
  // position its covariates, its offset (0 without), its outcome (1 or 0)
  // and 1 when it ends its group, else 0; xw doubles a position.
  double *X = nullptr;
  int xw = 0;
};

// Reads the block of w->N positions (after the group pass and the choice
// of covariates); false when it cannot be had, and the evaluations then
// read each row through the index.
bool clogit_sample_block(ClogitWork *w);
void clogit_sample_block_free(ClogitWork *w);

// What an evaluation computes besides the criterion.
enum : int { CLOGIT_GRAD = 1, CLOGIT_HESS = 2, CLOGIT_SCORE = 4 };

// The natural log of the binomial coefficient (n over k) as a sum of the
// logs of the ratios (n - k' + i) / (k' - i + 1), k' = min(k, n - k).
double ln_binomial(int64_t n, int64_t k);

// With a negative obs, remembers the group value of observation -obs and
// returns true; with a positive obs, true when its value equals the one
// remembered (doubles exactly, strings byte for byte), else remembers the
// new value and returns false.
bool clogit_group_changed(int groupvar, int32_t obs);

// Makes w->W (the outcome indicator, 1 where the dependent variable is not
// 0, per observation) and rewrites the long index, which holds the sample
// flag of each observation of the range, so that rows 1..w->N hold the
// sample's observation numbers; adds the frequency weights into *fwtotal.
// With sort, orders the rows by group, then outcome (then, with tie, by
// observation number, through a long work variable).  "insufficient
// observations" and 2000 for fewer than two; a work variable's code; 1 on
// Break.
[[nodiscard]] int clogit_order_sample(ClogitWork *w, bool sort, bool tie, double *fwtotal);

// The results of the group pass.
struct ClogitGroupResult {
  double wtotal = 0;  // in: the frequency-weight total of the sample; out: of the kept groups
  double ll0 = 0;     // log likelihood at zero coefficients, without an offset
};

// The pass over positions 1..w->N of the sorted index (Algorithms of the
// group preparation).  full: _clogit's form (variation marks in marks and
// store, one entry per item of the parsed variable list; the offset in
// *offset_var; notes only with warn; dropped observations leave the marker
// variable; failure -2000); else _clogit_lf's (notes always, markers kept,
// failure 2000; with check_order a kept group whose first member is
// positive or whose last is not gives "not sorted", 5).  Sets w->N,
// w->multi and, with multi, the four recursion variables.  407 for weights
// that differ within a group, a work variable's code, 1 on Break.
[[nodiscard]] int clogit_groups(ClogitWork *w, bool full, bool warn, bool check_order,
                                int32_t marker, int32_t *marks, double *store,
                                int32_t *offset_var, ClogitGroupResult *res);

// One evaluation over the prepared groups at b: *f = -lnL; with
// CLOGIT_GRAD g = d(-lnL)/db; with CLOGIT_HESS the upper triangle of H
// (matsize-strided) = minus the second derivatives of lnL, the strictly
// lower triangle left holding scratch; with CLOGIT_SCORE d lnL / d eta of
// each member into w->scorevar.  multi chooses the recursion for groups
// with several positives.  0, 909, or 1 on Break.
[[nodiscard]] int clogit_evaluate(const ClogitWork *w, const double *b, double *f, double *g,
                                  double *H, int what);

// The evaluators of the maximiser (work in ctl->model_data): every group
// one-positive, and the general one.
[[nodiscard]] int clogit_eval_single(MlControl *ctl, double *b, double *f, double *g, double *H,
                                     int need);
[[nodiscard]] int clogit_eval_multi(MlControl *ctl, double *b, double *f, double *g, double *H,
                                    int need);

// The recursion kernels over a group at positions s..e with k positives
// (1 <= k <= e - s), weights w_p * 2^Wx_p in w->W and w->Wx.  (An
// evaluation runs the gradient's and the pairs' recursions for every
// covariate and pair in one pass with the same arithmetic, and calls these
// only when the cells of that pass cannot be had.)  The
// denominator e_k(w) = *D * 2^*Dx, with the member at position excl (0
// none) counted as weight 0.
[[nodiscard]] int clogit_denominator(const ClogitWork *w, int32_t s, int32_t e, int k,
                                     int32_t excl, double *D, double *Dx);
// For covariate c (centred by xbar): the denominator, G = E[sum of d over
// the subset] - sum of d over the positives, and mvec = E / k.
[[nodiscard]] int clogit_grad_multi_one(const ClogitWork *w, int32_t s, int32_t e, int k, int c,
                                        double xbar, double *D, double *Dx, double *G,
                                        double *mvec);
// The conditional covariance of the subset sums of covariates ci and cj,
// each centred by its group mean and its mvec.
[[nodiscard]] int clogit_hess_multi_pair(const ClogitWork *w, int32_t s, int32_t e, int k,
                                         int ci, int cj, const double *xbar, const double *mvec,
                                         double *cov);
