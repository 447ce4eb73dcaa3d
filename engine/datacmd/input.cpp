// input: new variables filled for the existing or for new observations, or
// observations added to the existing variables, one typed line each; a
// value that cannot be read makes the line be asked for again.
#include "engine/datacmd/input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/datacmd/clist.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/datacmd/infile.h"
#include "engine/datacmd/labelcmd.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// The handles run parallel to vars: item k of both belongs to the k-th value on the typed line.
// input_cmd frees the array, not this struct.
struct InputJob {
  std::vector<int> vars;          // the variables to input, in order
  ValueLabelSet **handles = nullptr;
  bool automatic = false;
};

// One observation: 0 when read, -1 when "end" was typed, else a code.
int input_obs(InputJob &job, int32_t obs) {
  if (int rc = infile_room_for(obs)) return err_report(rc);
  for (;;) {
    char prompt[16];
    snprintf(prompt, sizeof prompt, "%3d", (int)obs);
    // The output class is put back right after the prompt, so later output keeps the class it had.
    const unsigned char saved = out_class;
    out_class = OUT_TEXT;
    (void)out_text_nomore(prompt);
    out_class = saved;
    // No line came: a Break returns its own code, and input that runs out before "end" gives 612.
    if (cmd_fetch_line(true, false)) {
      (void)out_newline();
      const int brk = poll_step();
      return brk ? brk : err_report(612);
    }
    // Only the first token can end the input. Any other is put back, so the loop below reads it
    // again as the first value.
    const char *tok = tok_next(tok_chars_name);
    if (tok_is(tok, "end")) return -1;
    tok_unget();
    const int32_t old_n = dataset.N;
    // The count grows before the cells are written and never shrinks here: with N = 5, observation
    // 6 makes it 6, while observation 2 leaves it at 5.
    dataset.N = std::max(dataset.N, obs);
    bool again = false;
    for (size_t k = 0; k < job.vars.size() && !again; k++) {
      const int v = job.vars[k];
      tok = tok_next(tok_chars_name);
      // A string's result is ignored, so only a numeric field can make the line be asked for
      // again.
      if (type_is_str(var_table.types[v - 1])) {
        (void)infile_store_field(v, obs, tok, job.handles, (int)k, false, 0);
        continue;
      }
      // An empty token (a short line) is no value: it is asked for again.
      double x;
      if (field_to_value(tok, &x, job.handles, (int)k, job.automatic, 0)) again = true;
      else data_putnum(v, obs, x);
    }
    if (!again) return 0;
    // Takes back the growth, so "end" typed after a rejected line leaves no half-filled
    // observation. Cells already stored are overwritten by the retyped line.
    dataset.N = old_n;
  }
}

void widen_labelled(int first, int last, bool automatic) {
  if (automatic && first <= last) numfmt_widen_for_labels(first, last);
}

}  // namespace

int input_cmd() {
  // No clear pre-step: input works on the data in memory, so `clear` is
  // refused by the option check before anything is dropped.
  const int k_before = var_hide_esample();
  // Taken before cmd_parse, which adds the new variables to the table; the difference afterwards
  // tells whether any were created.
  const int count_before = var_table.count;
  const int32_t n_before = dataset.N;
  cmd_state.varlist_mode = 0;
  cmd_state.existing_vars = 0;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  InputJob job;
  job.automatic = opt_switch("automatic", 1, 0) == 1;
  const bool label = opt_switch("label", 1, 0) == 1 || job.automatic;
  if (int rc = opt_finish()) return rc;
  const bool created = var_table.count > count_before;
  // With 3 variables before and 2 created, first is 4 and last is 5; with none created, the range
  // is 1 to k_before.
  const int first = created ? count_before + 1 : 1;
  const int last = created ? var_table.count : k_before;
  if (last < first) return err_report(104);
  for (int v = first; v <= last; v++) job.vars.push_back(v);
  // The parsed list is rebuilt from the job, so that it also names the variables when none were
  // created, and its items match the handles fetched below.
  parsed_varlist.vars.assign(job.vars.begin(), job.vars.end());
  parsed_varlist.count = (int32_t)job.vars.size();
  parsed_varlist.ngroups = 0;
  parsed_varlist.ntsops = 0;
  parsed_varlist.opidx.assign(job.vars.size(), -1);
  parsed_varlist.basevars.assign(job.vars.begin(), job.vars.end());
  if (varlist_to_result()) return err_report(103);
  if (int rc = vlab_for_varlist(label, &job.handles)) return rc;
  // Frees the handle array on every return from here on.
  struct Freer {
    ValueLabelSet **p;
    ~Freer() { mem_free(p); }
  } freer{job.handles};

  if (!created) {
    if (clist_header(true, dataset.N + 1)) return 1;
    int32_t obs = dataset.N + 1;
    int rc;
    while ((rc = input_obs(job, obs)) == 0) ++obs;
    // Typing "end" at once adds nothing, so the data stay unmarked and the sort order stays.
    if (dataset.N > n_before) {
      data_touch();
      if (var_table.sort_list) var_table.sort_list[0] = 0;
      const int e = var_index("(e)");
      if (e > 0)
        for (int32_t i = n_before + 1; i <= dataset.N; i++) data_putnum(e, i, 0);
    }
    widen_labelled(1, var_table.count, job.automatic);
    return rc < 0 ? 0 : rc;
  }
  if (clist_header(true, std::max(n_before, 1))) return 1;
  data_touch();
  int rc = 0;
  // New variables beside existing data never add observations: at most n_before lines are read,
  // and none when there are variables but no observations.
  if (n_before > 0 || count_before > 0) {
    int32_t i = 1;
    for (; i <= n_before; i++)
      if ((rc = input_obs(job, i)) != 0) break;
    // Goes on from the observation that stopped the reading: "end" at 3 of 5 sets 3 to 5 to
    // missing, including any values left there by a rejected line.
    for (; i <= n_before; i++)
      for (int v : job.vars) {
        if (type_is_str(var_table.types[v - 1])) data_putstrz(v, i, "");
        else data_putnum(v, i, sys_missing);
      }
    cmd_state.nvars_visible = var_table.count;
    widen_labelled(first, last, job.automatic);
  } else {
    int32_t obs = 1;
    while ((rc = input_obs(job, obs)) == 0) ++obs;
    if (dataset.N > 0) {
      cmd_state.nvars_visible = var_table.count;
      widen_labelled(first, last, job.automatic);
    } else {
      // Nothing was read into an empty dataset, so the change count returns to 0 after the
      // data_touch above.
      data_change_count = 0;
      dataset.vars_changed = true;
    }
    if (var_table.sort_list) var_table.sort_list[0] = 0;
  }
  // The -1 for "end" is a normal finish and becomes 0; other codes pass through, with the
  // observations already read kept.
  return rc < 0 ? 0 : rc;
}
