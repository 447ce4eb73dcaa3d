// The option table and its readers.  Options are kept as positions in the
// command line; each reader re-tokenizes from there, so the table never
// copies an option's text.
#include "engine/core/options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/memory.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/numlist.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

OptionTable opt_table;
double cmd_level = 95;

void opt_clear() {
  opt_table.count = 0;
  opt_table.last = 0;
}

bool opt_add(const char *p) {
  if (opt_table.count >= OPT_MAX) return false;
  opt_table.start[opt_table.count] = p;
  opt_table.flags[opt_table.count] = 0;
  ++opt_table.count;
  return true;
}

using MatchFn = bool (*)(const char *, const char *, int);

static int find_with(MatchFn match, const char *name, int minlen, bool with_arg) {
  opt_table.last = 0;
  for (int i = 0; i < opt_table.count; ++i) {
    if (opt_table.flags[i] & OPT_ACCEPTED) continue;
    tok_set(opt_table.start[i]);
    if (!match(tok_next(tok_chars_name), name, minlen)) continue;
    opt_table.flags[i] |= OPT_MATCHED;
    const bool has_arg = tok_next(tok_chars_std)[0] == '(';
    if (has_arg != with_arg) continue;
    if (!has_arg) tok_unget();
    opt_table.flags[i] |= OPT_ACCEPTED;
    opt_table.last = i + 1;
    return i + 1;
  }
  return 0;
}

int opt_find(const char *name, int minlen, bool with_arg) {
  return find_with(match_abbrev, name, minlen, with_arg);
}

int opt_find_ci(const char *name, int minlen, bool with_arg) {
  return find_with(match_abbrev_ci, name, minlen, with_arg);
}

// A found option whose argument turned out wrong: matched, not accepted.
static void reject(int slot) {
  if (slot > 0) opt_table.flags[slot - 1] = OPT_MATCHED;
}

static void accept(int slot) {
  if (slot > 0) opt_table.flags[slot - 1] = OPT_MATCHED | OPT_ACCEPTED;
}

static int switch_with(MatchFn match, const char *name, int minlen, int dflt) {
  if (opt_table.count == 0) {  // nothing to match: no "no" form to build
    opt_table.last = 0;
    return dflt;
  }
  if (find_with(match, name, minlen, false)) return 1;
  char noname[32] = "no";
  const size_t n = strnlen(name, 29);
  memcpy(noname + 2, name, n);
  noname[2 + n] = 0;
  if (find_with(match, noname, minlen + 2, false)) return 0;
  return dflt;
}

int opt_switch(const char *name, int minlen, int dflt) {
  return switch_with(match_abbrev, name, minlen, dflt);
}

int opt_switch_ci(const char *name, int minlen, int dflt) {
  return switch_with(match_abbrev_ci, name, minlen, dflt);
}

int opt_reals(const char *name, int minlen, double *out, int n, bool exact_case) {
  const int slot = exact_case ? opt_find(name, minlen, true) : opt_find_ci(name, minlen, true);
  if (!slot) return 0;
  reject(slot);
  int k = 0;
  for (;;) {
    double v;
    if (parse_real(tok_next(tok_chars_name), &v, true) || k >= n) return 0;
    out[k++] = v;
    const char *sep = tok_next(tok_chars_name);
    if (strcmp(sep, ")") == 0) {
      accept(slot);
      return k;
    }
    if (strcmp(sep, ",") != 0) return 0;
  }
}

static int numlist_with(bool exact_case, const char *name, int minlen, double *out, int n,
                        bool missing_ok) {
  if (n <= 1) return opt_reals(name, minlen, out, n, exact_case);
  const int slot = exact_case ? opt_find(name, minlen, true) : opt_find_ci(name, minlen, true);
  if (!slot) return 0;
  reject(slot);
  // The list runs from the "(" to the ")" that ends it.
  const int k = numlist_parse(tok_rest(), out, 1, n, missing_ok ? NUMLIST_MISSING : 0, 0, 0, ")");
  if (k <= 0) return 0;
  accept(slot);
  return k;
}

int opt_numlist(const char *name, int minlen, double *out, int n, bool missing_ok) {
  return numlist_with(true, name, minlen, out, n, missing_ok);
}

int opt_numlist_ci(const char *name, int minlen, double *out, int n, bool missing_ok) {
  return numlist_with(false, name, minlen, out, n, missing_ok);
}

int opt_varlist(const char *name, int minlen, int32_t *list, int max) {
  const int slot = opt_find(name, minlen, true);
  if (!slot) return 0;
  reject(slot);
  int n = 0;
  if (varlist_expand_option(list, &n, max, ')') || strcmp(tok_next(tok_chars_std), ")") != 0)
    return 0;
  accept(slot);
  return n;
}

int opt_int(const char *name, int minlen, int dflt) {
  double v;
  if (opt_numlist(name, minlen, &v, 1, false) != 1) return dflt;
  int32_t iv;
  if (dbl_toint(v, &iv) || (double)iv != v) {
    reject(opt_table.last);
    return dflt;
  }
  return iv;
}

// A line buffer for an option's argument, or null after "9701".
static char *arg_buffer() {
  if (achar_avail() < (size_t)line_capacity) {
    out_class = OUT_ERROR;
    out_text("9701");
    out_newline();
    return nullptr;
  }
  return achar_line();
}

void opt_argtext(char *dst) {
  const char *p = tok_rest();
  const char *end = p;
  for (int depth = 1; *end;) {
    if (end[0] == '`' && end[1] == '"') {
      end = tok_cquote_end(end, nullptr);
    } else if (*end == '"') {
      end = tok_quote_end(end, nullptr);
    } else {
      if (*end == '(') ++depth;
      else if (*end == ')' && --depth == 0) break;
      ++end;
    }
  }
  size_t n = (size_t)(end - p);
  const size_t cap = (size_t)line_capacity - 1;
  if (n > cap) n = cap;
  memcpy(dst, p, n);
  dst[n] = 0;
  tok_set(dst);
}

// Finds name(...) and makes a copy of its argument, in a line buffer, the
// parse string; read(copy) then fills dst and says whether the option is
// accepted.  dst stays empty when the option is absent or read refuses;
// null after "9701" when no line buffer is left.
template <typename Read>
static char *read_argument(const char *name, int minlen, char *dst, Read read) {
  dst[0] = 0;
  const int slot = opt_find(name, minlen, true);
  if (!slot) return dst;
  reject(slot);
  char *buf = arg_buffer();
  if (!buf) return nullptr;
  tok_state at_arg;
  tok_save(&at_arg);
  opt_argtext(buf);
  if (read(buf)) accept(slot);
  else dst[0] = 0;
  // The buffer goes back to the arena: leave the tokenizer in the line.
  tok_restore(&at_arg);
  achar_release(buf);
  return dst;
}

char *opt_text(const char *name, int minlen, char *dst, int size) {
  return read_argument(name, minlen, dst, [dst, size](const char *arg) {
    const size_t len = strlen(arg);
    if (len >= (size_t)size) return false;
    memcpy(dst, arg, len + 1);
    return true;
  });
}

// Joins the blank-separated words of the parse string into dst; false when
// they do not fit in size, are more than maxwords or a quote is unclosed.
static bool join_words(char *dst, int size, int maxwords) {
  size_t n = 0;
  int words = 0;
  for (;;) {
    const char *tok = tok_next(" ");
    if (tok[0] == 0) break;
    const char *raw = tok_last();
    const char *text = tok;
    size_t len = strlen(tok);
    int open = 0;
    if (raw[0] == '`' && raw[1] == '"') {
      tok_cquote_end(raw, &open);
      text = raw;
      len = (size_t)(tok_rest() - raw);
    } else if (raw[0] == '"') {
      tok_quote_end(raw, &open);
      ++text;
      --len;
    }
    if (open || ++words > maxwords) return false;
    const size_t need = n + (n ? 1 : 0) + len;
    if (need >= (size_t)size) return false;
    if (n) dst[n++] = ' ';
    memcpy(dst + n, text, len);
    n += len;
    dst[n] = 0;
  }
  return true;
}

char *opt_string(const char *name, int minlen, char *dst, int size, int maxwords) {
  return read_argument(name, minlen, dst, [dst, size, maxwords](const char *) {
    return join_words(dst, size, maxwords);
  });
}

int opt_level(int minlen) { return opt_levelnamed("level", minlen); }

int opt_levelnamed(const char *name, int minlen) {
  char text[80];
  if (!opt_text(name, minlen, text, sizeof text)) return 950;
  if (text[0] == 0) {
    cmd_level = level;
    return 0;
  }
  return level_parse(&cmd_level, text, true);
}

int opt_saving(int minlen, char *file, bool saving) {
  file[0] = 0;
  const int slot = opt_find(saving ? "saving" : "using", minlen, true);
  if (!slot) return 0;
  reject(slot);
  if (tok_filename(file) != 0) return 0;
  const char *tok = tok_next(tok_chars_std);
  if (strcmp(tok, ")") == 0) {
    accept(slot);
    return 1;
  }
  if (!saving || strcmp(tok, ",") != 0) return 0;
  if (strcmp(tok_next(tok_chars_std), "replace") != 0) return 0;
  if (strcmp(tok_next(tok_chars_std), ")") != 0) return 0;
  accept(slot);
  return 2;
}

bool wgt_default_scale(int kind, int minlen) {
  (void)weight_assume(kind);
  if (weight_spec.old_style) {
    const int scale = opt_switch("scale", minlen, 1);
    weight_spec.type = scale ? 1 : 2;
    weight_spec.type_copy = weight_spec.type;
    return scale != 0;
  }
  return weight_spec.type == 1;
}

int chk_intrange(const char *name, int value, int lo, int hi) {
  if (value >= lo && value <= hi) return 0;
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%s must be between %d and %d", name, lo, hi);
  out_class = OUT_ERROR;
  out_text(out_msg_buffer);
  out_newline();
  return 198;
}

int chk_realrange(const char *name, double value, double lo, double hi) {
  // A value unordered with the bounds (not a number) passes.
  if (!(value < lo) && !(value > hi)) return 0;
  char lo_text[64], hi_text[64];
  numfmt_number_to_n(lo_text, sizeof lo_text, "%5.3f", lo);
  numfmt_number_to_n(hi_text, sizeof hi_text, "%5.3f", hi);
  out_class = OUT_ERROR;
  out_text(name);
  out_text(" must be between ");
  out_text(lo_text);
  out_text(" and ");
  out_text(hi_text);
  out_newline();
  return 198;
}

void opt_reset() {
  for (int i = 0; i < opt_table.count; ++i) opt_table.flags[i] = 0;
}

int opt_finish() {
  for (int i = 0; i < opt_table.count; ++i) {
    const uint8_t f = opt_table.flags[i];
    if (f & OPT_ACCEPTED) continue;
    tok_set(opt_table.start[i]);
    char name[TOK_BUF_SIZE];
    strcpy(name, tok_next(tok_chars_name));
    const bool has_arg = tok_next(tok_chars_std)[0] == '(';
    out_class = OUT_ERROR;
    out_text("option ");
    out_text(name);
    out_text(has_arg ? "() " : " ");
    out_text((f & OPT_MATCHED) ? "incorrectly specified" : "not allowed");
    out_newline();
    return 198;
  }
  return 0;
}
