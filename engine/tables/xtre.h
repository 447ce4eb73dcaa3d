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

// Publishes a command's record for its run and clears the pointer after it.
struct XtreContextScope {
  explicit XtreContextScope(xtre_context *c) { xtre_ctx = c; }
  ~XtreContextScope() { xtre_ctx = nullptr; }
  XtreContextScope(const XtreContextScope &) = delete;
  XtreContextScope &operator=(const XtreContextScope &) = delete;
};

// The command line parsed with an optional range, options and no if or
// weights; the user matrices selected.  0 or the parser's code.
[[nodiscard]] int xtre_parse_noif();
// n zeros into v; false when the memory is refused.
bool xtre_alloc(std::vector<double> &v, size_t n);
// name(one variable) into *v: 1, or 0 when absent or not one variable.
int xtre_one_var(const char *name, int minlen, int32_t *v);
// text as an error line, the output flushed; rc.
int xtre_err_flushed(const char *text, int rc);
// b of k columns must hold the covariates, the constant and nv variance
// parameters (503), and the nodes must fit the observations (459).
[[nodiscard]] int xtre_check_shape(const xtre_context *c, int32_t k, int nv);
// The scratch variables of a likelihood command: the linear-predictor slot,
// the node abscissas and weights (the given avar, wvar when both are
// nonzero), node values, the sign and scratch 1..nsums.  0 or the code of a
// refused addition.
[[nodiscard]] int xtre_add_work(xtre_context *c, int32_t avar, int32_t wvar, int nsums);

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

// The panel's linear predictor, covariates (with the constant's 1) and the
// columns asked for into the work arrays.
void xtre_load_panel(xtre_context *c, int32_t s0, int32_t T, bool with_x, const XtreCol *y1,
                     const XtreCol *y2, const XtreCol *ct);

// ---- the evaluators of the likelihood command ------------------------------------

// One panel first..last of _XTLLCalc by the rule of the context: adds its
// weighted log likelihood to *T and, with todo, the weighted gradient to g
// and the weighted negative Hessian to the upper triangle of H
// (matsize-strided).  A node value that overflows or a likelihood not above
// 1e-307 makes *T missing and adds nothing.  0 or the pending Break code.
using XtllGhFn = int (*)(int32_t first, int32_t last, const double *b, int todo, double *T,
                         double *g, double *H);
// The same with the nodes moved to location h and stretched by scale S; S 1
// and h 0 give the ordinary evaluator.
using XtllAghFn = int (*)(int32_t first, int32_t last, const double *b, int todo, double *T,
                          double *g, double *H, double S, double h);
#define XTLL_DECLARE(m)                                                                      \
  [[nodiscard]] int xtll_##m##_gh(int32_t first, int32_t last, const double *b, int todo,   \
                                  double *T, double *g, double *H);                         \
  [[nodiscard]] int xtll_##m##_agh(int32_t first, int32_t last, const double *b, int todo,  \
                                   double *T, double *g, double *H, double S, double h);
XTLL_DECLARE(logit)
XTLL_DECLARE(probit)
XTLL_DECLARE(cloglog)
XTLL_DECLARE(poisson)
XTLL_DECLARE(intreg)
#undef XTLL_DECLARE

// ---- adaptive quadrature ---------------------------------------------------------

struct panel_integrand_ctx;
// f(u), f'(u) or f''(u) of a panel: 0, or the pending Break code (out unwritten).
using PanelIntegrandFn = int (*)(double u, double *out, panel_integrand_ctx *ctx);

// One panel's integrand exp(L(u) - L0) N(u; 0, sigma_u^2), L the sum of the
// observations' log densities at xb + u.  Variable fields are dataset
// variable numbers; observations 1-based, last inclusive.
struct panel_integrand_ctx {
  const double *coef = nullptr;
  int32_t xb_var = 0;
  int32_t y1_var = 0;       // outcome: the count; the interval model's lower bound
  int32_t y2_var = 0;       // interval model: upper bound
  int32_t cens_var = 0;     // interval model: censoring type
  int32_t sign_var = 0;     // long: -1 where the outcome is 0, else +1
  int32_t first = 1, last = 0;
  int32_t offset_var = 0;
  int32_t logf_var = -1;    // L0 at the panel's first observation; below 1 none
  double sigma_u = 1;
  double scale = 1;         // results
  double f_loc = 0;
  double location = 0;
  double sigma_e = 1;
  PanelIntegrandFn f = nullptr, d1 = nullptr, d2 = nullptr;
};

// The integrands of each model, and the interval model's f against the
// caller's reference log likelihood *ref (set to L(u) when update is on and
// L is below missing).
#define RE_DECLARE(m)                                                         \
  [[nodiscard]] int re_##m##_f(double u, double *out, panel_integrand_ctx *ctx);  \
  [[nodiscard]] int re_##m##_d1(double u, double *out, panel_integrand_ctx *ctx); \
  [[nodiscard]] int re_##m##_d2(double u, double *out, panel_integrand_ctx *ctx);
RE_DECLARE(logit)
RE_DECLARE(probit)
RE_DECLARE(cloglog)
RE_DECLARE(poisson)
RE_DECLARE(intreg)
#undef RE_DECLARE
[[nodiscard]] int re_intreg_f_ref(double u, double *out, panel_integrand_ctx *ctx, double *ref,
                                  uint8_t update);
// Sets the context's integrands for a model code.
void re_set_integrands(panel_integrand_ctx *ctx, int32_t model);

// The panel's posterior mode and the scale from the curvature of ln f there
// into ctx (location 0 and scale 1 when the search fails); 0 or Break.
[[nodiscard]] int re_panel_mode(panel_integrand_ctx *ctx);
[[nodiscard]] int re_mode_grid(double *x, panel_integrand_ctx *ctx);
[[nodiscard]] int re_mode_bracket(double *x, panel_integrand_ctx *ctx, bool *fail, double *h);
[[nodiscard]] int re_mode_bisect(double *lo, double *hi, double *x, panel_integrand_ctx *ctx,
                                 bool *fail);
[[nodiscard]] int re_mode_newton(double lo, double hi, double *x, panel_integrand_ctx *ctx,
                                 bool *fail);
// The panel's posterior mean and standard deviation by iterated adaptive
// quadrature over the context's nodes into ctx's location and scale; 0, an
// integrand's code or Break (then nothing written).
[[nodiscard]] int re_panel_mvadapt(const xtre_context *qc, panel_integrand_ctx *ctx);

// Blanks to underscores in place; true when any was replaced.
bool name_blanks_to_underscores(char *text);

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
[[nodiscard]] int xtllcalc_cmd();
[[nodiscard]] int getadap_cmd();
[[nodiscard]] int getrho_cmd();
[[nodiscard]] int getquad_cmd();

// The user matrix name into b (matsize doubles): the checks and messages of
// the panel commands.  *k its columns; 0, 111 or 198.
[[nodiscard]] int xtre_load_b(const char *name, double *b, int32_t *k);
