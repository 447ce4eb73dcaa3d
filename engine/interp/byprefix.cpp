// The `by` prefix: its variable list and options, the check that the data
// are sorted by it, the loop that runs a byable built-in command once per
// group, and the runs of byable programs (once, or once per group through a
// marker variable); also the engine-wide by state.
#include "engine/interp/byprefix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/core/options.h"
#include "engine/core/sortcmd.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/core/workpool.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/interp/which.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

ByState by_state;
uint32_t by_loop_serial = 0;
ProgramByState by_pending;

// The marker variable of the recall loop whose group runs now; each loop
// keeps its own name and sets this one while its groups run.
static char by_marker_name[VAR_NAME_SIZE];

static bool recall_kind(uint8_t kind) { return kind == 2 || kind == 3; }

int by_active() { return by_state.prog.kind != 0 ? 1 : 0; }
int by_lastcall() { return recall_kind(by_state.prog.kind) ? by_state.prog.lastcall : 1; }
int by_index() { return recall_kind(by_state.prog.kind) ? by_state.prog.group : 1; }
int by_bound(int first) {
  if (!recall_kind(by_state.prog.kind)) return 1;
  return first ? by_state.prog.first : by_state.prog.last;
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

// The last observation from first on whose cell at off, of storage type T,
// equals num (as a number).
template <int T>
static int32_t last_equal(int32_t first, int32_t off, double num) {
  const int32_t N = dataset.N;
  const unsigned char *base = dataset.base;
  const int32_t *map = dataset.map;
  const size_t width = (size_t)dataset.width;
  int32_t last = first;
  while (last < N) {
    data_prefetch(last + 1 + DATA_PREFETCH_AHEAD, (size_t)off);
    if (cell_value(base + (size_t)map[last] * width + off, T) != num) break;
    ++last;
  }
  return last;
}

int32_t by_group_last(int32_t first) {
  // Each by-variable's place in a record, its storage type and its value
  // in the first observation are read once; each later observation then
  // costs a record look-up and one comparison per variable.  The numbers
  // compare as numbers, as by_same_group does, so that -0 and 0 are one
  // group.
  struct Key {
    int32_t off;
    int type;
    double num;
  };
  constexpr int MAX_FAST = 8;
  if (by_state.nvars <= 0 || by_state.nvars > MAX_FAST) {
    int32_t last = first;
    while (by_same_group(first, last + 1)) ++last;
    return last;
  }
  Key keys[MAX_FAST];
  const int n = by_state.nvars;
  const unsigned char *head = data_recordptr(first);
  for (int k = 0; k < n; ++k) {
    const int v = by_state.vars[k];
    const int type = var_table.types[v - 1];
    const int32_t off = var_table.offsets[v - 1];
    keys[k] = {off, type, type_is_str(type) ? 0 : cell_value(head + off, type)};
  }
  // One numeric key, the common case: the loop with its type fixed.
  if (n == 1 && !type_is_str(keys[0].type)) {
    const Key &c = keys[0];
    switch (c.type) {
      case TYPE_DOUBLE: return last_equal<TYPE_DOUBLE>(first, c.off, c.num);
      case TYPE_FLOAT: return last_equal<TYPE_FLOAT>(first, c.off, c.num);
      case TYPE_LONG: return last_equal<TYPE_LONG>(first, c.off, c.num);
      case TYPE_INT: return last_equal<TYPE_INT>(first, c.off, c.num);
      case TYPE_BYTE: return last_equal<TYPE_BYTE>(first, c.off, c.num);
      default: break;
    }
  }
  const int32_t N = dataset.N;
  int32_t last = first;
  for (; last < N; ++last) {
    const unsigned char *rec = data_recordptr(last + 1);
    bool same = true;
    for (int k = 0; k < n && same; ++k) {
      const Key &c = keys[k];
      same = type_is_str(c.type) ? memcmp(head + c.off, rec + c.off, (size_t)c.type) == 0
                                 : cell_value(rec + c.off, c.type) == c.num;
    }
    if (!same) break;
  }
  return last;
}

// The observations j of [b, e) that differ from observation j - 1 in a
// by-variable at offset off of storage type T (numbers compared as
// by_same_group compares them).
template <int T>
static void one_key_changes(int32_t b, int32_t e, size_t off, std::vector<int32_t> *out) {
  const unsigned char *base = dataset.base + off;
  const int32_t *map = dataset.map;
  const size_t width = (size_t)dataset.width;
  double prev = cell_value(base + (size_t)map[b - 2] * width, T);
  for (int32_t j = b; j < e; ++j) {
    data_prefetch(j + DATA_PREFETCH_AHEAD, off);
    const double x = cell_value(base + (size_t)map[j - 1] * width, T);
    if (x != prev) out->push_back(j);
    prev = x;
  }
}

int by_group_starts(int32_t first, int32_t last, std::vector<int32_t> *starts) {
  starts->clear();
  // A group ends where an observation differs from the one before it: the
  // values compare with == (an equivalence for everything but NaN, which
  // equals nothing and so makes a group of its own either way).
  constexpr int64_t GRAIN = 65536;
  const int64_t n = (int64_t)last - first;  // the observations after the first
  std::vector<std::vector<int32_t>> found((size_t)pool_range_count(n, GRAIN));
  const int key_type = by_state.nvars == 1 ? var_table.types[by_state.vars[0] - 1] : 0;
  const size_t key_off = by_state.nvars == 1 ? (size_t)var_table.offsets[by_state.vars[0] - 1] : 0;
  const int saved = poll_counter;
  const int rc = pool_for_each(n, GRAIN, [&](int64_t k, int64_t b, int64_t e) {
    std::vector<int32_t> &out = found[(size_t)k];
    const int32_t lo = (int32_t)(first + 1 + b), hi = (int32_t)(first + 1 + e);
    switch (key_type) {
      case TYPE_DOUBLE: one_key_changes<TYPE_DOUBLE>(lo, hi, key_off, &out); break;
      case TYPE_FLOAT: one_key_changes<TYPE_FLOAT>(lo, hi, key_off, &out); break;
      case TYPE_LONG: one_key_changes<TYPE_LONG>(lo, hi, key_off, &out); break;
      case TYPE_INT: one_key_changes<TYPE_INT>(lo, hi, key_off, &out); break;
      case TYPE_BYTE: one_key_changes<TYPE_BYTE>(lo, hi, key_off, &out); break;
      default:
        for (int32_t j = lo; j < hi; ++j)
          if (!by_same_group(j - 1, j)) out.push_back(j);
        break;
    }
    return 0;
  });
  poll_counter = saved;
  if (rc) return rc;
  starts->push_back(first);
  for (const std::vector<int32_t> &f : found) starts->insert(starts->end(), f.begin(), f.end());
  starts->push_back(last + 1);
  return 0;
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
    // The groups are then read in record order.
    data_gather_pending();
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

// Under rc0 a failing group's code above 1 is noted and counts as 0; Break
// (1) is never absorbed.
static int by_absorb(int rc) {
  if (rc <= 1) return rc;
  out_class = OUT_TEXT;
  char buf[48];
  snprintf(buf, sizeof buf, "(return code was %d)", rc);
  out_text(buf);
  out_newline();
  return 0;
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
  if (++by_loop_serial == 0) by_loop_serial = 1;
  set_pass(1);
  // Each group's fit clears and posts the same results: their objects are
  // kept aside between groups and taken back.
  const bool kept = eret_keep_between(true);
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
    const int32_t last = by_group_last(first);
    obs_range.first = obs_range.group_first = first;
    obs_range.last = obs_range.group_last = last;
    obs_range.in_given = 1;
    by_state.last_group = last == dataset.N;
    tok_restore_all(&tail);
    cmd_set_word(word);
    by_state.handled_last = 0;
    rc = cmd_dispatch();
    cmd_drop_unkept_vars();
    // Later groups replay the parse of the first group that ran through;
    // after a failure absorbed by rc0 the next group parses again.
    const bool ran = rc == 0;
    if (rc0) rc = by_absorb(rc);
    if (rc) break;
    // A command may have run the groups after this one too.
    prev_end = std::max(last, by_state.handled_last);
    by_state.handled_last = 0;
    if (ran) set_pass(2);
  }
  by_state.handled_last = 0;
  (void)eret_keep_between(kept);
  // A command that keeps what it made (or loses it on failure) says so
  // through the mark.
  if (by_state.varcount_mark >= 0 && by_state.varcount_mark <= var_table.count) {
    var_table.count = by_state.varcount_mark;
    cmd_state.nvars_visible = by_state.varcount_mark;
  }
  by_state.varcount_mark = -1;
  cmd_symbol_drop();
  set_pass(0);
  by_state.last_group = 1;
  if (headers) {
    out_class = OUT_TEXT;
    out_newline();
  }
  if (rc) return rc;
  // A Break that came after the last group is the dispatch's to answer: 0 when
  // the command marked its work whole, else 1.
  return 0;
}

// ---- byable programs --------------------------------------------------------------

constexpr int BY_DEPTH_MAX = 100;

// The names of the hidden macros of nesting depth d: "!BY"+d holds the rc0
// digit and the by-variables, "!BYc"+d the command text of a recall loop.
static std::string by_macro_name(const char *stem) { return stem + std::to_string(by_state.depth); }

static int by_set_vars_macro(bool rc0) {
  std::string text = rc0 ? "1" : "0";
  for (int k = 0; k < by_state.nvars; ++k) {
    if (k) text += ' ';
    text += var_table.names[by_state.vars[k] - 1];
  }
  const std::string name = by_macro_name("!BY");
  macro_drop(name.c_str());
  return macro_put(name.c_str(), text.c_str());
}

// Drops variable v (the by marker, or a sort index) as `drop` would.
void by_drop_var(int v) {
  var_table.vl_numbers[0] = v;
  var_table.vl_pairs[0][0] = 0;
  var_table.vl_pairs[0][1] = v;
  var_table.vl_count = 1;
  (void)vars_keep_drop(false);
}

// The program runs once; it learns the by-variables from its locals.
static int by_run_onecall(bool rc0) {
  if (int rc = by_set_vars_macro(rc0)) return rc;
  by_pending = ProgramByState{1, 1, dataset.N, 1, 1};
  const int rc = cmd_dispatch();
  cmd_drop_unkept_vars();
  by_pending.kind = 0;
  macro_drop(by_macro_name("!BY").c_str());
  return rc;
}

// One recall loop: its groups, each with its first and last observation,
// and the marker variable that numbers them.
struct ByLoop {
  int32_t ngroups = 0;
  int32_t *bounds = nullptr;  // per group its first and last observation
  char marker[VAR_NAME_SIZE] = {};
};

// Adds the marker variable and numbers the groups in it.  909 when the table
// cannot be allocated, the code of adding the variable, or 1 on Break (the
// marker removed again).
static int by_marker(ByLoop *loop) {
  tmp_varname(loop->marker);
  const uint64_t bytes = (uint64_t)(dataset.N > 0 ? dataset.N : 1) * 2 * sizeof(int32_t);
  if (bytes > UINT32_MAX) return err_report(909);
  loop->bounds = static_cast<int32_t *>(mem_alloc((uint32_t)bytes));
  if (!loop->bounds) return err_report(909);
  if (int rc = var_add(loop->marker, TYPE_LONG)) return rc;
  const int mv = var_table.count;
  cmd_state.nvars_visible = var_table.count;
  int32_t g = 0;
  for (int32_t first = 1; first <= dataset.N;) {
    if (poll_step()) {
      by_drop_var(mv);
      return 1;
    }
    const int32_t last = by_group_last(first);
    loop->bounds[2 * g] = first;
    loop->bounds[2 * g + 1] = last;
    ++g;
    for (int32_t i = first; i <= last; ++i) data_putlong(mv, i, g);
    first = last + 1;
  }
  loop->ngroups = g;
  return 0;
}

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st": English
// ordinals would say "21st", but the message keeps "th" for every number
// other than 1, 2 and 3.
static std::string by_ordinal(int32_t n) {
  const char *suffix = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

static int by_error(const std::string &text, int rc) {
  out_class = OUT_ERROR;
  out_text(text.c_str());
  out_newline();
  return rc;
}

// Reads the command text back and makes it the parse string, so that a
// program that consumed the tokenizer cannot disturb later groups.
static int by_reread_cmd(std::string *line) {
  const char *text = macro_find(by_macro_name("!BYc").c_str());
  if (!text || !text[0]) return 9612;
  *line = text;
  tok_set(line->data());
  cmd_set_word(tok_next(tok_chars_std));
  return 0;
}

// Finds the by-variables and the marker again (the program may have moved
// or dropped them) and the first observation of group g; prints its header
// unless the program asked for none.
static int by_group_begin(const ByLoop &loop, int32_t g, int kind) {
  const char *by = macro_find(by_macro_name("!BY").c_str());
  if (!by || !by[0]) return err_notfound("by variables");
  by_state.nvars = 0;
  for (const char *p = by + 1; *p;) {
    while (*p == ' ') ++p;
    const char *e = p;
    while (*e && *e != ' ') ++e;
    if (e == p) break;
    const std::string name(p, e);
    const int v = var_index(name.c_str());
    if (v == 0) return err_varnotfound(name.c_str());
    by_state.vars[by_state.nvars++] = (int16_t)v;
    p = e;
  }
  const int mv = var_index(loop.marker);
  if (mv == 0) return by_error(std::string("by marker variable ") + loop.marker + " not found", 111);
  int32_t obs = 0;
  for (int32_t i = 1; i <= dataset.N && !obs; ++i)
    if (data_getlong(mv, i) == g) obs = i;
  if (!obs) return by_error(by_ordinal(g) + " by group not found", 111);
  if (kind != 3) by_header(obs);
  return 0;
}

static int by_run_recall(int kind, bool rc0, const std::string &cmd_text) {
  if (int rc = by_set_vars_macro(false)) return rc;
  const std::string cname = by_macro_name("!BYc");
  macro_drop(cname.c_str());
  if (int rc = macro_put(cname.c_str(), cmd_text.c_str())) {
    macro_drop(by_macro_name("!BY").c_str());
    return rc;
  }
  ByLoop loop;
  int rc = by_marker(&loop);
  char outer_marker[VAR_NAME_SIZE];
  memcpy(outer_marker, by_marker_name, sizeof outer_marker);
  memcpy(by_marker_name, loop.marker, sizeof by_marker_name);
  const unsigned char outer_recall = by_state.recall;
  by_state.recall = 1;
  std::string line;
  for (int32_t g = 1; rc == 0 && g <= loop.ngroups; ++g) {
    if ((rc = by_reread_cmd(&line))) break;
    if ((rc = by_group_begin(loop, g, kind))) break;
    by_pending = ProgramByState{g, loop.bounds[2 * (g - 1)], loop.bounds[2 * (g - 1) + 1],
                                (uint8_t)kind, (uint8_t)(g == loop.ngroups)};
    rc = cmd_dispatch();
    cmd_drop_unkept_vars();
    if (rc == 2000 || rc == 2001) rc = 0;
    if (rc0) rc = by_absorb(rc);
  }
  by_pending.kind = 0;
  if (const int mv = var_index(loop.marker)) by_drop_var(mv);
  macro_drop(by_macro_name("!BY").c_str());
  macro_drop(by_macro_name("!BYc").c_str());
  by_state.recall = outer_recall;
  memcpy(by_marker_name, outer_marker, sizeof by_marker_name);
  if (loop.bounds) mem_free(loop.bounds);
  return rc;
}

int by_program_locals() {
  macro_drop("__byvars");
  const ProgramByState pending = by_pending;
  by_pending = ProgramByState{};
  by_state.prog = pending;
  if (pending.kind == 0) return 0;
  if (const char *by = macro_find(by_macro_name("!BY").c_str()); by && by[0]) {
    if (int rc = macro_set("__byvars", by + 1)) return rc;
    if (by[0] == '1')
      if (int rc = macro_set("__byrc0", ", rc0")) return rc;
  }
  if (pending.kind != 1) return macro_set("__byindex", by_marker_name);
  return 0;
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
  const std::string cmd_text = tok_skip_spaces();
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
  if (by_state.depth >= BY_DEPTH_MAX) {
    out_class = OUT_ERROR;
    out_text("too many nested by's");
    out_newline();
    return 920;
  }
  ++by_state.depth;
  const int rc = kind == 1 ? by_run_onecall(rc0) : by_run_recall(kind, rc0, cmd_text);
  --by_state.depth;
  by_pending.kind = 0;
  return rc;
}

int by_cmd() { return by_prefix(false); }
int bysort_cmd() { return by_prefix(true); }
