// The macro commands.  Everything they keep goes to the macro store; the
// definer copies a definition's text once, from the command line into the
// caller's line buffer, and the store reuses the macro's block when it can.
#include "engine/interp/maccmds.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macextfn.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// A global name as typed: no leading underscore, then the name check.
int global_name(char *out, const char *tok) {
  // Stored names such as _1, which macro_shift_cmd and args_cmd work with, begin with an
  // underscore, so they cannot be written as globals.
  if (tok[0] == '_') return err_report(198);
  const int rc = name_check(tok, true);
  if (rc) return rc;
  strcpy(out, tok);
  return 0;
}

// The stored name of a definition of kind from the word tok.
int definer_name(int kind, char *out, const char *tok) {
  // Locals go through lmacname_check, which produces the stored name. The kinds that reach the end
  // of the function use the word exactly as typed.
  if (kind == MACDEF_LOCAL || kind == MACDEF_CALLER) return lmacname_check(out, tok);
  if (kind == MACDEF_GLOBAL) return global_name(out, tok);
  const int rc = name_check(tok, true);
  if (!rc) strcpy(out, tok);
  return rc;
}

// Stores text under name for kind; the empty text deletes.
int definer_store(int kind, const char *name, const char *text) {
  switch (kind) {
    case MACDEF_MACRO:
    case MACDEF_LOCAL:
    case MACDEF_GLOBAL: return macro_set(name, text);
    case MACDEF_CALLER: return macro_set_caller(name, text);
    case MACDEF_RETURN: return retpend_setstr(name, text);
    case MACDEF_ERETURN: return eret_replacestr(name, text);
    case MACDEF_SRETURN: return sret_setstr(name, text);
    default: return 198;
  }
}

// The text of "local name = exp": the value of the expression at the first
// observation of the range.
int definer_expression(char *out) {
  // These settings tell cmd_parse what to accept and must be in place before it runs; the parsed
  // expression is then taken from weight_spec.
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.exp_mode = 1;
  cmd_state.exp_kind = 3;
  const int rc = cmd_parse();
  if (rc) return rc;
  // The version in force decides the number of digits, so the same expression can store a longer
  // text from version 220 on.
  macro_value_text(&weight_spec.exp, obs_range.first, version < 220 ? "%10.0g" : "%18.0g", out);
  return 0;
}

// The text of a plain definition: rest with its blanks removed at both
// ends and one pair of plain or compound quotes taken off, into out.
int definer_text(const char *rest, char *out) {
  // a and b enclose the wanted text, b pointing just past it, and both move inwards. Only the
  // outermost pair of quotes goes, so quotes further in stay part of the text.
  const char *a = rest;
  while (*a == ' ') ++a;
  const char *b = a + strlen(a);
  while (b > a && b[-1] == ' ') --b;
  if (a[0] == '`' && a[1] == '"') {
    // The opening and closing pairs may not share a character.
    if (b - a < 4 || b[-2] != '"' || b[-1] != '\'') return err_report(198);
    // Without the length test the three characters `"' would pass as both pairs, and b would end
    // up one before a.
    a += 2;
    b -= 2;
  } else if (a[0] == '"') {
    // A single quote character alone is both first and last, so the length test is what rejects
    // it.
    if (b - a < 2 || b[-1] != '"') return err_report(198);
    ++a;
    --b;
  }
  size_t n = (size_t)(b - a);
  // A text that would not fit with its terminator is cut to line_capacity - 2 characters, without
  // an error.
  if (n >= (size_t)line_capacity) n = (size_t)line_capacity - 2;
  memmove(out, a, n);
  out[n] = '\0';
  return 0;
}

// Prints one macro of a listing: the name and a colon in a 16-column field,
// then the text, wrapped with a hanging indent.
int list_one(const char *name, char *buf) {
  macro_get(name, buf, line_capacity);
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_qtag("{p 0 16}\n");
  out_text(name);
  const int nl = (int)strlen(name);
  char field[24];
  // Name, colon and spaces fill 16 columns: a name of 2 characters gets 1 colon and 13 spaces. A
  // name of 15 would leave no space after the colon, so from there on the text starts on a new
  // line.
  if (nl < 15) {
    snprintf(field, sizeof field, ":{space %d}", 15 - nl);
    out_qtag(field);
  } else {
    out_qtag(":{break}\n");
  }
  out_class = OUT_RESULT;
  out_text(buf);
  out_qtag("\n{p_end}\n");
  out_class = saved;
  // Nonzero after a break, which makes the caller stop listing.
  return break_pending;
}

// True when name is a system global that "macro drop S_*" keeps.
bool is_system_global(const char *name) {
  static constexpr const char *kept[] = {"S_ADO",    "S_FLAVOR", "S_OS",      "S_OSDTL",
                                         "S_MACH",   "S_level",  "S_MODE",    "S_KRV",
                                         "S_SHELL",  "S_XSHELL", "S_XSHELL2", "S_CONSOLE"};
  for (const char *k : kept)
    if (strcmp(name, k) == 0) return true;
  return false;
}

// Drops every visible macro whose stored name begins with prefix; keep
// decides which of them stay.
void drop_matching(const char *prefix, bool (*keep)(const char *)) {
  // An empty prefix has length 0 and so matches every macro. The successor and its name are
  // fetched before the current macro may be deleted.
  const size_t pn = strlen(prefix);
  char name[NAME_MAX_LEN + 1], next_name[NAME_MAX_LEN + 1];
  void *m = macro_next(nullptr, name);
  while (m) {
    void *next = macro_next(m, next_name);
    if (strncmp(name, prefix, pn) == 0 && !(keep && keep(name))) obj_delete(m);
    m = next;
    memcpy(name, next_name, sizeof name);
  }
}

bool is_s_global(const char *name) { return name[0] == 'S' && name[1] == '_'; }

// Stored name of an argument of gettoken: "name" (a local), "(local)
// name" or "(global) name".
int gettoken_name(char *out) {
  const char *tok = tok_next(tok_chars_std);
  bool global = false;
  // The tokenizer returns the parentheses as words of their own, so "(global) x" is read as four
  // words.
  if (tok_is(tok, "(")) {
    tok = tok_next(tok_chars_std);
    if (tok_is(tok, "global")) global = true;
    else if (!tok_is(tok, "local")) return err_report(198);
    if (!tok_is(tok_next(tok_chars_std), ")")) return err_report(198);
    tok = tok_next(tok_chars_std);
  }
  if (tok[0] == '\0') return err_report(198);
  return global ? global_name(out, tok) : lmacname_check(out, tok);
}

}  // namespace

// ---- the definer ------------------------------------------------------------------

int macro_define(int kind, char *out) {
  // Reads the name, then chooses by the next word: nothing deletes, "=" evaluates, ":" calls an
  // extended function and anything else is plain text. out is the caller's work buffer and must
  // hold line_capacity characters.
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] == '\0') return err_report(198);
  char op = 0;
  if (tok_is(tok, "+") || tok_is(tok, "-")) {
    op = tok[0];
    tok = tok_next(tok_chars_std);
    // The operator arrives as two words of one character each, and both must be the same sign;
    // "+-" gives 198.
    if (tok[0] != op || tok[1] != '\0') return err_report(198);
    tok = tok_next(tok_chars_std);
  }
  char name[LMACNAME_SIZE];
  int rc = definer_name(kind, name, tok);
  if (rc) return rc;
  if (op) {
    // Counting up or down is for locals only, and nothing may follow the name.
    if (kind != MACDEF_LOCAL || tok_next(tok_chars_std)[0] != '\0') return err_report(198);
    return macro_incr(name, op, nullptr, 0);
  }
  // Taken before the next word is read, so that a plain definition keeps its quotes and inner
  // blanks as typed.
  const char *rest = tok_rest();
  tok = tok_next(tok_chars_std);
  if (tok[0] == '\0') {
    // The caller's macro cannot go through macro_drop, which works on the name as given here, so
    // it is cleared by storing the empty text.
    if (kind == MACDEF_CALLER) return macro_set_caller(name, "");
    if (kind <= MACDEF_GLOBAL) {
      macro_drop(name);
      return 0;
    }
    return definer_store(kind, name, "");
  }
  if (tok_is(tok, "=")) {
    // The "=" is put back because cmd_parse reads it as the start of the expression; the ":" is
    // not, as macro_extfn starts after it.
    tok_unget();
    rc = definer_expression(out);
  } else if (tok_is(tok, ":")) {
    rc = macro_extfn(out);
  } else {
    rc = definer_text(rest, out);
  }
  // Stored only when the text was produced without error, so a failed definition leaves the old
  // macro as it was.
  return rc ? rc : definer_store(kind, name, out);
}

int macro_define_cmd(int kind) {
  LineBuffer buf;
  if (!buf.p) return 9710;
  return macro_define(kind, buf.p);
}

int local_cmd() { return macro_define_cmd(MACDEF_LOCAL); }
int global_cmd() { return macro_define_cmd(MACDEF_GLOBAL); }
int c_local_cmd() { return macro_define_cmd(MACDEF_CALLER); }

// ---- macro and its subcommands ----------------------------------------------------

int macro_cmd() {
  // The two-letter minimum tells define from dir; drop has to be written out in full.
  const char *tok = tok_next(tok_chars_std);
  if (match_abbrev(tok, "define", 2)) return macro_define_cmd(MACDEF_MACRO);
  if (match_abbrev(tok, "dir", 2)) return macro_list_cmd();
  if (match_abbrev(tok, "drop", 4)) return macro_drop_cmd();
  if (match_abbrev(tok, "list", 1)) return macro_list_cmd();
  if (match_abbrev(tok, "shift", 1)) return macro_shift_cmd();
  return err_report(198);
}

int macro_list_cmd() {
  LineBuffer buf;
  if (!buf.p) return 9710;
  tok_state names;
  // The names are read twice, once to check them and once to list them, so the position before the
  // first is kept.
  tok_save(&names);
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] == '\0' || tok_is(tok, "_all")) {
    if (tok[0] && tok_next(tok_chars_std)[0]) return err_report(198);
    char name[NAME_MAX_LEN + 1];
    for (void *m = macro_next(nullptr, name); m; m = macro_next(m, name))
      if (int rc = list_one(name, buf.p)) return rc;
    return 0;
  }
  // Every name is checked before anything is listed.
  for (; tok[0]; tok = tok_next(tok_chars_std)) {
    if (int rc = name_check(tok, true)) return rc;
    if (!macro_find(tok)) return err_macnotfound(tok);
  }
  tok_restore(&names);
  for (tok = tok_next(tok_chars_std); tok[0]; tok = tok_next(tok_chars_std))
    if (int rc = list_one(tok, buf.p)) return rc;
  return 0;
}

int macro_drop_cmd() {
  tok_state words;
  tok_save(&words);
  // Splitting at blanks only keeps a trailing star attached to its word. This first pass checks
  // all the words, so one bad name means that nothing is dropped.
  const char *tok = tok_next(" ");
  if (tok[0] == '\0') return err_report(198);
  char word[TOK_BUF_SIZE];
  for (; tok[0]; tok = tok_next(" ")) {
    strcpy(word, tok);
    const size_t n = strlen(word);
    if (n && word[n - 1] == '*') word[n - 1] = '\0';
    if (int rc = name_check(word, true)) return rc;
  }
  tok_restore(&words);
  for (tok = tok_next(" "); tok[0]; tok = tok_next(" ")) {
    strcpy(word, tok);
    const size_t n = strlen(word);
    if (word[n - 1] == '*') {
      word[n - 1] = '\0';
      // Only the exact prefix S_ spares the system globals; another prefix, such as S_x, is
      // matched with no exceptions.
      drop_matching(word, tok_is(word, "S_") ? is_system_global : nullptr);
    } else if (tok_is(word, "_all")) {
      // _all is wider in what it spares: every name that begins with S_ stays, not just the listed
      // ones.
      drop_matching("", is_s_global);
    } else {
      macro_drop(word);
    }
  }
  return break_pending;
}

int macro_shift_cmd() {
  int32_t n = 1;
  const char *tok = tok_next(tok_chars_std);
  if (tok[0]) {
    // A count of 0 is accepted and shifts nothing; without a count the arguments shift by one.
    if (parse_int(tok, &n) != 0 || n < 0) return err_report(198);
    if (int rc = tok_expect(0)) return rc;
  }
  for (int32_t k = 0; k < n; ++k) {
    // Polled on every shift, so a large count can be interrupted.
    if (int rc = poll_step()) return rc;
    // With _1, _2 and _3 set, _1 is dropped, _2 becomes _1, _3 becomes _2 and the search for _4
    // ends the pass. It stops at the first number not found, so the arguments must be numbered
    // without gaps.
    const bool had_first = macro_find("_1") != nullptr;
    macro_drop("_1");
    char name[16];
    int i = 2;
    for (;; ++i) {
      snprintf(name, sizeof name, "_%d", i);
      // The pointer to the text also identifies the macro's object, so the macro is renamed in
      // place and its text is not copied.
      char *m = const_cast<char *>(macro_find(name));
      if (!m) break;
      snprintf(name, sizeof name, "_%d", i - 1);
      obj_rename(m, name);
    }
    // Nothing left to move: further shifts change nothing.
    if (!had_first && i == 2) break;
  }
  return 0;
}

// ---- temporary names and arguments --------------------------------------------

int temp_names_cmd(bool varnames) {
  // Each word becomes a local that holds a freshly issued temporary name. An invalid word ends the
  // command, but the locals set before it remain.
  for (const char *tok = tok_next(tok_chars_std); tok[0]; tok = tok_next(tok_chars_std)) {
    char name[LMACNAME_SIZE];
    if (int rc = lmacname_check(name, tok)) return rc;
    char temp[TMP_PATH_SIZE];
    if (varnames) tmp_varname(temp);
    else tmp_newname(temp);
    if (int rc = macro_set(name, temp)) return rc;
  }
  return poll_step();
}

int tempvar_cmd() { return temp_names_cmd(true); }
// Takes its names from the same source as tempvar; only tempfile asks for a file path.
int tempname_cmd() { return temp_names_cmd(true); }
int tempfile_cmd() { return temp_names_cmd(false); }

int args_cmd() {
  int i = 1;
  for (const char *tok = tok_next(tok_chars_std); tok[0]; tok = tok_next(tok_chars_std), ++i) {
    char name[LMACNAME_SIZE];
    if (int rc = lmacname_check(name, tok)) return rc;
    char arg[16];
    snprintf(arg, sizeof arg, "_%d", i);
    const char *text = macro_find(arg);
    // Words beyond the last argument get the empty text, which removes any old local of that name:
    // with only _1 set, "args a b" fills a and clears b.
    if (int rc = macro_set(name, text ? text : "")) return rc;
  }
  return break_pending;
}

// ---- gettoken ---------------------------------------------------------------------

int gettoken_cmd() {
  // The three stored names; an empty rest means that the line named no macro for the remainder.
  char first[LMACNAME_SIZE], rest[LMACNAME_SIZE], source[LMACNAME_SIZE];
  rest[0] = '\0';
  int rc = gettoken_name(first);
  if (rc) return rc;
  // A colon right after the first name means there is no second one; any other word is put back
  // and read as that name.
  if (!tok_is(tok_next(tok_chars_std), ":")) {
    tok_unget();
    if ((rc = gettoken_name(rest))) return rc;
    if (!tok_is(tok_next(tok_chars_std), ":")) return err_report(198);
  }
  if ((rc = gettoken_name(source))) return rc;

  char parse_chars[TOK_BUF_SIZE] = " ";
  char match[LMACNAME_SIZE] = "", qed[LMACNAME_SIZE] = "";
  bool quotes = false, bind = false;
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] && !tok_is(tok, ",")) return err_notallowed(tok);
  if (tok[0]) {
    // The comma is put back so that cmd_parse finds the options. They must all be read before
    // tok_set turns the tokenizer to the macro's text.
    tok_unget();
    cmd_state.varlist_mode = 3;
    cmd_state.if_mode = 3;
    cmd_state.in_mode = 3;
    cmd_state.options_mode = 0;
    if ((rc = cmd_parse())) return rc;
    char word[TOK_BUF_SIZE];
    if (!opt_string("parse", 1, word, sizeof word, TOK_MAX)) return 9710;
    if (word[0]) strcpy(parse_chars, word);
    quotes = opt_find("quotes", 1, false) != 0;
    if (!opt_text("match", 1, word, sizeof word)) return 9710;
    if (word[0] && (rc = lmacname_check(match, word))) return rc;
    bind = opt_find("bind", 4, false) != 0;
    if (!opt_text("qed", 3, word, sizeof word)) return 9710;
    if (word[0] && (rc = lmacname_check(qed, word))) return rc;
    if ((rc = opt_finish())) return rc;
  }

  LineBuffer text, token;
  if (!text.p || !token.p) return 9710;
  // Works on a copy of the source, so the source may also be one of the macros being set:
  // "gettoken x y : y" replaces y while its old text is still being read.
  macro_get(source, text.p, line_capacity);
  tok_set(text.p);
  tok_next_into(token.p, parse_chars, bind);
  const char *after = tok_rest();
  const char *qed_text = "0";
  if (token.p[0] == '(' && match[0]) {
    const char *open = strchr(text.p, '(');
    int unclosed = 0;
    const char *end = tok_group_end(open, &unclosed);
    // Without a closing parenthesis the first macro is dropped and the qed one is set to 0, while
    // the rest and match macros keep what they had.
    if (unclosed || end[-1] != ')') {
      macro_drop(first);
      if (qed[0]) (void)macro_set(qed, "0");
      const unsigned char saved = out_class;
      out_class = OUT_ERROR;
      out_text("parentheses unbalanced");
      out_newline();
      out_class = saved;
      return 132;
    }
    // The group's inside, then what follows it.
    const size_t n = (size_t)(end - 1 - (open + 1));
    memcpy(token.p, open + 1, n);
    token.p[n] = '\0';
    rc = macro_set(first, token.p);
    if (!rc && rest[0]) rc = macro_set(rest, end);
    if (!rc) rc = macro_set(match, "(");
    else macro_drop(match);
  } else {
    if (match[0]) macro_drop(match);
    // A quoted word comes back with a leading quote as its mark and no closing one, so + 1 gives
    // the bare text.
    if (token.p[0] == '"') {
      qed_text = "1";
      rc = quotes ? macro_set_quoted(first, token.p + 1) : macro_set(first, token.p + 1);
    } else {
      rc = macro_set(first, token.p);
    }
    if (rest[0]) {
      // The rest is stored even if setting the first macro failed; the earlier error is the one
      // returned.
      const int rc2 = macro_set(rest, after);
      if (!rc) rc = rc2;
    }
  }
  if (qed[0]) {
    const int rc2 = macro_set(qed, qed_text);
    if (!rc) rc = rc2;
  }
  return rc;
}

// ---- helpers of the extended functions -----------------------------------------

int macro_name_spec(char *out) {
  // Expects the word local or global and then a name, and gives the stored form of that name for
  // the chosen kind.
  const char *tok = tok_next(tok_chars_std);
  const bool local = match_abbrev(tok, "local", 1);
  if (!local && !match_abbrev(tok, "global", 1)) return err_report(198);
  tok = tok_next(tok_chars_std);
  if (tok[0] == '\0') return err_report(198);
  return local ? lmacname_check(out, tok) : global_name(out, tok);
}

int macro_string_arg(char *out) {
  tok_next_into(out, tok_chars_std, false);
  const char *raw = tok_last();
  // Starts as 1, so a word that does not begin with a quote is refused just like a string that is
  // never closed.
  int open = 1;
  if (raw && (raw[0] == '"' || (raw[0] == '`' && raw[1] == '"')))
    tok_string_span(raw, nullptr, nullptr, &open);
  if (open || out[0] != '"') return err_report(198);
  // Removes the leading quote mark. Moving strlen(out) bytes from out + 1 includes the terminator:
  // for "ab with its mark that is 3 bytes, a, b and the zero.
  memmove(out, out + 1, strlen(out));
  return 0;
}
