// The tovi command and its statement runner: the four forms (one statement,
// `tovi:` one statement, and the interactive forms up to `end`), the line
// runner that compiles and runs one statement after another, the
// preprocessor lines that run engine commands, the line reader with Tovi's
// prompts, and the jumps that end an incomplete statement.
#include "tovi/compiler/frontend/runner.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/trace.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "w/console.h"
#include "w/linereader.h"
#include "w/pump.h"

// Takes a tovi command from its text to its return code. tovi_cmd saves the shared state, forms
// picks one statement or a block, and both hand their lines to tovi_run_line, which either passes
// a preprocessor line to an engine command or compiles and runs the statements in turn. Commands
// can nest, so phase, mode, depth and prompt are globals that each level puts back when it
// returns. An incomplete statement leaves through tovi_eol_jump, which run_one and interactive
// catch and clean up after.
int tovi_phase = -1;
int tovi_mode = 0;
unsigned char tovi_continuation_ok = 0;
unsigned char tovi_end_ends = 0;
int tovi_source_line = 1;
tovi_line_source_fn tovi_line_source = nullptr;

bool tovi_at_prompt = false;

// The line arrives in cmd_line whatever buffer is passed, so reading a continuation line
// overwrites the command line too. Macros are expanded here only when cmd_line itself is the
// buffer; another buffer gets the raw text, cut to size - 1 characters. A line from
// tovi_line_source skips both steps.
bool tovi_read_line(char *buffer, size_t size, bool first, bool newline_first) {
  if (cmd_source() != 4) console_prompt_text = first ? ": " : "> ";
  ++tovi_source_line;
  if (tovi_line_source) return tovi_line_source(buffer, size);
  tovi_at_prompt = first && (tovi_mode == 2 || tovi_mode == 4);
  const bool ended = cmd_read_source_line(cmd_source(), line_capacity, newline_first);
  tovi_at_prompt = false;
  if (ended) return true;
  if (buffer == cmd_line) {
    if (executing) {
      const bool show = trace != 0;
      // The hash stands in for a copy of the line: the trace echoes it again only if expansion
      // changed it.
      const uint32_t before = show ? txt_hash(cmd_line) : 0;
      (void)macro_expand_line(cmd_line);
      if (show && txt_hash(cmd_line) != before) trace_echo(cmd_line, true);
    }
  } else {
    snprintf(buffer, size, "%s", cmd_line);
  }
  return false;
}

void tovi_lex_eol_error(int code) {
  (void)out_newline();
  out_flush();
  expr_missing_flag = false;
  if (code == 612) {
    (void)err_report_error_class(612);
  } else {
    out_line_in(OUT_ERROR, {"unexpected end of line"});
  }
  throw tovi_eol_jump{code};
}

void tovi_compile_break() {
  if (tovi_phase != 2) return;
  out_line_in(OUT_ERROR, {"--Break--"});
  throw tovi_compile_abort{1};
}

namespace {

// What every tovi command, and every engine command a preprocessor line
// runs, saves on entry and puts back on exit.
struct tovi_cmd_state {
  int depth, phase, mode;
  unsigned char continuation_ok, end_ends;
  int strict;  // the tovistrict to put back, -1 to leave it as it is
  bool semicolon;
  const char *prompt;
};

tovi_cmd_state state_save() {
  return {tovi_depth,  tovi_phase, tovi_mode,    tovi_continuation_ok,
          tovi_end_ends, -1, src_semicolon, console_prompt_text};
}

void state_restore(const tovi_cmd_state &s) {
  tovi_depth = s.depth;
  tovi_phase = s.phase;
  tovi_mode = s.mode;
  tovi_continuation_ok = s.continuation_ok;
  tovi_end_ends = s.end_ends;
  if (s.strict >= 0) tovistrict = (unsigned char)s.strict;
  src_semicolon = s.semicolon;
  console_prompt_text = s.prompt;
}

void closing_rule() {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_qtag("{hline}\n");
  out_class = saved;
}

// `end` must stand alone between blanks: "  end  " matches, while "end x" and "endif" do not.
bool first_word_is_end(const char *line) {
  const char *p = line;
  while (*p == ' ' || *p == '\t') ++p;
  if (strncmp(p, "end", 3) != 0) return false;
  p += 3;
  while (*p == ' ' || *p == '\t') ++p;
  return *p == 0;
}

bool blank(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == 0;
}

// Reads past the lines of a block not run, through its `end`.
void skip_to_end() {
  const int src = cmd_source();
  // From other sources there is no block to read past, and reading on would consume lines that
  // belong to something else.
  if (src != 3 && src != 4) return;
  const unsigned char saved_threshold = out_threshold;
  // Raised only while the skipped lines are read and put back before the message. The `end` line
  // is not counted, so three lines and an `end` give "(3 lines skipped)".
  if (src == 3) out_threshold = 5;
  int count = 0;
  for (;;) {
    if (tovi_read_line(cmd_line, (size_t)line_bufsize, true, false)) break;
    if (first_word_is_end(cmd_line)) break;
    ++count;
  }
  out_threshold = saved_threshold;
  if (src == 3) {
    char msg[64];
    snprintf(msg, sizeof msg, "(%d line%s skipped)", count, count == 1 ? "" : "s");
    out_line_in(OUT_ERROR, {msg});
  }
}

// Abandons the statement an error jump ended.
void unwind_statement() {
  // The jump bypasses tovi_run_statement, which otherwise frees the statement function, so
  // temporaries and any function already stored under this depth's name are removed here.
  obj_delete_type(TOVI_TEMP_KIND);
  char name[TOVI_NAME_SIZE];
  tovi_istmt_name(name, sizeof name);
  if (tovi_value *f = tovi_find_function(name, nullptr)) tovi_free_function(f);
}

// Reads the next interactive line into the command buffer: 2 at the end of
// the input, 1 for `end`, 0 for a line to run.
int read_interactive(bool newline_first) {
  if (tovi_read_line(cmd_line, (size_t)line_bufsize, true, newline_first)) return 2;
  return first_word_is_end(cmd_line) ? 1 : 0;
}

bool rules_shown() { return cmd_source() != 4 && out_threshold < 3; }

void opening_rule() {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_qtag("{hline 49} tovi (type {cmd:end} to exit) {hline}\n");
  out_class = saved;
}

int run_one(const char *text, bool colon) {
  tovi_mode = colon ? 3 : 1;
  if (!executing) return 0;
  tovi_continuation_ok = colon ? 0 : 1;
  tovi_end_ends = 0;
  // Copied because text points into the tokenizer's input, which tovi_preprocess replaces with
  // tok_set while the line is still in use.
  const std::string line(text);
  try {
    return tovi_run_line(line.c_str(), false, false);
  } catch (const tovi_eol_jump &jump) {
    unwind_statement();
    if (colon) out_line_in(OUT_ERROR, {"<istmt> incomplete"});
    return jump.code;
  }
}

void report_rc(int rc) {
  const unsigned char saved = out_class;
  if (rc == 1) {
    out_class = OUT_ERROR;
    (void)out_qtag("{hline 2}Break{hline 2}\n");
  }
  char buf[64];
  snprintf(buf, sizeof buf, "{search r(%d):r(%d);}\n", rc, rc);
  out_class = OUT_TEXT;
  (void)out_qtag(buf);
  out_class = saved;
}

int interactive(bool colon) {
  tovi_mode = colon ? 4 : 2;
  if (!executing) {
    skip_to_end();
    return 0;
  }
  const bool rules = rules_shown();
  if (rules) opening_rule();
  tovi_continuation_ok = 1;
  tovi_end_ends = 1;
  bool ran = false;
  for (;;) {
    // Set again on each round, since a tovi_eol_jump skips the reset at the end of tovi_run_line.
    tovi_phase = 1;
    int r;
    while ((r = read_interactive(ran)) == 0 && blank(cmd_line)) {
    }
    if (r == 2) {
      if (colon) skip_to_end();
      if (rules) closing_rule();
      out_line_in(OUT_ERROR, {"unexpected end of file (end statement missing)"});
      return 612;
    }
    if (r == 1) {
      if (rules) closing_rule();
      return 0;
    }
    // A copy, because continuation lines and nested commands reuse cmd_line while this statement
    // runs.
    const std::string line(cmd_line);
    int rc;
    try {
      rc = tovi_run_line(line.c_str(), colon, colon && rules);
    } catch (const tovi_eol_jump &jump) {
      unwind_statement();
      if (colon) {
        // tovi_run_line skips the block and closes the rule itself when it returns an error, but a
        // jump passes it by, so both are done here.
        skip_to_end();
        if (rules) closing_rule();
        return jump.code;
      }
      rc = jump.code;
    }
    ran = true;
    if (rc == 0) continue;
    // After `tovi:` the first error ends the block with its code. After `tovi` alone the error is
    // reported and the next line is read, so that form returns 0 at `end` even if statements
    // failed.
    if (colon) return rc;
    report_rc(rc);
    // A Break ends the statement, not the block: the next line runs.
    tovi_break_clear();
  }
}

// `tovi` opens a block, `tovi x` runs x, `tovi:` opens a block that stops at an error, and `tovi:
// x` runs x without continuation lines.
int forms() {
  tovi_phase = 1;
  const char *p = tok_rest();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == 0) return interactive(false);
  if (*p == ':') {
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) return interactive(true);
    return run_one(p, true);
  }
  return run_one(p, false);
}

// The engine's prefix match of a preprocessor word.
bool word_is(const char *w, const char *name, int minlen) { return match_abbrev(w, name, minlen); }

}  // namespace

int tovi_cmd() {
  pump_immediate_drain();
  tovi_lib_refresh();
  tovi_cmd_state saved = state_save();
  src_semicolon = false;
  // Loading an ado-file defines its programs: strictness is off for the
  // duration.  Otherwise a `tovi set tovistrict` inside the command stays.
  if (src_loading_ado) {
    // A value of 0 or more makes state_restore write tovistrict back; otherwise it keeps the -1
    // from state_save and is left alone.
    saved.strict = tovistrict;
    tovistrict = 0;
  }
  ++tovi_depth;
  const int rc = forms();
  state_restore(saved);
  // Variables that Tovi code added stay in the dataset.
  cmd_state.nvars_visible = var_table.count;
  return rc;
}

int tovi_run_line(const char *line, bool skip_on_error, bool close_rule) {
  const char *p = line;
  while (*p == ' ') ++p;
  // The word must be followed by a blank or the end of the line, so a name such as "tovix" or a
  // call "help(" goes to the compiler.
  if (strncmp(p, "tovi", 4) == 0 && (p[4] == 0 || p[4] == ' '))
    return tovi_preprocess(p, true, skip_on_error, close_rule);
  if (strncmp(p, "help", 4) == 0 && (p[4] == 0 || p[4] == ' '))
    return tovi_preprocess(p, false, skip_on_error, close_rule);
  if (*p == '#') return tovi_preprocess(p + 1, false, skip_on_error, close_rule);

  std::string text(p);
  std::string rest;
  bool have_rest = false;
  int code = 0;
  for (;;) {
    ++tovi_stamp;
    tovi_phase = 1;
    expr_missing_flag = false;
    have_rest = false;
    // Stands as the result when compilation fails, unless the text was empty or a Break is
    // pending, which turns it into 1.
    code = 3000;
    tovi_lex_start(text.c_str());
    const int compiled = tovi_compile();
    if (compiled == 0) {
      out_flush();
      const char *r = tovi_lex_rewind();
      while (*r == ' ') ++r;
      if (*r) {
        // Taken before the statement runs, because the statement may run a nested tovi command
        // that starts the lexer on other text. With two statements on a line, the second is
        // compiled only after the first has returned 0.
        rest = r;
        have_rest = true;
      }
      code = tovi_run_statement();
    } else if (tovi_compile_empty) {
      code = 0;  // nothing but blanks and comments
    }
    if (code != 0) {
      if (skip_on_error) skip_to_end();
      if (close_rule) closing_rule();
      if (break_pending) code = 1;
    }
    out_flush();
    tovi_phase = 1;
    if (code != 0 || !have_rest) break;
    text = rest;
  }
  tovi_cache_trim();
  return code;
}

int tovi_preprocess(const char *line, bool skip_first, bool skip_on_error, bool close_rule) {
  tovi_break_clear();
  const std::string text(line);
  tok_set(text.c_str());
  // Steps over the word "tovi" itself. For "help" the first word is already the command to look
  // up, and "#" was removed by the caller.
  if (skip_first) (void)tok_next(tok_chars_std);
  char w[130];
  snprintf(w, sizeof w, "%s", tok_next(tok_chars_std));
  if (w[0] == 0) return 0;
  // minlen is the shortest abbreviation accepted, and the first matching row wins: "matd" finds
  // matdescribe, while "mat" finds nothing and ends in 199. A null command means that the line
  // itself names the engine command.
  static const struct {
    const char *word;
    int minlen;
    const char *command;
  } table[] = {
      {"clear", 5, "tovi_clear"},       {"describe", 1, "tovi_describe"},
      {"drop", 4, "tovi_drop"},         {"help", 4, "help"},
      {"matuse", 6, "tovi_matuse"},     {"matsave", 7, "tovi_matsave"},
      {"matdescribe", 4, "tovi_matdescribe"}, {"memory", 6, "tovi_memory"},
      {"tlib", 4, "tovi_tlib"},         {"tosave", 6, "tovi_tosave"},
      {"which", 5, "tovi_which"},       {"query", 1, "query"},
      {"rename", 3, "tovi_rename"},     {"set", 3, "set"},
      {"nuvra", 5, nullptr},
  };
  const char *command = nullptr;
  int rc = 0;
  std::string args, nuvra_word;
  bool found = false;
  for (const auto &row : table) {
    if (!word_is(w, row.word, row.minlen)) continue;
    found = true;
    command = row.command;
    const char *rest = tok_rest();
    // Takes no arguments of its own: anything after it gives 198, and the command that runs is
    // "query tovi".
    if (strcmp(row.word, "query") == 0) {
      if (!blank(rest)) rc = 198;
      args = " tovi";
    } else if (strcmp(row.word, "set") == 0) {
      const char *a = rest;
      while (*a == ' ') ++a;
      // Only settings that begin with "tovi" pass: "set tovistrict on" is run, "set more off"
      // gives 198.
      if (strncmp(a, "tovi", 4) != 0) rc = 198;
      args = rest;
    } else if (!command) {
      // The next word is the command, at most 32 characters of it.
      nuvra_word = std::string(tok_next(tok_chars_std)).substr(0, 32);
      if (nuvra_word.empty()) return 0;
      args = tok_rest();
      command = nuvra_word.c_str();
    } else {
      args = rest;
    }
    break;
  }
  if (!found) {
    out_line_in(OUT_ERROR, {"unrecognized tovi preprocessor command"});
    rc = 199;
  }
  if (rc == 0) {
    const tovi_cmd_state saved = state_save();
    // The engine command runs one level up, as if outside this tovi command, with the engine's
    // prompt; state_restore brings back depth and prompt afterwards.
    --tovi_depth;
    console_prompt_text = ". ";
    const std::string word(command);
    tok_set(args.c_str());
    cmd_set_word(word.c_str());
    rc = cmd_dispatch();
    cmd_drop_unkept_vars();
    state_restore(saved);
  }
  // Covers the codes 198 and 199 set above as well as a failure of the command itself.
  if (rc != 0) {
    if (skip_on_error) skip_to_end();
    if (close_rule) closing_rule();
  }
  return rc;
}
