// _exact_msa: the distribution of the sufficient statistics of an exact
// logistic or Poisson model, enumerated observation by observation with the
// conditioned statistics pruned, left in place of the data in memory.
#include "engine/estim/exactmsa.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/infile.h"
#include "engine/estim/exact.h"
#include "engine/expr/distrib.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "w/console.h"

double exact_obs_weight(int32_t i) {
  if (!weight_spec.given) return 1;
  const double w = eval_expr_double(&weight_spec.exp, i);
  if (is_missing(w)) return w;
  return w > 0 ? w : 0;
}

namespace {

// What one run owns besides the store and the spec.
struct ExactCmd {
  ExactSpec spec;
  std::vector<int32_t> cov;     // covariate variable numbers
  int32_t depvar = 0, groupvar = 0, expvar = 0;
  std::vector<double> gsy, gn;  // per stratum
  std::vector<double> x, tbuf, xlater;
  char fname[VAR_NAME_SIZE] = {};
  bool log = true;
};

void error_line(const char *text) {
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
}

bool new_stratum(double v, double prev) {
  return std::fabs(v - prev) > std::fabs(v) * exact_run.eps;
}

// The options in the order they are read; an option that is not valid for
// its reader counts as absent.
int read_options(ExactCmd &w) {
  ExactRun &r = exact_run;
  if (opt_find("condcons", 8, false)) r.nstrata = 1;
  char buf[200];
  if (!opt_text("f", 1, buf, sizeof buf) || !buf[0]) {
    error_line("f() required");
    return 198;
  }
  // The result's variable is named before the data go: a name that cannot
  // be added would otherwise cost the data in memory.
  if (int rc = name_check(buf, true)) return rc;
  if (int rc = name_reserved_check(buf)) return rc;
  const size_t len = strlen(buf);
  if (len >= sizeof w.fname) return 198;
  memcpy(w.fname, buf, len + 1);
  if (opt_text("eps", 3, buf, sizeof buf) && buf[0]) {
    double e;
    if (scalar_getnum(buf, &e, true)) return 111;
    if (!(e >= 0 && e < 1)) {
      error_line("invalid epsilon");
      return 198;
    }
    r.eps = std::max(e, DBL_EPSILON);
  }
  w.log = opt_switch("log", 3, 1) == 1;
  r.poisson = opt_find("poisson", 1, false) != 0;
  if (r.poisson && opt_varlist("exposure", 6, &w.expvar, 1) != 1) w.expvar = 0;
  int h = opt_int("hashsize", 4, 0);
  if (h > EXACT_NPRIMES || h < 0) h = EXACT_NPRIMES;
  r.hashsize_index = h;
  if (h > 0) {
    snprintf(buf, sizeof buf, "{p 0 7 2}note: hash table is set to size %d{p_end}\n", exact_primes[h]);
    out_class = OUT_TEXT;
    out_qtag(buf);
    out_flush();
  }
  const int b = opt_int("blocksize", 5, 0);
  if (b >= 1000 && b <= 100000) {
    r.blocksize = b;
    snprintf(buf, sizeof buf, "{p 0 7 2}note: memory block size %d{p_end}\n", b);
    out_class = OUT_TEXT;
    out_qtag(buf);
  }
  double m;
  if (opt_reals("memory", 3, &m, 1, false) == 1 && !is_missing(m))
    r.memlimit = m < 1048576 ? 1048576 : m > 9e18 ? (int64_t)9e18 : (int64_t)m;
  return 0;
}

// Counts the strata of group(): a new one wherever the value changes.
int count_strata(ExactCmd &w) {
  if (opt_varlist("group", 5, &w.groupvar, 1) != 1) {
    w.groupvar = 0;
    return 0;
  }
  int32_t n = 0;
  double prev = sys_missing;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    const double v = data_getnum(w.groupvar, i);
    if (is_missing(v)) {
      error_line("group() has missing values");
      return 416;
    }
    if (new_stratum(v, prev)) ++n;
    prev = v;
  }
  exact_run.nstrata = n;
  return 0;
}

// Distinct values of a condition variable, up to five.
struct Distinct {
  double slot[5];
  int n = 0;
  void note(double x, double eps) {
    if (n >= 5) return;
    for (int i = 0; i < n; ++i)
      if (std::fabs(x - slot[i]) <= std::fabs(slot[i]) * eps) return;
    slot[n++] = x;
  }
};

// The data pass: the checks, the observed statistics and the sums of the
// strata and condition variables.  *ndistinct receives the largest count
// of distinct values of a condition variable, *max_w the largest weight.
int data_pass(ExactCmd &w, int *ndistinct, double *max_w) {
  ExactRun &r = exact_run;
  ExactSpec &s = w.spec;
  std::vector<Distinct> seen((size_t)s.ncond);
  int32_t g = r.nstrata == 1 ? 0 : -1;
  double prev = sys_missing;
  *max_w = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    const double y = data_getnum(w.depvar, i);
    if (is_missing(y)) {
      error_line("depvar has missing values");
      return 416;
    }
    const double wt = exact_obs_weight(i);
    if (is_missing(wt)) {
      error_line("weights has missing values");
      return 416;
    }
    if (weight_spec.given && wt != std::floor(wt)) return err_report(401);
    *max_w = std::max(*max_w, wt);
    s.sw += wt;
    s.sy += wt * y;
    if (r.nstrata > 0) {
      if (r.nstrata > 1) {
        const double v = data_getnum(w.groupvar, i);
        if (new_stratum(v, prev) && ++g >= r.nstrata) return 498;
        prev = v;
      }
      w.gsy[(size_t)g] += wt * y;
      w.gn[(size_t)g] += wt;
    }
    for (int32_t k = 0; k < s.k; ++k) {
      const double x = data_getnum(w.cov[(size_t)k], i);
      if (is_missing(x)) {
        error_line("data has missing values");
        return 416;
      }
      // Cancelled to within eps of 0 it is 0, as the expansion makes its
      // partial sums: the observed statistics are then found among them.
      const double d = wt * y * x, t = s.tobs[k] + d;
      s.tobs[k] = t != 0 && std::fabs(t) < std::fabs(d) * r.eps ? 0 : t;
    }
    for (int32_t c = 0; c < s.ncond; ++c) {
      ExactCondVar &cv = s.conds[c];
      const double x = data_getnum(w.cov[(size_t)cv.col], i);
      seen[(size_t)c].note(x, r.eps);
      *ndistinct = std::max(*ndistinct, seen[(size_t)c].n);
      if (!(std::fabs(x - 1) <= r.eps || std::fabs(x) <= r.eps)) cv.binary = 0;
      const double d = wt * x;
      cv.total += d;
      cv.pos_left += (std::fabs(d) + d) / 2;
      cv.neg_left += (d - std::fabs(d)) / 2;
    }
  }
  return 0;
}

// The multipliers: ln(i + 1) for the logistic model, i! for Poisson.  The
// table has at least two entries, since entries 0 and 1 are always set.
int build_multipliers(const ExactCmd &w, double max_w) {
  ExactRun &r = exact_run;
  const ExactSpec &s = w.spec;
  double max_events = s.sy;
  if (r.nstrata > 0) max_events = *std::max_element(w.gsy.begin(), w.gsy.end());
  int rc = 0;
  size_t len;
  if (!r.poisson) {
    len = (size_t)std::clamp(std::trunc(max_w), 0.0, 100.0);
  } else {
    if (fn_lngamma(max_events + 1) > r.big_ln) {
      exact_events_message(max_events);
      rc = 459;
    }
    len = (size_t)std::clamp(std::trunc(max_events) + 1, 0.0, 100.0);
  }
  r.mult_table.assign(std::max<size_t>(len, 2), 0.0);
  std::vector<double> &m = r.mult_table;
  if (!r.poisson) {
    for (size_t i = 1; i < m.size(); ++i) m[i] = std::log((double)i + 1);
  } else {
    m[0] = m[1] = 1;
    double lsum = 0;
    for (size_t i = 2; i < m.size(); ++i) {
      lsum += std::log((double)i);
      m[i] = std::exp(lsum);
    }
  }
  return rc;
}

// The stage loop: every observation expands the nodes of the stage before.
int stage_loop(ExactCmd &w, int *last_row) {
  ExactRun &r = exact_run;
  ExactSpec &s = w.spec;
  int prev = (int)(((int64_t)obs_range.first - 1) % 2);
  int32_t g = r.nstrata == 1 ? 0 : -1;
  double gprev = sys_missing;
  char buf[96];
  for (int32_t o = obs_range.first; o <= obs_range.last; ++o) {
    if (poll_step()) return 1;
    const int row = o % 2;
    const double wt = exact_obs_weight(o);
    double exposure = 0;
    if (w.expvar) {
      exposure = data_getnum(w.expvar, o);
      if (is_missing(exposure)) {
        error_line("exposure() has missing values");
        return 416;
      }
    }
    if (r.nstrata > 0) {
      s.stratum_state = 1;
      if (r.nstrata > 1) {
        const double v = data_getnum(w.groupvar, o);
        if (new_stratum(v, gprev)) {
          if (++g >= r.nstrata) return 498;
          s.stratum_state = 2;
          s.strat_weight = w.gn[(size_t)g];
          s.strat_events = w.gsy[(size_t)g];
          s.strat_done = 0;
        }
        gprev = v;
      }
      s.strat_done += wt;
    }
    exact_obs_update(o, &s, wt, w.x.data(), w.xlater.data(), w.cov.data());
    ExactStage &st = r.stage[row];
    exact_pool_reset(row, 0);
    if (r.collisions > st.grow_threshold) {
      if (int rc = exact_table_grow(row)) return rc;
    } else {
      memset(st.table, 0, (size_t)st.size * sizeof(ExactNode *));
      memset(st.occupied, 0, (size_t)st.size * sizeof(int32_t));
      st.noccupied = 0;
    }
    r.collisions = 0;
    const ExactStage &ps = r.stage[prev];
    for (int32_t j = 0; j < ps.noccupied && !r.rc; ++j) {
      const int32_t b = ps.occupied[j];
      if (b < 0 || b >= ps.size || !ps.table[b]) {
        r.rc = 498;
        break;
      }
      exact_expand(ps.table[b], wt, w.x.data(), w.tbuf.data(), exposure, s, row);
    }
    if (r.rc) {
      if (r.rc == 909) {
        snprintf(buf, sizeof buf, "out of memory on observation %d, number of enumerations %d",
                 (int)o, (int)exact_row_nodes(row));
        error_line(buf);
      }
      return r.rc;
    }
    if (w.log) {
      snprintf(buf, sizeof buf, "observation %d:{col 18}enumerations = %10d\n", (int)o,
               (int)exact_row_nodes(row));
      out_class = OUT_TEXT;
      out_qtag(buf);
      out_flush();
    }
    prev = row;
  }
  *last_row = prev;
  return 0;
}

// r(yx), and with two or more strata r(gsy) and r(gn), under r().
int store_matrices(const ExactCmd &w, const std::vector<std::string> &names) {
  const ExactSpec &s = w.spec;
  // Matrices under r() go with the next clearing of r().
  res_store.rflags |= RRET_OBJECTS;
  auto store = [](const char *name, const double *v, int32_t n, auto col_name) -> int {
    mat_cur_type = RES_RMAT;
    if (!mat_store_rowvec(name, v, 0, n - 1)) return 950;
    if (int rc = stripe_set_default1(name, RES_RMAT, false, "r")) return rc;
    StripeElement *cs = stripe_reuse(name, RES_RMAT, true, n);
    if (!cs) return 950;
    for (int32_t i = 0; i < n; ++i) stripe_set(cs, i, nullptr, "", col_name(i).c_str());
    return 0;
  };
  if (int rc = store("yx", s.tobs, s.k, [&](int32_t i) { return names[(size_t)i]; })) return rc;
  if (exact_run.nstrata < 2) return 0;
  auto gname = [](int32_t i) { return "g" + std::to_string(i); };
  const int32_t G = exact_run.nstrata;
  if (int rc = store("gsy", w.gsy.data(), G, gname)) return rc;
  return store("gn", w.gn.data(), G, gname);
}

// The distribution in place of the data, then the results.
int write_result(ExactCmd &w, int row) {
  ExactRun &r = exact_run;
  const ExactSpec &s = w.spec;
  const int32_t nodes = exact_row_nodes(row);
  if (nodes > dataset.maxobs - 1 && infile_room_for(nodes)) {
    char msg[200];
    out_class = OUT_ERROR;
    out_qtag("{error}{p}current memory size can store a maximum ");
    snprintf(msg, sizeof msg, "of %d < %d enumerations; see ", (int)(data_maxobs() - 1), (int)nodes);
    out_qtag(msg);
    out_qtag("{help zavuvozaze##enumerations:zavuvozaze} ");
    out_qtag("for information on memory useage{p_end}\n");
    out_flush();
    return 910;
  }
  std::vector<std::string> names;
  for (int32_t v : w.cov) names.emplace_back(var_table.names[v - 1]);
  data_clear(false);
  // The variables come first, while there are no observations to move.
  if (int rc = var_add(w.fname, TYPE_DOUBLE)) return rc;
  for (const std::string &n : names)
    if (int rc = var_add(n.c_str(), TYPE_DOUBLE)) return rc;
  cmd_state.nvars_visible = var_table.count;
  if (int rc = infile_room_for(nodes)) return err_report(rc);
  dataset.N = nodes;
  int32_t obs = 0;
  const ExactStage &st = r.stage[row];
  for (int32_t j = 0; j < st.noccupied; ++j)
    if (int rc = exact_tree_write(st.table[st.occupied[j]], &obs)) return rc;
  if (int rc = store_matrices(w, names)) return rc;
  double c[2] = {0, 0};
  if (r.nstrata == 1) c[0] = w.gsy[0], c[1] = s.sy;
  else if (r.nstrata > 1) c[0] = w.gsy.back(), c[1] = s.sy;
  double key = c[0];
  for (int32_t i = 0; i < s.k; ++i) key += std::fabs(s.tobs[i]);
  key = exact_round(key);
  const int32_t b = exact_hash(s.tobs, c, row);
  ExactNode *parent = nullptr;
  const ExactNode *found = exact_tree_search(st.table[b], s.tobs, c, key, &parent);
  if (r.rc) return r.rc;
  // Poisson without strata admits no events, so observed events lie outside
  // the distribution: their weight there is 0.  Elsewhere the observed
  // outcome is one of those enumerated, and its absence a fault.
  if (!found && !(r.poisson && r.nstrata == 0)) return 498;
  if (int rc = rret_setnum("n", found ? found->weight : 0)) return rc;
  if (int rc = rret_setnum("N", s.sw)) return rc;
  if (int rc = rret_setnum("sy", s.sy)) return rc;
  data_touch();
  return 0;
}

int exact_msa_run(ExactCmd &w) {
  ExactRun &r = exact_run;
  ExactSpec &s = w.spec;
  cmd_state.varlist_mode = 1;
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_FW;
  cmd_state.options_mode = 0;
  // The result replaces the data, which the later groups of by would read.
  cmd_state.by_mode = 3;
  if (int rc = cmd_parse()) return rc;
  (void)weight_assume(WGT_FW);
  if (parsed_varlist.count < 2) return err_report(102);
  rret_clear();
  w.depvar = parsed_varlist.vars[0];
  w.cov.assign(parsed_varlist.vars.begin() + 1, parsed_varlist.vars.begin() + parsed_varlist.count);
  s.k = r.k = (int32_t)w.cov.size();
  r.node_bytes = (int64_t)sizeof(ExactNode) + 8 * (int64_t)r.k;
  r.nodesize = 48 + 8 * (int64_t)r.k;
  if (int rc = read_options(w)) return rc;
  r.eps_digits = std::floor(std::log10(r.eps));
  for (int32_t v : w.cov)
    if (!strcmp(var_table.names[v - 1], w.fname)) {
      out_error(w.fname);
      out_text(" already defined\n");
      return 110;
    }
  if (int rc = exact_condvars_parse(&s, w.cov.data())) return rc;
  if (int rc = count_strata(w)) return rc;
  w.x.assign((size_t)s.k, 0);
  w.tbuf.assign((size_t)s.k, 0);
  w.xlater.assign((size_t)s.k, 0);
  if (r.nstrata > 0) {
    w.gsy.assign((size_t)r.nstrata, 0);
    w.gn.assign((size_t)r.nstrata, 0);
  }
  int ndistinct = 0;
  double max_w = 0;
  if (int rc = data_pass(w, &ndistinct, &max_w)) return rc;
  for (int32_t c = 0; c < s.ncond; ++c) s.nbinary += s.conds[c].binary;
  if (s.nbinary > 1 || (r.nstrata > 0 && s.nbinary > 0))
    if (int rc = exact_cross_pass(&s, w.cov.data())) return rc;
  if (int rc = exact_table_init(s, ndistinct)) return rc;
  r.big_ln = 0.9 * std::log(sys_missing);
  r.small_ln = 0.9 * std::log(2 * DBL_MIN);
  if (int rc = build_multipliers(w, max_w)) return rc;
  // The root: all statistics 0, weight 1 (Poisson: 0, read as the empty
  // product) in the row of the observation before the first.
  const int root_row = (int)(((int64_t)obs_range.first - 1) % 2);
  ExactStage &rs = r.stage[root_row];
  const double zero[2] = {0, 0};
  ExactNode *root = exact_node_new(root_row, w.tbuf.data(), zero, 0);
  if (!root) return 498;
  root->weight = r.poisson ? 0 : 1;
  rs.table[0] = root;
  rs.occupied[0] = 0;
  rs.noccupied = 1;
  r.collisions = 0;
  if (r.nstrata == 1) {
    s.strat_weight = w.gn[0];
    s.strat_events = w.gsy[0];
  }
  if (w.log) {
    out_class = OUT_TEXT;
    if (!r.poisson) out_newline();
    out_qtag("{text}Enumerating sample-space combinations:\n");
    out_flush();
  }
  int last_row = root_row;
  if (int rc = stage_loop(w, &last_row)) return rc;
  return write_result(w, last_row);
}

}  // namespace

int exact_msa_cmd() {
  exact_run_reset();
  ExactCmd w;
  int rc = exact_msa_run(w);
  exact_store_free();
  exact_condvars_free(&w.spec);
  exact_run.mult_table.clear();
  exact_run.walk.clear();
  exact_run.walk.shrink_to_fit();
  if (rc == 909) {
    out_class = OUT_ERROR;
    out_qtag("{error}{p}the operating system refuses to provide the requested memory{p_end}\n");
    out_flush();
  } else if (rc == 498) {
    out_class = OUT_ERROR;
    out_qtag("{error}computations aborted unexpectedly\n");
  }
  return rc;
}
