// Removing variables and observations.  Observations: one pass writes a
// marker per observation into _delete, one pass of map swaps brings the
// kept ones to the front; no record moves.  Variables: one marker per
// variable in the scratch observation, then every gap closes in one call.
#include "engine/datacmd/dropkeep.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/sortlist.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Carried across the groups of a by run: observations kept and deleted so
// far.
static int32_t obs_kept_total = 0;
static int32_t obs_deleted_total = 0;

// ---- variables ---------------------------------------------------------------------

void var_mark_scratch(int v, int32_t obs, bool drop) {
  if (type_is_str(var_table.types[v - 1])) data_putstrz(v, obs, drop ? "1" : "0");
  else data_putnum(v, obs, drop ? 1 : 0);
}

int vars_keep_drop(bool keep) {
  const int k = var_table.count;
  if (k > maxvar) return err_report(1000);
  auto *marked = (unsigned char *)mem_alloc((uint32_t)maxvar);
  if (!marked) return err_report(909);
  memset(marked, 0, (size_t)maxvar);
  if (dataset.N >= dataset.maxobs) {
    if (int rc = data_growobs(1)) {
      mem_free(marked);
      return err_report(rc);
    }
  }
  const int esample = var_index_last("(e)");
  if (keep) {
    // The list becomes the variables not kept.
    for (int j = 0; j < var_table.vl_count; ++j) marked[var_table.vl_numbers[j] - 1] = 1;
    if (esample) marked[esample - 1] = 1;
    int n = 0;
    for (int v = 1; v <= k; ++v) {
      if (marked[v - 1]) continue;
      var_table.vl_numbers[n] = v;
      var_table.vl_pairs[n][0] = 0;
      var_table.vl_pairs[n][1] = v;
      ++n;
    }
    var_table.vl_count = n;
    memset(marked, 0, (size_t)maxvar);
    if (n == 0) {
      mem_free(marked);
      return 0;
    }
  }
  sortlist_forget();
  int ndrop = 0;
  for (int j = 0; j < var_table.vl_count; ++j) {
    const int v = var_table.vl_numbers[j];
    if (marked[v - 1]) continue;
    marked[v - 1] = 1;
    ++ndrop;
    data_touchvar(v);
  }
  if (esample && !marked[esample - 1] && ndrop == k - 1) {
    marked[esample - 1] = 1;
    ++ndrop;
  }
  // The scratch observation carries the markers; the sort keys that stay
  // get the numbers their variables will have.
  const int32_t scratch = ++dataset.N;
  int16_t newnum_of_kept = 0;
  for (int v = 1; v <= k; ++v) {
    const bool drop = marked[v - 1] != 0;
    var_mark_scratch(v, scratch, drop);
    if (drop) {
      char_drop_owner(var_table.names[v - 1]);
    } else {
      ++newnum_of_kept;
      for (int16_t *s = var_table.sort_list; *s; ++s)
        if (*s == v) *s = newnum_of_kept;
    }
  }
  mem_free(marked);
  var_dropmarked();
  cmd_state.nvars_visible = var_table.count;
  if (var_table.count == 0) data_clear(false);
  return 0;
}

// ---- observations ------------------------------------------------------------------

void obs_compact(int marker, int32_t kept) {
  int32_t next = 0;  // position of the last kept observation taken
  for (int32_t i = 1; i <= kept; ++i) {
    if (data_getlong(marker, i) == 0) continue;
    if (next < i) next = i;
    do ++next;
    while (next <= dataset.N && data_getlong(marker, next) != 0);
    if (next > dataset.N) return;  // fewer kept than said: nothing to bring
    data_swapobs(i, next);
  }
}

void obs_drop_marked(int v) {
  int32_t marked = 0;
  for (int32_t i = 1; i <= dataset.N; ++i)
    if (data_getlong(v, i) != 0) ++marked;
  if (marked == 0) return;
  obs_compact(v, dataset.N - marked);
  dataset.N -= marked;
  data_touch();
}

// "(n observation[s] deleted)" in the text class.
static void note_deleted(int32_t n) {
  char buf[48];
  snprintf(buf, sizeof buf, "(%d observation%s deleted)", (int)n, n == 1 ? "" : "s");
  out_note({buf});
}

int obs_keep_drop(int mode, int ref_var, int32_t ref_obs) {
  const bool by = by_state.pass != 0;
  const bool first_group = by_state.pass == 1;
  const int32_t inside = mode == OBS_KEEP ? 0 : 1, outside = 1 - inside;
  int marker;
  if (!by || first_group) {
    const int before = var_table.count;
    marker = var_add_delete(TYPE_LONG, true);
    if (marker < 0) return -marker;
    if (first_group) {
      // _delete lives through the groups; the by loop cuts it when it ends.
      by_state.varcount_mark = before;
      cmd_state.nvars_visible = var_table.count;
    }
    obs_kept_total = 0;
  } else {
    marker = var_table.count;
  }
  const int32_t first = obs_range.first, last = obs_range.last;
  if (!by) {
    for (int32_t i = 1; i < first; ++i) data_putlong(marker, i, outside);
    for (int32_t i = last + 1; i <= dataset.N; ++i) data_putlong(marker, i, outside);
  }
  // One pass over the range: the marker and the count of those inside.
  int32_t count_inside = last - first + 1;
  const bool is_string = mode == OBS_DROP_EQUAL && type_is_str(var_table.types[ref_var - 1]);
  char ref_text[TYPE_STR_MAX + 1] = "", text[TYPE_STR_MAX + 1];
  double ref_value = 0;
  if (mode == OBS_DROP_EQUAL) {
    if (is_string) data_getstr(ref_var, ref_obs, ref_text);
    else ref_value = data_getnum(ref_var, ref_obs);
  }
  for (int32_t i = first; i <= last; ++i) {
    bool in = cmd_touse(i);
    if (in && mode == OBS_DROP_EQUAL)
      in = is_string ? strcmp(data_getstr(ref_var, i, text), ref_text) == 0
                     : data_getnum(ref_var, i) == ref_value;
    data_putlong(marker, i, in ? inside : outside);
    if (!in) --count_inside;
  }
  const int32_t size = last - first + 1;
  int32_t removed;
  if (mode == OBS_KEEP) removed = (size - count_inside) + (by ? 0 : dataset.N - size);
  else removed = count_inside;
  obs_kept_total += (by ? size : dataset.N) - removed;
  const bool last_group = !by || by_state.last_group;
  if (last_group && obs_kept_total != dataset.N) {
    obs_compact(marker, obs_kept_total);
    dataset.N = obs_kept_total;
    data_touch();
  }
  if (!by || first_group) obs_deleted_total = 0;
  obs_deleted_total += removed;
  if (last_group) {
    // The observations are gone: a Break from here on is the next line's.
    cmd_mark_whole();
    note_deleted(obs_deleted_total);
  }
  return 0;
}

// ---- value labels of a list ----------------------------------------------------------

int vlab_for_varlist(bool labels, ValueLabelSet ***out) {
  *out = nullptr;
  const int n = var_table.vl_count;
  if (n > maxvar) return err_report(103);
  if (n == 0) return 0;
  auto **sets = (ValueLabelSet **)mem_alloc((uint32_t)(sizeof(ValueLabelSet *) * (size_t)n));
  if (!sets) return err_report(909);
  for (int j = 0; j < n; ++j) {
    const char *name = var_table.label_names[var_table.vl_numbers[j] - 1];
    sets[j] = labels && name[0] ? vlab_find(name) : nullptr;
  }
  *out = sets;
  return 0;
}

// ---- the commands ------------------------------------------------------------------

// True when the first word of the rest of the line is exactly _all.
static bool first_word_is_all() {
  tok_state st;
  tok_save(&st);
  const bool all = strcmp(tok_next(tok_chars_name), "_all") == 0;
  tok_restore(&st);
  return all;
}

int keep_drop_cmd(bool keep) {
  const bool drop_all = !keep && first_word_is_all();
  cmd_state.by_mode = 0;
  cmd_state.need_varlist_or_range = 1;
  if (int rc = cmd_parse()) return rc;
  const bool by = by_state.pass != 0;
  if (!parsed_varlist.given) {
    if (!obs_range.in_given && !obs_range.if_given && !by) return err_report(198);
    // The scratch marker goes with the command's unkept variables; under
    // by it lives through the groups.
    return obs_keep_drop(keep ? OBS_KEEP : OBS_DROP, 0, 0);
  }
  // Under by the range is the group, not an `in` of the user's.
  if (obs_range.if_given || (obs_range.in_given && !by)) return err_report(198);
  if (by) return err_report(190);
  if (drop_all) {
    data_clear(false);
    return 0;
  }
  if (varlist_to_result()) return err_report(103);
  return vars_keep_drop(keep);
}

int keep_cmd() { return keep_drop_cmd(true); }
int drop_cmd() { return keep_drop_cmd(false); }
