// The control record of a likelihood estimation: the maximisation settings
// read from the command's options, the counts the estimator gathers and the
// outcome of the maximisation.  It is stored whole with the results (the
// object "probit"), so the field order is part of the stored result.
#pragma once

#include <cstdint>

struct MlControl {
  double crit;         // final criterion lnL (-f at the end); missing when f was
  double ll_0;         // constant-only log likelihood, else missing
  double tol;          // coefficient tolerance, tolerance(), default 1e-4
  double ltol;         // criterion tolerance, ltolerance(), default 0
  double ybar;         // weighted mean of the dependent variable
  double ysd;          // its standard deviation with divisor N
  double n_pos;        // weighted sum of the dependent variable
  double n_neg;        // total weight minus n_pos
  double wclass[4];    // weighted counts by outcome and sign of the index
  double wdet[2];      // weighted completely determined failures, successes
  int32_t nclass[4];   // the four counts, unweighted
  int32_t ndet[2];     // unweighted completely determined failures, successes
  int32_t nobs;        // number of observations (rounded total weight)
  int32_t offset_var;  // variable of offset(), 0 for none
  int32_t n_cov;       // parameters other than the constant
  int32_t k;           // number of parameters
  int32_t k_eq;        // count of the multiple-equation estimators
  int32_t n_cut;       // count of the ordered models
  int32_t iterate;     // maximum iteration number, iterate()
  int32_t iter;        // last iteration performed (the first is 0)
  int32_t model_kind;  // estimation-kind code, copied to est_kind on posting
  uint8_t cons;        // the model has a constant, the last parameter
  uint8_t collinear;   // 1 keeps collinear covariates
  uint8_t trace;       // print the parameters at each iteration
  uint8_t weighted;    // weights were given
  uint8_t nonfreq;     // weights were given and are not frequency weights
  uint8_t tol_given;   // tolerance() was specified
  uint8_t ltol_given;  // ltolerance() was specified
  uint8_t show_log;    // print the iteration log
  uint8_t stop_at_zero;  // a criterion of exactly 0 ends the iterations
  uint8_t state;       // convergence state left by the maximiser (0..4)
  char depvar[53];     // name of the dependent variable
  char failvar[33];    // a second variable kept with the results (Cox)
  char crit_name[32];  // criterion name in the log and the header
  uint8_t crit_given;  // crittype() was specified
  void* model_data;    // the estimator's own work record, not owned
};

// Convergence states left in MlControl::state.
enum {
  ML_STATE_RUNNING = 0,
  ML_STATE_COEF_TOL = 1,   // every relative coefficient change within tol
  ML_STATE_CRIT_TOL = 2,   // criterion converged or halving gave no gain
  ML_STATE_ITER_LIMIT = 3, // the iteration limit was reached
  ML_STATE_RIDGE = 4,      // the last inversion had to inflate the diagonal
};
