// Expansion of the exact enumeration: each node of a stage grows by every
// outcome of the next observation, children that can no longer reach the
// conditioned statistics are not made, and the condition variables keep
// account of what the remaining observations can still add.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/estim/exact.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/output/output.h"
#include "w/console.h"

// Builds the distribution one observation at a time: each node of one stage gives up to one child
// per possible outcome in the other stage, where equal children share a node. The condition
// records are set up first, exact_cross_pass sums their cross terms over the whole range, and
// exact_obs_update takes each observation out again, so it must run for an observation before
// exact_expand does. exact_feasible compares a child with what those records say is still to come
// and rejects it when an observed statistic is out of reach. Failures during expansion travel in
// exact_run.rc, which stops the walk.
int exact_condvars_parse(ExactSpec *spec, const int32_t *cov) {
  const int32_t k = spec->k;
  spec->tobs = static_cast<double *>(mem_alloc((uint32_t)((size_t)k * sizeof(double))));
  if (!spec->tobs) return 909;
  memset(spec->tobs, 0, (size_t)k * sizeof(double));
  std::vector<int32_t> list((size_t)k + 1);
  const int n = opt_varlist("condvars", 8, list.data(), k);
  // Without condition variables ncond stays 0, so the loops over them do nothing; tobs is
  // allocated before this because data_pass fills it for all k covariates.
  if (n <= 0) return 0;
  std::vector<int32_t> cols((size_t)n);
  for (int i = 0; i < n; ++i) {
    const int32_t *at = std::find(cov, cov + k, list[(size_t)i]);
    if (at == cov + k) return 111;
    cols[(size_t)i] = (int32_t)(at - cov);
  }
  spec->conds = static_cast<ExactCondVar *>(mem_alloc((uint32_t)((size_t)n * sizeof(ExactCondVar))));
  spec->cross_block = static_cast<double *>(mem_alloc((uint32_t)((size_t)4 * n * n * sizeof(double))));
  // What was allocated stays in the spec on failure; exact_msa_cmd calls exact_condvars_free
  // whatever the result.
  if (!spec->conds || !spec->cross_block) return 909;
  memset(spec->cross_block, 0, (size_t)4 * n * n * sizeof(double));
  spec->ncond = n;
  for (int i = 0; i < n; ++i) {
    // mem_alloc gives raw memory, so the record is constructed in place to get its defaults, above
    // all binary = 1, which data_pass only ever clears.
    ExactCondVar *c = new (&spec->conds[i]) ExactCondVar();
    c->col = cols[(size_t)i];
    // Each record owns four runs of n doubles: with n = 3, record 1 starts at 12 and its cross01
    // at 18.
    double *block = spec->cross_block + (size_t)4 * n * i;
    c->cross11 = block;
    c->cross10 = block + n;
    c->cross01 = block + 2 * n;
    c->crossmin1 = block + 3 * n;
  }
  return 0;
}

// The cross pointers of the records point into cross_block and go with it. Resetting the spec
// makes a second call harmless, but also loses k.
void exact_condvars_free(ExactSpec *spec) {
  if (spec->conds) mem_free(spec->conds);
  if (spec->cross_block) mem_free(spec->cross_block);
  if (spec->tobs) mem_free(spec->tobs);
  *spec = ExactSpec();
}

// Relies on data_pass having settled the binary flags and refused missing weights and covariates.
// Returns 1 on Break.
int exact_cross_pass(ExactSpec *spec, const int32_t *cov) {
  const bool strata = exact_run.nstrata > 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    const double w = exact_obs_weight(i);
    for (int32_t c = 0; c < spec->ncond; ++c) {
      ExactCondVar &cv = spec->conds[c];
      if (!cv.binary) continue;
      const double s = w * data_getnum(cov[cv.col], i);
      if (strata) {
        // A variable's own entries hold the weight still to come where it is 1 (cross11) and where
        // it is 0 (cross10).
        cv.cross11[c] += s;
        cv.cross10[c] += w - s;
      }
      for (int32_t j = 0; j < spec->ncond; ++j) {
        if (j == c || !spec->conds[j].binary) continue;
        const double xj = data_getnum(cov[spec->conds[j].col], i);
        // The digits are the values of this variable and of partner j: weight 2 with values 1 and
        // 0 adds 2 to cross10[j] and nothing to the other two.
        cv.cross10[j] += (1 - xj) * s;
        cv.cross11[j] += s * xj;
        cv.cross01[j] += (w - s) * xj;
      }
    }
  }
  return 0;
}

void exact_obs_update(int32_t obs, ExactSpec *spec, double w, double *x, double *xlater,
                      const int32_t *cov) {
  const int32_t k = spec->k;
  for (int32_t i = 0; i < k; ++i) x[i] = data_getnum(cov[i], obs);
  const bool strata = exact_run.nstrata > 0;
  const bool all_binary = spec->nbinary == spec->ncond;
  for (int32_t c = 0; c < spec->ncond; ++c) {
    ExactCondVar &cv = spec->conds[c];
    const double v = x[cv.col], d = v * w;
    if (!cv.binary) {
      // Start values for the look-ahead below. Without strata they are left as they are, since
      // exact_feasible then reads pos_left and neg_left instead.
      cv.max_left = -DBL_MAX;
      cv.min_left = DBL_MAX;
    }
    cv.used += d;
    // These expressions split d by sign: d = -3 takes 0 from pos_left and -3 from neg_left.
    cv.pos_left -= (std::fabs(d) + d) / 2;
    cv.neg_left -= (d - std::fabs(d)) / 2;
    if (cv.binary) {
      if (strata) {
        cv.cross11[c] -= d;
        cv.cross10[c] -= w - d;
      }
      for (int32_t j = 0; j < spec->ncond; ++j) {
        if (j == c) continue;
        if (spec->conds[j].binary) {
          const double xj = x[spec->conds[j].col];
          cv.cross11[j] -= d * xj;
          cv.cross10[j] -= d * (1 - xj);
          cv.cross01[j] -= (w - d) * xj;
        } else if (strata) {
          // For a non-binary partner the arrays hold extremes of its later values, not sums:
          // cross11 the largest and crossmin1 the smallest where this variable is 1, cross10 the
          // largest and cross01 the smallest where it is 0.
          cv.cross11[j] = -DBL_MAX;
          cv.crossmin1[j] = DBL_MAX;
          cv.cross10[j] = -DBL_MAX;
          cv.cross01[j] = DBL_MAX;
        }
      }
    }
    if (!strata || all_binary) continue;
    // The extremes of what the later observations hold: read ahead, which
    // makes this bookkeeping quadratic in the observations.
    for (int32_t o = obs + 1; o <= obs_range.last; ++o) {
      for (int32_t i = 0; i < k; ++i) xlater[i] = data_getnum(cov[i], o);
      const double g = xlater[cv.col];
      if (!cv.binary) {
        cv.max_left = std::max(cv.max_left, g);
        cv.min_left = std::min(cv.min_left, g);
        continue;
      }
      const bool one = std::trunc(g) != 0;
      for (int32_t j = 0; j < spec->ncond; ++j) {
        if (j == c || spec->conds[j].binary) continue;
        const double xj = xlater[spec->conds[j].col];
        if (one) {
          cv.cross11[j] = std::max(cv.cross11[j], xj);
          cv.crossmin1[j] = std::min(cv.crossmin1[j], xj);
        } else {
          cv.cross10[j] = std::max(cv.cross10[j], xj);
          cv.cross01[j] = std::min(cv.cross01[j], xj);
        }
      }
    }
    // An extreme that no later observation touched, as on the last observation, becomes 0 so that
    // the start value does not enter the bounds.
    auto settle = [](double &t) {
      if (t == DBL_MAX || t == -DBL_MAX) t = 0;
    };
    if (!cv.binary) {
      settle(cv.max_left);
      settle(cv.min_left);
    } else {
      for (int32_t j = 0; j < spec->ncond; ++j) {
        if (j == c || spec->conds[j].binary) continue;
        settle(cv.cross11[j]);
        settle(cv.crossmin1[j]);
        settle(cv.cross10[j]);
        settle(cv.cross01[j]);
      }
    }
  }
}

bool exact_feasible(const ExactSpec &spec, const double *t, const double c[2]) {
  const double eps = exact_run.eps;
  const bool pois = exact_run.poisson;
  // D is the number of events still to place. In the logistic model a unit of weight holds at most
  // one event, so the factors are 1; in the Poisson model it may hold all that are left: with sy
  // 10 and c[1] 4, A is 6.
  const double A = pois ? spec.sy - c[1] : 1, B = pois ? spec.sy : 1;
  const double O = pois ? spec.strat_events - c[0] : 1;
  const double D = spec.sy - c[1];
  const double *T = spec.tobs;
  double Cn = 0;
  if (exact_run.nstrata > 0) {
    // strat_done already includes the current observation. Logistic example: 3 events in a stratum
    // of weight 5, of which 3 is done, need at least 3 - 2 = 1 event by now.
    const double lo = std::max(0.0, spec.strat_events - (spec.strat_weight - spec.strat_done) * O);
    const double hi = std::min(spec.strat_events, spec.strat_done * B);
    if (!(lo - eps <= c[0] && c[0] <= hi + eps)) return false;
    if (spec.nbinary > 0) {
      Cn = D;
      for (int32_t j = 0; j < spec.ncond; ++j) {
        const ExactCondVar &cj = spec.conds[j];
        if (!cj.binary) continue;
        const double tj = t[cj.col], Tj = T[cj.col];
        // Events that do not fit where the variable is 0 must fall where it is 1: with D = 4 and
        // weight 3 left at 0, the statistic still grows by at least 1.
        if (!(tj + std::max(0.0, D - A * cj.cross10[j]) - eps <= Tj &&
              Tj <= tj + std::min(D, A * cj.cross11[j]) + eps))
          return false;
      }
    }
  }
  const bool strata = exact_run.nstrata > 0;
  for (int32_t i = 0; i < spec.ncond; ++i) {
    const ExactCondVar &ci = spec.conds[i];
    const double E = t[ci.col], Ti = T[ci.col];
    if (!ci.binary) {
      if (strata) {
        // With strata the number of events left is known, so each adds between min_left and
        // max_left; without them only the signed sums limit the change.
        if (!(E + D * ci.min_left - eps <= Ti && Ti <= E + D * ci.max_left + eps)) return false;
      } else if (!(E + A * ci.neg_left - eps <= Ti && Ti <= E + A * ci.pos_left + eps)) {
        return false;
      }
      continue;
    }
    const double lower = std::max(0.0, Ti - A * (ci.total - ci.used));
    const double upper = std::min(Ti, B * ci.used);
    if (!(lower - eps <= E && E <= upper + eps)) return false;
    // Cn events must still fall where variable i is 1, and with strata the other D - Cn where it
    // is 0; the partner checks below rest on this split.
    Cn = Ti - E;
    for (int32_t j = 0; j < spec.ncond; ++j) {
      if (j == i) continue;
      const ExactCondVar &cj = spec.conds[j];
      const double Kj = t[cj.col], Tj = T[cj.col];
      if (cj.binary) {
        // At most cross10 of the Cn events can avoid partner j, which gives the lower bound; the
        // upper one adds the events possible where only j is 1.
        if (!(Kj + std::max(0.0, Cn - A * ci.cross10[j]) - eps <= Tj &&
              Tj <= Kj + A * ci.cross01[j] + std::min(Cn, A * ci.cross11[j]) + eps))
          return false;
      } else if (strata) {
        if (!(Kj + Cn * ci.crossmin1[j] + (D - Cn) * ci.cross01[j] - eps <= Tj &&
              Tj <= Kj + Cn * ci.cross11[j] + (D - Cn) * ci.cross10[j] + eps))
          return false;
      }
    }
  }
  return true;
}

// Only prints; the callers set code 459 themselves.
void exact_events_message(double events) {
  char msg[160];
  snprintf(msg, sizeof msg, "{error}{p}total number of events (%12.8g) ", events);
  out_class = OUT_ERROR;
  out_qtag(msg);
  out_qtag("is too large for an exact Poisson model{p_end}\n");
  out_flush();
}

// ln(i + 1) from the multiplier table when it holds index i.
static double ln_index(int64_t i) {
  const std::vector<double> &m = exact_run.mult_table;
  return i >= 0 && i < (int64_t)m.size() ? m[(size_t)i] : math_ln((double)(i + 1));
}

// The Poisson divisor of y events, y!; 0 after the message when y! is beyond
// the range of doubles.
static double poisson_factorial(int64_t y, const ExactSpec &spec) {
  const std::vector<double> &m = exact_run.mult_table;
  if (y < (int64_t)m.size()) return m[(size_t)y];
  const double g = fn_lngamma((double)y + 1);
  if (g > exact_run.big_ln) {
    exact_events_message(spec.strat_events);
    exact_run.rc = 459;
    return 0;
  }
  return std::exp(g);
}

// The children of one node, for y = 0..n outcomes of the observation.
static void expand_node(const ExactNode *node, double w, const double *x, double *tbuf,
                        double exposure, const ExactSpec &spec, int row) {
  ExactRun &r = exact_run;
  const int32_t k = r.k;
  memcpy(tbuf, node->stats, (size_t)k * sizeof(double));
  double key = 0;
  // The key is the sum of absolute statistics plus the stratum's events. write_result forms its
  // lookup key from the same sum, so the two must change together.
  for (int32_t i = 0; i < k; ++i) key += std::fabs(tbuf[i]);
  double c[2] = {0, 0};
  if (spec.stratum_state != 0) {
    c[1] = node->c2;
    // A new stratum restarts its own event count, while c[1] carries the total across strata.
    c[0] = spec.stratum_state == 1 ? node->c1 : 0;
    key += c[0];
  }
  int64_t n;
  // The outcomes run to the trials of the observation, or for Poisson to the stratum's events not
  // yet used; Poisson without strata has only y = 0.
  if (!r.poisson) n = (int64_t)std::trunc(w);
  else n = spec.stratum_state != 0 ? (int64_t)std::trunc(spec.strat_events - c[0]) : 0;
  const double L = !r.poisson && n >= 2 ? fn_lngamma((double)n + 1) : 0;
  double lf = 0, lg = L, m = 1, epow = 1;
  for (int64_t y = 0; y <= n; ++y) {
    // A rejected outcome does not end the loop, since a larger y may still be feasible.
    if (exact_feasible(spec, tbuf, c)) {
      ExactNode *child = exact_find_or_add(tbuf, c, key, row);
      if (!child) {
        if (!r.rc) r.rc = 498;
        return;
      }
      if (!r.poisson) {
        child->weight += node->weight * m;
      } else {
        double f = poisson_factorial(y, spec);
        // poisson_factorial returns 0 on failure, so the code is tested before f is used as a
        // divisor.
        if (r.rc) return;
        // f becomes y! / exposure^y: exposure 2 and y = 3 give 6 / 8 = 0.75. An exposure of 0, as
        // when no variable is given, skips this.
        if (exposure != 0) f /= epow;
        // The Poisson root has weight 0, which stands for the empty product, so its children start
        // at 1 / f.
        if (node->weight == 0) child->weight = 1 / f;
        else child->weight += node->weight / f;
      }
    }
    if (y >= n) break;
    key = 0;
    for (int32_t i = 0; i < k; ++i) {
      const double s = tbuf[i] + x[i];
      // A sum that cancels to rounding noise must be exactly 0, or it would not meet its equals in
      // the store: 0.1 + 0.2 - 0.3 leaves about 5.6e-17.
      tbuf[i] = s != 0 && std::fabs(s) < std::fabs(x[i]) * r.eps ? 0 : s;
      key += std::fabs(tbuf[i]);
    }
    if (spec.stratum_state != 0) {
      c[0] += 1;
      key += c[0];
      c[1] += 1;
    }
    epow *= exposure;
    if (!r.poisson) {
      if (y + 1 == n) {
        m = 1;
      } else {
        lf += ln_index(y);
        lg -= ln_index(n - y - 1);
        // m is the binomial coefficient for y + 1, from running logs of the factorials: with n = 4
        // it goes 24 / (1 * 6) = 4, then 24 / (2 * 2) = 6.
        m = std::exp(L - lf - lg);
      }
    }
  }
}

// Children go to the other stage, so the tree being walked does not change. The explicit stack
// keeps a deep tree off the call stack.
void exact_expand(ExactNode *node, double w, const double *x, double *tbuf, double exposure,
                  const ExactSpec &spec, int row) {
  std::vector<ExactNode *> &stack = exact_run.walk;
  try {
    stack.clear();
    if (node) stack.push_back(node);
    while (!stack.empty() && !exact_run.rc) {
      ExactNode *n = stack.back();
      stack.pop_back();
      expand_node(n, w, x, tbuf, exposure, spec, row);
      if (n->lesser) stack.push_back(n->lesser);
      if (n->greater) stack.push_back(n->greater);
    }
  } catch (const std::bad_alloc &) {
    exact_run.rc = 909;
  }
}
