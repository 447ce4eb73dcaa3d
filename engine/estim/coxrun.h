// The state of one run of the Cox command, shared by its parts: the
// options and variables, the sample with its event list sorted by stratum,
// time and event code, and the passes over that list (the likelihood
// evaluator, the baseline functions and the residuals).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/estim/mlcontrol.h"
#include "engine/estim/robust.h"

// Ties methods.
enum : int { COX_BRESLOW = 1, COX_EFRON = 2, COX_EXACTM = 3, COX_EXACTP = 4 };
// Event codes.
enum : uint8_t { COX_FAIL = 1, COX_ENTRY = 2, COX_CENSOR = 3 };

struct CoxSpec {
  int ties = COX_BRESLOW;
  std::vector<int32_t> cov;     // covariates after the collinearity screen
  std::vector<int32_t> tvc;     // time-varying covariates
  std::vector<int32_t> strata;  // stratum variables
  int32_t timevar = 0, t0var = 0, deadvar = 0, idvar = 0, offsetvar = 0, gampenvar = 0;
  int32_t clustervar = 0;
  bool has_id = false, has_texp = false, has_theta = false, testb = false, adjust = false;
  bool ties_seen = false, weighted = false;
  double theta = 0;
  int32_t G = 0;  // frailty groups
  int32_t k = 0;  // parameters: covariates, tvc() variables, G frailty groups
  // The sample, by sample index 0..n-1 in observation order.
  int32_t n = 0;
  std::vector<int32_t> obs;      // observation number
  std::vector<double> wt;        // weight (1 without weights)
  std::vector<double> t0, t1;    // entry time (0 without t0() or id()), exit time
  std::vector<uint8_t> code;     // exit code: COX_FAIL or COX_CENSOR
  std::vector<double> tau;       // texp() value at a failure (the exit time without texp())
  std::vector<int32_t> stratum;  // stratum number
  std::vector<int32_t> group;    // frailty group 1..G (0 without theta())
  // The 2n events after the sort: i + 1 is the entry of sample index i,
  // -(i + 1) its exit.
  std::vector<int32_t> ev;
  // Result variables (first of each block; 0 none) and the block width.
  int32_t basesurv = 0, basehc = 0, basechazard = 0, mgale = 0, esr = 0, sch = 0,
          scaledsch = 0;
  bool esr_req = false;
  int32_t K = 0;  // covariates as given plus tvc() variables
  RobustSpec robust;
};

extern CoxSpec *cox_spec;

// The event list: entries, exits, and the sort by (strata, time, code,
// observation); with id() the implied entry times first.  0, 498 after its
// message, or 1 on Break.
[[nodiscard]] int cox_event_sort(CoxSpec *s);
[[nodiscard]] int cox_implied_t0(CoxSpec *s);

// The likelihood evaluator of the maximiser.
int cox_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need);

// After the fit, at b: the baseline functions, the martingale and score
// residuals.  0 or 1 on Break.
[[nodiscard]] int cox_baseline(CoxSpec *s, const double *b);
[[nodiscard]] int cox_mgale(CoxSpec *s, const double *b);
[[nodiscard]] int cox_score_resid(CoxSpec *s, const double *b);
