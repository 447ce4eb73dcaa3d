// Repeated-measures anova: after the fit, the between-subjects error term,
// the subjects, the pooled within-group covariance of the repeated cells
// and, per subset of the repeated variables, the Huynh-Feldt,
// Greenhouse-Geisser and Box epsilons; their store and their tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/expr/distrib.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Four repeated variables at most give 2^4 - 1 = 15 non-empty subsets. The arrays of this size are
// indexed by subset mask minus one, so the limit on k in anova_repeated and this number must
// change together.
constexpr int REP_SUBSETS = 15;

// Sorts the observation list by the variables' values (dataset numbers);
// ties keep their order.
void sort_by(std::vector<int32_t> &obs, const std::vector<int> &vars) {
  // The first variable on which the two observations differ decides; when none does, neither is
  // less, and the stable sort leaves them as they stood.
  std::stable_sort(obs.begin(), obs.end(), [&](int32_t a, int32_t b) {
    for (int v : vars) {
      const double x = data_getnum(v, a), y = data_getnum(v, b);
      if (x != y) return x < y;
    }
    return false;
  });
}

// Values are compared exactly. An empty variable list makes any two observations the same, which
// is how a design without grouping variables ends up as one group.
bool same_on(int32_t a, int32_t b, const std::vector<int> &vars) {
  for (int v : vars)
    if (data_getnum(v, a) != data_getnum(v, b)) return false;
  return true;
}

// The design-variable indices of a term, sorted.
std::vector<int> term_vars(const unsigned char *t) {
  // Sorting makes the result a set that can be compared with ==, whatever order the term lists its
  // variables in.
  std::vector<int> s;
  for (int i = 0; i < term_n(t); ++i) s.push_back(term_var(t, i));
  std::sort(s.begin(), s.end());
  return s;
}

// The term's variable names joined by its operators, names shortened to 11.
std::string joined(const AnovaDesign *d, const unsigned char *t, int skip_index) {
  std::string s;
  const int n = term_n(t);
  // Position of the last variable kept, not simply i - 1. With y skipped in a term over x, y and
  // z, the sign written between x and z is the one held at x. A skipped first variable leaves no
  // leading sign.
  int prev = -1;
  for (int i = 0; i < n; ++i) {
    if (term_var(t, i) == skip_index) continue;
    char buf[48];
    if (prev >= 0) s += term_op(t, prev) == AOP_BAR ? "|" : "*";
    prev = i;
    s += abbrev_name(anova_var_name(d, term_var(t, i), buf), 11);
  }
  return s;
}

// The terms that involve a subset (every in-set variable, no out-set one),
// in list order, and T*: the last of them made of in-set variables only.
// in is sorted.
struct SubsetTerms {
  // Positions in the term list, as anova_term_at takes them.
  std::vector<int> involving;
  // Points into the design's term list, so it holds only while that list is unchanged; null when
  // no term consists of just the subset.
  const unsigned char *Tstar = nullptr;
};
SubsetTerms subset_terms(const AnovaDesign *d, const std::vector<int> &in,
                         const std::vector<int> &out) {
  SubsetTerms r;
  for (int p = 0; p < d->h.nterms; ++p) {
    // An index of -1 in the lists matches no term: in the subset it leaves no involving term,
    // among the others it excludes nothing.
    const unsigned char *t = anova_term_at(d, p);
    const std::vector<int> tv = term_vars(t);
    auto has = [&](int x) { return std::binary_search(tv.begin(), tv.end(), x); };
    if (!std::all_of(in.begin(), in.end(), has) || std::any_of(out.begin(), out.end(), has))
      continue;
    r.involving.push_back(p);
    if (tv == in) r.Tstar = t;
  }
  return r;
}

// The rows of the contrasts of one repeated variable over the c cells of the
// first complete subject (values x in cell order).
std::vector<std::vector<double>> one_contrasts(const std::vector<double> &x) {
  // x must not be empty, since v[0] is read below. A variable with a single level yields no rows.
  std::vector<double> v = x;
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  std::vector<std::vector<double>> rows;
  // s counts the cells whose value lies below level j. Each row sets level j against all lower
  // levels, with weights that make it sum to zero. For x = 1 1 2 2 3 3 the rows are 2 2 -2 -2 0 0
  // and 2 2 2 2 -4 -4, which are also orthogonal to each other.
  double s = (double)std::count(x.begin(), x.end(), v[0]);
  for (size_t j = 1; j < v.size(); ++j) {
    const double k = (double)std::count(x.begin(), x.end(), v[j]);
    std::vector<double> r(x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i) r[i] = x[i] == v[j] ? -s : x[i] < v[j] ? k : 0.0;
    rows.push_back(r);
    s += k;
  }
  return rows;
}

// Working state passed through the steps of anova_repeated. The vectors kept per list position are
// parallel to obs, so they mean something only for the order obs had when they were filled.
struct RepState {
  const AnovaDesign *d;
  std::vector<int32_t> obs;     // the sample, re-sorted as the steps need
  std::vector<int32_t> group, subject;  // per list position
  std::vector<double> weight;   // per list position
  std::vector<int> rvars;       // dataset numbers of the repeated variables
  // Number of distinct combinations of the repeated variables' values in the sample.
  int32_t c = 0;
  std::vector<double> S;        // c x c
  // True once the pooled degrees of freedom are positive; without it only the Box epsilon is
  // computed.
  bool have_cov = false;
  int32_t first_complete = -1;  // list position of the first complete subject
};

// Groups and subjects along the list, with the check of the basic unit.
int rep_subjects(RepState &st, int E_pos, int U, int grouping) {
  const AnovaDesign *d = st.d;
  // A grouping variable given by the caller takes the place of the error term's variables;
  // otherwise the groups are formed by all variables of the term except the subject variable U.
  std::vector<int> gvars;
  if (grouping > 0) {
    gvars.push_back(grouping);
  } else {
    const unsigned char *E = anova_term_at(d, E_pos);
    for (int i = 0; i < term_n(E); ++i)
      if (d->varnum[term_var(E, i)] != U) gvars.push_back(d->varnum[term_var(E, i)]);
  }
  // The first sort brings equal groups together, so that numbering them needs only a comparison
  // with the neighbour. Numbers start at 1 and rise along the list.
  std::vector<int> key = gvars;
  key.push_back(U);
  sort_by(st.obs, key);
  const size_t n = st.obs.size();
  std::vector<int32_t> g(n);
  for (size_t i = 0; i < n; ++i)
    g[i] = i == 0 ? 1 : g[i - 1] + (same_on(st.obs[i], st.obs[i - 1], gvars) ? 0 : 1);
  // Subjects: sorted by (group, U, repeated variables).
  std::vector<size_t> pos(n);
  for (size_t i = 0; i < n; ++i) pos[i] = i;
  // Ordering by the repeated variables within a subject is what lets rep_covariance take the j-th
  // observation of a complete subject as cell j.
  std::vector<int> rkey = {U};
  rkey.insert(rkey.end(), st.rvars.begin(), st.rvars.end());
  std::stable_sort(pos.begin(), pos.end(), [&](size_t a, size_t b) {
    if (g[a] != g[b]) return g[a] < g[b];
    for (int v : rkey) {
      const double x = data_getnum(v, st.obs[a]), y = data_getnum(v, st.obs[b]);
      if (x != y) return x < y;
    }
    return false;
  });
  // Observations and group numbers are moved by the same permutation, so that one index keeps
  // meaning the same observation in both.
  std::vector<int32_t> obs(n);
  st.group.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    obs[i] = st.obs[pos[i]];
    st.group[i] = g[pos[i]];
  }
  st.obs = obs;
  st.subject.assign(n, 0);
  int32_t run = 0;
  const std::vector<int> unit = {U};
  for (size_t i = 0; i < n; ++i) {
    if (poll_step()) return 1;
    // A subject is a value of U within a group: U = 1 in group 1 and U = 1 in group 2 are two
    // subjects.
    const bool same = i > 0 && st.group[i] == st.group[i - 1] && same_on(obs[i], obs[i - 1], unit);
    st.subject[i] = i == 0 ? 1 : st.subject[i - 1] + (same ? 0 : 1);
    run = same ? run + 1 : 1;
    if (run >= 3 && same_on(obs[i], obs[i - 1], st.rvars))
      return anova_error("could not determine between-subject basic unit; use bseunit() option", 422);
  }
  return 0;
}

// The covariance of the c cells pooled over the groups, from the complete
// subjects.
int rep_covariance(RepState &st) {
  const int32_t c = st.c;
  const size_t n = st.obs.size();
  // S first gathers raw weighted cross products over all groups; p and h hold the cell totals and
  // the weight of the current group only.
  st.S.assign((size_t)c * c, 0.0);
  std::vector<double> p((size_t)c, 0.0), y((size_t)c);
  double h = 0, g = 0;
  // Turns a group's raw products into products about its own means. With two subjects of weight 1
  // and y = (1, 3) and (3, 7), the off-diagonal sum is 24, p is (4, 10) and h is 2, so 24 - 40 / 2
  // = 4 remains, with one degree of freedom. A group without complete subjects has h = 0 and adds
  // nothing.
  auto close_group = [&] {
    if (h > 0) {
      for (int32_t j = 0; j < c; ++j)
        for (int32_t l = 0; l < c; ++l) st.S[(size_t)j * c + l] -= p[(size_t)j] * p[(size_t)l] / h;
      g += h - 1;
    }
    h = 0;
    std::fill(p.begin(), p.end(), 0.0);
  };
  int32_t group = n ? st.group[0] : 0;
  for (size_t i = 0; i < n;) {
    if (poll_step()) return 1;
    const int32_t s = st.subject[i];
    size_t end = i;
    while (end < n && st.subject[end] == s) ++end;
    // Subjects with fewer than c observations are left out before the group test, so a group that
    // has only such subjects is never opened here.
    if (end - i < (size_t)c) {
      i = end;
      continue;
    }
    if (st.group[i] != group) {
      close_group();
      group = st.group[i];
    }
    // Asks for exactly c observations, because the contrasts later read the repeated variables
    // from the c list positions that start here.
    if (st.first_complete < 0 && end - i == (size_t)c) st.first_complete = (int32_t)i;
    const double t = st.weight[i];
    for (int32_t j = 0; j < c; ++j) {
      // One weight stands for the whole subject, so each cell's weight must equal the first one's
      // exactly.
      if (st.weight[i + (size_t)j] != t)
        return anova_error("weights not constant for same observation across repeated variables",
                         407);
      y[(size_t)j] = data_getnum(st.d->h.depvar, st.obs[i + (size_t)j]);
    }
    h += t;
    for (int32_t j = 0; j < c; ++j) {
      p[(size_t)j] += t * y[(size_t)j];
      for (int32_t l = 0; l < c; ++l) st.S[(size_t)j * c + l] += t * y[(size_t)j] * y[(size_t)l];
    }
    // A subject with more than c observations gives its first c; the rest
    // is passed over.
    i = end;
  }
  // The last group is closed by no change of group, so it has to be closed here.
  close_group();
  // With one subject of weight 1 in each group, g is 0. S is then stored undivided and the
  // epsilons that need a covariance stay missing.
  st.have_cov = g > 0;
  if (st.have_cov)
    for (double &v : st.S) v /= g;
  // mat_store is given no object type, so the type is set just before the call. It remains set
  // when the function returns.
  mat_cur_type = RES_EMAT;
  if (!mat_store("Srep", MAT_DENSE, st.S.data(), c, 0, c - 1, 0, c - 1)) return 950;
  return stripe_set_default("Srep", RES_EMAT);
}

// n is the number of doubles. The display refuses an array whose length is not the number of
// subsets.
void *store_doubles(const char *name, const double *x, int n, int attr2) {
  return obj_create_copy(name, EST_POSTED_OBJTYPE, n, attr2, x, (uint32_t)(8 * n));
}

}  // namespace

// Runs after the fit, whose term list, sample marker and results it reads and adds to. It returns
// 0 or an error code, and 1 when poll_step stops a loop; it does not clear the estimates itself.
int anova_repeated(AnovaDesign *d, const AnovaOptions *o) {
  const int k = o->nrepeated;
  if (k < 1 || k > 4) return 9126;
  RepState st;
  st.d = d;
  for (int i = 0; i < k; ++i) st.rvars.push_back(o->repeated[i]);
  // j is an index into the design's variables, while rvars holds dataset numbers, hence the step
  // through varnum.
  auto is_repeated = [&](int j) {
    return std::find(st.rvars.begin(), st.rvars.end(), (int)d->varnum[j]) != st.rvars.end();
  };
  // 1. The between-subjects error term.
  int E_pos = o->bse;
  if (E_pos < 0) {
    // Without a term named by the caller, the error term is the first one made of exactly the
    // categorical variables that are not repeated. With person and drug in the design and drug
    // repeated, that is the term person.
    std::vector<int> cat;
    for (int j = 0; j < d->h.nvars; ++j)
      if (d->kind[j] == AV_CATEGORICAL && !is_repeated(j)) cat.push_back(j);
    if (!cat.empty() && cat.size() <= 8)
      for (int p = 0; p < d->h.nterms && E_pos < 0; ++p)
        if (term_vars(anova_term_at(d, p)) == cat) E_pos = p;
  }
  if (E_pos < 0)
    return anova_error("could not determine between-subject error term; use bse() option", 421);
  // Points into the term list, and its byte offset is stored near the end, so nothing in between
  // may move that list.
  const unsigned char *E = anova_term_at(d, E_pos);
  const int N_bse = term_L(E);
  int df_bse = 0;
  if (int rc = anova_term_rank(d, E, &df_bse)) return rc;
  // The default subject variable is the first one written in the error term.
  const int U = o->bseunit > 0 ? o->bseunit : d->varnum[term_var(E, 0)];
  // 2. The sample and the weights.
  const int e = var_index_last("(e)");
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    if (e && data_getnum(e, i) == 1) st.obs.push_back(i);
  }
  // 3. The repeated cells.
  sort_by(st.obs, st.rvars);
  // The list has just been sorted by these variables, so each change between neighbours is a new
  // cell. Two repeated variables with 2 and 3 levels, all combinations present, give c = 6.
  for (size_t i = 0; i < st.obs.size(); ++i)
    if (i == 0 || !same_on(st.obs[i], st.obs[i - 1], st.rvars)) ++st.c;
  if (st.c >= matsize) return 9131;
  // 4, 5. Groups and subjects.
  if (int rc = rep_subjects(st, E_pos, U, o->grouping)) return rc;
  // The weights are read only now because rep_subjects has just reordered the list they run
  // parallel to.
  st.weight.resize(st.obs.size());
  for (size_t i = 0; i < st.obs.size(); ++i)
    st.weight[i] = weight_spec.given ? eval_expr_double(&weight_spec.exp, st.obs[i]) : 1.0;
  // 6. The pooled covariance.
  if (int rc = rep_covariance(st)) return rc;
  // 7. The epsilons of each subset.
  double gg[REP_SUBSETS], hf[REP_SUBSETS], box[REP_SUBSETS];
  // Each m is a bit mask over the repeated variables: with k = 3 there are 7 subsets, and m = 5
  // stands for the first and the third.
  const int nsub = (1 << k) - 1;
  std::string repvars;
  int j = 0;
  for (int m = 1; m <= nsub; ++m) {
    // -1 marks a subset that gets no epsilons. The display skips such slots, whereas a missing
    // value means that the epsilon could not be computed.
    gg[m - 1] = hf[m - 1] = box[m - 1] = -1;
    std::vector<int> in, out;
    for (int i = 0; i < k; ++i) {
      // -1 when the repeated variable is not in the design; every subset that includes it then has
      // no involving term and is skipped.
      const int jx = [&] {
        for (int q = 0; q < d->h.nvars; ++q)
          if (d->varnum[q] == st.rvars[(size_t)i]) return q;
        return -1;
      }();
      (m >> i & 1 ? in : out).push_back(jx);
    }
    std::sort(in.begin(), in.end());
    const SubsetTerms sub = subset_terms(d, in, out);
    const unsigned char *Tstar = sub.Tstar;
    // A subset is worked on only if at least one of its terms has a test whose p-value could be
    // corrected.
    const bool tested = std::any_of(sub.involving.begin(), sub.involving.end(), [&](int p) {
      return term_link(anova_term_at(d, p)) != ANOVA_LINK_UNTESTED;
    });
    if (!tested || !Tstar) continue;
    int rank = 0;
    if (int rc = anova_term_rank(d, Tstar, &rank)) return rc;
    // Box's value is the reciprocal of the rank of T*: rank 3 gives 0.3333. It needs no
    // covariance, so it is set before the test for one.
    double b = rank >= 1 ? 1.0 / rank : sys_missing, g = sys_missing, h = sys_missing;
    if (st.have_cov && st.first_complete >= 0) {
      // One row per contrast and one column per cell. Multiplying the rows of the variables in the
      // subset cell by cell gives the interaction contrasts: variables with 3 and 4 levels give 2
      // * 3 = 6 rows.
      std::vector<std::vector<double>> K;
      for (int i = 0; i < k; ++i) {
        if (!(m >> i & 1)) continue;
        std::vector<double> x((size_t)st.c);
        for (int32_t q = 0; q < st.c; ++q)
          x[(size_t)q] = data_getnum(st.rvars[(size_t)i], st.obs[(size_t)(st.first_complete + q)]);
        const auto rows = one_contrasts(x);
        if (K.empty()) {
          K = rows;
          continue;
        }
        std::vector<std::vector<double>> next;
        for (const auto &a : K)
          for (const auto &r : rows) {
            std::vector<double> prod(a.size());
            for (size_t q = 0; q < a.size(); ++q) prod[q] = a[q] * r[q];
            next.push_back(prod);
          }
        K = next;
      }
      // The rows are brought to unit length, since the formula below depends on their relative
      // scale. A row of zeros is left alone to avoid dividing by zero.
      for (auto &r : K) {
        double ss = 0;
        for (double v : r) ss += v * v;
        const double len = std::sqrt(ss);
        if (len > 0)
          for (double &v : r) v /= len;
      }
      const size_t pr = K.size(), c = (size_t)st.c;
      // KS is K S, and D is K S K', the covariance of the contrasts.
      std::vector<double> KS(pr * c, 0.0), D(pr * pr, 0.0);
      for (size_t a = 0; a < pr; ++a)
        for (size_t l = 0; l < c; ++l)
          for (size_t q = 0; q < c; ++q) KS[a * c + l] += K[a][q] * st.S[q * c + l];
      double tr = 0, tr2 = 0;
      for (size_t a = 0; a < pr; ++a)
        for (size_t bb = 0; bb < pr; ++bb) {
          double v = 0;
          for (size_t l = 0; l < c; ++l) v += KS[a * c + l] * K[bb][l];
          D[a * pr + bb] = v;
          // D is symmetric, so the sum of its squared elements is the trace of D times D.
          tr2 += v * v;
        }
      for (size_t a = 0; a < pr; ++a) tr += D[a * pr + a];
      const double P = (double)pr;
      // With a 2 x 2 D that is diagonal with 2 and 1, tr is 3 and tr2 is 5, so g = 9 / (2 * 5) =
      // 0.9. Equal variances without covariances would give 1.
      g = pr > 0 && tr2 > 0 ? tr * tr / (P * tr2) : sys_missing;
      // A value outside the range from the Box bound to 1 becomes missing, and h then stays
      // missing too.
      if (!is_missing(g) && (g > 1 || (!is_missing(b) && g < b))) g = sys_missing;
      if (!is_missing(g)) {
        // With N_bse = 10, df_bse = 9, P = 3 and g = 0.8 this is (24 - 2) / (3 * (9 - 2.4)) =
        // 1.111. A result above 1 is stored as it is; the display does the resetting.
        h = ((double)N_bse * P * g - 2) / (P * ((double)df_bse - P * g));
        if (h <= 0) h = sys_missing;
      }
    }
    gg[m - 1] = g;
    hf[m - 1] = h;
    box[m - 1] = b;
    // The posted names are numbered over the computed subsets only, while the arrays go by mask.
    // If m = 1 is skipped, m = 2 is posted as repvar1 but stays in gg[1].
    ++j;
    std::string names;
    for (int i = 0; i < k; ++i)
      if (m >> i & 1) {
        if (!names.empty()) names += ' ';
        names += var_table.names[st.rvars[(size_t)i] - 1];
      }
    char nm[32];
    int rc = 0;
    snprintf(nm, sizeof nm, "repvar%d", j);
    rc = eret_setstr(nm, names.c_str());
    snprintf(nm, sizeof nm, "box%d", j);
    if (!rc) rc = eret_setnum(nm, b);
    snprintf(nm, sizeof nm, "gg%d", j);
    if (!rc) rc = eret_setnum(nm, g);
    snprintf(nm, sizeof nm, "hf%d", j);
    if (!rc) rc = eret_setnum(nm, h);
    if (rc) return rc;
  }
  // 8. The store.
  for (int i = 0; i < k; ++i) {
    if (i) repvars += ' ';
    repvars += var_table.names[st.rvars[(size_t)i] - 1];
  }
  int16_t rv[4];
  for (int i = 0; i < k; ++i) rv[i] = (int16_t)st.rvars[(size_t)i];
  // Stored as a byte offset rather than a pointer, so that the display can find the term again
  // from its own design's list.
  const int32_t beto = (int32_t)(E - d->terms.data);
  const char *uname = var_table.names[U - 1];
  if (!obj_create_copy("repeated", EST_POSTED_OBJTYPE, 2 * k, 11, rv, (uint32_t)(2 * k)) ||
      !store_doubles("gg", gg, nsub, 12) || !store_doubles("hf", hf, nsub, 12) ||
      !store_doubles("box", box, nsub, 12) ||
      !obj_create_copy("subv", EST_POSTED_OBJTYPE, (int32_t)strlen(uname), 10, uname,
                       (uint32_t)strlen(uname) + 1) ||
      !obj_create_copy("beto", EST_POSTED_OBJTYPE, 1, 13, &beto, 4))
    return 950;
  // Stored only when a grouping variable was given; its absence tells the display to name the
  // error term's other variables instead.
  if (o->grouping > 0) {
    const char *gname = var_table.names[o->grouping - 1];
    if (!obj_create_copy("gpvnm", EST_POSTED_OBJTYPE, (int32_t)strlen(gname), 10, gname,
                         (uint32_t)strlen(gname) + 1))
      return 950;
  }
  // The display reads N_bse and df_bse back from these results, so the names must agree there.
  int rc = eret_setstr("repvars", repvars.c_str());
  if (!rc) rc = eret_setnum("N_bse", N_bse);
  if (!rc) rc = eret_setnum("df_bse", df_bse);
  return rc;
}

namespace {

void rtext(const char *s) {
  // For strings that may hold directives in braces, such as {hline 12}. The class stays OUT_TEXT
  // for the plain out_text calls that follow.
  out_class = OUT_TEXT;
  out_qtag(s);
}

void eps_line(const char *label, double v) {
  out_class = OUT_TEXT;
  out_spaces(42);
  out_text(label);
  char buf[32];
  if (is_missing(v)) snprintf(buf, sizeof buf, "   .");
  else snprintf(buf, sizeof buf, "%7.4f", v);
  // The class is left at OUT_RESULT, so a caller that writes text next has to set it again.
  out_class = OUT_RESULT;
  out_text(buf);
  out_newline();
}

// A p-value after two blanks; a missing one takes the same nine columns.
void pvalue(double p, bool last) {
  // The last column leaves off the three blanks after the dot, as nothing follows it on the line.
  char buf[16];
  out_class = OUT_RESULT;
  if (is_missing(p)) snprintf(buf, sizeof buf, last ? "     ." : "     .   ");
  else snprintf(buf, sizeof buf, "  %7.4f", p);
  out_text(buf);
}

double ftail(double F, double df1, double df2) {
  // Missing or non-positive degrees of freedom give a missing p-value instead of reaching the
  // distribution function.
  if (is_missing(df1) || is_missing(df2) || df1 <= 0 || df2 <= 0) return sys_missing;
  return fn_Ftail(F, df1, df2);
}

void rep_row(const std::vector<std::string> &labels, const AnovaRepRow &r, bool withF, double hf,
             double gg, double box) {
  char buf[64];
  anova_row_labels(labels);
  out_class = OUT_RESULT;
  snprintf(buf, sizeof buf, "%6d", r.df);
  out_text(buf);
  // Without a usable F the row ends after its degrees of freedom.
  if (withF && r.df != 0 && !is_missing(r.F) && r.F < 99999999) {
    snprintf(buf, sizeof buf, " %8.2f", r.F);
    out_text(buf);
    // Each correction keeps F and multiplies both degrees of freedom by its epsilon: 3 and 27 with
    // an epsilon of 0.5 are looked up as 1.5 and 13.5.
    const double df = r.df, dd = r.dfden;
    pvalue(ftail(r.F, df, dd), false);
    pvalue(is_missing(hf) ? sys_missing : ftail(r.F, df * hf, dd * hf), false);
    pvalue(is_missing(gg) ? sys_missing : ftail(r.F, df * gg, dd * gg), false);
    pvalue(is_missing(box) ? sys_missing : ftail(r.F, df * box, dd * box), true);
  }
  out_newline();
}

}  // namespace

// Works from the stored objects, not from a RepState. rows is indexed by term position and needs
// an entry for each term shown.
int anova_rep_display(const AnovaDesign *d, int w, const std::vector<AnovaRepRow> &rows, int df_r) {
  if (out_threshold >= 3) return 0;
  int32_t nrep = 0, ngg = 0, nhf = 0, nbox = 0, lsub = 0, nbeto = 0;
  const auto *rv = static_cast<const int16_t *>(obj_find("repeated", EST_POSTED_OBJTYPE, &nrep));
  const auto *ggp = static_cast<const double *>(obj_find("gg", EST_POSTED_OBJTYPE, &ngg));
  const auto *hfp = static_cast<const double *>(obj_find("hf", EST_POSTED_OBJTYPE, &nhf));
  const auto *boxp = static_cast<const double *>(obj_find("box", EST_POSTED_OBJTYPE, &nbox));
  const auto *subv = static_cast<const char *>(obj_find("subv", EST_POSTED_OBJTYPE, &lsub));
  const auto *beto = static_cast<const unsigned char *>(obj_find("beto", EST_POSTED_OBJTYPE, &nbeto));
  // No stored list of repeated variables means there is nothing to show, which is not an error.
  if (!rv) return 0;
  const int k = nrep / 2;
  if (k < 1 || k > 4) return 9120;
  const int nsub = (1 << k) - 1;
  // An epsilon array may be absent, but one that is present must have a slot for each subset, as
  // it is indexed by mask below.
  if ((ggp && ngg != nsub) || (hfp && nhf != nsub) || (boxp && nbox != nsub)) return 9121;
  if (!subv || !beto) return 9122;
  const int32_t off = get_i32(beto);
  if (off < 0 || off + 4 > reclist_size(&d->terms)) return 9123;
  const unsigned char *E = d->terms.data + off;
  const double N_bse = eret_getnum("N_bse"), df_bse = eret_getnum("df_bse");
  char buf[128];
  out_newline();
  out_newline();
  rtext("Between-subjects error term:  ");
  out_text(joined(d, E, -1).c_str());
  out_newline();
  out_spaces(21);
  out_text("Levels:  ");
  snprintf(buf, sizeof buf, "%d", (int)N_bse);
  out_class = OUT_RESULT;
  out_text(buf);
  out_class = OUT_TEXT;
  // Pads the number to ten columns: a two-digit count is followed by eight blanks.
  out_spaces(10 - (int)strlen(buf));
  snprintf(buf, sizeof buf, "(%d df)", (int)df_bse);
  out_text(buf);
  out_newline();
  out_spaces(5);
  out_text("Lowest b.s.e. variable:  ");
  out_text(abbrev_name(subv, 11));
  out_newline();
  // The pooled-over text: the grouping variable, else E's other variables.
  std::string pooled;
  int32_t lg = 0;
  if (const auto *gp = static_cast<const char *>(obj_find("gpvnm", EST_POSTED_OBJTYPE, &lg))) {
    pooled = gp;
  } else {
    // The subject variable is stored by name, so it is found in the error term by name and left
    // out of the joined text. If the term has no other variable the text is empty and the line is
    // not printed.
    int uidx = -1;
    for (int i = 0; i < term_n(E); ++i) {
      char nb[48];
      if (!strcmp(anova_var_name(d, term_var(E, i), nb), subv)) uidx = term_var(E, i);
    }
    pooled = joined(d, E, uidx);
  }
  if (!pooled.empty()) {
    out_spaces(5);
    out_text("Covariance pooled over:  ");
    out_text(pooled.c_str());
    // Short names are padded to ten columns; from nine characters on, two blanks separate the
    // texts.
    out_spaces(pooled.size() < 9 ? 10 - (int)pooled.size() : 2);
    out_text(k > 1 ? "(for repeated variables)" : "(for repeated variable)");
    out_newline();
  }
  // Design-variable index of each repeated variable.
  std::vector<int> ridx;
  for (int i = 0; i < k; ++i) {
    int jx = -1;
    for (int q = 0; q < d->h.nvars; ++q)
      if (d->varnum[q] == rv[i]) jx = q;
    if (jx < 0) return 9124;
    ridx.push_back(jx);
  }
  // The masks must be read as in anova_repeated, with bit i for the i-th stored repeated variable,
  // or the epsilons would go with the wrong subsets.
  for (int m = 1; m <= nsub; ++m) {
    const double hf = hfp ? hfp[m - 1] : sys_missing, gg = ggp ? ggp[m - 1] : sys_missing,
                 box = boxp ? boxp[m - 1] : sys_missing;
    // Passes over the slots that hold -1.
    if (!(hf > 0 && gg > 0 && box > 0)) continue;
    std::vector<int> in, out;
    for (int i = 0; i < k; ++i) (m >> i & 1 ? in : out).push_back(ridx[(size_t)i]);
    std::sort(in.begin(), in.end());
    const SubsetTerms sub = subset_terms(d, in, out);
    const std::vector<int> &involving = sub.involving;
    const unsigned char *Tstar = sub.Tstar;
    if (!Tstar) return 9125;
    out_newline();
    rtext(in.size() == 1 ? "Repeated variable: " : "Repeated variables: ");
    out_text(joined(d, Tstar, -1).c_str());
    out_newline();
    eps_line("Huynh-Feldt epsilon        = ", hf);
    if (hf > 1 && !is_missing(hf)) {
      out_class = OUT_TEXT;
      out_spaces(42);
      out_text("*Huynh-Feldt epsilon reset to 1.0000");
      out_newline();
    }
    eps_line("Greenhouse-Geisser epsilon = ", gg);
    eps_line("Box's conservative epsilon = ", box);
    // The table uses the epsilon limited to 1, while the line above shows the value as stored.
    const double hfu = hf > 1 && !is_missing(hf) ? 1.0 : hf;
    out_newline();
    out_class = OUT_TEXT;
    out_spaces(44);
    rtext("{hline 12} Prob > F {hline 12}");
    out_newline();
    out_spaces(18);
    rtext("Source {c |}");
    out_spaces(5);
    out_text("df      F    Regular    H-F      G-G      Box");
    out_newline();
    anova_table_rule(w);
    // P says that the row before was tested against the term now reached. That term is then first
    // shown as the error row, without an F and closed by a rule, before it gets a row of its own.
    bool shown = false, P = false;
    for (size_t q = 0; q < involving.size(); ++q) {
      const int p = involving[q];
      const unsigned char *t = anova_term_at(d, p);
      const int32_t link = term_link(t);
      const std::vector<std::string> lab = anova_term_label(d, t);
      if (P) {
        rep_row(lab, rows[(size_t)p], false, hfu, gg, box);
        anova_table_rule(w);
      }
      rep_row(lab, rows[(size_t)p], link != ANOVA_LINK_UNTESTED, hfu, gg, box);
      // A link of 0 or more is the list position of the error term. It counts only when that term
      // is the very next one in this table.
      P = link >= 0 && q + 1 < involving.size() && involving[q + 1] == link;
      shown = true;
      if (break_pending) return 1;
    }
    // The residual row is added when the last term of the whole design, not just of this subset,
    // is tested against the residual.
    const unsigned char *lastt = anova_term_at(d, d->h.nterms - 1);
    if (shown && lastt && term_link(lastt) == ANOVA_LINK_RESIDUAL) {
      AnovaRepRow res{sys_missing, df_r, 0};
      rep_row({"Residual"}, res, false, hfu, gg, box);
      anova_table_rule(w);
    }
  }
  return break_pending ? 1 : 0;
}
