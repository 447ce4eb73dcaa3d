// The standard command-tail parse: after the variable list, the clauses in
// any order (if, in, using, =exp, [weight], options), each refused, allowed
// or required by the modes of cmd_state; then the requirement checks.
#include "engine/interp/cmdparse.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/datacmd/dataclear.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/results.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Turns the text after a command word into shared records: the range, the condition, the weight or
// =exp, the file name and the options. cmd_parse hands the records to the expression engine;
// parse_tail then clears them, reads the variable list and loops over the clauses. The clause
// parsers share one tokenizer, so each must leave it just behind its own clause. Modes in
// cmd_state steer them: 3 refuses a part, 1 requires it. Under by only the first group parses, and
// later groups reuse its records.
ObsRange obs_range;
WeightSpec weight_spec;
uint8_t weight_last_applied = 0;
uint8_t cmd_internal_parse = 0;
uint8_t cmd_program_under_by = 0;

// ---- the expression compiler ---------------------------------------------------

// The evaluator's window is the command's range and its by-group.  Outside
// a by-group the group is the whole data as it stands at the evaluation, not
// as it stood at the last parse: the if and while commands and the =exp
// macros evaluate without a parse of their own, after commands that may have
// changed the number of observations.
static EvalWindow cmd_eval_window() {
  if (by_state.pass != 0 || cmd_program_under_by)
    return EvalWindow{obs_range.first, obs_range.last, obs_range.group_first,
                      obs_range.group_last};
  const int32_t n = dataset.N;
  // With `in 3/8` on 20 observations the window is 3 to 8, while the group stays 1 to 20.
  return EvalWindow{obs_range.first, obs_range.in_given ? obs_range.last : n, 1, n};
}

// Hands the command's two records and its window to the expression engine.
static void cmd_expr_install() {
  expr_set_cmd_records(&weight_spec.exp, &obs_range.ifexp);
  eval_window_source = cmd_eval_window;
}

// Compiles the expression at the tokenizer into rec as a request of kind;
// its variables are those numbered up to the visible count.  The record is
// emptied first, so that a failed or validate-only compile leaves no
// program of an earlier command in it.
static int cmd_expr_compile(CompiledExpr *rec, int kind, bool in_brackets, bool check_only) {
  rec->code_last = -1;
  const int32_t visible = expr_visible_nvar;
  // The engine reads this shared count, so the command's own is lent to it for one compile and the
  // old one put back whether or not the compile succeeds.
  expr_visible_nvar = cmd_state.nvars_visible;
  const int rc = expr_compile(rec, kind, in_brackets, check_only);
  expr_visible_nvar = visible;
  return rc;
}

bool is_clause_word(const char *word) {
  for (const char *w : name_clause_words)
    if (w[0] == word[0] && strcmp(word, w) == 0) return true;
  return false;
}

// Looks ahead and then puts the tokenizer back. A clause word in first place settles the answer at
// once; otherwise a `using` further on does. For `a b using f` the scan passes a and b and answers
// true; for `a b` it reaches the end and answers false.
bool cmd_using_form(bool when_empty) {
  tok_state start;
  tok_save(&start);
  std::string w = tok_next(tok_chars_std);
  bool yes = w.empty() ? when_empty : is_clause_word(w.c_str());
  while (!yes && !w.empty()) {
    w = tok_next(tok_chars_std);
    yes = w == "using";
  }
  tok_restore(&start);
  return yes;
}

bool is_clause_start(const char *word) {
  return word[0] == 0 || word[0] == '[' || is_clause_word(word);
}

// ---- in range ------------------------------------------------------------------

// One observation number of an `in` range into *out; 198 after its message.
static int parse_obsno(const char *tok, int32_t *out) {
  const int32_t n = dataset.N;
  const bool open_end = cmd_state.in_mode == 2;
  int64_t v = 0;
  if ((tok[0] == 'f' || tok[0] == 'F') && tok[1] == 0) {
    v = 1;
  } else if ((tok[0] == 'l' || tok[0] == 'L') && tok[1] == 0) {
    // In mode 2 the last observation is not tied to the present N: `l` becomes the open-end mark,
    // and negative numbers are not counted back from the end.
    v = open_end ? OBS_OPEN_END : n;
  } else {
    const char *end = tok + strlen(tok);
    const char *p = tok[0] == '+' ? tok + 1 : tok;
    const auto r = std::from_chars(p, end, v);
    // Text that is not wholly a number, or does not fit 32 bits, becomes 0 and so meets the error
    // below. Negative numbers count back from the end: with N = 10, -1 gives 10 and -3 gives 8,
    // while -11 gives 0 and is refused.
    if (r.ec != std::errc() || r.ptr != end || p == end || v < INT32_MIN || v > INT32_MAX) v = 0;
    else if (v < 0 && !open_end) v += (int64_t)n + 1;
  }
  if (v < 1 || v > INT32_MAX) {
    out_class = OUT_ERROR;
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "'%s' ", tok);
    out_text(out_msg_buffer);
    out_text("invalid");
    out_text(" obs no");
    out_newline();
    return 198;
  }
  *out = (int32_t)v;
  return 0;
}

static int parse_in() {
  if (cmd_state.in_mode == 3) return err_notallowed("in range");
  // This test must stay ahead of the one for a repeated range: start_results marks the group's
  // range as given, so a typed `in` under by would otherwise end in 198 instead of this message
  // and 190.
  if (cmd_state.by_pass != 0 || cmd_program_under_by) {
    out_class = OUT_ERROR;
    out_text("'in' may not be combined with 'by'");
    out_newline();
    return 190;
  }
  if (obs_range.in_given) return err_report(198);
  obs_range.in_given = 1;
  int32_t first, last;
  int rc = parse_obsno(tok_next(tok_chars_name), &first);
  if (rc) return rc;
  // A lone number is a range of one observation: `in 5` gives 5 to 5. The token read in search of
  // "/" goes back for the clause loop.
  last = first;
  if (tok_is(tok_next(tok_chars_std), "/")) {
    if ((rc = parse_obsno(tok_next(tok_chars_name), &last))) return rc;
  } else {
    tok_unget();
  }
  // parse_obsno lets numbers above N through, so the upper end is tested here. With N = 10, `in
  // 5/12` is refused, except in mode 2, and `in 5/3` is refused in every mode.
  if (last < first || first < 1 || (cmd_state.in_mode != 2 && last > dataset.N)) {
    out_class = OUT_ERROR;
    out_text("Obs. nos. out of range");
    out_newline();
    return 198;
  }
  obs_range.first = first;
  obs_range.last = last;
  return 0;
}

// ---- if ---------------------------------------------------------------------------

static int parse_if() {
  if (cmd_state.if_mode == 3) return err_notallowed("if");
  obs_range.if_given = 1;
  const int32_t visible = cmd_state.nvars_visible;
  // In mode 2 the condition may name any variable in the table, not just those within the
  // command's visible count, which comes back after the compile.
  if (cmd_state.in_mode == 2) cmd_state.nvars_visible = var_table.count;
  const int rc = cmd_expr_compile(&obs_range.ifexp, EXPR_REQ_NUM, false, cmd_state.if_mode == 4);
  cmd_state.nvars_visible = visible;
  return rc;
}

// ---- using ------------------------------------------------------------------------

static int parse_using() {
  if (cmd_state.using_mode == 3) return err_notallowed("using");
  if (tok_filename(cmd_using) == 0) return 0;
  // The file name could not be read, so what was stored of it is dropped and the token goes back.
  // In mode 2 a `using` followed by a comma or the end of the text stands for `*.*`.
  cmd_using[0] = 0;
  tok_unget();
  if (cmd_state.using_mode == 2) {
    const char *next = tok_skip_spaces();
    if (next[0] == 0 || next[0] == ',') {
      strcpy(cmd_using, "*.*");
      return 0;
    }
  }
  return err_report(7197);
}

// ---- =exp and weights ----------------------------------------------------------

static int parse_equals() {
  if (cmd_state.exp_mode == 3 && cmd_state.weight_mode == 3) return err_notallowed("=exp");
  // `given` is shared by `=exp` and `[weight]`, so a command holds one of them at most, and a
  // second of either kind is refused.
  if (weight_spec.given) return err_report(198);
  int kind = cmd_state.exp_kind;
  // For a command that takes weights, `=exp` is a weight in the old style: it has no type yet, and
  // request kind 0 replaces the command's own. Whether the old style is accepted is decided at the
  // end of parse_tail.
  if (cmd_state.weight_mode != 3) {
    weight_spec.type = weight_spec.type_copy = 0;
    weight_spec.old_style = 1;
    kind = 0;
  }
  weight_spec.given = 1;
  return cmd_expr_compile(&weight_spec.exp, kind, false, false);
}

// The weight type words in the order of the tests.
struct WeightWord {
  const char *name;
  uint8_t minlen;
  uint8_t type;
};
// The first fitting row wins. "cellsize" and "frequency" are second names for the aweight and
// fweight types, and "weight" carries no type, which leaves the choice to weight_assume.
static constexpr WeightWord weight_words[] = {
    {"weight", 1, WGT_NONE}, {"cellsize", 4, WGT_AW}, {"frequency", 4, WGT_FW},
    {"fweight", 2, WGT_FW},  {"aweight", 2, WGT_AW},  {"pweight", 2, WGT_PW},
    {"iweight", 2, WGT_IW},
};

bool cmd_weight_word(const char *word, uint8_t *type) {
  for (const WeightWord &w : weight_words)
    if (match_abbrev(word, w.name, w.minlen)) {
      *type = w.type;
      return true;
    }
  return false;
}

static int parse_weight() {
  // Empty brackets count as no weight. Since this comes before the mode test, even a command that
  // refuses weights accepts `[]`.
  if (tok_is(tok_next(tok_chars_std), "]")) return 0;
  tok_unget();
  if (cmd_state.weight_mode == 3) return err_notallowed("weights");
  if (weight_spec.given) {
    out_class = OUT_ERROR;
    out_text("too many ");
    out_text("weights");
    out_newline();
    return 198;
  }
  const char *word = tok_next(tok_chars_std);
  uint8_t type;
  if (!cmd_weight_word(word, &type)) {
    out_class = OUT_ERROR;
    out_text(word);
    out_text(" unknown weight type");
    out_newline();
    return 198;
  }
  // weight_types is a mask of the types the command takes. A plain "weight" passes it, having no
  // type to test.
  if (type != WGT_NONE && !(cmd_state.weight_types & type)) {
    char full[8];
    return err_notallowed(weight_type_word(full, type));
  }
  weight_spec.type = weight_spec.type_copy = type;
  if (!tok_is(tok_next(tok_chars_std), "=")) return err_report(198);
  weight_spec.given = 1;
  const int rc = cmd_expr_compile(&weight_spec.exp, EXPR_REQ_NUM, true, false);
  if (rc) return rc;
  if (!tok_is(tok_next(tok_chars_std), "]")) return err_report(198);
  return 0;
}

// ---- options --------------------------------------------------------------------

// Skips the argument of an option, the tokenizer standing after its "(".
static int skip_option_arg() {
  // The depth starts at 1 for the parenthesis already read: the rest of `(a(b)c)` takes it to 2, 1
  // and 0. Text that ends before 0 lacks a ")", and a string left open is an error of its own.
  for (int depth = 1; depth > 0;) {
    const char *tok = tok_next(tok_chars_std);
    if (tok[0] == 0) return err_required(")");
    if (tok[0] == '"') {
      int open = 0;
      tok_string_span(tok_last(), nullptr, nullptr, &open);
      if (open) return err_unmatched();
    } else if (tok_is(tok, "(")) {
      ++depth;
    } else if (tok_is(tok, ")")) {
      --depth;
    }
  }
  return 0;
}

int cmd_parse_options() {
  for (;;) {
    const char *tok = tok_next(tok_chars_name);
    if (tok[0] == 0) {
      tok_unget();
      return 0;
    }
    // A second comma closes the options and returns to the clause loop. In `, x, if y` the
    // condition is therefore still parsed, while in `, x if y` the word `if` is taken as an
    // option.
    if (tok_is(tok, ",")) return 0;
    // The option is added before its argument is passed over; the skipping only finds where the
    // next option starts.
    if (!opt_add(tok_last())) return err_report(1003);
    if (tok_is(tok_next(tok_chars_std), "(")) {
      if (const int rc = skip_option_arg()) return rc;
    } else {
      tok_unget();
    }
  }
}

static int parse_options() {
  if (cmd_state.options_mode == 3) return err_notallowed("options");
  return cmd_parse_options();
}

// ---- the tail -------------------------------------------------------------------

// The word that ended the clause loop: "invalid 'word' ", 198.
static int leftover_word(const char *word) {
  err_what("invalid");
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "'%s' ", word);
  out_text(out_msg_buffer);
  out_newline();
  return 198;
}

// The range to the whole data.
static void range_whole_data() {
  obs_range.first = obs_range.group_first = 1;
  // With no observations this gives 1 to 0, an empty range.
  obs_range.last = obs_range.group_last = dataset.N;
  obs_range.in_given = 0;
}

// Clears what every parse sets: the expression pools, the given flags, the
// file name and the options.
static void clear_results() {
  expr_reset_pools();
  obs_range.if_given = 0;
  weight_spec.given = 0;
  parsed_varlist.given = 0;
  cmd_using[0] = 0;
  opt_clear();
}

// Clears what every parse sets, and the range to the whole data (or the
// by-group).  Returns 190 for a command that may not run under by.
static int start_results() {
  if (cmd_state.by_pass != 0) {
    if (cmd_state.by_mode == 3) return err_report(190);
    // Under by the range already holds the group and is kept. Marking it as given also satisfies a
    // command that requires an in range.
    obs_range.in_given = 1;
  } else {
    range_whole_data();
  }
  clear_results();
  // Has to follow the reset of the range, which would put last back to N.
  if (cmd_state.in_mode == 2) obs_range.last = obs_range.group_last = OBS_OPEN_END;
  return 0;
}

static int parse_tail() {
  weight_spec.type = weight_spec.type_copy = 0;
  weight_spec.old_style = 0;
  if (cmd_state.if_mode == 2) cmd_state.if_mode = 0;
  int rc = start_results();
  if (!rc) rc = varlist_parse();
  char leftover[TOK_BUF_SIZE];
  leftover[0] = 0;
  while (!rc) {
    const char *tok = tok_next(tok_chars_std);
    if (tok[0] == 0) break;
    if (tok_is(tok, "if")) {
      if (obs_range.if_given) {
        if (!cmd_state.free_text) rc = err_report(198);
        else strcpy(leftover, tok);
        break;
      }
      rc = parse_if();
    } else if (tok_is(tok, "in")) {
      rc = parse_in();
    } else if (tok_is(tok, "using")) {
      rc = parse_using();
    } else if (tok[0] == '=') {
      rc = parse_equals();
    } else if (tok_is(tok, ",")) {
      rc = parse_options();
    } else if (tok_is(tok, "[")) {
      rc = parse_weight();
    } else {
      strcpy(leftover, tok);
      break;
    }
  }
  if (rc) return rc;
  // Mode 2 matters only while the clauses are read. From here the in range is optional and the
  // file name required, so a missing `using` fails below, while a bare one has become `*.*` and
  // passes.
  if (cmd_state.in_mode == 2) cmd_state.in_mode = 0;
  if (cmd_state.using_mode == 2) cmd_state.using_mode = 1;
  if (cmd_state.in_mode == 1 && !obs_range.in_given) return err_required("in range");
  if (cmd_state.need_varlist_or_range && !obs_range.in_given && !parsed_varlist.given &&
      !obs_range.if_given)
    return err_required("varlist or in range");
  if (cmd_state.using_mode == 1 && cmd_using[0] == 0) return err_required("using");
  if (cmd_state.exp_mode == 1 && !weight_spec.given) return err_required("=exp");
  // Comes after the requirement checks, so a command that both lacks a required part and ends in a
  // stray word reports the missing part.
  if (leftover[0] && !cmd_state.free_text) return leftover_word(leftover);
  if (weight_spec.old_style) {
    if (version >= 300) return err_report(198);
    if (!prog_running) {
      out_class = OUT_TEXT;
      out_text("(please avoid =exp old-style weight syntax)");
      out_newline();
    }
  }
  return 0;
}

int cmd_parse() {
  cmd_expr_install();
  // Done ahead of the return for later groups, so that it happens for every group and not just the
  // first.
  expr_clear_sums();
  // A later by-group keeps what the first group parsed; its variable list
  // comes back from "symbol", which goes after the last group.
  if (cmd_state.by_pass == 2) {
    cmd_symbol_restore();
    if (by_state.last_group) cmd_symbol_drop();
    return 0;
  }
  const int32_t visible = cmd_state.nvars_visible;
  const unsigned char cls = out_class;
  // Messages written during the parse go out as errors; the caller's class comes back afterwards,
  // on failure too.
  out_class = OUT_ERROR;
  int rc = parse_tail();
  cmd_state.nvars_visible = visible;
  out_class = cls;
  // Only a parse that succeeded is saved, for the later groups to restore.
  if (rc == 0 && cmd_state.by_pass == 1) rc = cmd_symbol_save();
  return rc;
}

// Reads `if`, `in` and options only: no variable list, and no checks for required parts. Any other
// word, `using` included, ends the loop and is an error unless the command takes free text.
int cmd_parse_ifin() {
  cmd_expr_install();
  const int32_t visible = cmd_state.nvars_visible;
  const unsigned char cls = out_class;
  range_whole_data();
  clear_results();
  int rc = 0;
  char leftover[TOK_BUF_SIZE];
  leftover[0] = 0;
  while (!rc) {
    const char *tok = tok_next(tok_chars_std);
    if (tok[0] == 0) break;
    if (tok_is(tok, "if")) rc = obs_range.if_given ? err_report(198) : parse_if();
    else if (tok_is(tok, "in")) rc = parse_in();
    else if (tok_is(tok, ",")) rc = parse_options();
    else {
      strcpy(leftover, tok);
      break;
    }
  }
  if (!rc && leftover[0] && !cmd_state.free_text) rc = leftover_word(leftover);
  cmd_state.nvars_visible = visible;
  out_class = cls;
  return rc;
}

bool cmd_touse_expr(CompiledExpr *rec, int32_t obs) {
  // A record without a program puts no condition on the data, so every observation passes.
  if (!rec || rec->code_last < 0) return true;
  return eval_expr_double(rec, obs) != 0;
}

bool cmd_touse(int32_t obs) {
  if (!obs_range.if_given) return true;
  return cmd_touse_expr(&obs_range.ifexp, obs);
}

void cmd_implicit_equals() {
  const char *tok = tok_next(tok_chars_std);
  const bool bare = tok[0] != 0 && !tok_is(tok, ",") && !tok_is(tok, "=");
  // The token goes back before "=" is put in front of it, so `x+1` is read as `=x+1` and reaches
  // parse_equals. At a comma, an "=" or the end of the text nothing is added.
  tok_unget();
  if (bare) tok_pushback("=");
}

bool cmd_options_have_clear() {
  int parens = 0, brackets = 0;
  bool inside = false;
  for (;;) {
    const char *tok = tok_next(tok_chars_std);
    if (tok[0] == 0) return false;
    if (tok_is(tok, "(")) ++parens;
    else if (tok_is(tok, "[")) ++brackets;
    else if (tok_is(tok, ")")) {
      if (--parens < 0) return false;
    } else if (tok_is(tok, "]")) {
      if (--brackets < 0) return false;
    } else if (parens == 0 && brackets == 0) {
      // Each comma outside parentheses and brackets switches between command and options. In `x,
      // clear` the word counts; in `x, y(clear)` it stands at depth 1 and does not. A closing sign
      // without its opening ends the scan with false.
      if (tok_is(tok, ",")) inside = !inside;
      else if (inside && tok_is(tok, "clear")) return true;
    }
  }
}

void cmd_clear_option() {
  if (var_table.count == 0 && dataset.N == 0) return;
  tok_fullstate st;
  // The scan uses up tokens, so the whole tokenizer state is kept and put back before the data are
  // dropped; the command can then parse its text from the same place.
  tok_save_all(&st);
  const bool clear = cmd_options_have_clear();
  tok_restore_all(&st);
  if (clear) data_clear(false);
}

// ---- weight names ---------------------------------------------------------------

char *weight_type_word(char *out, int type) {
  const char *w = type == WGT_AW ? "aweight" : type == WGT_FW ? "fweight"
                : type == WGT_IW ? "iweight" : "pweight";
  // out needs at least 8 bytes: each of the four words has seven letters and the closing null.
  strcpy(out, w);
  return out;
}

// Gives the weight expression as it was typed, blanks at both ends trimmed, behind "= ". The
// result is empty without a weight or with a size below 3, and is cut to fit a short buffer. out
// must hold at least one byte, since it is emptied before size is looked at.
char *weight_exp_text(char *out, size_t size) {
  out[0] = 0;
  const CompiledExpr &e = weight_spec.exp;
  if (!weight_spec.given || !e.text_start || !e.text_end || size < 3) return out;
  const char *a = e.text_start, *b = e.text_end;
  while (a < b && (*a == ' ' || *a == '\t')) ++a;
  while (b > a && (b[-1] == ' ' || b[-1] == '\t')) --b;
  snprintf(out, size, "= %.*s", (int)(b - a), a);
  return out;
}

const char *weight_type_name() {
  switch (weight_spec.type_copy) {
    case WGT_AW: return "analytic";
    case WGT_FW: return "frequency";
    case WGT_IW: return "importance";
    // A weight with no type would also end here, so weight_assume stores the type before it asks
    // for the name.
    default: return "sampling";
  }
}

int weight_assume(int kind) {
  // The first group has settled the type. Without this return a later group would find it set and
  // hand it back as if the user had typed it.
  if (cmd_state.by_pass == 2) return 0;
  // A nonzero result is not always an error: a type that was already set is returned as it is, and
  // an old-style weight gives 1 below.
  if (weight_spec.type != WGT_NONE) return weight_spec.type;
  weight_spec.type = weight_spec.type_copy = (uint8_t)kind;
  // The assumed kind is recorded even when the command has no weight at all; `given` is tested
  // only afterwards.
  weight_last_applied = (uint8_t)kind;
  if (!weight_spec.given) return 0;
  if (prog_running && !cmd_internal_parse) return 0;
  if (weight_spec.old_style) return 1;
  out_note({"(", weight_type_name(), " weights assumed)"});
  return 0;
}

// Every part of the tail refused but the options (when allowed).
static void options_only_modes(bool options) {
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.options_mode = options ? 0 : 3;
}

int cmd_parse_options_only(bool options) {
  options_only_modes(options);
  return cmd_parse();
}

int cmd_parse_using_options() {
  options_only_modes(true);
  // Must follow options_only_modes, which has just set this mode to 3; in the other order the
  // required file name would be refused.
  cmd_state.using_mode = 1;
  return cmd_parse();
}

int cmd_parse_varlist_options() {
  options_only_modes(true);
  cmd_state.varlist_mode = 1;
  cmd_state.tsop_mode = 0;
  return cmd_parse();
}
