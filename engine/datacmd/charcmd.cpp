// The char command (define, list, rename), the listing line of one
// characteristic, and the text behind the extended macro function char.
#include "engine/datacmd/charcmd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// The standard parse characters without "~", so that an abbreviated owner
// such as my~var reads as one word.
static const char chars_notilde[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";

int char_show_one(const char *owner, const char *name, const char *text) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  const std::string shown = abbrev_name(owner, 12);
  out_text("  ");
  out_text(shown.c_str());
  out_text("[");
  out_text(name);
  out_text("]:");
  const int c = (int)shown.size() + (int)strlen(name) + 3;
  char dir[32];
  if (c < 28) {
    snprintf(dir, sizeof dir, "{space %d}", 28 - c);
    out_qtag(dir);
  } else {
    out_newline();
    out_qtag("{space 30}");
  }
  int width = linesize - 31;
  width = width < 20 ? 20 : width > 250 ? 250 : width;
  out_class = OUT_RESULT;
  const int len = (int)strlen(text);
  if (len >= width) {
    const std::string head(text, (size_t)(width - 2));
    out_text_asis(head.c_str());
    out_class = OUT_TEXT;
    out_text("..");
  } else {
    out_text_asis(text);
  }
  const int rc = out_newline();
  out_class = saved;
  return rc;
}

// Every characteristic of owner, in store order.
static int char_list_owner(const char *owner) {
  char name[CHAR_NAME_SIZE];
  for (const char *t = char_next_text(nullptr, owner, nullptr, name); t;
       t = char_next_text(t, owner, nullptr, name))
    if (int rc = char_show_one(owner, name, t)) return rc;
  return 0;
}

static int char_list() {
  char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
  if (int rc = char_parse_ref(owner, name, true, true)) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  if (owner[0] && name[0]) {
    const char *t = char_text(owner, name);
    return char_show_one(owner, name, t ? t : "");
  }
  if (owner[0]) return char_list_owner(owner);
  if (int rc = char_list_owner("_dta")) return rc;
  for (int32_t v = 1; v <= var_table.count; v++)
    if (int rc = char_list_owner(var_table.names[v - 1])) return rc;
  return 0;
}

// The text after the reference: blanks removed at both ends, then one pair
// of plain or compound quotes.  198 for a quote that is not closed.
static int define_text(std::string *out) {
  std::string t = tok_rest();
  size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
  t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
  if (!t.empty() && t[0] == '"') {
    if (t.size() < 2 || t.back() != '"') return err_report(198);
    t = t.substr(1, t.size() - 2);
  } else if (t.size() >= 2 && t[0] == '`' && t[1] == '"') {
    if (t.size() < 4 || t[t.size() - 2] != '"' || t.back() != '\'') return err_report(198);
    t = t.substr(2, t.size() - 4);
  }
  if (t.size() > (size_t)CHAR_TEXT_MAX) t.resize((size_t)CHAR_TEXT_MAX);
  *out = t;
  return 0;
}

static int char_define() {
  char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
  if (int rc = char_parse_ref(owner, name, false, false)) return rc;
  std::string text;
  if (int rc = define_text(&text)) return rc;
  return char_set(owner, name, text.c_str());
}

// Exactly two variables of the standard variable list (names,
// abbreviations, ranges, patterns, _all), then the option replace: fewer
// give 102, more 103.  An empty list names no variable here rather than
// all of them, so that a bare "char rename" moves nothing.
static int char_rename_cmd() {
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const int32_t given = parsed_varlist.given ? parsed_varlist.count : 0;
  if (given < 2) return err_report(102);
  if (given > 2) return err_report(103);
  const bool replace = opt_find("replace", 7, false) != 0;
  if (int rc = opt_finish()) return rc;
  char from[CHAR_NAME_SIZE], to[CHAR_NAME_SIZE];
  txt_lcopy(from, var_table.names[parsed_varlist.vars[0] - 1], CHAR_NAME_SIZE);
  txt_lcopy(to, var_table.names[parsed_varlist.vars[1] - 1], CHAR_NAME_SIZE);
  return char_rename(from, to, replace);
}

int char_cmd() {
  tok_state st;
  tok_save(&st);
  const std::string first = tok_next(chars_notilde);
  const std::string second = tok_next(tok_chars_std);
  tok_restore(&st);
  if (second[0] == '[') return char_define();
  (void)tok_next(chars_notilde);
  if (match_abbrev(first.c_str(), "define", 2)) return char_define();
  if (match_abbrev(first.c_str(), "dir", 2) || match_abbrev(first.c_str(), "list", 1))
    return char_list();
  if (match_abbrev(first.c_str(), "rename", 3)) return char_rename_cmd();
  return err_report(198);
}

int char_macro_text(char *out) {
  char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
  if (int rc = char_parse_ref(owner, name, false, true)) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  if (name[0]) {
    char_get(owner, name, out);
    return 0;
  }
  // The names of the owner's characteristics, as long as they stay within
  // the line-buffer length.
  size_t used = 0;
  out[0] = 0;
  char nm[CHAR_NAME_SIZE];
  for (const char *t = char_next_text(nullptr, owner, nullptr, nm); t;
       t = char_next_text(t, owner, nullptr, nm)) {
    const size_t len = strlen(nm) + (used ? 1 : 0);
    if (used + len >= (size_t)line_capacity) break;
    if (used) out[used++] = ' ';
    memcpy(out + used, nm, strlen(nm) + 1);
    used += strlen(nm);
  }
  return 0;
}
