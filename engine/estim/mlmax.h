// The machinery every built-in likelihood estimator fits with: the common
// maximisation options, the set-up of a fit (moments of the dependent
// variable, the collinearity screen and regression starting values), the
// Newton-Raphson maximiser with its iteration log, and the helpers that
// evaluators call.
#pragma once

#include "engine/estim/mlcontrol.h"

// The evaluator of a model: at b it writes f = -lnL and, when need is not
// 0, the gradient g = -dlnL/db and the Hessian H (matsize-strided) of f;
// need 1 asks for the upper triangle of H, 2 for the whole block.  A
// nonzero return (Break, an error) ends the fit with that code.
using MlEvaluator = int (*)(MlControl *ctl, double *b, double *f, double *g, double *H, int need);

// Reads iterate(#), tolerance(#), ltolerance(#), trace, log/nolog,
// offset(varname) (offset_min 0: not allowed) and crittype(text) into ctl,
// each with its minimum abbreviation.  0, or 198 after the range message.
[[nodiscard]] int ml_maximize_options(MlControl *ctl, int iter_min, int tol_min, int ltol_min,
                                      int trace_min, int log_min, int offset_min);
// "log pseudolikelihood" as the criterion name of a robust or pweighted fit
// unless crittype() named one.
void ml_crittype_pseudo(char *crit_name, bool pseudo, bool crit_given);

// Prepares a fit over the marked sample of the parsed list (dependent
// variable first): 908 beyond matsize - 2 variables, 102 for too few; the
// moments of the dependent variable, the collinearity screen (dropping
// each collinear covariate from the list with its note), and with clear
// the old results cleared first, the rules recorded, and "colnames", "_b"
// (regression starting values) and "mns" (means) stored.  0, 909, 950,
// 9522, or 1 on Break; a failure clears the estimation results.
[[nodiscard]] int ml_initial_values(bool clear, MlControl *ctl, bool newline);

// Maximises from b (k = ctl->k parameters): on return b holds the
// estimates, H the inverse of the final Hessian of f (the variance), ctl
// the criterion, the iteration count and the convergence state.  inv_mode 1
// inverts with the generalised inverse, 0 with the ridge inverse; 2 with
// the generalised inverse, for criteria that are not convex far from their
// maximum: a parameter whose pivot is dropped while the criterion still
// depends on it is swept first at the next inversion (stepped downhill when
// its own curvature is negative), and neither tolerance ends the fit while
// one is so, and a start whose criterion is missing is refused with 1400.
// 0, the evaluator's or the inverse's code, 909, 1400, or 1 on Break.
// flags: ML_END_AT_LIMIT ends at the iteration limit without a further
// step, so that the estimates, the criterion and the variance reported are
// the last iteration's as its log line shows them; ML_END_FLAT reports a
// fit whose final Hessian is not positive definite (a pivot dropped: the
// criterion is flat or still rising along some direction) as not
// converged, state ML_STATE_RIDGE, rather than as a maximum.
enum : int { ML_END_AT_LIMIT = 1, ML_END_FLAT = 2 };
[[nodiscard]] int nr_maximize(int inv_mode, MlControl *ctl, MlEvaluator eval, double *b,
                              double *g, double *H, int flags = 0);

// Clears the class counts, f and, with need, g and H (the upper triangle
// for need 1, the whole block for 2).
void ml_eval_init(MlControl *ctl, double *f, double *g, double *H, int need);
// Copies the upper triangle of H to the lower when need is not 0; the
// pending Break code.
[[nodiscard]] int ml_hessian_fill(const MlControl *ctl, double *H, int need);

// The arrays of a fit: b and g of matsize doubles and the matsize-strided
// H, freed with the record; all null when memory was refused.
struct MlArrays {
  double *b = nullptr, *g = nullptr, *H = nullptr;
  MlArrays();
  ~MlArrays();
  MlArrays(const MlArrays &) = delete;
  MlArrays &operator=(const MlArrays &) = delete;
};

// Keeps the control record with the results as the object "probit" (its
// model_data cleared).  0 or 950.
[[nodiscard]] int ml_store_control(const MlControl *ctl);

// Removes element e of the parsed variable list (a covariate a screen drops).
void ml_varlist_remove(int e);
