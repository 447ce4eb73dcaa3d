// Factor-variable information: sample counts, means, levels and shares of
// the terms of a parsed factor-variable list, their columns, the fvdescribe
// report and its r() results.  Levels are tabulated in ordered maps walked
// by iteration, so sorted input costs no more than any other and no walk
// recurses.
#include "engine/core/fvinfo.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdfv.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

using Combination = std::array<int32_t, FV_INTER_MAX>;

// A factor value as a level: an integer that fits in 32 bits.  Values of
// 2^31 or more in size count as nonintegers and are never converted.
bool level_of(double x, int32_t *level) {
  // The negated comparison also turns away a NaN, for which a plain >= test would be false. The
  // size test stands before the cast because converting a double outside the 32-bit range is
  // undefined. 3.0 gives level 3; 2.5 differs from its floor 2 and is refused.
  if (!(std::fabs(x) < 2147483648.0) || x != std::floor(x)) return false;
  *level = (int32_t)x;
  return true;
}

// Says the message and hands back 451, so a callback of each_sample can return it directly and end
// the walk with that code.
int noninteger(const char *name) {
  out_class = OUT_ERROR;
  out_text("factor ");
  out_text(name);
  out_text(" contains noninteger values");
  out_newline();
  return 451;
}

// Reads through t->var, which fv_make_operated points at the scratch variable, so an operated term
// yields its operated values once that has run.
double term_value(const FvTerm *t, int32_t obs) { return data_getnum(t->var, obs); }

// Calls each(obs, w) for every observation of the sample; a pending Break
// (polled when poll is set) or each's code ends the walk.
template <class F>
int each_sample(bool poll, F each) {
  // A marker number of 0 means no marker: the whole range then counts as the sample.
  const int m = sample_marker_var;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (m > 0 && data_getnum(m, i) == 0) continue;
    if (poll && poll_step()) return 1;
    // Without a weight variable each observation weighs 1, so sums of weights become plain counts
    // and the shares are frequencies.
    const double w = sample_weight_var > 0 ? data_getnum(sample_weight_var, i) : 1.0;
    // A nonzero code from the callback stops the walk and reaches the caller unchanged; 1 is the
    // Break status from the poll above.
    if (int rc = each(i, w)) return rc;
  }
  return 0;
}

// The weighted mean; total must be the sum of weights over this same sample, as fv_levels passes
// it. Values 2 and 5 with weights 1 and 3 give 17 / 4 = 4.25. The computed flag is set after a
// whole walk, so a Break leaves the mean to be worked out again.
int fv_var_mean(const FvTerm *t, double total) {
  FvVarInfo *info = static_cast<FvVarInfo *>(t->info);
  if (info->computed) return 0;
  double sum = 0;
  if (int rc = each_sample(true, [&](int32_t i, double w) {
        sum += w * term_value(t, i);
        return 0;
      }))
    return rc;
  info->mean = sum / total;
  info->computed = 1;
  return 0;
}

// A null from obj_create passes through the cast; the callers test for it and return 950.
template <class T>
T *fv_array(const char *name, int kind, size_t n) {
  void *p = obj_create(name, kind, (int32_t)n, (uint32_t)(n * sizeof(T)));
  return static_cast<T *>(p);
}

// Adds up the weights by level, then copies the map into two parallel arrays, where shares[i]
// belongs to levels[i]. The map's order makes the levels ascend: values 3, 1, 1 with unit weights
// give levels 1, 3 and shares 2/3, 1/3.
int fv_factor_levels(const FvTerm *t, double total) {
  std::map<int32_t, double> tree;
  if (int rc = each_sample(true, [&](int32_t i, double w) {
        int32_t level;
        if (!level_of(term_value(t, i), &level)) return noninteger(t->name);
        tree[level] += w;
        return 0;
      }))
    return rc;
  FvFactorInfo *info = static_cast<FvFactorInfo *>(t->info);
  // The count stays 0 until both arrays are in place, so after an empty sample or a 950 no reader
  // walks arrays that were not filled.
  info->nlevels = 0;
  if (tree.empty()) return 0;
  int32_t *levels = fv_array<int32_t>("fv_factorlevels", FV_KIND_FACLEVELS, tree.size());
  // The second array is asked for when the first was had, so the one test of shares below covers
  // both.
  double *shares = levels ? fv_array<double>("fv_factormeans", FV_KIND_FACMEANS, tree.size()) : nullptr;
  if (!shares) return 950;
  int32_t n = 0;
  for (const auto &[level, weight] : tree) {
    levels[n] = level;
    shares[n++] = weight / total;
  }
  info->levels = levels;
  info->shares = shares;
  info->nlevels = n;
  return 0;
}

// Works as fv_factor_levels does, but the map's key is the tuple of the factors' levels. An
// interaction without factors puts all its observations under a single key.
int fv_inter_levels(const FvTerm *t, double total) {
  FvInterInfo *info = static_cast<FvInterInfo *>(t->info);
  std::map<Combination, double> tree;
  if (int rc = each_sample(false, [&](int32_t i, double w) {
        // The braces zero the slots past nfac. The map compares whole arrays, so stray values
        // there would split equal combinations into separate entries.
        Combination key{};
        for (int k = 0; k < info->nfac; ++k)
          if (!level_of(term_value(info->fac[k], i), &key[(size_t)k])) return noninteger(info->fac[k]->name);
        // w is the callback's own copy, so multiplying it does not disturb the walk. With
        // variables in the interaction, the entry is a weighted sum of products over the total,
        // and the entries need not add up to 1: weight 2 and value 3 contribute 6.
        for (int k = 0; k < info->nvar; ++k) w *= term_value(info->var[k], i);
        tree[key] += w;
        return 0;
      }))
    return rc;
  info->ncomb = 0;
  if (tree.empty()) return 0;
  // Each combination takes FV_INTER_MAX slots however few factors there are, so combination i
  // starts at i * FV_INTER_MAX; report_term relies on that stride.
  int32_t *levels = fv_array<int32_t>("fv_interlevels", FV_KIND_INTLEVELS, tree.size() * FV_INTER_MAX);
  double *shares = levels ? fv_array<double>("fv_intermeans", FV_KIND_INTMEANS, tree.size()) : nullptr;
  if (!shares) return 950;
  int32_t n = 0;
  for (const auto &[key, weight] : tree) {
    memcpy(levels + (size_t)n * FV_INTER_MAX, key.data(), sizeof key);
    shares[n++] = weight / total;
  }
  info->levels = levels;
  info->shares = shares;
  info->ncomb = n;
  return 0;
}

// The bound is ncols, not the number of active columns, so a column that fv_omit moved to the end
// can still be read by its new position.
const FvTerm *column_term(const FvToc *toc, int k) {
  if (k < 0 || k >= toc->ncols) return nullptr;
  const FvIvar *c = toc->ivarlocs[k];
  return c && c->kind == FV_VARIABLE ? c->term : nullptr;
}

// One buffer serves all operated names: the text holds until the next operated name is made, so a
// caller that needs two at once must copy the first.
char name_buf[TSOP_TEXT_MAX + 40];

// Variable numbers count from 1 and the table from 0. Without an operator the result points into
// the variable table itself and the buffer is left alone.
const char *fv_varname(bool has_op, const tsop *op, int var) {
  if (!has_op) return var_table.names[var - 1];
  snprintf(name_buf, sizeof name_buf, "%s%s", tsop_text(op, true), var_table.names[var - 1]);
  return name_buf;
}

// ---- the report ----------------------------------------------------------------------

void put_number(const char *format, double x) {
  char buf[OUT_MSGBUF_SIZE];
  numfmt_number_to(buf, format, x);
  // The caller's output class is put back afterwards, so text following the number keeps the class
  // it had before.
  const unsigned char saved = out_class;
  out_class = OUT_RESULT;
  out_text(buf);
  out_class = saved;
}

void label_line(const std::string &label, const char *format, double x) {
  out_class = OUT_TEXT;
  out_text(label.c_str());
  put_number(format, x);
  out_newline();
}

// Pads the label to 23 characters so that the equals signs line up, and leaves the line open for
// the value that the caller adds.
void item(const std::string &label) {
  char buf[64];
  snprintf(buf, sizeof buf, "  %-23s = ", label.c_str());
  out_class = OUT_TEXT;
  out_text(buf);
}

void item_text(const std::string &label, const std::string &text) {
  item(label);
  out_text(text.c_str());
  out_newline();
}

void item_number(const std::string &label, double x) {
  item(label);
  put_number("%11.0g", x);
  out_newline();
}

// The report numbers levels from 0, as in level[0], whereas post_results numbers the same levels
// from 1.
std::string indexed(const char *stem, int i) {
  std::string text(stem);
  text += '[';
  text += std::to_string(i);
  text += ']';
  return text;
}

// Takes the first nfac slots and leaves out the zero filling after them: slots 1, 3, 0, ... with
// nfac 2 give "1 3".
std::string combination_text(const int32_t *levels, int nfac) {
  std::string text;
  for (int k = 0; k < nfac; ++k) {
    if (k) text += ' ';
    text += std::to_string(levels[k]);
  }
  return text;
}

void report_term(const FvTerm *t) {
  switch (t->kind) {
    case FV_VARIABLE:
      item_text("type", "variable");
      item_text("varname", fv_termname(t));
      item_number("mean", static_cast<const FvVarInfo *>(t->info)->mean);
      break;
    case FV_FACTOR: {
      const FvFactorInfo *info = static_cast<const FvFactorInfo *>(t->info);
      item_text("type", "factor");
      // A factor is named by t->var directly; a variable term goes through fv_termname, because
      // its t->var may be a scratch variable.
      item_text("varname", var_table.names[t->var - 1]);
      item_number("nlevels", info->nlevels);
      for (int i = 0; i < info->nlevels; ++i) {
        item_number(indexed("level", i), info->levels[i]);
        item_number(indexed("mean", i), info->shares[i]);
      }
      break;
    }
    case FV_INTERACTION: {
      const FvInterInfo *info = static_cast<const FvInterInfo *>(t->info);
      item_text("type", "interaction");
      item_number("nlevels", info->ncomb);
      for (int i = 0; i < info->ncomb; ++i) {
        item_text(indexed("level", i), combination_text(info->levels + (size_t)i * FV_INTER_MAX, info->nfac));
        item_number(indexed("mean", i), info->shares[i]);
      }
      break;
    }
    default:
      return;
  }
  item_text("omit", t->omit ? "yes" : "no");
}

// ---- r() results ---------------------------------------------------------------------

int post_results(const FvToc *toc) {
  ret_clear_slots();
  char name[64];
  // The first failure sticks: num and str do nothing once rc is set, so the calls below need no
  // test of their own.
  int rc = 0;
  auto num = [&](const char *n, double x) {
    if (!rc) rc = rret_setnum(n, x);
  };
  auto str = [&](const char *n, const char *text) {
    if (!rc) rc = rret_setstr(n, text);
  };
  num("N", toc->N);
  num("sum_w", toc->sum_w);
  num("k_terms", toc->nterms);
  num("k_var", toc->nvar);
  num("k_fac", toc->nfac);
  num("k_int", toc->nint);
  // Indexed by t->kind, so the names must stand in the order of the kinds' values.
  static const char *const kinds[] = {"variable", "factor", "interaction"};
  for (int i = 0; i < toc->nterms && !rc; ++i) {
    const FvTerm *t = toc->termlocs[i];
    // Keeps the index into kinds within its three names. A skipped term still uses up its number,
    // so the terms after it keep their places in the list.
    if (t->kind < 0 || t->kind > 2) continue;
    snprintf(name, sizeof name, "term%d_type", i + 1);
    str(name, kinds[t->kind]);
    if (t->kind == FV_VARIABLE) {
      snprintf(name, sizeof name, "term%d_varname", i + 1);
      str(name, fv_termname(t));
      snprintf(name, sizeof name, "term%d_mean", i + 1);
      num(name, static_cast<const FvVarInfo *>(t->info)->mean);
    } else if (t->kind == FV_FACTOR) {
      const FvFactorInfo *info = static_cast<const FvFactorInfo *>(t->info);
      snprintf(name, sizeof name, "term%d_varname", i + 1);
      str(name, var_table.names[t->var - 1]);
      snprintf(name, sizeof name, "term%d_nlevels", i + 1);
      num(name, info->nlevels);
      for (int j = 0; j < info->nlevels && !rc; ++j) {
        snprintf(name, sizeof name, "term%d_level%d", i + 1, j + 1);
        num(name, info->levels[j]);
        snprintf(name, sizeof name, "term%d_mean%d", i + 1, j + 1);
        num(name, info->shares[j]);
      }
    } else {
      // For an interaction the count and the means are posted; the level combinations appear in
      // the printed report alone.
      const FvInterInfo *info = static_cast<const FvInterInfo *>(t->info);
      snprintf(name, sizeof name, "term%d_nlevels", i + 1);
      num(name, info->ncomb);
      for (int j = 0; j < info->ncomb && !rc; ++j) {
        snprintf(name, sizeof name, "term%d_mean%d", i + 1, j + 1);
        num(name, info->shares[j]);
      }
    }
  }
  return rc;
}

}  // namespace

// The name is built from basevar, which keeps the original variable even after fv_make_operated
// has moved t->var to a scratch one.
const char *fv_termname(const FvTerm *t) { return fv_varname(t->has_op, &t->op, t->basevar); }
const char *fv_ivarname(const FvIvar *c) { return fv_termname(c->term); }

// has_op stays set after a term is done, because the name and the rebuilt list still need the
// operator; a repeated call would therefore make another variable for the term.
int fv_make_operated(FvToc *toc) {
  for (int i = 0; i < toc->nterms; ++i) {
    FvTerm *t = toc->termlocs[i];
    if (t->kind != FV_VARIABLE || !t->has_op) continue;
    const int type = tsop_storage_type(var_table.types[t->basevar - 1], &t->op);
    const int s = var_add_delete(type, true);
    // A negative result is the failure code with its sign turned; otherwise s is the new
    // variable's number.
    if (s < 0) return -s;
    memmove(var_table.formats[s - 1], var_table.formats[t->basevar - 1], VAR_FORMAT_SIZE);
    for (int32_t obs = obs_range.first; obs <= obs_range.last; ++obs)
      data_putnum(s, obs, ts_getnum(&t->op, t->basevar, obs));
    // The term is moved over after its values are filled in. The rebuild mark tells
    // fv_rebuild_varlist that the command's list still names the old variable.
    t->var = s;
    toc->rebuild = 1;
    if (poll_step()) return 1;
  }
  return 0;
}

int fv_rebuild_varlist(FvToc *toc) {
  if (!toc->rebuild) return 0;
  ParsedVarlist &pv = parsed_varlist;
  // The list is emptied and filled anew from the terms, which is how omitted ones drop out.
  pv.count = 0;
  auto add = [&](int v, int base, const tsop *op) {
    if (int rc = varlist_append_var(v)) return rc;
    // The append has already raised the count, so the new entry sits at count - 1; the base
    // variable and the operator must go to that same place.
    pv.basevars[(size_t)pv.count - 1] = base;
    return op ? varlist_set_tsop(op, pv.count - 1) : 0;
  };
  for (int i = 0; i < toc->nterms; ++i) {
    const FvTerm *t = toc->termlocs[i];
    if (t->omit) continue;
    int rc = 0;
    if (t->kind == FV_VARIABLE) {
      rc = add(t->var, t->basevar, t->has_op ? &t->op : nullptr);
    } else if (t->kind == FV_FACTOR) {
      rc = add(t->var, t->var, nullptr);
    } else {
      const FvInterInfo *info = static_cast<const FvInterInfo *>(t->info);
      // An interaction is spread over the list, factors first and then variables: two factors and
      // one variable make three entries, with no check for a variable already listed.
      for (int k = 0; k < info->nfac && !rc; ++k) rc = add(info->fac[k]->var, info->fac[k]->var, nullptr);
      for (int k = 0; k < info->nvar && !rc; ++k) rc = add(info->var[k]->var, info->var[k]->var, nullptr);
    }
    if (rc) return rc;
  }
  pv.bounds[0] = pv.count;
  // Cleared after a complete refill, so a call that failed midway is done again in full next time.
  toc->rebuild = 0;
  return 0;
}

// The first walk must come before the terms, since its sum of weights is the divisor of every mean
// and share. N counts observations whatever they weigh: three observations of weight 2 give N 3
// and sum_w 6.
int fv_levels(FvToc *toc) {
  int32_t n = 0;
  double sum = 0;
  if (int rc = each_sample(true, [&](int32_t, double w) {
        ++n;
        sum += w;
        return 0;
      }))
    return rc;
  toc->N = n;
  toc->sum_w = sum;
  for (int i = 0; i < toc->nterms; ++i) {
    const FvTerm *t = toc->termlocs[i];
    int rc = 0;
    if (t->kind == FV_VARIABLE) rc = fv_var_mean(t, sum);
    else if (t->kind == FV_FACTOR) rc = fv_factor_levels(t, sum);
    else if (t->kind == FV_INTERACTION) rc = fv_inter_levels(t, sum);
    if (rc) return rc;
  }
  toc->state = 4;
  return 0;
}

int fv_build_ivars(FvToc *toc) {
  int32_t made = 0;
  for (int i = 0; i < toc->nterms; ++i) {
    FvTerm *t = toc->termlocs[i];
    if (t->kind == FV_FACTOR || t->kind == FV_INTERACTION) {
      out_class = OUT_ERROR;
      out_text(t->kind == FV_FACTOR ? "!!rm: fv_build_ivars(): factors not implemented"
                                    : "!!rm: fv_build_ivars(): interactions not implemented");
      out_newline();
      return 1;
    }
    if (t->kind != FV_VARIABLE) continue;
    // The columns must stay below matsize: with matsize 11 the tenth column passes (10 >= 11 is
    // false) and the eleventh gives 908. The second test keeps the writes inside ivarlocs.
    if (made + 1 >= matsize || made >= toc->ivarslots) return 908;
    FvIvar *c = static_cast<FvIvar *>(obj_create(t->name, FV_KIND_IVAR, 0, sizeof(FvIvar) + 16));
    if (!c) return err_report(950);
    memset(c, 0, sizeof(FvIvar) + 16);
    c->kind = FV_VARIABLE;
    c->term = t;
    // The column shares the term's info instead of copying it, so the mean that fv_levels stores
    // there is the one read through the column.
    c->info = t->info;
    toc->ivarlocs[made++] = c;
  }
  // The count and the stage are set after the last column, so an early return leaves the table at
  // its former stage.
  toc->ncols = made;
  toc->nomitted = 0;
  toc->state = 5;
  return 0;
}

int fv_omit(FvToc *toc, int k) {
  const int active = toc->ncols - toc->nomitted;
  if (k == active) return 0;
  if (k < 0 || k > active) {
    out_class = OUT_ERROR;
    out_text("internal error in factor variable routine");
    out_newline();
    return 198;
  }
  FvIvar *c = toc->ivarlocs[k];
  // Marks the term itself, so that fv_rebuild_varlist passes over it; the rebuild mark is not set
  // here.
  if (c && c->term) c->term->omit = 1;
  // Closes the gap and puts the column last among the active ones. From A B C D, omitting 1 gives
  // A C D with B behind; omitting 0 next gives C D with A B behind. Positions after k shift down
  // by one, so a caller looping over columns must look at k again.
  for (int j = k; j < active - 1; ++j) toc->ivarlocs[j] = toc->ivarlocs[j + 1];
  toc->ivarlocs[active - 1] = c;
  ++toc->nomitted;
  return 0;
}

double fv_ivar_value(const FvToc *toc, int k, int32_t obs) {
  const FvTerm *t = column_term(toc, k);
  return t ? data_getnum(t->var, obs) : sys_missing;
}

double fv_ivar_mean(const FvToc *toc, int k) {
  const FvTerm *t = column_term(toc, k);
  return t ? static_cast<const FvVarInfo *>(t->info)->mean : sys_missing;
}

double fv_ivar_total(const FvToc *toc, int k) {
  const double mean = fv_ivar_mean(toc, k);
  // A missing mean is returned as missing before any arithmetic touches it. Otherwise the product
  // undoes the division in fv_var_mean: 4.25 * 4 = 17.
  return is_missing(mean) ? sys_missing : mean * toc->sum_w;
}

void fv_report(const FvToc *toc) {
  label_line("No. of observations       = ", "%11.0f", toc->N);
  label_line("Sum of weights            = ", "%11.0g", toc->sum_w);
  label_line("No. of terms              = ", "%11.0f", toc->nterms);
  label_line("No. of variables          = ", "%11.0f", toc->nvar);
  label_line("No. of factor variables   = ", "%11.0f", toc->nfac);
  label_line("No. of interaction terms  = ", "%11.0f", toc->nint);
  for (int i = 0; i < toc->nterms; ++i) {
    out_class = OUT_TEXT;
    out_text(("Term " + std::to_string(i + 1) + ":").c_str());
    out_newline();
    report_term(toc->termlocs[i]);
  }
  // Columns are listed at stage 5, which fv_build_ivars sets; before that, ncols and ivarlocs may
  // not describe this list.
  if (toc->state != 5) return;
  // Stops before the omitted columns, which fv_omit has gathered at the end.
  for (int k = 0; k < toc->ncols - toc->nomitted; ++k) {
    const FvIvar *c = toc->ivarlocs[k];
    out_class = OUT_TEXT;
    out_text(("Implicit variable " + std::to_string(k + 1) + ":").c_str());
    out_newline();
    if (c->kind == FV_VARIABLE) {
      item_text("type", "variable");
      item_text("varname", fv_ivarname(c));
      item_number("mean", static_cast<const FvVarInfo *>(c->info)->mean);
    } else {
      out_class = OUT_ERROR;
      out_text(c->kind == FV_FACTOR ? "!!rm: fv_report(): implicit factor vars not implemented"
                                    : "!!rm: fv_report(): implicit interaction vars not implemented");
      out_newline();
    }
  }
}

int fvdescribe_cmd() {
  cmd_fv_mode = 1;
  cmd_state.varlist_mode = 1;
  cmd_state.tsop_mode = 0;
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool implicit = opt_switch("implicit", 2, 0) != 0;
  if (int rc = opt_finish()) return rc;
  (void)weight_assume(WGT_FW);
  if (int rc = cmd_fv_makevars()) return rc;
  // The sample is marked before the levels are tabulated, because the walks in each_sample take
  // the marker and the weight from it.
  if (int rc = est_rc_byok(mark_sample(0, 0, 0, 0, 0))) return rc;
  cmd_fv_flag = 1;
  if (int rc = cmd_fv_levels()) return rc;
  if (implicit)
    if (int rc = cmd_fv_build()) return rc;
  const FvToc *toc = static_cast<const FvToc *>(cmd_fv_terms);
  // Without a term table there is nothing to report, and the r() results are left as they were.
  if (!toc) return 0;
  fv_report(toc);
  // The report is already printed at this point, so a failure to store a result changes the return
  // code but not the output.
  return post_results(toc);
}
