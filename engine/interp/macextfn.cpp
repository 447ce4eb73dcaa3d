// Extended macro functions: one table of keywords in the order of the tests,
// each routine reading its own arguments from the tokenizer and writing its
// text into the caller's line buffer.  Only the regular-expression cache
// outlives a call.
#include "engine/interp/macextfn.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/datacmd/charcmd.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/dirlist.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/regex.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/display.h"
#include "engine/interp/maccmds.h"
#include "engine/interp/maclist.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/interp/which.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "engine/session/setvalue.h"
#include "engine/session/sysinfo.h"
#include "graphics/core/serset.h"
#include "net/sysdir.h"
#include "w/console.h"

namespace {

// The standard parse characters without the tilde, so that a `~`
// abbreviation stays inside a variable name.
const char chars_notilde[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";

// Object-store type numbers that fn_all and fn_constraint pass to obj_iterate and obj_lookup; they
// must agree with the types under which matrices and constraints are stored.
constexpr int MATRIX_OBJTYPE = 9;
constexpr int CONSTRAINT_OBJTYPE = 13;
// A name of exactly 498 bytes still passes. fn_adosubdir tests the same limit as size() >= 499.
constexpr int FN_NAME_MAX = 498;  // longest file or directory argument

// Nothing may follow: 198 otherwise.
int end_198() { return tok_next(tok_chars_std)[0] ? err_report(198) : 0; }
// Nothing may follow: "WORD not allowed" (101) otherwise.
int end_101() {
  const char *t = tok_next(tok_chars_std);
  return t[0] ? err_notallowed(t) : 0;
}

// An optional sign and digits, read in 64 bits; a value beyond that range
// is held at its bound.  False when text is not such a number.
bool read_whole(const char *text, int64_t *out) {
  // p ends up on the first digit, past one optional sign. An empty text or a lone sign is refused,
  // and so is a second sign, because the digit loop rejects it.
  const char *p = text;
  bool neg = false;
  if (*p == '-' || *p == '+') neg = *p++ == '-';
  if (!*p) return false;
  // Digits are checked before the conversion because from_chars stops at the first other character
  // and would take "12a" as 12.
  for (const char *q = p; *q; ++q)
    if (*q < '0' || *q > '9') return false;
  uint64_t v = 0;
  const auto r = std::from_chars(p, p + strlen(p), v);
  // On overflow from_chars leaves v unchanged, so the error code is tested as well as the value.
  // Holding the magnitude at INT64_MAX also keeps the negation below from overflowing:
  // "-99999999999999999999" becomes -9223372036854775807.
  if (r.ec == std::errc::result_out_of_range || v > (uint64_t)INT64_MAX) v = (uint64_t)INT64_MAX;
  *out = neg ? -(int64_t)v : (int64_t)v;
  return true;
}

// out holds at least 24 bytes; the longest 64-bit value takes 20 characters and the terminating
// null.
void put_int(char *out, int64_t n) { snprintf(out, 24, "%lld", (long long)n); }


// The next argument: the content of a string, or a plain word.  False at
// the end of the line.  buf is a line buffer.
bool string_or_word(char *buf, std::string *out) {
  // A string token keeps its opening quote in buf. An empty string therefore arrives as a lone
  // quote and counts as an argument with empty text, while an empty buf means that the line has
  // ended.
  tok_next_into(buf, tok_chars_std, false);
  if (!buf[0]) return false;
  out->assign(buf[0] == '"' ? buf + 1 : buf);
  return true;
}

// The next token read with set, a leading double quote dropped.
std::string unquoted_token(const char *set) {
  // Unlike string_or_word this can't tell an empty string from the end of the line: both give an
  // empty result, and callers that need an argument test for that.
  const char *t = tok_next(set);
  return t[0] == '"' ? t + 1 : t;
}

// ---- variable and dataset attributes ----------------------------------------------

enum Attr { A_TYPE, A_FORMAT, A_VALUE, A_VARIABLE };

// Shared body of the four variable attributes. The two label forms take an extra word first, as in
// "variable label price" or "value l price"; the variable name and the end of the line follow in
// every form.
int var_attribute(char *out, Attr which) {
  std::string word = tok_next(chars_notilde);
  if (which == A_VALUE || which == A_VARIABLE) {
    if (!match_abbrev(word.c_str(), "label", 1)) return err_notallowed(word.c_str());
    word = tok_next(chars_notilde);
  }
  const int v = varname_find(word.c_str());
  // varname_find gives a variable number counted from 1, or a negated return code on failure. The
  // tables below are indexed from 0, hence v - 1.
  if (v < 0) return -v;
  if (int rc = end_101()) return rc;
  switch (which) {
    case A_TYPE: strcpy(out, type_name(var_table.types[v - 1])); break;
    case A_FORMAT: strcpy(out, var_table.formats[v - 1]); break;
    case A_VALUE: strcpy(out, var_table.label_names[v - 1]); break;
    case A_VARIABLE: varlab_get(v, out); break;
  }
  return 0;
}

int fn_type(char *out) { return var_attribute(out, A_TYPE); }
int fn_format(char *out) { return var_attribute(out, A_FORMAT); }
int fn_value(char *out) { return var_attribute(out, A_VALUE); }
int fn_variable(char *out) { return var_attribute(out, A_VARIABLE); }

int fn_data(char *out) {
  if (!match_abbrev(tok_next(tok_chars_std), "label", 1)) return err_report(198);
  if (int rc = end_198()) return rc;
  strcpy(out, data_label);
  return 0;
}

int fn_sortedby(char *out) {
  if (int rc = end_198()) return rc;
  int pos = 0;
  // sort_list holds variable numbers counted from 1 and ends at a 0; a null list gives the empty
  // text. namelist_append moves pos on, and a negative pos stops the loop.
  for (int i = 0; var_table.sort_list && var_table.sort_list[i] && pos >= 0; ++i)
    namelist_append(out, &pos, var_table.names[var_table.sort_list[i] - 1]);
  return 0;
}

int fn_char(char *out) { return char_macro_text(out); }

// Gives a variable name not yet in use, built from the suggestion. The suggestion is cut to the
// length option (8 to 32, 32 when not given) and returned as it is when free; otherwise numbers
// from 1 are tried at its end.
int fn_permname(char *out) {
  std::string suggestion = tok_next(tok_chars_std);
  if (suggestion.empty()) return err_report(198);
  if (int rc = cmd_parse_options_only(true)) return rc;
  const int length = opt_int("length", 1, 32);
  if (int rc = opt_finish()) return rc;
  if (int rc = chk_intrange("length", length, 8, 32)) return rc;
  // The cut comes before the name check and the lookup, so both see the name that would really be
  // returned.
  if ((int)suggestion.size() > length) suggestion.resize((size_t)length);
  if (int rc = name_check(suggestion.c_str(), true)) return rc;
  if (var_index(suggestion.c_str()) == 0) {
    strcpy(out, suggestion.c_str());
    return 0;
  }
  for (int i = 1; i <= 99999; ++i) {
    const std::string suffix = std::to_string(i);
    // The number replaces the end of the name only as far as the length demands. With length 8 and
    // "abcdefgh" taken, the first try is "abcdefg1" and the tenth "abcdef10"; with length 32 the
    // first is "abcdefgh1".
    const int keep = std::min((int)suggestion.size(), length - (int)suffix.size());
    if (keep <= 0) break;
    const std::string name = suggestion.substr(0, (size_t)keep) + suffix;
    if (var_index(name.c_str()) == 0) {
      strcpy(out, name.c_str());
      return 0;
    }
  }
  return err_name(3, suggestion.c_str());
}

// ---- macro texts ------------------------------------------------------------------

int fn_length(char *out) {
  char name[LMACNAME_SIZE];
  if (int rc = macro_name_spec(name)) return rc;
  if (int rc = end_198()) return rc;
  int32_t len = 0;
  (void)macro_find_len(name, &len);
  // The length from macro_find_len is one more than the number of characters, so 4 is reported as
  // 3. The initial 0 and an empty macro both come out as 0.
  put_int(out, len > 0 ? len - 1 : 0);
  return 0;
}

int fn_copy(char *out) {
  char name[LMACNAME_SIZE];
  if (int rc = macro_name_spec(name)) return rc;
  if (int rc = end_198()) return rc;
  macro_get_full(name, out);
  return 0;
}

// Has two forms: "word count ..." gives the number of words, and "word # of ..." gives one of
// them. Both pass the untouched rest of the line to wordlist_build instead of reading tokens.
int fn_word(char *out) {
  const std::string first = tok_next(tok_chars_std);
  WordList list;
  if (first == "count") {
    if (int rc = wordlist_build(&list, tok_rest(), 0)) return err_report(rc);
    // wordlist_build worked on the rest of the line without moving the tokenizer, so the line is
    // emptied here to mark it as read.
    tok_set("");
    put_int(out, list.n);
    wordlist_free(&list);
    return 0;
  }
  int64_t n = 0;
  if (!read_whole(first.c_str(), &n) || n < 1) return err_report(198);
  if (!tok_is(tok_next(tok_chars_std), "of")) return err_report(198);
  if (int rc = wordlist_build(&list, tok_rest(), 0)) return err_report(rc);
  tok_set("");
  // Words count from 1. A number beyond the last word is no error and leaves out empty, as
  // macro_extfn set it. The copy has to come before wordlist_free, which ends the list's life.
  if (n <= list.n) txt_lcopy(out, list.words[n - 1], TOK_BUF_SIZE);
  wordlist_free(&list);
  return 0;
}

int fn_piece(char *out) {
  int64_t n = 0, w = 0;
  if (!read_whole(tok_next(tok_chars_std), &n) || n < 1 || n > 165200) return err_report(198);
  if (!read_whole(tok_next(tok_chars_std), &w) || w < 2 || w > 165200) return err_report(198);
  if (!tok_is(tok_next(tok_chars_std), "of")) return err_report(198);
  if (int rc = macro_string_arg(out)) return rc;
  // out serves first as the buffer for the argument and later for the result, so the text is
  // copied away and out cleared before the options can fail.
  const std::string text = out;
  out[0] = '\0';
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool cut = opt_switch("break", 1, 1) != 0;
  if (int rc = opt_finish()) return rc;
  text_piece(out, (size_t)line_bufsize, (int)n, (int)w, text.c_str(), cut);
  return 0;
}

int fn_display_length(char *out) {
  std::string text;
  if (!string_or_word(out, &text)) {
    // With no argument at all the answer is the text "0", not an error.
    strcpy(out, "0");
    return 0;
  }
  if (int rc = end_198()) return rc;
  // The measured width is scaled by 1.05 / 100, so a width of 200 gives 2.1.
  macro_number_text(out, (double)text_width(text.c_str()) * 1.05 / 100);
  return 0;
}

// Replaces text inside a copy of a macro's contents: the first occurrence, or each one with the
// all option. Arguments and options are read completely first, because out is their scratch buffer
// until the macro text is loaded into it.
int fn_subinstr(char *out) {
  char source[LMACNAME_SIZE];
  if (int rc = macro_name_spec(source)) return rc;
  if (int rc = macro_string_arg(out)) return rc;
  const std::string from = out;
  if (int rc = macro_string_arg(out)) return rc;
  const std::string to = out;
  out[0] = '\0';
  if (int rc = cmd_parse_options_only(true)) return rc;
  // Whether count was given is kept apart from its text, so that the option with nothing inside it
  // ends in 198 below and is not taken for an absent option.
  const bool has_count = opt_find("count", 1, true) > 0;
  opt_reset();
  if (!opt_text("count", 1, out, line_bufsize)) return 9701;
  const std::string count_spec = out;
  out[0] = '\0';
  const bool all = opt_find("all", 3, false) > 0;
  const bool word = opt_find("word", 1, false) > 0;
  if (int rc = opt_finish()) return rc;
  char count_name[LMACNAME_SIZE] = "";
  if (has_count) {
    if (count_spec.empty() || count_spec.size() > 67) return err_report(198);
    // The option's text is a macro name specification and has to go through the same tokenizer as
    // the command line. The state is saved around this and restored before rc is tested, so the
    // failing path restores it too.
    tok_fullstate saved;
    tok_save_all(&saved);
    tok_set(count_spec.c_str());
    int rc = macro_name_spec(count_name);
    if (!rc) rc = end_198();
    tok_restore_all(&saved);
    if (rc) return rc;
  }
  // An empty search text would match at every position without using up any characters.
  if (from.empty()) return err_report(198);

  macro_get_full(source, out);
  size_t len = strlen(out);
  const size_t flen = from.size(), tlen = to.size();
  int64_t count = 0;
  size_t i = 0;
  // Scans and edits in place. With all, "banana" with "an" replaced by "o" becomes "boana" with i
  // at 2, then "booa" with a count of 2.
  while (i + flen <= len) {
    // With the word option a match must stand between blanks or the ends of the text: "a" is found
    // in "b a c" but not in "ba c".
    const bool starts = !word || i == 0 || out[i - 1] == ' ';
    if (!starts || memcmp(out + i, from.data(), flen) != 0 ||
        (word && i + flen < len && out[i + flen] != ' ')) {
      ++i;
      continue;
    }
    const size_t newlen = len - flen + tlen;
    // The size is tested before anything moves, so a replacement that would not fit is never
    // written. Earlier replacements remain in out, and the count macro is not set.
    if (newlen >= (size_t)line_capacity) return err_report(1000);
    // The tail moves first because the replacement may be longer than what it replaces; the + 1
    // carries the terminating null along.
    memmove(out + i + tlen, out + i + flen, len - i - flen + 1);
    memcpy(out + i, to.data(), tlen);
    len = newlen;
    ++count;
    // The scan goes on behind the inserted text, which is never searched again. Replacing "a" by
    // "aa" with all therefore ends: "aa" becomes "aaaa" with a count of 2.
    i += tlen;
    if (!all) break;
  }
  // The count macro is set even when nothing matched, and then holds "0".
  if (count_name[0]) {
    char num[24];
    put_int(num, count);
    if (int rc = macro_set(count_name, num)) return rc;
  }
  return 0;
}

int fn_list(char *out) { return macro_list_fn(out); }
int fn_display(char *out) { return display_cmd(out); }

// ---- value labels -----------------------------------------------------------------

int fn_label(char *out) {
  // The label set is named directly, or indirectly as "(varname)", which takes the set attached to
  // that variable. A variable without one leaves lblname empty, and the value then comes back as
  // if it had no label.
  std::string lblname = tok_next(tok_chars_std);
  if (lblname == "(") {
    const int v = varname_find(tok_next(tok_chars_std));
    if (v < 0) return -v;
    if (!tok_is(tok_next(tok_chars_std), ")")) return err_report(198);
    lblname = var_table.label_names[v - 1];
  } else if (int rc = name_check(lblname.c_str(), true)) {
    return rc;
  }
  const std::string value = tok_next(tok_chars_name);
  if (value.empty()) return err_report(198);
  const ValueLabelSet *set = lblname.empty() ? nullptr : vlab_find(lblname.c_str());
  // This word is tested before the text is read as a number. A set that does not exist has a
  // maximum length of 0.
  if (value == "maxlength") {
    if (int rc = end_101()) return rc;
    put_int(out, set ? vlab_maxlen(set) : 0);
    return 0;
  }
  int64_t len = 165199;
  const char *t = tok_next(tok_chars_std);
  if (t[0] && !tok_is(t, ",")) {
    if (!read_whole(t, &len) || len < 0 || len >= 165200) return err_report(198);
  } else {
    // The token was a comma or the end of the line, not a length. It is put back because the
    // option parser must see the comma itself.
    tok_unget();
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool strict = opt_find("strict", 1, false) > 0;
  if (int rc = opt_finish()) return rc;
  double x = 0;
  if (parse_real(value.c_str(), &x, true)) return err_report(198);
  // System missing is never looked up, so it falls through to the text as typed, or to the empty
  // text with strict.
  if (x != sys_missing && set && vlab_lookup_ok(set, x, out, (size_t)line_bufsize)) {
    // The label is cut first and trimmed afterwards, so a cut just behind a blank leaves none at
    // the end: "New York" with length 4 gives "New", not "New ".
    if ((int64_t)strlen(out) > len) out[len] = '\0';
    size_t n = strlen(out);
    while (n > 0 && out[n - 1] == ' ') out[--n] = '\0';
    return 0;
  }
  // Without a label the value is returned exactly as it was typed. The length argument does not
  // shorten it.
  strcpy(out, strict ? "" : value.c_str());
  return 0;
}

// ---- regular expressions ----------------------------------------------------------

// The compiled pattern of the last call with its text, and the string last
// matched by regexmatch, into which the subexpression spans point.
struct RegexCache {
  // Owned by the cache and freed in macro_regex_release. It also carries the spans of its latest
  // run, so running it on another string spoils what fn_regexsubexp would read.
  regprog *prog = nullptr;
  std::string pattern;
  std::string kept;
  bool has_kept = false;
};
// fn_regexmatch, fn_regexreplace and fn_regexsubexp all work on this one cache, so each call
// changes what a later fn_regexsubexp can find.
RegexCache rx_cache;
int64_t rx_compiled = 0;

// The compiled form of pattern, from the cache when it is the same text.
// 909 when it does not compile (the compiler printed why).
int rx_prepare(const std::string &pattern) {
  if (rx_cache.prog && rx_cache.pattern == pattern) return 0;
  // Drops the kept string along with the old pattern, so callers must store their string after
  // rx_prepare, not before. If the new pattern fails to compile, the cache simply stays empty.
  macro_regex_release();
  // Counts attempts, so a pattern that fails to compile is included and a cache hit is not.
  ++rx_compiled;
  rx_cache.prog = nvregcomp(pattern.c_str());
  if (!rx_cache.prog) return 909;
  rx_cache.pattern = pattern;
  return 0;
}

int fn_regexmatch(char *out) {
  std::string text, pattern;
  if (!string_or_word(out, &text) || !string_or_word(out, &pattern)) return err_report(198);
  out[0] = '\0';
  if (int rc = end_198()) return rc;
  if (int rc = rx_prepare(pattern)) return rc;
  // The match runs on the cache's own copy, not on the local text, because the spans in prog point
  // into that string and must outlive this call. rx_prepare has to come first, since it may clear
  // kept.
  rx_cache.kept = text;
  rx_cache.has_kept = true;
  strcpy(out, nvregexec(rx_cache.prog, rx_cache.kept.c_str()) ? "1" : "0");
  return 0;
}

// Builds the result piece by piece in out: the text before a match, the replacement, then the
// rest. A missing count means one replacement and a negative count means no limit. On "aXbX" with
// "X" to "-", the default gives "a-bX" and -1 gives "a-b-".
int fn_regexreplace(char *out) {
  std::string text, pattern, replacement;
  if (!string_or_word(out, &text) || !string_or_word(out, &pattern) ||
      !string_or_word(out, &replacement))
    return err_report(198);
  out[0] = '\0';
  int64_t count = 1;
  const char *t = tok_next(tok_chars_name);
  if (t[0] && !read_whole(t, &count)) return err_report(198);
  if (int rc = end_198()) return rc;
  // The program is about to run on a local string, so the spans of an earlier regexmatch become
  // useless; fn_regexsubexp refuses until the next match.
  rx_cache.kept.clear();
  rx_cache.has_kept = false;
  if (text.size() >= (size_t)line_capacity) return 136;
  if (count == 0) {
    out_note({"Setting count to zero prevents all ", "substitutions.  Original string will",
              " be returned."});
    strcpy(out, text.c_str());
    return 0;
  }
  if (int rc = rx_prepare(pattern)) return rc;
  size_t len = 0;
  auto add = [&](const char *p, size_t n) {
    // Refuses a piece that would leave no room for the terminating null. Nothing of that piece is
    // written, and the callers turn the false into 136.
    if (len + n >= (size_t)line_capacity) return false;
    memcpy(out + len, p, n);
    len += n;
    out[len] = '\0';
    return true;
  };
  const char *pos = text.c_str();
  const char *end = pos + text.size();
  regprog *prog = rx_cache.prog;
  // A pattern anchored at the start matches only there, not again at the
  // start of what is left after a replacement.
  while (count != 0 && pos <= end && !(prog->reganch && pos != text.c_str()) &&
         nvregexec(prog, pos)) {
    // Span 0 is the whole match. The text between pos and its start did not match and is copied
    // unchanged.
    const char *ms = prog->startp[0], *me = prog->endp[0];
    if (!add(pos, (size_t)(ms - pos)) || !add(replacement.data(), replacement.size())) return 136;
    if (count > 0) --count;
    if (me == ms) {
      // An empty match: the next character is copied so that the scan moves on.
      if (me == end) {
        // Puts pos beyond the end so that the copy of the remaining text is skipped. An empty
        // match at the very end still gets its replacement: "x*" on "ab" with "-" and count -1
        // gives "-a-b-".
        pos = end + 1;
        break;
      }
      if (!add(me, 1)) return 136;
      pos = me + 1;
    } else {
      pos = me;
    }
  }
  if (pos < end && !add(pos, (size_t)(end - pos))) return 136;
  return 0;
}

int fn_regexsubexp(char *out) {
  // A prog alone is not enough: fn_regexreplace leaves one behind too, but without a kept string
  // for its spans to point into.
  if (!rx_cache.prog || !rx_cache.has_kept) {
    out_line_in(OUT_ERROR, {"a regular expression match function must be ",
                            "executed prior to retrieving a subexpression"});
    return err_required("regex");
  }
  int64_t n = 0;
  if (!read_whole(tok_next(tok_chars_name), &n)) return err_report(198);
  if (int rc = end_198()) return rc;
  const regprog *prog = rx_cache.prog;
  // The range test must come before the array accesses. Number 0 gives the whole match; a
  // subexpression with no span recorded is reported as out of range just like a number that is too
  // large.
  if (n >= 0 && n < RX_NSUBEXP && prog->startp[n] && prog->endp[n]) {
    const size_t len = (size_t)(prog->endp[n] - prog->startp[n]);
    memcpy(out, prog->startp[n], len);
    out[len] = '\0';
    return 0;
  }
  out_line_in(OUT_ERROR, {"subexpression ", "out of range"});
  return err_numlist(125, true);
}

// ---- names and results ------------------------------------------------------------

int stored_names(char *out, int which) {
  if (!tok_is(tok_next(tok_chars_std), "(")) return err_report(198);
  const std::string kind = tok_next(tok_chars_std);
  if (!tok_is(tok_next(tok_chars_std), ")")) return err_report(198);
  if (int rc = end_198()) return rc;
  static constexpr const char *kinds[] = {"scalars", "macros", "matrices", "functions"};
  for (int i = 0; i < 4; ++i)
    if (kind == kinds[i]) {
      // The position in kinds, counted from 1, is the code that res_namelist gets, so the order of
      // the four words must not change.
      const int rc = res_namelist(which, i + 1, out);
      return rc ? err_report(rc) : 0;
    }
  return err_report(198);
}

int fn_r(char *out) { return stored_names(out, RES_R); }
int fn_e(char *out) { return stored_names(out, RES_E); }
int fn_s(char *out) { return stored_names(out, RES_S); }

int fn_all(char *out) {
  std::string what = tok_next(tok_chars_std);
  int type;
  int scalar_kind = 0;  // 1 numeric only, 2 string only
  if (what == "numeric" || what == "string") {
    scalar_kind = what == "numeric" ? 1 : 2;
    // "numeric" and "string" must be followed by "scalars" and are refused when version is below
    // 820; plain "scalars" has no such condition.
    if (version < 820 || !tok_is(tok_next(tok_chars_std), "scalars")) return err_report(198);
    type = SCALAR_OBJTYPE;
  } else if (what == "globals") {
    type = MACRO_GLOBAL_TYPE;
  } else if (what == "scalars") {
    type = SCALAR_OBJTYPE;
  } else if (what == "matrices") {
    type = MATRIX_OBJTYPE;
  } else {
    return err_report(198);
  }
  std::string pattern;
  bool has_pattern = false;
  const char *t = tok_next(tok_chars_std);
  if (t[0]) {
    // The pattern must be a quoted string; a plain word ends in 198. t + 1 skips the opening quote
    // that the tokenizer keeps.
    if (t[0] != '"' || strlen(t + 1) > 245) return err_report(198);
    pattern = t + 1;
    has_pattern = true;
    if (int rc = end_198()) return rc;
  }
  int pos = 0;
  char name[OBJ_NAME_MAX + 1];
  int32_t attr = 0;
  for (void *o = obj_iterate(nullptr, name, type, &attr); o && pos >= 0;
       o = obj_iterate(o, name, type, &attr)) {
    // For scalars the attribute is 0 for a numeric one and anything else for a string one. Without
    // a kind word both are listed.
    if (scalar_kind == 1 && attr != 0) continue;
    if (scalar_kind == 2 && attr == 0) continue;
    if (has_pattern &&
        !txt_match_wild(name, (int)strlen(name), pattern.c_str(), (int)pattern.size()))
      continue;
    namelist_append(out, &pos, name);
  }
  return 0;
}

int fn_constraint(char *out) {
  const std::string what = tok_next(tok_chars_std);
  if (what == "dir") {
    if (int rc = end_198()) return rc;
    int pos = 0;
    char name[OBJ_NAME_MAX + 1];
    int32_t attr = 0;
    for (void *o = obj_iterate(nullptr, name, CONSTRAINT_OBJTYPE, &attr); o && pos >= 0;
         o = obj_iterate(o, name, CONSTRAINT_OBJTYPE, &attr)) {
      if (poll_step()) break;
      namelist_append(out, &pos, name);
    }
    return 0;
  }
  int64_t n = 0;
  // read_whole would accept a sign, so signs are refused here by looking at the text.
  if (!read_whole(what.c_str(), &n) || n < 0 || what[0] == '-' || what[0] == '+')
    return err_report(198);
  if (int rc = end_198()) return rc;
  // Converting the number back to text drops leading zeros, so "007" looks up the constraint
  // stored as "7". One that does not exist gives the empty text and no error.
  const std::string name = std::to_string(n);
  if (void *o = obj_lookup(name.c_str(), CONSTRAINT_OBJTYPE)) {
    const NamedObject *h = obj_head(o);
    // The object's contents are measured within its stored size, so no terminating null is relied
    // on.
    const size_t len = strnlen(static_cast<const char *>(o), h->size);
    memcpy(out, o, std::min(len, (size_t)line_capacity));
    out[std::min(len, (size_t)line_capacity)] = '\0';
  }
  return 0;
}

int stripe(char *out, int which) { return matrix_stripe_text(out, which); }
int fn_rownames(char *out) { return stripe(out, MAT_ROWNAMES); }
int fn_colnames(char *out) { return stripe(out, MAT_COLNAMES); }
int fn_roweq(char *out) { return stripe(out, MAT_ROWEQ); }
int fn_coleq(char *out) { return stripe(out, MAT_COLEQ); }
int fn_rowfullnames(char *out) { return stripe(out, MAT_ROWFULLNAMES); }
int fn_colfullnames(char *out) { return stripe(out, MAT_COLFULLNAMES); }

// The fixed properties of the built-in estimation commands.
struct BuiltinProps {
  const char *name;
  const char *props;
};
constexpr BuiltinProps builtin_props[] = {
    {"_regress", "svy"}, {"_logit", "or svy"},   {"_probit", "svy"},
    {"_mlogit", "rrr svy"}, {"_ologit", "or svy"}, {"_oprobit", "svy"},
};

int fn_properties(char *out) {
  const std::string name = tok_next(tok_chars_std);
  if (int rc = name_check(name.c_str(), true)) return rc;
  if (int rc = end_198()) return rc;
  // Built-in commands are tried first and never reach the program search. One without an entry in
  // builtin_props gives the empty text.
  if (const char *full = builtin_name_lookup(name.c_str())) {
    for (const BuiltinProps &b : builtin_props)
      if (strcmp(b.name, full) == 0) strcpy(out, b.props);
    return 0;
  }
  // A program already in memory is used as it is; only when there is none does the ado-path search
  // below load a file.
  auto *prog = static_cast<prog_record *>(prog_find(name.c_str(), prog_owner, 1));
  if (!prog) {
    char path[TOK_FILENAME_MAX + 1];
    if (adopath_find(name.c_str(), "ado", 1, path, sizeof path)) {
      // The autoloader loads the file named by the command word.
      char word[sizeof cmd_word];
      memcpy(word, cmd_word, sizeof word);
      tok_fullstate saved;
      tok_save_all(&saved);
      cmd_set_word(name.c_str());
      const int rc = cmd_autoload("ado", false);
      tok_restore_all(&saved);
      memcpy(cmd_word, word, sizeof word);
      if (rc) return rc;
      // Loading the file does not prove that it defined this program, so the lookup is repeated
      // and may still end in the not-found error below.
      prog = static_cast<prog_record *>(prog_find(name.c_str(), prog_owner, 1));
    }
    if (!prog) return err_notfound(name.c_str());
  }
  strcpy(out, prog->properties);
  return 0;
}

int fn_tsnorm(char *out) {
  const std::string text = tok_next(tok_chars_std);
  if (text.empty()) return 0;
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool varname = opt_find("varname", 1, false) > 0;
  if (int rc = opt_finish()) return rc;
  tsop op;
  if (!varname) {
    if (int rc = tsop_parse(&op, text.c_str())) return rc;
    strcpy(out, tsop_text(&op, false));
    return 0;
  }
  // The last dot separates the operators from the variable name: "L.D.x" splits into "L.D." and
  // "x". A name without a dot has no operators and is returned unchanged.
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos) {
    strcpy(out, text.c_str());
    return 0;
  }
  if (int rc = tsop_parse(&op, text.substr(0, dot + 1).c_str())) return rc;
  const std::string ops = tsop_text(&op, true);
  snprintf(out, (size_t)line_bufsize, "%s%s", ops.c_str(), text.c_str() + dot + 1);
  return 0;
}

// ---- files and environment --------------------------------------------------------

int fn_environment(char *out) {
  const std::string name = tok_next(chars_notilde);
  if (name.empty()) return err_report(198);
  if (int rc = end_101()) return rc;
  const char *value = getenv(name.c_str());
  // An unset variable gives the empty text and no error, so it looks the same as one set to
  // nothing.
  if (!value) return 0;
  size_t n = strlen(value);
  if (n >= 165200) n = 165198;
  // A long value is cut silently to what the line buffer can hold with its terminating null.
  n = std::min(n, (size_t)line_capacity - 1);
  memcpy(out, value, n);
  out[n] = '\0';
  return 0;
}

int fn_tempvar(char *out) {
  if (int rc = end_198()) return rc;
  tmp_varname(out);
  return 0;
}

int fn_tempfile(char *out) {
  if (int rc = end_198()) return rc;
  tmp_newname(out);
  return 0;
}

int fn_sysdir(char *out) {
  const std::string name = unquoted_token(tok_chars_file);
  if (int rc = end_198()) return rc;
  txt_lcopy(out, name.c_str(), line_bufsize);
  if (sysdir_resolve(out, (size_t)line_bufsize)) return err_report(198);
  const size_t n = strlen(out);
  // Only a backslash at the very end is turned into a slash; those inside the path stay.
  if (n && out[n - 1] == '\\') out[n - 1] = '/';
  return 0;
}

int fn_adosubdir(char *out) {
  const std::string name = unquoted_token(tok_chars_file);
  if (name.size() >= 499) return err_report(198);
  if (int rc = end_198()) return rc;
  adosubdir(name.c_str(), out);
  return 0;
}

int fn_pwd(char *out) {
  os_curdir_text(out);
  return 0;
}

int fn_dirsep(char *out) {
  strcpy(out, "/");
  return 0;
}

// Lists the matching names of one directory as quoted words in sorted order. The names are
// collected first and written afterwards, because the order is known only when the whole directory
// has been read.
int fn_dir(char *out) {
  const std::string dirname = unquoted_token(tok_chars_file);
  if (dirname.size() > FN_NAME_MAX) return err_report(198);
  const std::string kind_word = tok_next(tok_chars_std);
  int kind;
  if (match_abbrev(kind_word.c_str(), "files", 4)) kind = 1;
  else if (match_abbrev(kind_word.c_str(), "dirs", 3)) kind = 2;
  else if (kind_word == "other") kind = 3;
  else return err_report(198);
  const std::string pattern = unquoted_token(tok_chars_file);
  if (pattern.empty() || pattern.size() > FN_NAME_MAX) return err_report(198);
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool fail = opt_switch("fail", 4, 1) != 0;
  if (int rc = opt_finish()) return rc;

  DirIterator it;
  std::vector<std::string> names;
  if (dir_open(&it, dirname.c_str())) {
    // An empty directory opens as nothing to list.
    if (!dir_exists(dirname.empty() ? "." : dirname.c_str())) {
      out_line_in(OUT_ERROR, {"directory ", dirname.c_str(), " not found"});
      return 601;
    }
  } else {
    DirEntry e;
    const std::string base = dirname.empty() ? "." : dirname;
    // The iterator only separates directories from the rest, so kinds 1 (files) and 3 (other) read
    // the same entries and are told apart by stat below.
    while (!dir_next(&it, kind == 2 ? DIR_DIRECTORY : DIR_FILE, &e)) {
      if (kind != 2) {
        // Files are regular files; everything else that is no folder is other.
        struct stat st;
        // stat follows symbolic links, so a link to a regular file counts as a file. An entry for
        // which stat fails, such as a dangling link, counts as other.
        const bool regular = stat((base + "/" + e.name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (regular != (kind == 1)) continue;
      }
      if (txt_match_wild(e.name, (int)strlen(e.name), pattern.c_str(), (int)pattern.size()))
        names.emplace_back(e.name);
    }
    dir_close(&it);
  }
  // Byte order, whatever order the file system gives.
  std::sort(names.begin(), names.end());
  int pos = 0;
  for (const std::string &n : names) {
    // A name that itself contains a double quote needs compound quotes, or the word would end at
    // that quote when the list is read again.
    const int k = n.find('"') != std::string::npos ? WORD_CQUOTED : WORD_QUOTED;
    const int next = wordlist_append(out, pos, n.c_str(), k);
    if (next < 0) {
      // With fail off, a list that outgrows the line ends quietly with return code 0; otherwise
      // the same case is error 134.
      if (!fail) return 0;
      out_line_in(OUT_ERROR, {"too many filenames"});
      return 134;
    }
    pos = next;
  }
  return 0;
}

int fn_set(char *out) { return set_value_text(out); }
int fn_log(char *out) { return set_log_text(out); }
int fn_serset(char *out) { return serset_value_text(out); }

// ---- the keyword table ------------------------------------------------------------

struct ExtFn {
  const char *name;
  uint8_t minlen;  // 0: the whole word
  int (*fn)(char *out);
};

// The first entry that fits wins, so order and minimum lengths work together. "t" is type, tempvar
// and tempfile need five letters to differ, and "regex" means regexmatch while "regexr" is
// regexreplace. The one-letter names r, e and s must be written exactly.
constexpr ExtFn extfns[] = {
    {"type", 1, fn_type},
    {"format", 1, fn_format},
    {"value", 3, fn_value},
    {"variable", 3, fn_variable},
    {"environment", 3, fn_environment},
    {"tempvar", 5, fn_tempvar},
    {"tempfile", 5, fn_tempfile},
    {"rownames", 4, fn_rownames},
    {"colnames", 4, fn_colnames},
    {"roweq", 4, fn_roweq},
    {"coleq", 4, fn_coleq},
    {"rowfullnames", 4, fn_rowfullnames},
    {"colfullnames", 4, fn_colfullnames},
    {"sortedby", 4, fn_sortedby},
    {"display", 2, fn_display},
    {"word", 4, fn_word},
    {"char", 4, fn_char},
    {"label", 3, fn_label},
    {"regexmatch", 5, fn_regexmatch},
    {"regexreplace", 6, fn_regexreplace},
    {"regexsubexp", 6, fn_regexsubexp},
    {"list", 4, fn_list},
    {"set", 3, fn_set},
    {"log", 3, fn_log},
    {"subinstr", 8, fn_subinstr},
    {"sysdir", 6, fn_sysdir},
    {"piece", 0, fn_piece},
    {"data", 0, fn_data},
    {"dir", 0, fn_dir},
    {"adosubdir", 0, fn_adosubdir},
    {"_length", 0, fn_display_length},
    {"properties", 0, fn_properties},
    {"pwd", 0, fn_pwd},
    {"dirsep", 0, fn_dirsep},
    {"tsnorm", 0, fn_tsnorm},
    {"r", 0, fn_r},
    {"e", 0, fn_e},
    {"s", 0, fn_s},
    {"serset", 0, fn_serset},
    {"length", 0, fn_length},
    {"permname", 0, fn_permname},
    {"constraint", 0, fn_constraint},
    {"all", 0, fn_all},
    {"copy", 0, fn_copy},
};

}  // namespace

// Reads the keyword and hands the rest of the line to its routine. out is emptied before anything
// else, and many routines count on that: they return 0 without writing when there is nothing to
// give.
int macro_extfn(char *out) {
  out[0] = '\0';
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) return err_report(198);
  for (const ExtFn &f : extfns) {
    const bool hit = f.minlen ? match_abbrev(word.c_str(), f.name, f.minlen) : word == f.name;
    if (hit) return f.fn(out);
  }
  return err_notallowed(word.c_str());
}

int64_t macro_regex_compiles() { return rx_compiled; }

// Empties the cache but leaves the compile counter alone. A second call in a row does nothing
// more, as prog is null by then.
void macro_regex_release() {
  if (rx_cache.prog) nvregfree(rx_cache.prog);
  rx_cache.prog = nullptr;
  rx_cache.pattern.clear();
  rx_cache.kept.clear();
  rx_cache.has_kept = false;
}
