// Censored normal regression: _tobit (fixed lower and upper limits) and
// _cnreg (the censoring of each observation from a variable), their
// likelihood evaluator with analytic derivatives, posting and display.
#pragma once
#include <cstdint>
#include <vector>

struct MlControl;

// The censoring record, kept with the results as the object "tobit".
struct CensorLimits {
  double ul;          // upper limit
  double ll;          // lower limit
  double count[3];    // left-censored, uncensored, right-censored (weighted)
  int32_t censvar;    // censoring variable, 0 for _tobit
  uint8_t ul_given;
  uint8_t ll_given;
};

// What the evaluator reads through MlControl::model_data.
struct TobitWork {
  std::vector<int32_t> cov;   // regressors (none for the constant-only fit)
  int32_t depvar = 0;
  int32_t marker = 0;         // byte sample marker
  int32_t weight = 0;         // double weight variable, 0 unweighted
  bool aweights = false;      // weights scale the variance, not the count
  CensorLimits *lim = nullptr;
};

// f = minus the log likelihood at b (k = ctl->k: the regressors, the
// constant when ctl->cons, sigma last); with need, its gradient g and the
// matsize-strided Hessian H.  sigma <= 0 gives f missing.  0, 909, or 1
// on Break.
[[nodiscard]] int tobit_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need);

[[nodiscard]] int tobit_cmd();
[[nodiscard]] int cnreg_cmd();
