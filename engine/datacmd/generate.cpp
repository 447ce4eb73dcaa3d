// generate and replace: one evaluation of the compiled expression and one
// poll step per observation of the range; replace compares before it
// stores and promotes the storage type when a value needs it.  Under `by`
// the handlers run once per group and their counts add up over the groups;
// the notes come after the last group.
#include "engine/datacmd/generate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/testtrace.h"
#include "engine/core/tmpfiles.h"
#include "engine/matrix/estimation.h"
#include "engine/core/variables.h"
#include "engine/datacmd/genpool.h"
#include "engine/interp/dispatch.h"
#include "engine/datacmd/retype.h"
#include "engine/expr/eval.h"
#include "engine/expr/evalblock.h"
#include "engine/interp/rangevalues.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/prefix.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

static bool output_quieted() { return out_threshold >= OUT_LEVEL_QUIET; }

// The text, cut to the width, into the cell of a strWIDTH variable, the
// rest of the cell zeroed.
static void store_text(int v, int32_t i, const char *text, int width) {
  unsigned char *cell = data_cellptr(v, i);
  const size_t n = strnlen(text, (size_t)width);
  memcpy(cell, text, n);
  memset(cell + n, 0, (size_t)width - n);
}

// "(COUNT NOUN[s] VERB" in the text style, without the closing parenthesis.
static void note_open(int64_t count, const char *noun, const char *verb) {
  char buf[64];
  snprintf(buf, sizeof buf, "(%lld %s", (long long)count, noun);
  out_text(buf);
  print_plural(count);
  out_text(verb);
}

// The type check shared by both commands: 109 when the variable and the
// expression are not both strings or both numbers.
static int check_kinds(int v) {
  const bool str_result = weight_spec.exp.result_kind == EXPR_STRING;
  return type_is_str(var_table.types[v - 1]) != str_result ? err_report(109) : 0;
}

// ---- generate ------------------------------------------------------------------------

// What the first group of a by-run found, reused by the later groups.
struct GenerateRun {
  bool explicit_type = false;  // a storage type word came first
  bool auto_string = false;    // the string widens to fit its values
  int64_t missing = 0;         // missing values generated
  int32_t change_count = 0;    // the data's change counter before the run
};
static GenerateRun gen_run;

// Puts the change counter back as the run found it unless the command
// keeps its variable: whatever ends it otherwise (a failure, a refusal of
// the heap, a Break) the new variable goes, with the groups made before.
struct ChangeCountBack {
  bool kept = false;
  ~ChangeCountBack() {
    if (!kept) data_change_count = gen_run.change_count;
  }
};

// Looks at the words before the name: a type word, or "str" not followed by
// "=" (which asks for a string sized to its values, the word consumed).
static void generate_read_type() {
  tok_state start;
  tok_save(&start);
  char word[TOK_BUF_SIZE];
  snprintf(word, sizeof word, "%s", tok_next(tok_chars_std));
  gen_run.explicit_type = type_parse(word) != 0;
  gen_run.auto_string = false;
  if (strcmp(word, "str") == 0) {
    if (strcmp(tok_next(tok_chars_std), "=") != 0) {
      gen_run.auto_string = true;
      tok_unget();
      return;
    }
  }
  tok_restore(&start);
}

// The parser's new variable v made again as str1 under the same name; its
// number, or minus the code.
static int generate_remake_str1(int v) {
  char name[VAR_NAME_SIZE];
  memcpy(name, var_table.names[v - 1], sizeof name);
  --var_table.count;
  if (int rc = var_add(name, 1)) return -rc;
  parsed_varlist.vars[0] = var_table.count;
  return var_table.count;
}

static int generate_strings(int v, int32_t first, int32_t last) {
  char text[EVAL_STR_SIZE];
  int width = var_table.types[v - 1];
  for (int32_t i = first; i <= last; ++i) {
    // A Break keeps no variable (the caller returns it): the rest is not made.
    if (poll_step()) return 1;
    if (!cmd_touse(i)) {
      store_text(v, i, "", width);
      ++gen_run.missing;
      continue;
    }
    text[0] = 0;
    eval_expr_string(&weight_spec.exp, i, text);
    const size_t n = strlen(text);
    if (n == 0) ++gen_run.missing;
    if (gen_run.auto_string && (int)n > width) {
      const int rc = strvar_widen(v, (int)n, dataset.N);
      if (rc > 0) return rc;
      if (rc < 0) gen_run.auto_string = false;
      width = var_table.types[v - 1];
    }
    store_text(v, i, text, width);
  }
  return 0;
}


// The stores on the pool, when it takes them: 0, 1 for a Break (nothing is
// kept), or -1 for the one-thread path.
static int generate_on_pool(int v, int32_t first, int32_t last) {
  GenPoolPlan *plan = genpool_plan(v, first, last, true, false);
  if (!plan) return -1;
  int64_t missing = 0;
  const int rc = genpool_generate(plan, &missing);
  genpool_free(plan);
  if (rc == 0 && !output_quieted()) gen_run.missing += missing;
  return cmd_said(rc);
}

// Every group of a by-run from the first on, at once on the pool, when it
// takes them: as generate_on_pool, the groups after the first counted as
// changes of the variable and handed back to the by-loop as done.
static int generate_by_groups(int v) {
  GenPoolPlan *plan = genpool_plan(v, obs_range.first, dataset.N, true, true);
  if (!plan) return -1;
  int64_t missing = 0;
  int32_t groups = 0;
  const int rc = genpool_by_generate(plan, &missing, &groups);
  genpool_free(plan);
  if (rc) return rc;
  if (!output_quieted()) gen_run.missing += missing;
  for (int32_t g = 1; g < groups; ++g) data_touchvar(v);
  by_state.handled_last = dataset.N;
  by_state.last_group = 1;
  return 0;
}

// The Break code, having put in the test trace how many blocks of the
// one-thread loop were evaluated while the Break waited.
static int trace_late_blocks(int late) {
  if (test_trace_fd >= 0) {
    char what[48];
    std::snprintf(what, sizeof what, "generate-late-blocks-%d", late);
    test_trace_write(what);
  }
  return 1;
}

static int generate_numbers(int v, int32_t first, int32_t last) {
  if (cmd_state.by_pass == 0)
    if (const int rc = generate_on_pool(v, first, last); rc >= 0) return rc;
  CompiledExpr *exp = &weight_spec.exp;
  RangeValues rv;
  if (rv.prepare(true)) {
    const int type = var_table.types[v - 1];
    const bool counting = !output_quieted();
    rv.exp.store_var = v;
    int64_t missing = 0;
    int late = 0;  // blocks evaluated while a Break waited
    for (int32_t i = first; i <= last;) {
      const int n = (int)std::min<int64_t>(EVBLK_SIZE, (int64_t)last - i + 1);
      rv.run(i, n);
      late += break_pending ? 1 : 0;
      poll_steps(n);
      // A Break keeps no variable: the loop ends at its next look, as the
      // pool's ranges do, rather than when the column is done.
      if (break_pending) return trace_late_blocks(late);
      if (type == TYPE_DOUBLE) {
        const size_t off = (size_t)var_table.offsets[v - 1];
        auto store = [&](int k, double x) {
          memcpy(rv.exp.records[k] + off, &x, 8);
          missing += is_missing(x);
        };
        // rv's fields are read once, not after every store (see replace).
        if (rv.all) {
          for (int k = 0; k < n; ++k) store(k, rv.values[k]);
          i += n;
        } else {
          for (int k = 0; k < n; ++k, ++i) store(k, rv.use(i, k) ? rv.values[k] : sys_missing);
        }
        continue;
      }
      // The block's values, then their stores in one pass.
      double kept[EVBLK_SIZE];
      const double *x = rv.values;
      if (!rv.all) {
        for (int k = 0; k < n; ++k) kept[k] = rv.use(i + k, k) ? rv.values[k] : sys_missing;
        x = kept;
      }
      cell_put_rows(rv.exp.records, (size_t)var_table.offsets[v - 1], type, x, n);
      for (int k = 0; k < n; ++k) missing += is_missing(x[k]);
      i += n;
    }
    if (counting) gen_run.missing += missing;
    return 0;
  }
  if (output_quieted()) {
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return 1;
      data_putnum(v, i, cmd_touse(i) ? eval_expr_double(exp, i) : sys_missing);
    }
    return 0;
  }
  int64_t missing = 0;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    // The count follows the evaluated value, not the stored one.
    const double x = cmd_touse(i) ? eval_expr_double(exp, i) : sys_missing;
    data_putnum(v, i, x);
    missing += is_missing(x);
  }
  gen_run.missing += missing;
  return 0;
}

int generate_cmd() {
  const int32_t pass = cmd_state.by_pass;
  if (pass <= 1) {
    if (pass == 1) by_state.varcount_mark = var_table.count;
    gen_run.change_count = data_change_count;
    generate_read_type();
  }
  ChangeCountBack change_back;
  cmd_state.varlist_mode = 0;
  cmd_state.existing_vars = 0;
  cmd_state.exp_mode = 1;
  cmd_state.exp_kind = EXPR_REQ_ANY;
  cmd_state.by_mode = 0;
  int rc = cmd_parse();
  if (rc) return rc;
  if (parsed_varlist.count == 0) return err_report(102);
  if (parsed_varlist.count > 1) return err_report(103);
  int v = parsed_varlist.vars[0];
  if (pass <= 1) {
    const bool str_result = weight_spec.exp.result_kind == EXPR_STRING;
    if (!gen_run.explicit_type && str_result && version >= 800 &&
        type_is_num(var_table.types[v - 1]))
      gen_run.auto_string = true;
    if (gen_run.auto_string && (v = generate_remake_str1(v)) < 0) return -v;
  }
  if ((rc = check_kinds(v))) return rc;
  data_touchvar(v);

  const bool is_str = type_is_str(var_table.types[v - 1]);
  const int32_t first = obs_range.first, last = obs_range.last;
  if (pass == 0) {
    // Outside the range: missing values.
    auto clear = [&](int32_t from, int32_t to) {
      for (int32_t i = from; i <= to; ++i) {
        if (is_str) store_text(v, i, "", var_table.types[v - 1]);
        else data_putnum(v, i, sys_missing);
      }
    };
    clear(1, first - 1);
    clear(last + 1, dataset.N);
    gen_run.missing = (int64_t)(first - 1) + (dataset.N - last);
  } else if (pass == 1) {
    gen_run.missing = 0;
  }
  if (is_str) {
    if ((rc = generate_strings(v, first, last))) return rc;
  } else {
    rc = pass == 1 ? generate_by_groups(v) : -1;
    if (rc > 0) return cmd_said(rc);
    if (rc < 0) rc = generate_numbers(v, first, last);
    if (rc) return rc;
  }
  if (break_pending) return 1;

  cmd_state.nvars_visible = var_table.count;
  change_back.kept = true;
  if (pass != 0 && !by_state.last_group) return 0;
  if (pass != 0) by_state.varcount_mark = var_table.count;
  // The variable is kept: a Break from here on is the next line's.
  cmd_mark_whole();
  if (!output_quieted() && gen_run.missing != 0) {
    note_missing_gen(gen_run.missing, true);
  }
  return 0;
}

// ---- replace -------------------------------------------------------------------------

// The counts of one run, over all its groups, and the type it started with.
struct ReplaceRun {
  ReplaceCounts counts;
  int start_type = 0;
};
static ReplaceRun rep_run;

// One observation of a string variable; *promote and *width follow a
// widening, *rc becomes 903 when one fails.
static void replace_string(int v, int32_t i, bool *promote, int *width, int *rc) {
  char text[EVAL_STR_SIZE], old[TYPE_STR_MAX + 1];
  text[0] = 0;
  eval_expr_string(&weight_spec.exp, i, text);
  if (strcmp(data_getstr(v, i, old), text) == 0) return;
  const size_t n = strlen(text);
  if (*promote && (int)n > *width) {
    const int w = strvar_widen(v, (int)n, dataset.N);
    if (w > 0) {
      *promote = false;
      *rc = 903;
    } else if (w < 0) {
      *promote = false;
    }
    *width = var_table.types[v - 1];
  }
  store_text(v, i, text, *width);
  if (strcmp(data_getstr(v, i, old), text) != 0) ++rep_run.counts.truncated;
  ++rep_run.counts.changes;
}

// One observation of a numeric variable of type *type (which a promotion
// changes), x its new value; *rc becomes 903 when a promotion fails.
static void replace_number(int v, int32_t i, double x, bool counting, bool *promote, int *type,
                           int *rc) {
  if (!*promote || *type == TYPE_DOUBLE || *type == TYPE_FLOAT) {
    replace_cell(v, i, x, *type, counting, rep_run.counts);
    return;
  }
  if (data_getnum(v, i) == x) return;
  data_putnum(v, i, x);
  int now;
  if (numvar_promote_for(x, v, &now)) {
    *promote = false;
    *rc = 903;
  } else if (now != *type) {
    *type = now;
    data_putnum(v, i, x);
  }
  replace_count_stored(v, i, x, *type, counting, rep_run.counts);
}

// The stores of a numeric variable on the pool, when it takes them: the
// observations up to one that needs a wider type go on the pool, that one
// as one observation at a time stores it, and so on.  False for the
// one-thread path.
static bool replace_on_pool(int v, int32_t first, int32_t last, bool counting, bool *promote,
                            int *type, int *rc) {
  if (type_is_str(*type)) return false;
  GenPoolPlan *plan = genpool_plan(v, first, last, *type == TYPE_DOUBLE, false);
  if (!plan) return false;
  for (int32_t i = first; i <= last;) {
    const int32_t at = genpool_replace(plan, i, *promote, counting, &rep_run.counts);
    if (at > last) break;
    poll_step();
    double x;
    if (genpool_value_at(plan, at, &x)) replace_number(v, at, x, counting, promote, type, rc);
    i = at + 1;
  }
  genpool_free(plan);
  return true;
}

// Every group of a by-run from the first on, at once on the pool, when it
// takes them and no value can change the storage type (the promotions of
// one group would move the cells of all): -1 for the one-thread path, else
// 0, or 1 for a Break (the groups before it stored whole).  Each group with
// a real change counts as a change of the variable, as when the groups run
// one by one.
static int replace_by_groups(int v, int type, bool promote, bool counting) {
  if (type_is_str(type) || (promote && type != TYPE_DOUBLE && type != TYPE_FLOAT)) return -1;
  GenPoolPlan *plan = genpool_plan(v, obs_range.first, dataset.N, type == TYPE_DOUBLE, true);
  if (!plan) return -1;
  int32_t changed = 0;
  const int rc = genpool_by_replace(plan, counting, &rep_run.counts, &changed);
  genpool_free(plan);
  for (int32_t g = 0; g < changed; ++g) data_touchvar(v);
  if (changed) sortlist_cut(sortlist_pos(v));
  if (rc) return rc;
  by_state.handled_last = dataset.N;
  by_state.last_group = 1;
  return 0;
}

static void replace_notes(int v) {
  out_class = OUT_TEXT;
  const int now = var_table.types[v - 1];
  if (now != rep_run.start_type) note_type_change(var_table.names[v - 1], rep_run.start_type, now);
  out_class = OUT_TEXT;
  const ReplaceCounts &c = rep_run.counts;
  note_open(c.changes, "real change", "made");
  if (c.to_missing != 0) {
    char buf[48];
    snprintf(buf, sizeof buf, ", %lld to missing", (long long)c.to_missing);
    out_text(buf);
  }
  out_text(")");
  out_newline();
  if (c.truncated != 0) {
    note_open(c.truncated, "value", "truncated");
    out_text(" because of storage type)");
    out_newline();
  }
  if (c.type_missing != 0) {
    note_open(c.type_missing, "value", "changed to missing");
    out_text(" because of storage type)");
    out_newline();
  }
}

int replace_cmd() {
  const int32_t pass = cmd_state.by_pass;
  cmd_state.varlist_mode = 1;
  cmd_state.existing_vars = 1;
  cmd_state.exp_mode = 1;
  cmd_state.exp_kind = EXPR_REQ_ANY;
  cmd_state.by_mode = 0;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  if (rc) return rc;
  if (parsed_varlist.count != 1) return err_report(103);
  if (pass != 0) opt_reset();
  bool promote = opt_switch("promote", 7, version >= 320 ? 1 : 0) != 0;
  if ((rc = opt_finish())) return rc;
  const int v = parsed_varlist.vars[0];
  if ((rc = check_kinds(v))) return rc;

  int type = var_table.types[v - 1];
  if (pass <= 1) {
    rep_run = ReplaceRun{};
    rep_run.start_type = type;
  }
  const bool counting = !output_quieted();
  const int64_t changes_before = rep_run.counts.changes;
  const int32_t first = obs_range.first, last = obs_range.last;
  RangeValues rv;
  const int by_rc = pass == 1 ? replace_by_groups(v, type, promote, counting) : -1;
  if (by_rc > 0) return cmd_said(by_rc);
  if (by_rc == 0 || (pass == 0 && replace_on_pool(v, first, last, counting, &promote, &type, &rc))) {
    // Stored on the pool.
  } else if (!type_is_str(type) && rv.prepare(type == TYPE_DOUBLE)) {
    rv.exp.store_var = v;
    // A promotion runs the rest of its block again, which sum() and the
    // generator must not see.
    for (int32_t i = first; i <= last;) {
      const int n = (int)std::min<int64_t>(EVBLK_SIZE, (int64_t)last - i + 1);
      rv.run(i, n);
      if (type == TYPE_DOUBLE) {
        // replace_number's first case, without the call.
        poll_steps(n);
        int64_t changes = 0, to_missing = 0;
        const size_t off = (size_t)var_table.offsets[v - 1];
        // The common case without if is a loop of its own.
        if (rv.all) {
          replace_doubles(rv.exp.records, off, rv.values, n, [](int) { return true; }, &changes, &to_missing);
        } else {
          replace_doubles(rv.exp.records, off, rv.values, n, [&](int k) { return rv.use(i + k, k); }, &changes,
                          &to_missing);
        }
        i += n;
        rep_run.counts.changes += changes;
        if (counting) rep_run.counts.to_missing += to_missing;
        continue;
      }
      for (int k = 0; k < n; ++k) {
        poll_step();
        const int32_t at = i++;
        if (!rv.use(at, k)) continue;
        const int was = type;
        replace_number(v, at, rv.values[k], counting, &promote, &type, &rc);
        // A promotion moved the cells: the rest of the block is read again.
        if (type != was) break;
      }
    }
  } else {
    for (int32_t i = first; i <= last; ++i) {
      poll_step();
      if (!cmd_touse(i)) continue;
      if (type_is_str(type)) replace_string(v, i, &promote, &type, &rc);
      else replace_number(v, i, eval_expr_double(&weight_spec.exp, i), counting, &promote, &type, &rc);
    }
  }
  // (The by-groups run on the pool have counted their own changes.)
  if (by_rc < 0 && rep_run.counts.changes != changes_before) {
    data_touchvar(v);
    sortlist_cut(sortlist_pos(v));
  }
  // The store has said why the promotion failed.
  if (rc == 0 && (pass == 0 || by_state.last_group)) {
    // Every change is made (the loop goes on through a Break): a Break from
    // here on is the next line's.
    cmd_mark_whole();
  }
  if (counting && (pass == 0 || by_state.last_group)) replace_notes(v);
  return rc;
}
