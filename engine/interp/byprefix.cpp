// The `by` prefix: its variable list and options, the check that the data
// are sorted by it, and the loop that runs a byable built-in command once
// per group; also the engine-wide by state.
#include "engine/interp/byprefix.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/sortcmd.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/programs.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/interp/which.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

ByState by_state;

int by_active() { return by_running() ? 1 : 0; }
int by_lastcall() { return by_running() ? by_state.last_group != 0 : 1; }
int by_index() { return 1; }
int by_bound(int first) {
  (void)first;
  return 1;
}

// ---- byable built-in commands ----------------------------------------------------

// How each byable built-in command runs its groups; which commands are
// byable is builtin_byable's answer.
struct ByableEntry {
  const char *name;
  bool headers;  // groups are introduced by a header line
};

// The commands whose groups run without header lines; every other byable
// command has them.
static constexpr const char *headerless[] = {"assert", "drop", "generate", "keep", "replace"};

// False when word names no byable built-in command.
static bool byable_find(const char *word, ByableEntry *entry) {
  const char *name = builtin_byable(word);
  if (!name) return false;
  entry->name = name;
  entry->headers = true;
  for (const char *h : headerless)
    if (strcmp(h, name) == 0) entry->headers = false;
  return true;
}

// ---- groups ----------------------------------------------------------------------

bool by_same_group(int32_t i, int32_t j) {
  if (j > dataset.N) return false;
  for (int k = 0; k < by_state.nvars; ++k) {
    const int v = by_state.vars[k];
    if (type_is_str(var_table.types[v - 1])) {
      if (memcmp(data_cellptr(v, i), data_cellptr(v, j), (size_t)var_table.types[v - 1]) != 0)
        return false;
    } else if (data_getnum(v, i) != data_getnum(v, j)) {
      return false;
    }
  }
  return true;
}

void by_header(int32_t obs) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_newline();
  out_qtag("{hline}");
  out_newline();
  out_text("-> ");
  for (int k = 0; k < by_state.nvars; ++k) {
    const int v = by_state.vars[k];
    if (k > 0) out_text(", ");
    out_text(var_table.names[v - 1]);
    out_text(" = ");
    char value[OUT_MSGBUF_SIZE];
    if (type_is_str(var_table.types[v - 1])) {
      data_getstr(v, obs, value);
    } else {
      const ValueLabelSet *set =
          var_table.label_names[v - 1][0] ? vlab_find(var_table.label_names[v - 1]) : nullptr;
      numfmt_number_labeled_to(value, var_table.formats[v - 1], data_getnum(v, obs), set);
    }
    out_text(txt_trim(value));
  }
  out_newline();
  out_class = saved;
}

// ---- the by part of the line -------------------------------------------------------

// Whether the sort list begins with the n keys, in order.
static bool sorted_by(const int *keys, int n) {
  for (int k = 0; k < n; ++k)
    if (var_table.sort_list[k] != keys[k]) return false;
  return true;
}

// Parses "varlist [, options]" up to the first ":", sorts when asked,
// checks the sort order and stores the by-variables; the tokenizer then
// stands after the ":".
static int by_parse(bool sort_default, bool *rc0) {
  char *rest = const_cast<char *>(tok_rest());
  char *colon = strchr(rest, ':');
  if (!colon) return err_required(":");
  *colon = 0;
  cmd_state.varlist_mode = 1;
  cmd_state.existing_vars = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  bool sort = false;
  if (!rc) {
    sort = opt_switch("sort", 1, sort_default ? 1 : 0) != 0;
    *rc0 = opt_switch("rc0", 3, 0) != 0;
    rc = opt_finish();
  }
  *colon = ':';
  if (rc) return rc;

  const ParsedVarlist &pv = parsed_varlist;
  int nby = pv.count;
  if (pv.ngroups > 1 || (pv.ngroups == 1 && pv.bounds[0] == 0)) return err_report(198);
  if (pv.ngroups == 1) nby = pv.bounds[0];
  if (pv.count > (int)(sizeof by_state.vars / sizeof by_state.vars[0]) ||
      pv.count > var_table.capacity)
    return err_report(103);
  int keys[sizeof by_state.vars / sizeof by_state.vars[0]];
  for (int k = 0; k < pv.count; ++k) keys[k] = pv.vars[(size_t)k];

  if (sort && !sorted_by(keys, pv.count)) {
    // The sort leaves the sort list alone when it moves nothing (one
    // observation, or keys equal throughout); the data are in key order
    // after it all the same.
    obs_range.first = obs_range.group_first = 1;
    obs_range.last = obs_range.group_last = dataset.N;
    if ((rc = sort_cmd_stable(keys, pv.count, 1, dataset.N, true))) return rc;
  } else if (!sorted_by(keys, pv.count)) {
    return err_report(5);
  }

  by_state.nvars = nby;
  for (int k = 0; k < nby; ++k) {
    by_state.vars[k] = (int16_t)keys[k];
    if (var_table.by_list) var_table.by_list[k] = (int16_t)keys[k];
  }
  if (var_table.by_list) var_table.by_list[nby] = 0;
  tok_set(colon + 1);
  return 0;
}

// ---- the loop over groups ------------------------------------------------------------

static void set_pass(int32_t pass) {
  by_state.pass = pass;
  cmd_state.by_pass = pass;
}

// Runs the command of the line once per group.
static int by_run_builtin(const ByableEntry &entry, bool rc0) {
  const bool headers = entry.headers;
  if (!headers) rc0 = false;
  char word[sizeof cmd_word];
  memcpy(word, cmd_word, sizeof word);
  tok_fullstate tail;
  tok_save_all(&tail);

  by_state.varcount_mark = -1;
  set_pass(1);
  int rc = 0;
  for (int32_t prev_end = 0;;) {
    out_class = OUT_TEXT;
    const int32_t first = prev_end + 1;
    if (first > dataset.N) break;
    if (headers && OUT_TEXT >= out_threshold) by_header(first);
    if (break_pending) {
      rc = 1;
      break;
    }
    int32_t last = first;
    while (by_same_group(first, last + 1)) ++last;
    obs_range.first = obs_range.group_first = first;
    obs_range.last = obs_range.group_last = last;
    obs_range.in_given = 1;
    by_state.last_group = last == dataset.N;
    tok_restore_all(&tail);
    cmd_set_word(word);
    rc = cmd_dispatch();
    cmd_drop_unkept_vars();
    // Later groups replay the parse of the first group that ran through;
    // after a failure absorbed by rc0 the next group parses again.
    const bool ran = rc == 0;
    if (rc0 && rc > 1) {
      out_class = OUT_TEXT;
      char buf[48];
      snprintf(buf, sizeof buf, "(return code was %d)", rc);
      out_text(buf);
      out_newline();
      rc = 0;
    }
    if (rc) break;
    prev_end = last;
    if (ran) set_pass(2);
  }
  // A command that keeps what it made (or loses it on failure) says so
  // through the mark.
  if (by_state.varcount_mark >= 0 && by_state.varcount_mark <= var_table.count) {
    var_table.count = by_state.varcount_mark;
    cmd_state.nvars_visible = by_state.varcount_mark;
  }
  by_state.varcount_mark = -1;
  set_pass(0);
  by_state.last_group = 1;
  if (headers) {
    out_class = OUT_TEXT;
    out_newline();
  }
  if (rc) return rc;
  return break_pending ? 1 : 0;
}

// "NAME may not be combined with by", 190.
static int not_byable(const char *name) {
  out_class = OUT_ERROR;
  out_text(name);
  out_text(" may not be combined with by");
  out_newline();
  return 190;
}

static int multiple_bys() {
  out_class = OUT_ERROR;
  out_text("multiple by's not allowed");
  out_newline();
  return 198;
}

int by_prefix(bool sort_default) {
  if (by_state.pass != 0 || by_state.loading) return multiple_bys();
  bool rc0 = false;
  if (int rc = by_parse(sort_default, &rc0)) return rc;
  cmd_set_word(tok_next(tok_chars_std));
  if (cmd_word[0] == 0) return err_report(198);
  const CmdEntry *builtin = cmd_lookup(cmd_word);
  if (builtin) {
    if (builtin->handler == by_cmd || builtin->handler == bysort_cmd) return multiple_bys();
    ByableEntry entry;
    if (!byable_find(cmd_word, &entry)) return not_byable(builtin->name);
    return by_run_builtin(entry, rc0);
  }
  int kind = prog_byable_kind(cmd_word);
  if (kind == 9) {
    by_state.loading = 1;
    const int rc = cmd_autoload("ado", false);
    by_state.loading = 0;
    if (rc) return rc;
    kind = prog_byable_kind(cmd_word);
    if (kind == 9) return 9733;
  }
  if (kind == 0) return not_byable(cmd_word);
  // Programs declared byable run once (onecall) or per group (recall) once
  // the program loops exist.
  return cmd_not_yet("by with byable programs");
}

int by_cmd() { return by_prefix(false); }
int bysort_cmd() { return by_prefix(true); }
