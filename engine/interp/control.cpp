// if, else, while, forvalues, foreach, continue and blocks.  A block reads
// its lines through the pipeline's fetch and runs them through its execute
// step; inside a program a loop jumps back by resetting the program's line
// index, so a body is read again, and expanded again, at every pass.
#include "engine/interp/control.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/shortcopy.h"
#include "engine/core/text.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/numlist.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/prefix.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/pump.h"

unsigned char ctl_last_if = 0;
unsigned char ctl_in_loop = 0;
unsigned char ctl_loop_control = 0;
int32_t ctl_temp_depth = 0;
int32_t ctl_block_level = 0;

static int32_t foreach_depth = 0;
static char foreach_list[40] = "";
static int32_t foreach_offset = 0;

// Blocks, loops and prefixes nest through the dispatcher; beyond this the
// command fails instead of exhausting the stack.
constexpr int32_t CTL_NEST_MAX = 1000;
constexpr int32_t CTL_TEMP_MAX = 1000;
constexpr int32_t CTL_FOREACH_MAX = 9999;
constexpr int CTL_BREAK = 2;

void ctl_save(ctl_state *st) {
  st->executing = executing;
  st->last_if = ctl_last_if;
  st->in_loop = ctl_in_loop;
  st->loop_control = ctl_loop_control;
  st->foreach_depth = foreach_depth;
  memcpy(st->foreach_list, foreach_list, sizeof foreach_list);
  st->foreach_offset = foreach_offset;
}

void ctl_restore(const ctl_state *st) {
  executing = st->executing;
  ctl_last_if = st->last_if;
  ctl_in_loop = st->in_loop;
  ctl_loop_control = st->loop_control;
  foreach_depth = st->foreach_depth;
  memcpy(foreach_list, st->foreach_list, sizeof foreach_list);
  foreach_offset = st->foreach_offset;
}

void ctl_clear_loop() {
  ctl_in_loop = 0;
  ctl_loop_control = 0;
  foreach_list[0] = 0;
  foreach_offset = 0;
}

// ---- Braces -----------------------------------------------------------------------

bool line_ends_with_brace(const char *text) {
  const char *e = text + strlen(text);
  while (e > text && (e[-1] == ' ' || e[-1] == '\t')) --e;
  return e > text && e[-1] == '{';
}

const char *find_open_brace(const char *text, bool report) {
  int groups = 0;
  for (const char *p = text; *p;) {
    if (p[0] == '`' && p[1] == '"') {
      p = tok_cquote_end(p, nullptr);
    } else if (*p == '"') {
      p = tok_quote_end(p, nullptr);
    } else {
      if (*p == '(' || *p == '[') ++groups;
      else if ((*p == ')' || *p == ']') && groups > 0) --groups;
      else if (*p == '{' && groups == 0) return p;
      ++p;
    }
  }
  if (report) (void)err_required("{");
  return nullptr;
}

int brace_error(const char *text) {
  if (strchr(text, '{')) return err_bracecode('{');
  return err_required("{");
}

// Positions the parse string at the end of the line, as if just after the
// brace that ends it.
static void parse_at_line_end() { tok_set(cmd_line + strlen(cmd_line)); }

// ---- Blocks -----------------------------------------------------------------------

static bool blank(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == 0;
}

// A continue was requested since the loop control was before: the rest of
// the enclosing body is then read past, so the executing flag stays off.
static bool continue_began(unsigned char before) { return before == 0 && ctl_loop_control != 0; }

namespace {
// What a block keeps from its opening to its end: the flags it puts back,
// and its rc, that of the first line that failed (the rest of the block is
// then read past).
struct block_frame {
  unsigned char exec, last_if, loop_control;
  int result;
  bool have_result;
};
}  // namespace

static block_frame block_open() {
  ++ctl_block_level;
  return {executing, ctl_last_if, ctl_loop_control, 0, false};
}

// rc becomes the block's rc unless one is set already.
static void block_fail(block_frame *f, int rc) {
  if (f->have_result) return;
  executing = 0;
  f->result = rc;
  f->have_result = true;
}

// A pending Break in a do-file or a program that no `capture` will clear
// ends the block at once: it becomes the block's rc and stays pending, so
// that the enclosing blocks and the source end at once too, and no line
// after it is read or echoed.  True when it so ended the block.
static bool block_break_ends(block_frame *f) {
  if (!break_pending || capture_depth > 0 || !(prog_running || src_reader)) return false;
  block_fail(f, 1);
  return true;
}

// A pending Break that a `capture` will clear, or one at the console, ends
// what the block runs: it becomes the block's rc, and the block takes it,
// so that the rest of its lines are read past up to its closing brace,
// echoed from a line of their own.  Left pending, it would make a do-file's
// reader stop at the next line, and the block's closing brace would then
// run as a command of the enclosing source after the `capture` had carried
// past the Break.
static void block_take_break(block_frame *f) {
  if (!break_pending) return;
  out_line_end();
  executing = 0;
  block_fail(f, 1);
  break_pending = 0;
}

// Runs the line at the parse string as a line of the block; false when the
// line leaves the source, and the block then ends at once.
static bool block_line(block_frame *f) {
  if (cmd_execute_line() == 0) return false;
  if (cmd_last_rc != 0) block_fail(f, cmd_last_rc);
  return true;
}

// Ends the block with its flags put back: its rc, or 0 when a line left
// the source.  A continue inside keeps the rest of the enclosing body read
// past.
static int block_close(const block_frame &f, bool leaving) {
  --ctl_block_level;
  ctl_last_if = f.last_if;
  if (leaving) {
    cmd_leave_source = 1;
    executing = f.exec;
    return 0;
  }
  if (!continue_began(f.loop_control)) executing = f.exec;
  return f.result;
}

// The lines of a block up to its "}", the opening line read.
static int block_lines() {
  if (ctl_block_level >= CTL_NEST_MAX) return err_report(1000);
  block_frame f = block_open();
  for (;;) {
    if (block_break_ends(&f)) break;
    block_take_break(&f);
    const char *p = cmd_fetch_text(true, false);
    if (!p || cmd_input_ended) {
      if (!f.have_result) f.result = err_bracemissing();
      break;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '}') {
      if (!blank(p + 1) && !f.have_result) f.result = err_bracecode('}');
      break;
    }
    if (!*p) continue;
    // A Break that came while the line was read: the line does not run.
    if (block_break_ends(&f)) break;
    block_take_break(&f);
    if (!block_line(&f)) return block_close(f, true);
  }
  return block_close(f, false);
}

int block_run() {
  if (!blank(tok_rest())) return err_bracecode('{');
  return block_lines();
}

// The first "}" of the line outside double quotes, unless a "{" (of a
// command on the line) comes first; null when none.
static char *old_close_brace(char *text) {
  bool in_string = false;
  for (char *p = text; *p; ++p) {
    if (*p == '"') in_string = !in_string;
    else if (in_string) continue;
    else if (*p == '{') return nullptr;
    else if (*p == '}') return p;
  }
  return nullptr;
}

int block_run_old() {
  if (ctl_block_level >= CTL_NEST_MAX) return err_report(1000);
  block_frame f = block_open();
  // Commands may follow the opening brace on its line.
  const size_t start = (size_t)(tok_rest() - cmd_line);
  if (start <= (size_t)line_capacity) memset(cmd_line, ' ', start);
  for (;;) {
    char *close = old_close_brace(cmd_line);
    if (close) *close = 0;
    if (!blank(cmd_line)) {
      tok_set(cmd_line);
      if (!block_line(&f)) return block_close(f, true);
    }
    if (close || block_break_ends(&f)) break;
    block_take_break(&f);
    if (cmd_fetch_line(true, false) != 0 || cmd_input_ended) break;
  }
  return block_close(f, false);
}

int block_cmd() { return version >= 800 ? block_run() : block_run_old(); }

// ---- if, else and while ----------------------------------------------------------------

// Compiles the condition at the tokenizer and evaluates it for the first
// observation; the record stays out of the frames that blocks recurse in.
static int eval_condition(bool *truth) {
  // The condition starts the command's literal pools afresh, as the parse
  // of a command line does: a while loop compiles it at every pass.
  expr_reset_pools();
  // Evaluated before anything else runs, so one record serves every
  // condition; its running sums start from nothing, as in a new record,
  // whatever range the evaluation window leaves them to.
  static CompiledExpr rec;
  for (double &s : rec.sums) s = 0;
  const int rc = expr_compile(&rec, EXPR_REQ_NUM, false, false);
  if (rc) return rc;
  *truth = eval_expr_double(&rec, 1) != 0;
  return 0;
}

// Runs the rest of the line, from the tokenizer position, as a line of its
// own through the pipeline's execute step; the line's rc.
static int run_rest_as_line() {
  // Each one-line if runs its command inside the line that holds it: a
  // chain of them nests as blocks do, under the same bound.
  if (ctl_block_level >= CTL_NEST_MAX) return err_report(1000);
  const char *rest = tok_rest();
  if (rest >= cmd_line && rest <= cmd_line + line_capacity) {
    memset(cmd_line, ' ', (size_t)(rest - cmd_line));
  } else {
    const std::string copy(rest);
    snprintf(cmd_line, (size_t)line_bufsize, "%s", copy.c_str());
  }
  tok_set(cmd_line);
  ++ctl_block_level;
  const bool go_on = cmd_execute_line() != 0;
  --ctl_block_level;
  if (!go_on) cmd_leave_source = 1;
  return cmd_last_rc;
}

// The one-line form: if exp command.
static int if_one_line(bool truth, unsigned char saved_exec) {
  tok_state st;
  tok_save(&st);
  if (strcmp(tok_next(tok_chars_std), "else") == 0) {
    out_class = OUT_ERROR;
    out_text("if may not be immedately followed by else");
    out_newline();
    return 198;
  }
  tok_restore(&st);
  if (!truth && !line_ends_with_brace(tok_rest())) {
    ctl_last_if = 0;
    return 0;
  }
  const unsigned char saved_if = truth ? 1 : 0, saved_ctl = ctl_loop_control;
  executing = truth ? 1 : 0;
  ctl_last_if = saved_if;
  const int rc = run_rest_as_line();
  if (cmd_leave_source) {
    executing = saved_exec;
    ctl_last_if = saved_if;
  } else if (!continue_began(saved_ctl)) {
    executing = saved_exec;
  }
  return rc;
}

// Runs the block of an if or while whose condition was truth: the executing
// flag follows it, a while goes back to its line for the next pass, and a
// continue inside keeps the rest of the enclosing body read past.
static int run_condition_block(bool is_while, bool truth, int32_t while_line,
                               unsigned char saved_exec, bool old_form) {
  executing = truth ? 1 : 0;
  // An if read past (the if of an else if after a branch that ran, or one in
  // a block read past) decides nothing: the last-if result stays that of the
  // branch that ran, so that the rest of the chain, its final else too, is
  // read past as well.
  if (saved_exec) ctl_last_if = executing;
  const unsigned char saved_in = ctl_in_loop, saved_ctl = ctl_loop_control;
  if (is_while) {
    ctl_in_loop = 1;
    ctl_loop_control = 0;
  }
  poll_step();
  const unsigned char ctl_before = ctl_loop_control;
  const int rc = old_form ? block_run_old() : block_run();
  if (cmd_leave_source) {
    executing = saved_exec;
    return rc;
  }
  if (is_while) {
    if (truth && ctl_loop_control != CTL_BREAK && rc == 0) prog_line_index = while_line;
    ctl_in_loop = saved_in;
    ctl_loop_control = saved_ctl;
  } else if (continue_began(ctl_before)) {
    return rc;
  }
  executing = saved_exec;
  return rc;
}

static int ctl_if_old(bool is_while);
static int temp_loop();

static int ctl_if(bool is_while) {
  if (version < 800) return ctl_if_old(is_while);
  if (is_while && !prog_running) return temp_loop();
  const int32_t while_line = prog_line_index - 1;
  const unsigned char saved_exec = executing;
  bool truth = false;
  if (executing) {
    if (int rc = eval_condition(&truth)) {
      // The block of a condition that fails is read past, not run.
      if (line_ends_with_brace(cmd_line)) {
        parse_at_line_end();
        (void)run_condition_block(is_while, false, while_line, saved_exec, false);
      }
      return rc;
    }
    const char *rest = tok_skip_blanks();
    if (!*rest) return brace_error(cmd_line);
    if (*rest != '{') {
      if (is_while) return brace_error(cmd_line);
      return if_one_line(truth, saved_exec);
    }
    tok_skip_char('{');
  } else {
    if (!line_ends_with_brace(cmd_line)) return 0;
    parse_at_line_end();
  }
  return run_condition_block(is_while, truth, while_line, saved_exec, false);
}

static int ctl_if_old(bool is_while) {
  if (is_while && !prog_running) return temp_loop();
  const int32_t while_line = prog_line_index - 1;
  const unsigned char saved_exec = executing;
  bool truth = false;
  if (executing) {
    const char *brace = find_open_brace(tok_rest(), true);
    if (!brace) return 100;
    // The condition is the text before the brace.
    const size_t at = (size_t)(brace - cmd_line);
    cmd_line[at] = 0;
    const int rc = eval_condition(&truth);
    cmd_line[at] = '{';
    tok_set(cmd_line + at + 1);
    if (rc) {
      (void)run_condition_block(is_while, false, while_line, saved_exec, true);
      return rc;
    }
  } else {
    const char *brace = strrchr(cmd_line, '{');
    if (!brace) return 0;
    tok_set(brace + 1);
  }
  return run_condition_block(is_while, truth, while_line, saved_exec, true);
}

int if_cmd() { return ctl_if(false); }
int while_cmd() { return ctl_if(true); }

int else_cmd() {
  // else dispatches the command that follows it, which may be else again:
  // the chain nests under the bound of blocks.
  static int32_t else_depth = 0;
  if (else_depth >= CTL_NEST_MAX) return err_report(1000);
  const unsigned char saved_exec = executing, saved_ctl = ctl_loop_control;
  if (ctl_last_if) executing = 0;
  cmd_set_word(tok_next(tok_chars_std));
  ++else_depth;
  const int rc = cmd_dispatch();
  --else_depth;
  if (!continue_began(saved_ctl)) executing = saved_exec;
  return rc;
}

// ---- Loops ---------------------------------------------------------------------------

// Where a loop's body is: the program lines of its header and of the line
// after it, and the form, chosen by the version when the loop starts.  The
// older form allows commands after the opening brace on the header line.
namespace {
struct loop_body {
  int32_t header, first;
  bool old_form;
};
}  // namespace

static loop_body loop_here() { return {prog_line_index - 1, prog_line_index, version < 800}; }

// The header line again, unexpanded, from the running program, with the
// parse string after its opening brace, so that commands following the
// brace are the first line of the body; 100 when it holds none.
static int reread_header(const loop_body &b) {
  const auto *p = static_cast<const prog_record *>(obj_prog_current);
  if (!p || b.header < 0 || b.header >= prog_nlines(p)) return err_required("{");
  snprintf(cmd_line, (size_t)line_bufsize, " %s", prog_line(p, b.header));
  const char *brace = find_open_brace(cmd_line, true);
  if (!brace) return 100;
  tok_set(brace + 1);
  return 0;
}

// Runs the body once from its first line, with the executing flag exec.
static int body_block(const loop_body &b, unsigned char exec) {
  prog_line_index = b.first;
  executing = exec;
  if (!b.old_form) {
    // The parse string starts at the end of the header, after which no text
    // can follow the brace; the block's first fetch sets it afresh.
    parse_at_line_end();
    return block_lines();
  }
  if (int rc = reread_header(b)) return rc;
  return block_run_old();
}

// The index of the closing line of a body of the current form that holds
// nothing else: only blank and comment lines, which the fetch passes over,
// before a line of "}" and blanks; -1 for any other body.  Traced lines are
// echoed, so a body counts as empty only without trace.
static int32_t empty_body_end(const loop_body &b) {
  if (b.old_form || trace) return -1;
  const auto *p = static_cast<const prog_record *>(obj_prog_current);
  if (!p || b.first < 0) return -1;
  for (int32_t i = b.first; i < prog_nlines(p); ++i) {
    const char *t = txt_skip_spaces(prog_line(p, i));
    if (*t == 0 || *t == '*') continue;
    while (*t == ' ' || *t == '\t') ++t;
    return *t == '}' && blank(t + 1) ? i : -1;
  }
  return -1;
}

// One pass of a loop body: the program goes back to the line after the
// header, and the body runs as a block.  After a first pass through the
// block (repeat), an empty body ends as its block would: past its closing
// line, the executing flag as on entry, a pending Break its rc.
static int run_body(const loop_body &b, unsigned char exec, bool repeat = false, int32_t *empty = nullptr) {
  poll_step();
  ctl_in_loop = 1;
  ctl_loop_control = 0;
  // The answer of empty_body_end holds while the store keeps its objects
  // (a redefined program is a new object).
  static const void *empty_prog = nullptr;
  static uint64_t empty_generation = 0;
  static int32_t empty_first = -1, empty_end = -1;
  int32_t end = -1;
  if (repeat && !trace && !b.old_form) {
    if (obj_prog_current && obj_prog_current == empty_prog && obj_generation == empty_generation &&
        b.first == empty_first) {
      end = empty_end;
    } else if ((end = empty_body_end(b)) >= 0) {
      empty_prog = obj_prog_current;
      empty_generation = obj_generation;
      empty_first = b.first;
      empty_end = end;
    }
  }
  if (empty) *empty = end;
  if (end >= 0) {
    prog_line_index = end + 1;
    executing = exec;
    return break_pending ? 1 : 0;
  }
  return body_block(b, exec);
}

// The pass of an empty body that run_body makes once it knows the body
// (ending on line end) is empty and nothing it depends on has changed; 
// false, with nothing done, where it must look again.
static bool empty_pass(unsigned char exec, int32_t end, const void *prog, uint64_t generation, int *rc) {
  if (trace || obj_prog_current != prog || obj_generation != generation) return false;
  poll_step();
  ctl_in_loop = 1;
  ctl_loop_control = 0;
  prog_line_index = end + 1;
  executing = exec;
  *rc = break_pending ? 1 : 0;
  return true;
}

// Reads the body past once, for a loop whose body never ran.
static int read_past_body(const loop_body &b) { return body_block(b, 0); }

// A loop whose header fails still reads its body past, so that the body's
// lines are not taken for the lines after the loop; the header's rc.
static int header_failed(int rc, const loop_body &b) {
  const unsigned char saved = executing;
  if (b.old_form || line_ends_with_brace(cmd_line)) (void)read_past_body(b);
  executing = saved;
  return rc;
}

// The opening brace that ends a loop header: in the current form nothing
// may follow it on the line.
static bool header_brace(const char *tok, const loop_body &b) {
  return strcmp(tok, "{") == 0 && (b.old_form || blank(tok_rest()));
}

// Reads one number of a forvalues range; true when the token is none.
static bool range_number(const char *tok, double *out) {
  return !tok[0] || parse_real(tok, out, false);
}

// The range after "forvalues lname =": start a, step d and end b; 0 or the
// reported code.
static int forvalues_range(const loop_body &b, double *a, double *d, double *e) {
  if (range_number(tok_next(tok_chars_name), a)) return err_report(198);
  const std::string next = tok_next(tok_chars_name);
  if (next == "(") {
    if (range_number(tok_next(tok_chars_name), d) || strcmp(tok_next(tok_chars_name), ")") != 0 ||
        range_number(tok_next(tok_chars_name), e))
      return err_report(198);
  } else if (next == "/") {
    *d = 1;
    if (range_number(tok_next(tok_chars_name), e)) return err_report(198);
  } else {
    double second;
    if (range_number(next.c_str(), &second)) return err_report(198);
    const std::string sep = tok_next(tok_chars_name);
    if (sep != ":" && sep != "to") return err_report(198);
    if (range_number(tok_next(tok_chars_name), e)) return err_report(198);
    *d = second - *a;
  }
  if (!header_brace(tok_next(tok_chars_name), b)) return err_report(198);
  if (*d == 0) {
    out_class = OUT_ERROR;
    out_text("forvalues:  increment may not be zero");
    out_newline();
    return 198;
  }
  return 0;
}

// The checks every loop header starts with: 0 to go on, else *rc holds
// what the loop command returns.
static bool loop_start(const loop_body &b, int *rc) {
  *rc = 0;
  if (b.old_form) {
    // Read past, only a brace on the line opens a body to skip.
    if (!find_open_brace(cmd_line, executing != 0)) {
      if (executing) *rc = 100;
      return false;
    }
    if (executing) return true;
    *rc = read_past_body(b);
    return false;
  }
  if (!line_ends_with_brace(cmd_line)) {
    *rc = brace_error(cmd_line);
    return false;
  }
  if (executing) return true;
  *rc = read_past_body(b);
  return false;
}

// Counts the digits of a whole number up by one in place, the length
// kept (the caller knows no digit carries out of the first).
static void count_up(char *text, size_t len) {
  size_t i = len;
  while (i > 0 && text[i - 1] == '9') text[--i] = '0';
  if (i > 0) ++text[i - 1];
}

// The passes of a counter stepping by one over an empty body, after one
// made by the loop itself left the counter's digits (len of them) in the
// macro's block and the body found empty: each does what a pass of the
// loop does, the value counted up, its digits counted up in the block, the
// pump, the macro counted as set and the body's poll step, with what
// nothing in such a pass can change read once.  Returns the value of the
// last pass made, with the counter's digits copied back to text, where
// the loop must make the next pass itself: the end, a counter that grows a
// digit or reaches 10^15, a pump or a poll with work to do, or a Break
// (its rc in *rc).
static double empty_passes(double value, double end, char *block, char *text, size_t len, int *rc) {
  NamedObject *o = obj_head(block);
  while (value + 1 <= end && value + 1 < 1e15 && pollrate > 1) {
    size_t i = len;
    while (i > 0 && block[i - 1] == '9') --i;
    if (i == 0) break;  // 99 to 100: a longer text, for the macro store
    // The pump as it is, when it would only reset the poll counter.
    if (!pump_only_resets()) break;
    value += 1;
    ++block[i - 1];
    for (size_t k = i; k < len; ++k) block[k] = '0';
    poll_counter = 0;
    if (o->hits < 10) ++o->hits;
    else obj_hit(block);
    // The body's poll step, which cannot reach pollrate from 0.
    ++poll_counter;
    if (break_pending) {
      *rc = 1;
      break;
    }
  }
  memcpy(text, block, len + 1);
  return value;
}

// The text of the counter value into text: the digits of the previous
// value, text_len of them, counted up by one when the step is 1, else the
// number's text.  The length of the digits of a whole number below 10^15
// that may be counted up next, else 0.
static size_t counter_text(char *text, size_t text_len, double value, double step) {
  if (text_len > 0 && step == 1 && value < 1e15) {
    size_t i = text_len;
    while (i > 0 && text[i - 1] == '9') text[--i] = '0';
    if (i > 0) {
      ++text[i - 1];
    } else {
      memmove(text + 1, text, text_len + 1);
      text[0] = '1';
      ++text_len;
    }
    return text_len;
  }
  // A whole counter from 0 up is its digits, which the next pass may count up.
  const size_t n = value >= 0 ? numfmt_whole_text(text, value) : 0;
  if (n == 0) macro_number_text(text, value);
  return n;
}

int forvalues_cmd() {
  if (!prog_running) return temp_loop();
  const loop_body b = loop_here();
  int rc;
  if (!loop_start(b, &rc)) return rc;

  char lname[LMACNAME_SIZE];
  if (lmacname_check(lname, tok_next(tok_chars_std))) return header_failed(198, b);
  if (strcmp(tok_next(tok_chars_std), "=") != 0) return header_failed(err_report(198), b);
  double a, d, e;
  if ((rc = forvalues_range(b, &a, &d, &e))) return header_failed(rc, b);

  const unsigned char saved_exec = executing, saved_in = ctl_in_loop,
                      saved_ctl = ctl_loop_control;
  bool ran = false;
  // The loop local is replaced at each pass (its block reused) and is
  // undefined once the loop ends.
  char text[MACRO_INCR_OUT];
  size_t text_len = 0;  // of a whole counter's digits in text, else 0
  MacroKept kept;
  // An empty body, once run_body has found it so: its end line, and what
  // the finding depends on.  Passes over it count the stored counter up in
  // place (held is true while the stored text is the last pass's counter).
  int32_t empty = -1;
  const void *empty_prog = nullptr;
  uint64_t empty_generation = 0;
  bool held = false;
  for (double value = a;; value += d) {
    // The counter's text is made before the pump, so that its bytes are
    // written well before the macro store reads them back.
    const bool past = d > 0 ? value > e : value < e;
    const size_t last_len = text_len;
    if (!past) text_len = counter_text(text, text_len, value, d);
    pump_pending_inline();
    if (rc || cmd_leave_source || ctl_loop_control == CTL_BREAK || past) break;
    // A counter that keeps its length is written over the old one.
    char *block = text_len ? macro_kept_block(lname, &kept, text_len) : nullptr;
    if (block && held && last_len == text_len && d == 1 && value < 1e15) count_up(block, text_len);
    else if (block) txt_move_short(block, text, text_len + 1);
    else if ((rc = macro_set_kept(lname, text, &kept, text_len ? text_len : SIZE_MAX))) break;
    held = empty >= 0 && empty_pass(saved_exec, empty, empty_prog, empty_generation, &rc);
    if (held) {
      if (!rc && d == 1 && block) value = empty_passes(value, e, block, text, text_len, &rc);
      continue;
    }
    rc = run_body(b, saved_exec, ran, &empty);
    empty_prog = obj_prog_current;
    empty_generation = obj_generation;
    held = empty >= 0;
    ran = true;
  }
  macro_drop(lname);
  ctl_in_loop = saved_in;
  ctl_loop_control = saved_ctl;
  if (!ran && !rc) rc = read_past_body(b);
  executing = saved_exec;
  return rc;
}

// The next item of a foreach list from *offset: a quoted item without its
// quotes, or a run up to a blank, as its first byte and length inside the
// list's text.  False at the end of the list.
static bool next_item(const char *text, int32_t len, int32_t *offset, const char **item,
                      size_t *item_len) {
  // The body may have shortened the list: the loop then ends.
  int32_t at = *offset < len ? *offset : len;
  while (at < len && text[at] == ' ') ++at;
  if (at >= len) {
    *offset = len;
    return false;
  }
  const char *start, *end;
  bool quoted;
  const char *p = src_split_word(text + at, false, &start, &end, &quoted);
  *item = start;
  *item_len = (size_t)(end - start);
  *offset = (int32_t)(p - text);
  return true;
}

const char *foreach_rest() {
  if (!foreach_list[0]) return "";
  const char *text = macro_find(foreach_list);
  if (!text) return "";
  const auto len = (int32_t)strlen(text);
  return text + (foreach_offset < len ? foreach_offset : len);
}

// The names of a variable list (existing or new variables) written in
// text, joined by blanks, into the hidden macro.  New variables are added
// only to check their names and are removed again.
static int foreach_varnames(const char *hidden, const char *text, bool existing) {
  const std::string list(text);
  tok_state st;
  tok_save(&st);
  tok_set(list.c_str());
  cmd_state.varlist_mode = 1;
  cmd_state.existing_vars = existing ? 1 : 0;
  cmd_state.tsop_mode = 3;
  const int32_t vars_before = var_table.count;
  int rc = varlist_parse();
  if (!rc && tok_next(tok_chars_std)[0]) rc = err_report(198);
  std::string names;
  for (int32_t i = 0; !rc && i < parsed_varlist.count; ++i) {
    const int32_t v = parsed_varlist.vars[(size_t)i];
    if (v < 1) continue;
    if (!names.empty()) names += ' ';
    names += var_table.names[v - 1];
  }
  if (!existing) var_table.count = vars_before;
  tok_restore(&st);
  if (rc) return rc;
  if ((int64_t)names.size() > (int64_t)line_capacity - 5) return err_report(103);
  return macro_set(hidden, names.c_str());
}

// Fills the hidden list macro (or names the macro to walk) from the rest of
// a foreach header; 0 or the reported code.
static int foreach_list_source(const loop_body &b, char *hidden, char *walk, bool *made) {
  *made = false;
  const std::string how = tok_next(tok_chars_std);
  if (how != "in" && how != "of") return err_report(198);
  const std::string kind = how == "in" ? "any" : tok_next(tok_chars_std);
  if (match_abbrev(kind.c_str(), "local", 3) || match_abbrev(kind.c_str(), "global", 3)) {
    const bool local = kind[0] == 'l';
    const std::string name = tok_next(tok_chars_std);
    if (local) {
      char stored[LMACNAME_SIZE];
      if (lmacname_check(stored, name.c_str())) return 198;
      snprintf(walk, 40, "%s", stored);
    } else {
      if (name_check(name.c_str(), true)) return 198;
      snprintf(walk, 40, "%s", name.c_str());
    }
    const std::string brace = tok_next(tok_chars_std);
    if (brace != "{") return err_required("{");
    if (!header_brace(brace.c_str(), b)) return err_bracecode('{');
    return 0;
  }
  enum { ANY, NUMBERS, VARIABLES, NEW_VARIABLES } list_kind;
  if (kind == "any") list_kind = ANY;
  else if (match_abbrev(kind.c_str(), "numlist", 7)) list_kind = NUMBERS;
  else if (match_abbrev(kind.c_str(), "varlist", 7)) list_kind = VARIABLES;
  else if (match_abbrev(kind.c_str(), "newlist", 7)) list_kind = NEW_VARIABLES;
  else return err_report(198);
  const char *rest = tok_skip_blanks();
  const char *brace = find_open_brace(rest, true);
  if (!brace) return 100;
  std::string text(rest, (size_t)(brace - rest));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *made = true;
  memcpy(walk, hidden, 40);
  switch (list_kind) {
    case ANY: return macro_set(hidden, text.c_str());
    case VARIABLES: return foreach_varnames(hidden, text.c_str(), true);
    case NEW_VARIABLES: return foreach_varnames(hidden, text.c_str(), false);
    case NUMBERS: break;
  }
  // Every number of the list fits a command line with a blank after it.
  const int rc = numlist_format(text.c_str(), hidden, 0, line_capacity / 2 + 1, 0, -DBL_MAX, DBL_MAX);
  return rc ? (err_numlist(rc, false) ? rc : err_report(rc)) : 0;
}

int foreach_cmd() {
  if (!prog_running) return temp_loop();
  const loop_body b = loop_here();
  int rc;
  if (!loop_start(b, &rc)) return rc;
  if (foreach_depth >= CTL_FOREACH_MAX) return header_failed(err_report(198), b);

  char lname[LMACNAME_SIZE];
  if (lmacname_check(lname, tok_next(tok_chars_std))) return header_failed(198, b);
  ++foreach_depth;
  char hidden[40], walk[40];
  snprintf(hidden, sizeof hidden, "!%dfe", foreach_depth);
  bool made = false;
  rc = foreach_list_source(b, hidden, walk, &made);
  if (rc) {
    if (made) macro_drop(hidden);
    --foreach_depth;
    return header_failed(rc, b);
  }

  char outer_list[40];
  memcpy(outer_list, foreach_list, sizeof outer_list);
  const int32_t outer_offset = foreach_offset;
  memcpy(foreach_list, walk, sizeof foreach_list);
  foreach_offset = 0;

  const unsigned char saved_exec = executing, saved_in = ctl_in_loop,
                      saved_ctl = ctl_loop_control;
  bool ran = false;
  MacroKept list_kept, item_kept;
  for (;;) {
    pump_pending_inline();
    if (rc || cmd_leave_source || ctl_loop_control == CTL_BREAK) break;
    // The list's length is its stored size, so that a long list is not
    // measured again at every item.
    int32_t size = 0;
    const char *text = macro_find_len_kept(foreach_list, &size, &list_kept);
    // The item is stored straight from the list's text, which storing the
    // loop macro leaves in place (or copies first when it is the same macro).
    const char *item;
    size_t item_len;
    if (!next_item(text ? text : "", text && size > 0 ? size - 1 : 0, &foreach_offset, &item,
                   &item_len))
      break;
    if ((rc = item_len == 0 ? macro_set_empty(lname)
                            : macro_set_kept(lname, item, &item_kept, item_len)))
      break;
    rc = run_body(b, saved_exec, ran);
    ran = true;
  }
  macro_drop(lname);
  ctl_in_loop = saved_in;
  ctl_loop_control = saved_ctl;
  memcpy(foreach_list, outer_list, sizeof foreach_list);
  foreach_offset = outer_offset;
  if (made) macro_drop(hidden);
  --foreach_depth;
  if (!ran && !rc) rc = read_past_body(b);
  executing = saved_exec;
  return rc;
}

int continue_cmd() {
  if (!ctl_in_loop) return err_report(119);
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  if (rc) return rc;
  const bool brk = opt_switch("break", 2, 0) != 0;
  if ((rc = opt_finish())) return rc;
  ctl_loop_control = brk ? CTL_BREAK : 1;
  executing = 0;
  return 0;
}

// ---- Loops at the console and in do-files ----------------------------------------

// A loop refused before it is stored reads its body past in the current
// source, so that the body's lines do not run as lines of their own.
static int skip_refused_loop(int rc) {
  if (!line_ends_with_brace(cmd_line)) return rc;
  const unsigned char saved = executing;
  executing = 0;
  parse_at_line_end();
  (void)block_run();
  executing = saved;
  return rc;
}

static int temp_loop() {
  // Read past, a loop line matters only for the block it opens (in the
  // older form the body may begin, or end, on the header line).
  if (!executing && (version >= 800 ? !line_ends_with_brace(tok_rest()) : brace_depth(cmd_line) <= 0))
    return 0;
  if (cmd_expanded) {
    out_class = OUT_ERROR;
    out_text(cmd_word);
    out_text(" command may not result from a macro expansion ");
    out_text("interactively or in do files");
    out_newline();
    return skip_refused_loop(198);
  }
  if (ctl_temp_depth >= CTL_TEMP_MAX) return skip_refused_loop(err_report(198));
  const char *brace = find_open_brace(cmd_line, true);
  if (!brace) return 100;
  if (version >= 800 && !blank(brace + 1)) return err_bracecode('{');

  // The prefixes in front of the loop word (capture, noisily, quietly)
  // apply to the whole loop: they are not stored with it.
  const char *rest = tok_rest();
  const size_t wlen = strlen(cmd_word);
  if (rest >= cmd_line + wlen && rest <= cmd_line + line_capacity &&
      memcmp(rest - wlen, cmd_word, wlen) == 0)
    memset(cmd_line, ' ', (size_t)(rest - wlen - cmd_line));

  char name[OBJ_NAME_MAX + 1];
  snprintf(name, sizeof name, "%dwhile", ctl_temp_depth);
  // The loop belongs to no owner, whatever file is being loaded.
  char owner[sizeof prog_owner];
  memcpy(owner, prog_owner, sizeof owner);
  prog_owner[0] = 0;
  int rc = prog_store(name, RCLASS_NONE, 0, false, "", cmd_line);
  memcpy(prog_owner, owner, sizeof owner);
  if (rc) return rc;
  auto *rec = static_cast<prog_record *>(prog_find(name, "", 1));
  if (!rec) return 0;

  const unsigned char was_running = prog_running, was_member = prog_class_member;
  const int32_t was_index = prog_line_index, was_count = prog_line_count;
  void *was_record = obj_prog_current;
  char was_name[sizeof prog_name];
  memcpy(was_name, prog_name, sizeof was_name);
  memcpy(owner, prog_owner, sizeof owner);
  const unsigned char was_in = ctl_in_loop, was_ctl = ctl_loop_control;

  obj_prog_current = rec;
  snprintf(prog_name, sizeof prog_name, "%s", name);
  prog_owner[0] = 0;
  rec->in_use = 1;
  rec->run_stamp = cmd_counter;
  prog_running = 1;
  prog_class_member = 0;
  prog_line_index = 0;
  prog_line_count = prog_nlines(rec);
  ++ctl_temp_depth;
  rc = 0;
  for (;;) {
    if (cmd_break_at_fetch()) {
      rc = 1;
      break;
    }
    if (cmd_fetch_line(true, false) != 0) {
      rc = break_pending ? 1 : 0;
      break;
    }
    const bool go_on = cmd_execute_line() != 0;
    rc = cmd_last_rc;
    if (!go_on) {
      cmd_leave_source = 1;
      break;
    }
    if (rc) break;
  }
  --ctl_temp_depth;
  prog_running = was_running;
  prog_class_member = was_member;
  prog_line_index = was_index;
  prog_line_count = was_count;
  memcpy(prog_name, was_name, sizeof was_name);
  memcpy(prog_owner, owner, sizeof owner);
  ctl_in_loop = was_in;
  ctl_loop_control = was_ctl;
  if (void *p = prog_find(name, "", 1)) obj_delete(p);
  obj_prog_current = was_record;
  return rc;
}
