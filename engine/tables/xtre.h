// Random-effects panel maximum likelihood: the context record the panel
// commands share, the Gauss-Hermite rule, the per-panel likelihoods of the
// probit, logit, cloglog, Poisson, linear and interval models with their
// exact derivatives, the sample evaluator, the variance start search and
// the _XTRENORM command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"

struct MlControl;

// One panel's contribution: adds the weighted log likelihood of panel
// first..last to *sum and, with deriv, subtracts the weighted gradient from
// g and adds minus the weighted second derivatives into the upper triangle
// of H (matsize-strided).  0 or the pending Break code.
using XtrePanelFn = int (*)(int32_t first, int32_t last, double *b, int deriv, double *sum,
                            double *g, double *H);

// Model codes.
enum : int32_t {
  XTRE_PROBIT = 1,
  XTRE_LOGIT = 2,
  XTRE_CLOGLOG = 3,
  XTRE_POISSON = 4,
  XTRE_REGRESS = 5,
  XTRE_INTREG = 6,
};

// The working arrays of one panel, grown to the longest panel seen and kept
// for the run, so that no panel allocates.
// A numeric cell's place in an observation's record.
struct XtreCol {
  size_t off = 0;
  int type = TYPE_DOUBLE;
};

struct XtrePanelWork {
  std::vector<XtreCol> cols;  // the covariates' cells
  std::vector<double> x;    // T x (covariates + constant), row per observation
  std::vector<double> xb;   // linear predictor per observation
  std::vector<double> out;  // sign or outcome per observation (interval: lower bound)
  std::vector<double> y2;   // interval: upper bound
  std::vector<int32_t> ctype;  // interval: censoring type
  std::vector<double> obs;  // per observation and node: the derivative terms
  std::vector<double> sums; // per observation: the sums over the nodes
  std::vector<double> pair; // sums over nodes of outer products
  std::vector<double> vec;  // one node's sums over the panel
};

// The record of the running panel command.  Variable fields hold dataset
// variable numbers (1-based, 0 none).
struct xtre_context {
  int32_t panel_var = 0;
  int32_t outcome = 0;         // dependent variable (interval model: lower bound)
  int32_t weight_var = 0;      // panel weight, read at a panel's first observation
  int32_t offset_var = 0;
  int32_t cens_var = 0;        // interval model: 1 point, 2 left, 3 right, else interval
  int32_t logscale_var = -1;   // subtracted from the start sums per panel; -1 none
  int32_t scratch[9] = {};     // double: per-observation sums of the derivative pass
  int32_t K = 0;               // index of the first ancillary parameter
  int32_t sign_var = 0;        // long: -1 where the outcome is 0, else +1
  int32_t node_values = 0;     // double: node j's panel product at observation j
  int32_t linpred = 0;         // double: x'b + offset per observation
  int32_t n_nodes = 0;
  int32_t node_weights = 0;
  int32_t node_abscissas = 0;
  int32_t model = 0;
  int32_t n_cov_named = 0;     // covariates among the result names
  int32_t floor_count = 0;     // panels held at the likelihood floor in the last evaluation
  int32_t N = 0;               // observations in the range
  uint8_t stale = 0;           // the linear predictor must be recomputed
  uint8_t display = 1;
  uint8_t ll0_given = 0;
  uint8_t constant = 1;        // b[K - 1] is the constant
  uint8_t refine = 1;
  double ll0 = 0;
  XtrePanelFn panel = nullptr;
  int32_t neq = 2;             // equations: 2 (one variance) or 3 (two deviations)
  char bname[33] = {};
  int32_t upper = 0;           // interval model: the upper-bound variable
  int32_t first = 1, last = 0; // the observation range
  std::vector<int32_t> cov;    // the covariates in list order
  XtrePanelWork work;
};

// The record of the running command (set at the start of each run).
extern xtre_context *xtre_ctx;

XtreCol xtre_col(int32_t v);
// The covariates' cells, made again when the list changed.
const XtreCol *xtre_cov_cols(xtre_context *c);
inline double xtre_get(const XtreCol &c, const unsigned char *rec) {
  return cell_value(rec + c.off, c.type);
}
// Into a double variable.
inline void xtre_put(const XtreCol &c, unsigned char *rec, double x) {
  memcpy(rec + c.off, &x, sizeof x);
}

// ---- the Gauss-Hermite rule ----------------------------------------------------

// Refines the root *z of the n-point rule by Newton's method on the
// orthonormal Hermite recurrence; on success the root into *z, its weight
// into *w, 0.  801 when 20 steps do not converge (z and w unchanged), or
// the pending Break code.
[[nodiscard]] int gh_newton(int32_t n, double *z, double *w);
// The rule of xtre_ctx->n_nodes points into observations 1..n of the
// abscissa and weight variables, abscissas descending.  Nothing for n <= 0.
// 0, 801 or the pending Break code.
[[nodiscard]] int gh_nodes();

// ---- panel likelihoods ----------------------------------------------------------

// d ln Phi(q z) / dz for q = +1 or -1.
double lnphi_deriv(double q, double z);

[[nodiscard]] int xtre_panel_probit(int32_t first, int32_t last, double *b, int deriv, double *sum,
                                    double *g, double *H);
[[nodiscard]] int xtre_panel_logit(int32_t first, int32_t last, double *b, int deriv, double *sum,
                                   double *g, double *H);
[[nodiscard]] int xtre_panel_cloglog(int32_t first, int32_t last, double *b, int deriv,
                                     double *sum, double *g, double *H);
[[nodiscard]] int xtre_panel_poisson(int32_t first, int32_t last, double *b, int deriv,
                                     double *sum, double *g, double *H);
[[nodiscard]] int xtre_panel_regress(int32_t first, int32_t last, double *b, int deriv,
                                     double *sum, double *g, double *H);
[[nodiscard]] int xtre_panel_intreg(int32_t first, int32_t last, double *b, int deriv,
                                    double *sum, double *g, double *H);

// ---- the sample -----------------------------------------------------------------

// The last observation of the panel that starts at first: the run of equal
// values of the panel variable, within the range.
int32_t panel_end(int32_t panel_var, int32_t first);
// x'b (+ offset) of every observation of the range into the linear
// predictor; for the one-variance models the outcome sign too.  0 or 1 on
// Break.
[[nodiscard]] int xtre_linear_predictor(const double *b);
// The evaluator of the maximiser: f = -lnL, g and H of f.  For the
// one-variance models the variance parameter is first held to [-14, 14] in
// b itself.  0, a panel's code or the pending Break code.
[[nodiscard]] int xtre_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need);

// ---- the variance start ---------------------------------------------------------

// The sample log likelihood at rho with the linear predictor held: into
// *ll, 0; missing and 430 after "cannot compute lnsig2u initial value ";
// or the pending Break code.
[[nodiscard]] int xtre_startll_probit(double *ll, double rho);
[[nodiscard]] int xtre_startll_logit(double *ll, double rho);
[[nodiscard]] int xtre_startll_poisson(double *ll, double rho);
[[nodiscard]] int xtre_startll_cloglog(double *ll, double rho);
// The grid search over rho = 0, .1, .2, ... with its trace lines under
// the log switch: *rho in [.1, .7], 0; or the start likelihood's code.
[[nodiscard]] int xtre_start_probit(const MlControl *ctl, double *rho);
[[nodiscard]] int xtre_start_logit(const MlControl *ctl, double *rho);
[[nodiscard]] int xtre_start_poisson(const MlControl *ctl, double *rho);
[[nodiscard]] int xtre_start_cloglog(const MlControl *ctl, double *rho);
// "rho = " (label 0) or "tau = " (1), the grid value, the criterion name
// and the log likelihood.
void xtre_trace_line(const char *crit_name, double rho, double ll, int label);

[[nodiscard]] int xtrenorm_cmd();
