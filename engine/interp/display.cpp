// The display engine: reads the line token by token, printing strings and
// expression values under the current format and repeat count, and running
// the layout directives; the same engine fills a text for the display macro
// function.  Also the format command.
#include "engine/interp/display.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/linereader.h"

// Used in two ways: reset_piece puts it back after a string or expression piece, and
// print_expression formats with it when no numeric format was given. The initializer of
// DisplayRun::fmt repeats the same text, so the two must stay equal.
static const char default_format[] = "%10.0g";
// Largest n taken by "(n)". The blank buffers of _skip and _column are sized from it, so
// display_paren_int must refuse anything larger before they are filled.
constexpr int PAREN_INT_MAX = 400;

// Called with the "%" already consumed: reads up to the next blank, puts the "%" back in front and
// has dfmt_parse check the whole. Returns 2 for a string format, 1 for another, -1 for a bad one.
// buf is overwritten even on failure.
int tok_fmt(char *buf, int mode) {
  static const char blank_only[] = " ";
  const char *tok = tok_next(blank_only);
  snprintf(buf, DFMT_SIZE, "%%%s", tok);
  FormatSpec spec;
  // snprintf cuts an overlong format silently, so the length is tested as well; otherwise a cut
  // format that still parses would be accepted.
  if (strlen(tok) + 1 >= (size_t)DFMT_SIZE || dfmt_parse(buf, mode, &spec)) return -1;
  return spec.kind == 's' ? 2 : 1;
}

// Reads an optional "(n)". Without a "(" the token goes back and dflt is used; on an error *n
// stays as it was. Only the upper limit is tested here, so each caller decides what a negative n
// means: _skip and _column take it as 0, the others refuse it.
int display_paren_int(int *n, int dflt) {
  if (!tok_is(tok_next(tok_chars_std), "(")) {
    tok_unget();
    *n = dflt;
    return 0;
  }
  int32_t v;
  if (parse_int(tok_next(tok_chars_name), &v) != 0 || v > PAREN_INT_MAX)
    return err_report_error_class(198);
  if (!tok_is(tok_next(tok_chars_std), ")")) return err_report_error_class(198);
  *n = v;
  return 0;
}

// A "(n)" that must be there.
static int paren_int_required(int *n) {
  if (!tok_is(tok_next(tok_chars_std), "(")) return err_report_error_class(198);
  // The "(" was only looked at. It goes back so that display_paren_int can read it again, and the
  // default of 0 passed there is therefore never used.
  tok_unget();
  return display_paren_int(n, 0);
}

// ---- one run of the engine --------------------------------------------------

namespace {

// State of one pass over the line. Format and repeat count belong to the next piece, while mode,
// column and end_newline last for the run.
struct DisplayRun {
  char *text = nullptr;  // the text form's buffer; null when printing
  size_t text_len = 0;
  int mode = 0;          // markup: 0 plain, 1 Qtag with the class style, 2 Qtag
  bool end_newline = true;
  char fmt[DFMT_SIZE] = "%10.0g";
  bool fmt_explicit = false;
  int64_t repeat = 1;    // saturating: _dup can multiply without bound
  // The engine's own count of the next column, starting at 1. It is what _column measures from in
  // plain mode.
  int64_t column = 1;
  bool style_named = false;

  bool printing() const { return text == nullptr; }

  // A format and a repeat count hold for one string or expression. Directives such as _skip and
  // _char reset only the repeat, so a format given before them still reaches the next value.
  void reset_piece() {
    repeat = 1;
    fmt_explicit = false;
    snprintf(fmt, sizeof fmt, "%s", default_format);
  }

  // One piece: printed in the markup mode, or appended to the text.  In the
  // text form false means it did not fit (and later pieces will not either).
  bool put(const char *piece) {
    if (!printing()) {
      const size_t n = strlen(piece);
      // Strictly less than line_capacity, which keeps one byte for the closing null that the copy
      // brings along.
      if (text_len + n >= (size_t)line_capacity) return false;
      memcpy(text + text_len, piece, n + 1);
      text_len += n;
      return true;
    }
    if (mode == 0) {
      out_text(piece);
    } else {
      // Mode 1 applies the current class before the piece is read as markup, so a style named with
      // "as" or "in" takes effect on it.
      if (mode == 1) out_apply_class();
      out_qtag(piece);
    }
    return true;
  }

  // The piece count times, one Break-poll step each; the Break status.
  int put_repeated(const char *piece, int64_t count, bool advance) {
    // Running out of room in the text form is not an error: the text is closed where it stands and
    // 0 is returned. A nonzero result comes from poll_step alone.
    const int64_t len = (int64_t)strlen(piece);
    for (int64_t i = 0; i < count; i++) {
      if (!put(piece)) {
        // The text is full: blanks up to one character short of it.
        if (piece[0] == ' ')
          while (text_len + 1 < (size_t)line_capacity) text[text_len++] = ' ';
        text[text_len] = '\0';
        break;
      }
      if (advance) column += len;
      if (int rc = poll_step()) return rc;
    }
    return 0;
  }

  // A string under the current format as a template, repeat-count times.
  int put_string(const char *s) {
    char padded[2 * NUMFMT_MAX_WIDTH + EVAL_STR_SIZE];
    const char *piece = s;
    FormatSpec spec;
    const size_t len = strlen(s);
    // The format acts only as a minimum width: a string as long as the width or longer is printed
    // whole, never cut. A string too long for the padding buffer also goes out unpadded.
    if (fmt_explicit && !dfmt_parse(fmt, 12, &spec) && (size_t)spec.width > len &&
        len < sizeof padded - NUMFMT_MAX_WIDTH - 1) {
      const size_t gap = (size_t)spec.width - len;
      // For "abc" under width 10 the gap is 7: a positive justify puts 7 blanks before, a negative
      // one puts all 7 after, and zero centers with 3 before and 4 after.
      const size_t before = spec.justify > 0 ? gap : spec.justify < 0 ? 0 : gap / 2;
      memset(padded, ' ', before);
      memcpy(padded + before, s, len);
      memset(padded + before + len, ' ', gap - before);
      padded[before + len + gap - before] = '\0';
      piece = padded;
    }
    const int rc = put_repeated(piece, repeat, true);
    reset_piece();
    return rc;
  }
};

// A long string token, compound or plain, taken from the line itself.
int print_string_token(DisplayRun &run) {
  // Works from the line and not from the token text. For `"ab"' the start moves 2 characters in
  // and the end 2 back, leaving ab; a plain quote gives up 1 on each side. An unclosed string runs
  // up to where the scan stopped.
  const char *p = tok_last();
  while (*p == ' ') p++;
  const char *s, *e, *after;
  int open = 0;
  if (p[0] == '`') {
    after = tok_cquote_end(p, &open);
    s = p + 2;
    e = open ? after : after - 2;
  } else {
    after = tok_quote_end(p, &open);
    s = p + 1;
    e = open ? after : after - 1;
  }
  // The tokenizer is moved past the closing quote before anything is printed, so the engine's loop
  // goes on with what follows the string.
  tok_state st{after, nullptr};
  tok_restore(&st);
  const size_t n = (size_t)(e - s);
  // The string is not null-terminated inside the line, so it is copied. The copy is released
  // whatever put_string returns.
  char *buf = achar_alloc(n + 1);
  if (!buf) return err_report_error_class(9710);
  memcpy(buf, s, n);
  buf[n] = '\0';
  const int rc = run.put_string(buf);
  achar_release(buf);
  return rc;
}

// The style words of "as" and "in", in the order of the tests.
struct StyleWord {
  const char *name;
  int minlen;  // 0: exact
  unsigned char cls;
};
// The first match wins, so order and minimum lengths matter: "re" is too short for result and
// selects red, while "res" selects result.
constexpr StyleWord style_words[] = {
    {"yellow", 1, OUT_RESULT}, {"result", 3, OUT_RESULT}, {"green", 1, OUT_TEXT},
    {"text", 0, OUT_TEXT},     {"txt", 0, OUT_TEXT},      {"blue", 1, OUT_TEXT},
    {"red", 1, OUT_ERROR},     {"error", 3, OUT_ERROR},   {"white", 1, OUT_INPUT},
    {"command", 3, OUT_INPUT}, {"input", 3, OUT_INPUT},
};

int read_style(DisplayRun &run) {
  const char *w = tok_next(tok_chars_std);
  for (const StyleWord &sw : style_words) {
    if (sw.minlen ? !match_abbrev(w, sw.name, sw.minlen) : !tok_is(w, sw.name)) continue;
    out_class = sw.cls;
    run.style_named = true;
    // From here on pieces must carry the named class, so plain markup becomes markup with style.
    // The qtag branch below keeps to the same rule when the style was named first.
    if (run.mode == 2) run.mode = 1;
    return 0;
  }
  if (match_abbrev(w, "qtag", 1)) {
    run.mode = run.style_named ? 1 : 2;
    return 0;
  }
  return err_report_error_class(198);
}

// _request(name): a line from the console into the macro name.
int request_reply(DisplayRun &run, bool *ended) {
  *ended = false;
  if (!tok_is(tok_next(tok_chars_std), "(")) return err_report_error_class(198);
  char name[TOK_BUF_SIZE];
  snprintf(name, sizeof name, "%s", tok_next(tok_chars_name));
  if (int rc = name_check(name, true)) return rc;
  if (!tok_is(tok_next(tok_chars_std), ")")) return err_report_error_class(198);

  // Reading the reply overwrites cmd_line, the very line being displayed. The line and the
  // tokenizer state are saved here and put back before the rest is read.
  char *saved_line = achar_line();
  if (!saved_line) return err_report_error_class(9710);
  tok_fullstate st;
  tok_save_all(&st);
  const size_t line_len = cmd_line ? strnlen(cmd_line, (size_t)line_bufsize - 1) : 0;
  if (cmd_line) memcpy(saved_line, cmd_line, line_len + 1);

  const char *reply = "";
  // In batch mode nothing is read: message 8002 appears in the text class and the reply stays
  // empty.
  if (eng_batch_mode != 0 || eng_batch_flag) {
    const unsigned char cls = out_class;
    out_class = OUT_TEXT;
    (void)err_report(8002);
    out_class = cls;
  } else if (read_command_line(line_capacity, false, false, false) != CONSOLE_EOF && cmd_line) {
    reply = cmd_line;
  }
  while (*reply == ' ') reply++;
  size_t n = strlen(reply);
  while (n && reply[n - 1] == ' ') n--;
  // reply points into cmd_line, so the trimmed value is copied out before the saved line is
  // written back over it.
  char *value = achar_alloc(n + 1);
  int rc = 0;
  if (!value) {
    rc = err_report_error_class(9710);
  } else {
    memcpy(value, reply, n);
    value[n] = '\0';
    rc = macro_set(name, value);  // the empty reply drops the macro
    achar_release(value);
  }
  // Runs also when the macro could not be set, so the caller finds its line and tokenizer intact
  // in either case.
  if (cmd_line) memcpy(cmd_line, saved_line, line_len + 1);
  tok_restore_all(&st);
  achar_release(saved_line);
  if (rc) return rc;
  // With nothing left on the line, ended makes run_engine return at once, without its closing
  // newline and flush.
  if (tok_skip_spaces()[0] == '\0') {
    *ended = true;
    return 0;
  }
  run.column = 1;
  return 0;
}

// An expression at the tokenizer: compiled, evaluated at observation 1 and
// printed.
int print_expression(DisplayRun &run) {
  // One static record serves all calls, so a compiled expression is good only until the next one
  // is compiled; it is evaluated before this function returns.
  static CompiledExpr rec;
  if (int rc = expr_compile(&rec, EXPR_REQ_ANY, false, false)) return rc;
  if (rec.result_kind == EXPR_STRING) {
    char s[EVAL_STR_SIZE];
    s[0] = '\0';
    eval_expr_string(&rec, 1, s);
    return run.put_string(s);
  }
  const double x = eval_expr_double(&rec, 1);
  FormatSpec spec;
  // A string format cannot shape a number, so it is treated as if none had been given.
  const bool str_fmt = run.fmt_explicit && !dfmt_parse(run.fmt, 13, &spec) && spec.kind == 's';
  // Without a numeric format the value is formatted under %10.0g and then trimmed, so 2 prints as
  // "2". With one, the padding is kept so that columns line up.
  const bool trim = !run.fmt_explicit || str_fmt;
  char text[OUT_MSGBUF_SIZE];
  numfmt_number_to(text, trim ? default_format : run.fmt, x);
  const char *piece = trim ? txt_trim(text) : text;
  const int rc = run.put_repeated(piece, run.repeat, true);
  run.reset_piece();
  return rc;
}

// The directive word w (a word token); 1 when w is none, else its rc.
int directive(DisplayRun &run, const char *w, bool *ended) {
  // Directives tested together with printing do not exist in the text form; there the word falls
  // through to the final 1 and is read as an expression.
  const bool printing = run.printing();
  int n;
  // One character is enough, so "_co" still means _continue. "_col" differs at its last letter and
  // goes on to _column, which needs at least those four.
  if (printing && match_abbrev(w, "_continue", 1)) {
    run.end_newline = false;
    return 0;
  }
  if (printing && match_abbrev(w, "_page", 2)) {
    out_text_nomore("");
    return 0;
  }
  if (match_abbrev(w, "_skip", 2)) {
    if (int rc = display_paren_int(&n, 1)) return rc;
    char blanks[PAREN_INT_MAX + 1];
    if (n < 0) n = 0;
    memset(blanks, ' ', (size_t)n);
    blanks[n] = '\0';
    // The blanks form one piece that is then repeated: _dup(2) _skip(3) gives 6. With n at 0 no
    // piece is put at all.
    int rc = n ? run.put_repeated(blanks, run.repeat, true) : 0;
    run.repeat = 1;
    return rc;
  }
  if (match_abbrev(w, "_char", 5)) {
    if (int rc = paren_int_required(&n)) return rc;
    // 0 is refused because it would end the string and give an empty piece.
    if (n < 1 || n > 255) return err_report_error_class(198);
    const char piece[2] = {(char)n, '\0'};
    int rc = run.put_repeated(piece, run.repeat, true);
    run.repeat = 1;
    return rc;
  }
  if (match_abbrev(w, "_column", 4)) {
    if (int rc = paren_int_required(&n)) return rc;
    if (n < 0) n = 0;
    // Under markup a {col n} tag is put out and the column count stays unchanged. run_engine sets
    // the markup mode for the text form too, so a filled text can hold the tag itself.
    if (run.mode != 0) {
      char piece[24];
      snprintf(piece, sizeof piece, "{col %d}", n);
      run.put(piece);
    } else if (run.column < n) {
      char blanks[PAREN_INT_MAX + 1];
      const int k = (int)(n - run.column);
      memset(blanks, ' ', (size_t)k);
      blanks[k] = '\0';
      run.put(blanks);
      run.column = n;
    }
    return 0;
  }
  if (match_abbrev(w, "_dup", 2)) {
    if (int rc = paren_int_required(&n)) return rc;
    if (n < 0) return err_report_error_class(198);
    // Counts multiply, so _dup(3) _dup(2) repeats 6 times. Zero is tested first because the
    // overflow test divides by n; a product too large stays at INT64_MAX.
    run.repeat = n == 0 ? 0 : run.repeat > INT64_MAX / n ? INT64_MAX : run.repeat * n;
    return 0;
  }
  if (printing && match_abbrev(w, "_newline", 2)) {
    if (int rc = display_paren_int(&n, 1)) return rc;
    if (n < 0) return err_report_error_class(198);
    // The lines are repeat times n: _dup(2) _newline(3) ends 6 lines.
    for (int64_t i = 0, total = run.repeat; i < total; i++)
      for (int k = 0; k < n; k++) {
        out_newline();
        if (int rc = poll_step()) return rc;
      }
    run.column = 1;
    run.repeat = 1;
    return 0;
  }
  if (printing && match_abbrev(w, "_quote", 6)) {
    int rc = run.put_repeated("\"", run.repeat, false);
    run.repeat = 1;
    return rc;
  }
  if (printing && match_abbrev(w, "_request", 2)) return request_reply(run, ended);
  if (tok_is(w, "_asis")) {
    run.mode = 0;
    return 0;
  }
  return 1;
}

// Takes the line one item at a time; each branch consumes its own tokens and loops, and whatever
// no branch claims is an expression. An error returns at once, leaving earlier output in place and
// skipping the closing newline.
int run_engine(DisplayRun &run) {
  if (version >= 700) {
    run.mode = 2;
    if (run.printing() && !prog_running) out_apply_class();
  }
  if (run.printing()) out_class = OUT_RESULT;
  expr_reset_pools();
  for (;;) {
    const char *tok = tok_next(tok_chars_std);
    if (tok[0] == '\0') break;
    // A literal is a piece by itself, not the head of an expression: "a" + "b" prints a and then
    // reads on from the plus sign. Writing = before it makes the whole an expression.
    if (tok[0] == '"') {
      if (int rc = print_string_token(run)) return rc;
      continue;
    }
    if (run.printing() && (tok_is(tok, "in") || tok_is(tok, "as"))) {
      if (int rc = read_style(run)) return rc;
      continue;
    }
    if (tok_is(tok, "%")) {
      const int kind = tok_fmt(run.fmt, 13);
      if (kind < 0) {
        out_class = OUT_ERROR;
        return err_report(120);
      }
      run.fmt_explicit = true;
      continue;
    }
    if (tok_is(tok, ",")) {
      // Two commas in a row are consumed together and print nothing; a single one prints a blank.
      // The token looked at goes back when it is no comma.
      if (tok_is(tok_next(tok_chars_std), ",")) continue;
      tok_unget();
      run.put(" ");
      continue;
    }
    // Not every such word is a directive: _N matches none and goes on as an expression. _n is
    // _newline when printing but an expression in the text form.
    if (tok[0] == '_') {
      char word[TOK_BUF_SIZE];
      snprintf(word, sizeof word, "%s", tok);
      bool ended = false;
      const int rc = directive(run, word, &ended);
      if (ended) return 0;
      if (rc == 0) continue;
      if (rc != 1) return rc;
    }
    // "=" is dropped, as it only marks an expression. Any other token is the expression's first
    // and must go back for the compiler to read.
    if (!tok_is(tok, "=")) tok_unget();
    if (int rc = print_expression(run)) return rc;
  }
  if (run.printing()) {
    if (run.end_newline) out_newline();
    out_flush();
  }
  return poll_step();
}

}  // namespace

// With out null the line is printed; otherwise out is filled and must have room for line_capacity
// bytes. A call under a by pass is refused with 190.
int display_cmd(char *out) {
  if (by_state.pass != 0) return err_report_error_class(190);
  // Expressions are evaluated at observation 1 of the whole data.
  obs_range.first = obs_range.group_first = 1;
  obs_range.last = obs_range.group_last = dataset.N;
  const unsigned char threshold = out_threshold;
  // The lowered threshold applies only to this printing run and is put back below whether the run
  // failed or not.
  if (version < 220 && !out) out_threshold = 0;
  DisplayRun run;
  if (out) {
    out[0] = '\0';
    run.text = out;
  }
  // Filling a text must not disturb the caller's output, yet the engine changes the class for
  // styles and errors, so the text form restores it.
  const unsigned char cls = out_class;
  const int rc = run_engine(run);
  if (out) out_class = cls;
  out_threshold = threshold;
  return rc;
}

// The command table needs a handler without arguments; this one selects the printing form.
int display_entry() { return display_cmd(nullptr); }

// While di_g is zero the arguments are not even read, so errors in them go unnoticed and 0 is
// returned.
int di_g_cmd() { return di_g ? display_cmd(nullptr) : 0; }

// ---- format -----------------------------------------------------------------

// The first word of the rest of the line that begins with "%", or null.
static const char *format_word() {
  // Only a "%" at the start of a blank-separated word counts; one inside a word is passed over.
  // The result points into the line itself.
  const char *p = tok_rest();
  while (*p) {
    while (*p == ' ') p++;
    if (*p == '%') return p;
    while (*p && *p != ' ') p++;
  }
  return nullptr;
}

// Accepts the format before or after the variable list. All checks come before the first format is
// stored, so a refused command changes no variable.
static int format_assign(const char *pct) {
  cmd_state.varlist_mode = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  char fmt[DFMT_SIZE];
  int kind;
  if (tok_is(tok_next(tok_chars_std), "%")) {
    if ((kind = tok_fmt(fmt, 3)) < 0) return err_report_error_class(120);
    if (int rc = cmd_parse()) return rc;
  } else {
    // The variable list stands before the format: it is parsed on its own,
    // and the format read after it.
    const size_t n = (size_t)(pct - tok_last());
    char *list = achar_alloc(n + 1);
    if (!list) return err_report_error_class(9710);
    memcpy(list, tok_last(), n);
    list[n] = '\0';
    tok_set(list);
    int rc = cmd_parse();
    achar_release(list);
    if (rc) return rc;
    // Returns from the released copy to the original line, just past the "%", which tok_fmt
    // supplies again itself.
    tok_set(pct + 1);
    if ((kind = tok_fmt(fmt, 3)) < 0) return err_report_error_class(120);
    if (tok_skip_spaces()[0] != '\0') return err_report_error_class(198);
  }
  const ParsedVarlist &pv = parsed_varlist;
  if (pv.count == 0) return err_report_error_class(111);
  // Variable numbers start at 1 and the table's arrays at 0, hence the - 1. The first variable
  // sets the kind that the rest must share.
  const bool first_str = type_is_str(var_table.types[pv.vars[0] - 1]);
  for (int32_t i = 1; i < pv.count; i++) {
    if (type_is_str(var_table.types[pv.vars[(size_t)i] - 1]) != first_str) {
      out_class = OUT_ERROR;
      out_text("varlist must contain all numeric or all string variables");
      out_newline();
      return 109;
    }
  }
  // kind is 2 for a string format, so the test fails in both directions: a string format on
  // numbers and a numeric one on strings.
  if (first_str != (kind == 2)) {
    out_class = OUT_ERROR;
    out_text(first_str ? "string %fmt required for string variables"
                       : "numeric %fmt required for numeric variables");
    out_newline();
    return 120;
  }
  for (int32_t i = 0; i < pv.count; i++)
    snprintf(var_table.formats[pv.vars[(size_t)i] - 1], VAR_FORMAT_SIZE, "%s", fmt);
  dataset.vars_changed = true;
  return 0;
}

// Leaves the output class at OUT_TEXT, so a caller that wants another class sets it again
// afterwards.
static void format_rule(int width) {
  char rule[32];
  snprintf(rule, sizeof rule, "  {hline %d}", width);
  out_class = OUT_TEXT;
  out_qtag(rule);
  out_newline();
}

static int format_list() {
  cmd_state.varlist_mode = 0;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const ParsedVarlist &pv = parsed_varlist;
  std::vector<int32_t> list;
  for (int32_t i = 0; i < pv.count; i++) {
    const int32_t v = pv.vars[(size_t)i];
    // Variables named by the user are all listed; without a list only those whose format is longer
    // than 11 characters. If none qualifies, nothing is printed and the result is 0.
    if (pv.given || strlen(var_table.formats[v - 1]) > 11) list.push_back(v);
  }
  if (list.empty()) return 0;
  // The starting widths are the lengths of the two headings, so short names and formats cannot
  // make a column narrower than its title.
  size_t name_w = 13, fmt_w = 14;
  for (int32_t v : list) {
    name_w = std::max(name_w, strlen(var_table.names[v - 1]));
    fmt_w = std::max(fmt_w, strlen(var_table.formats[v - 1]));
  }
  // The 2 added to the name width is the space between the columns. At the minimum widths w is 15
  // and f is 14, giving a rule of 29.
  const int w = (int)name_w + 2, f = (int)fmt_w;
  out_class = OUT_TEXT;
  out_newline();
  out_text("  variable name");
  out_spaces(w - 13);
  out_text("display format");
  out_newline();
  format_rule(w + f);
  for (size_t i = 0; i < list.size(); i++) {
    if ((i + 1) % 5 == 0) format_rule(w + f);
    const int32_t v = list[i];
    out_class = OUT_TEXT;
    out_text("  ");
    out_text(var_table.names[v - 1]);
    out_spaces(w - (int)strlen(var_table.names[v - 1]));
    out_class = OUT_RESULT;
    out_text(var_table.formats[v - 1]);
    out_newline();
    // A nonzero poll result ends the listing after the current row, without the closing rule.
    if (int rc = poll_step()) return rc;
  }
  format_rule(w + f);
  return 0;
}

// A word beginning with "%" anywhere in the arguments means formats are to be set; without one
// they are listed.
int format_cmd() {
  const char *pct = format_word();
  return pct ? format_assign(pct) : format_list();
}
