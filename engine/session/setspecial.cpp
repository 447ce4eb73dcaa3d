// The settings of `set` with handling of their own: they check the state of
// the session, convert units, talk to the front end or another subsystem,
// or keep older syntaxes alive.
#include "engine/session/setspecial.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "dialog/dlgtable.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/random.h"
#include "engine/interchange/haver/haver.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/shuffle.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/paths.h"
#include "engine/session/prefs.h"
#include "engine/session/setcmd.h"
#include "engine/session/settings.h"
#include "graphics/core/gph.h"
#include "net/httpclient.h"
#include "net/netprefs.h"
#include "platform/settings_store.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "w/bridge.h"

// Carries out the `set` settings that need more than storing a flag or number. A handler reads its
// value from the command line through the shared tokenizer, checks it, usually reads the option
// `permanently`, changes the engine's global, tells the subsystem concerned and then records the
// value. Checks mostly come before the change, so a refused command leaves the setting as it was,
// while a store that can't be written leaves the new value in force for the session. Handlers
// return 0 or an error code. What they save under "set_w" is read back by set_prefs_load and
// set_level_load, so names and codes must agree on both sides.
static constexpr const char *SET_SUBKEY = "set_w";
static constexpr const char *MEM_SUBKEY = "mem_core_w";
// The largest size mem_set can be given, since it takes a 32-bit byte count. Sizes are worked out
// in 64 bits and compared with this before they are narrowed.
static constexpr uint64_t UINT32_LIMIT = 4294967295u;

// Leaves out_class at OUT_ERROR. set_color and set_logtype rely on this when they write the rest
// of their message without setting the class again.
static void error_line(const char *text) {
  out_class = OUT_ERROR;
  out_text(text);
}

static void text_line(const char *text) {
  out_class = OUT_TEXT;
  out_text(text);
}

// The next token copied out of the shared buffer (TOK_BUF_SIZE bytes).
static char *next_word(char *buf, const char *chars = tok_chars_std) {
  // tok_next hands out one shared buffer that the next read overwrites. Handlers still need their
  // word after reading the options, hence the copy; buf must hold TOK_BUF_SIZE bytes.
  strcpy(buf, tok_next(chars));
  return buf;
}

// ---- memory ------------------------------------------------------------------------

int set_memory_code(int mem_code) {
  // Turns a failure code of mem_set into the error number reported to the user: 3 becomes 910, 8
  // becomes 691, and a code not listed becomes 1000. Zero would also give 1000, so callers test
  // for success first.
  switch (mem_code) {
    case 3: return 910;
    case 4: return 912;
    case 5: return 909;
    case 6: return 913;
    case 7: return 914;
    case 8: return 691;
    default: return 1000;
  }
}

// The resize checks shared by `set memory` and the old syntax: data in
// memory, or the matrix language in the way (4).
static int resize_allowed() {
  // Variables without observations count as data too, so both the observation count and the
  // variable count must be zero.
  if (dataset.N > 0 || var_table.count > 0) return err_report(4);
  if (tovi_running()) {
    error_line("no; Tovi is running\n");
    return 4;
  }
  // Asked whenever Tovi has objects, cached headers included: the move
  // below brings every store object back at a new address, so the caches
  // must be empty (tovi_holds_objects empties them when it answers no).
  if (tovi_holds_objects()) {
    // Tovi is cleared here without asking when it can be. The question is then put again, because
    // the clear may not have been possible or may have left objects behind; the resize is refused
    // in that case.
    if (tovi_clear_possible()) tovi_clear();
    if (tovi_holds_objects()) {
      error_line("no; Tovi has not been cleared\n");
      error_line("(type -clear tovi- to clear Tovi)\n");
      return 4;
    }
  }
  return 0;
}

// The one place where the store is resized, used by `set memory` and by the old maxobs and width
// syntax. It repeats the checks of resize_allowed itself, so a caller can't skip them.
int set_memory_resize(uint64_t bytes) {
  if (int rc = resize_allowed()) return rc;
  if (bytes > UINT32_LIMIT) return err_report(912);
  // The code is kept and looked at only after tovi_store_moved, so that Tovi is told of the move
  // even when the resize failed.
  const int code = mem_set((uint32_t)bytes);
  // The functions that stayed (private to programs) moved with the store.
  tovi_store_moved();
  if (code) return err_report(set_memory_code(code));
  char msg[32];
  // Shows the size now in `memory`, in whole kilobytes rounded down, instead of the size asked
  // for.
  snprintf(msg, sizeof msg, "(%uk)\n", (unsigned)(memory / 1024));
  text_line(msg);
  return 0;
}

// Takes an amount with an optional unit letter, either as the new size or, after a separate + or
// -, as a change to the present one. With no letter the unit is kilobytes: 500 means 500 * 1024 =
// 512000 bytes. The option is read before the resize, so a mistake in it leaves memory alone.
int set_memory(const SetEntry &) {
  char word[TOK_BUF_SIZE];
  next_word(word);
  if (!word[0]) return err_report(198);
  char sign = 0;
  // A sign counts only when it is a token by itself; the amount is then the token after it.
  if ((word[0] == '-' || word[0] == '+') && word[1] == 0) {
    sign = word[0];
    next_word(word);
    if (!word[0]) return err_report(198);
  }
  uint64_t unit = 1024;
  size_t n = strlen(word);
  // The word is known not to be empty here, so n - 1 is a valid index. The unit letter is cut off
  // so that set_int_text sees the digits alone: "10m" becomes "10" with unit 1048576.
  switch (word[n - 1]) {
    case 'b': case 'B': unit = 1; word[n - 1] = 0; break;
    case 'k': case 'K': unit = 1024; word[n - 1] = 0; break;
    case 'm': case 'M': unit = 1048576; word[n - 1] = 0; break;
    case 'g': case 'G': unit = 1073741824; word[n - 1] = 0; break;
    default: break;
  }
  int32_t amount;
  // Without flags, zero and negative amounts are refused, which lets the cast to an unsigned type
  // below keep the value. The direction of a change comes from sign alone.
  if (int rc = set_int_text(word, &amount, 0)) return rc;
  // 64-bit arithmetic: the 32-bit size must not wrap (4g, + 4095m).
  const uint64_t change = (uint64_t)amount * unit;
  uint64_t bytes;
  if (sign == '-') {
    // Tested before subtracting, since the unsigned difference would otherwise wrap round to a
    // huge size.
    if (change > memory) return err_report(912);
    bytes = memory - change;
  } else {
    bytes = sign == '+' ? memory + change : change;
    // For 4g the change is 4 * 1073741824 = 4294967296, one more than the limit, so it ends in
    // 912. In 32 bits the same product would be 0.
    if (bytes > UINT32_LIMIT) return err_report(912);
  }
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  if (int rc = set_memory_resize(bytes)) return rc;
  if (!perm) return 0;
  // Records the size in `memory` after the resize. It goes under "mem_core_w", which
  // set_prefs_load does not read.
  return set_pref_record_uint(MEM_SUBKEY, "memory", "memory", memory);
}

int set_matsize(const SetEntry &) {
  int32_t n;
  if (int rc = set_parse_number(&n)) return rc;
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  if (int rc = chk_intrange("matsize", n, 10, 800)) return rc;
  // Tries whether the memory for matrices of this size can be had before matsize changes. A
  // nonzero answer means no, and the old limit stays.
  if (mem_probe_matsize(n)) {
    error_line("operating system refuses to provide memory\n");
    return 909;
  }
  matsize = n;
  if (!perm) return 0;
  return set_pref_record_uint(MEM_SUBKEY, "matsize", "matsize", (uint32_t)n);
}

int set_maxvar(const SetEntry &) {
  error_line("-set maxvar- allowed only with Nuvra/Wide or Nuvra/Grid\n");
  return 198;
}

int set_processors(const SetEntry &) {
  out_class = OUT_ERROR;
  out_qtag("-set processors- allowed only with {help nuvra/grid:Nuvra/Grid}\n");
  return 198;
}

// Adds observations up to the number given. The lower bound is the present count, so fewer are
// refused and the same number passes without adding a record. Going from 74 to 100 adds 26
// records, 75 to 100, each filled before dataset.N takes them in.
int set_obs(const SetEntry &) {
  int32_t n;
  // Zero and negative numbers are let through so that chk_intrange is the one to refuse them, with
  // its message about the range of obs.
  if (int rc = set_parse_int(&n, nullptr, SETINT_END | SETINT_NEGATIVE | SETINT_ZERO)) return rc;
  const int32_t old_n = dataset.N;
  if (int rc = chk_intrange("obs", n, old_n, data_maxobs() - 1)) return rc;
  // Storage grows only when the new count exceeds what is already allotted; otherwise the spare
  // records are used.
  if (n > dataset.maxobs)
    if (int rc = data_growobs((int64_t)n - old_n)) return err_report(rc);
  data_populate_records(old_n + 1, (int64_t)n - old_n);
  // New values are empty strings for string variables, system missing for numeric ones and 0 for
  // "(e)". Variables and records are numbered from 1 in the data calls, while the types array
  // starts at 0.
  const int e_var = var_index("(e)");
  for (int v = 1; v <= var_table.count; ++v) {
    const bool str = type_is_str(var_table.types[v - 1]);
    for (int32_t i = old_n + 1; i <= n; ++i) {
      if (str) data_putstrz(v, i, "");
      else data_putnum(v, i, v == e_var ? 0.0 : sys_missing);
    }
  }
  char msg[64];
  snprintf(msg, sizeof msg, "obs was %d, now %d\n", (int)old_n, (int)n);
  text_line(msg);
  // The count is raised last, once the new records have their values. A failed data_growobs
  // returns earlier and leaves the old count standing.
  dataset.N = n;
  return 0;
}

// maxobs, old_maxvar, width and lrecl given as pairs of a keyword and a
// number, as releases before 5 set memory.
int set_old_memory(const SetEntry &) {
  // The keyword that led to this handler is part of the first pair, so it is put back and the loop
  // below reads it like the others.
  tok_unget();
  int32_t old_maxvar = 0, maxobs = 0, width = 0;
  bool got_maxobs = false, got_maxvar = false, got_width = false;
  for (;;) {
    char word[TOK_BUF_SIZE];
    next_word(word);
    if (!word[0]) break;
    int32_t v;
    // Pairs may come in whatever order, and a repeated keyword overrides the earlier number. The
    // got_ flags tell a keyword given with 0 from one not given.
    if (match_abbrev(word, "old_maxvar", 4)) {
      if (int rc = set_parse_int(&v, nullptr, SETINT_ZERO)) return rc;
      old_maxvar = v;
      got_maxvar = true;
    } else if (match_abbrev(word, "maxobs", 4)) {
      if (int rc = set_parse_int(&v, nullptr, SETINT_ZERO)) return rc;
      maxobs = v;
      got_maxobs = true;
    } else if (match_abbrev(word, "width", 2) || match_abbrev(word, "lrecl", 2)) {
      if (int rc = set_parse_int(&v, nullptr, SETINT_ZERO)) return rc;
      width = v;
      got_width = true;
    } else {
      return err_notallowed(word);
    }
  }
  if (version >= 500 && (!got_maxobs || !(got_maxvar || got_width)))
    text_line("(maxvar and maxobs no longer need be set with this version of Nuvra)\n");
  if (int rc = resize_allowed()) return rc;
  // With no width given it is derived as two bytes per variable, but 6 below five variables, and
  // capped at maxlrecl. An old_maxvar of 100 gives 200; an absent one counts as 0 and gives 6.
  if (!got_width) {
    width = old_maxvar < 5 ? 6 : 2 * old_maxvar;
    if (width > maxlrecl) width = maxlrecl;
  }
  // A zero here means there is no size to work out, so memory stays as it is and the command
  // succeeds. The checks of resize_allowed have been made by then, so data in memory gives 4 even
  // in this case.
  if (width == 0 || maxobs == 0) return 0;
  const uint64_t overhead = (uint64_t)maxobs * DATA_MAP_ENTRY + 16 + 16;
  // Each observation takes its width plus 4 bytes and one map entry, with 32 bytes added once. For
  // maxobs 1000 and width 200 the first part is 1000 * 204 = 204000 bytes. The 64-bit casts keep
  // large products from wrapping before set_memory_resize compares them with the limit.
  return set_memory_resize((uint64_t)maxobs * ((uint64_t)width + 4) + overhead);
}

// ---- output ----------------------------------------------------------------------

int set_more(const SetEntry &) {
  char word[TOK_BUF_SIZE];
  next_word(word);
  int32_t v;
  // The stored value runs opposite to the word: on is 0 and off is 1. The older numeric form, 0 to
  // 30000, goes into the same variable.
  if (!strcmp(word, "on")) v = 0;
  else if (!strcmp(word, "off")) v = 1;
  else if (parse_int(word, &v) != 0 || v < 0 || v > 30000)
    return err_required("on or off");  // the only message: no word is echoed
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  // Only 0 and 1 may be saved. `set more 5` works for the session, but with permanently it stops
  // here, before more_set has changed anything.
  if (perm && v != 0 && v != 1) {
    error_line("old syntax -set more #- may not be combined with permanent option\n");
    return 198;
  }
  more_set(v);
  return set_pref_record(perm, "more", v);
}

int set_output_size(const SetEntry &e) {
  char word[TOK_BUF_SIZE];
  // The linesize and pagesize entries already name what to set. For other entries the next word
  // names it, and the comparisons below treat both routes alike.
  if (!strcmp(e.name, "linesize") || !strcmp(e.name, "pagesize")) {
    strcpy(word, e.name);
  } else {
    next_word(word);
    if (!word[0]) return err_report(198);
  }
  // Cuts the word to nine characters. "varlabelpos" becomes "varlabelp", which still matches
  // because six characters are enough.
  word[9] = 0;
  int32_t v;
  if (int rc = set_parse_int(&v, nullptr, SETINT_END | SETINT_ZERO | SETINT_NEGATIVE)) return rc;
  if (match_abbrev(word, "linesize", 1)) {
    // Programs running under a version before 7 may use 10 to 32000; later ones are held to 40 to
    // 255.
    const bool old = version < 700;
    if (int rc = chk_intrange("linesize", v, old ? 10 : 40, old ? 32000 : 255)) return rc;
    qstream *s = out_stream();
    if (!s) return err_report(909);
    qstream_set_linesize(s, v);
    // The global is taken from the stream and not from v, so the two agree on the width in force.
    linesize = s->linesize;
    return 0;
  }
  if (match_abbrev(word, "pagesize", 1)) {
    if (int rc = chk_intrange("pagesize", v, 0, 32000)) return rc;
    pagesize = v;
    // The page size is kept even when there is no output stream, unlike the line size, which fails
    // with 909 without one.
    if (qstream *s = out_stream()) s->page_length = v;
    return 0;
  }
  if (match_abbrev(word, "varlabelpos", 6)) {
    if (int rc = chk_intrange("varlabelpos", v, 8, 32)) return rc;
    varlabelpos = v;
    return 0;
  }
  return err_notallowed(word);
}

int set_varlabelpos(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_number(&v)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  if (int rc = chk_intrange("varlabelpos", v, 8, 32)) return rc;
  varlabelpos = v;
  set_pref_recorded_msg("varlabelpos");
  return 0;
}

int set_output(const SetEntry &) {
  char word[TOK_BUF_SIZE];
  next_word(word);
  if (int rc = cmd_no_args(true)) return rc;
  // A higher threshold stands for a narrower choice of output: proc 0, inform 2, error 3. One
  // letter is enough for each word.
  if (match_abbrev(word, "proc", 1)) out_threshold = 0;
  else if (match_abbrev(word, "inform", 1)) out_threshold = 2;
  else if (match_abbrev(word, "error", 1)) out_threshold = 3;
  else return err_notallowed(word);
  return 0;
}

// ---- level, type, seeds ---------------------------------------------------------------

int level_apply(double value, const char *text) {
  // The number and the macro S_level must change together. The macro gets the text as written, so
  // 97.5 is not reformatted. set_level_load uses this same path at start-up.
  level = value;
  return macro_set("S_level", text);
}

int set_level(const SetEntry &) {
  char text[TOK_BUF_SIZE];
  next_word(text, tok_chars_name);
  if (!text[0]) return err_foundwhere("", true, "number", false);
  if (strlen(text) > 32) {
    error_line("level too long\n");
    return 198;
  }
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  double v;
  if (int rc = level_parse(&v, text, true)) return rc;
  if (v == level) return 0;
  if (int rc = level_apply(v, text)) return rc;
  if (!perm) return 0;
  // The text is saved, not the number, because set_level_load parses a text from "cilevel". A
  // failed write comes after level_apply, so the new level holds for the session.
  if (reg_write_setting(SET_SUBKEY, "cilevel", text)) return set_store_failed();
  set_pref_recorded_msg("level");
  return 0;
}

int set_type(const SetEntry &) {
  char word[TOK_BUF_SIZE];
  next_word(word);
  const int code = type_parse(word);
  if (code == 0) return err_foundwhere(word, true, "'float' or 'double'", false);
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  // Under version 8 and later only float and double are accepted. Older programs may still choose
  // another type, but set_prefs_load turns whatever is neither float nor double into float at
  // start-up.
  if (version >= 800 && code != TYPE_FLOAT && code != TYPE_DOUBLE) {
    char msg[128];
    snprintf(msg, sizeof msg, "-set type- may not be set to %s; float and double are allowed\n",
             type_name(code));
    error_line(msg);
    return 198;
  }
  type = (unsigned char)code;
  return set_pref_record(perm, "type", code);
}

int set_seed0(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_int(&v, nullptr, SETINT_END | SETINT_NEGATIVE | SETINT_ZERO)) return rc;
  rng_legacy_seed(v);
  return 0;
}

int set_seed(const SetEntry &) { return set_seed_cmd(); }

int set_sortseed(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_int(&v, nullptr, SETINT_END | SETINT_NEGATIVE | SETINT_ZERO)) return rc;
  rand_seed_set(v);
  return 0;
}

// ---- words -------------------------------------------------------------------------------

// One word of a list of choices, the option permanently after it; the
// chosen code stored into the flag and, with permanently, recorded.
struct Choice {
  // The code is what goes into the flag and the store, so renumbering a choice would change the
  // meaning of values already saved.
  const char *word;
  uint8_t minlen;  // 0 exact
  unsigned char code;
};

// The first match wins, so order matters if two words could share an abbreviation. Returns 0 with
// *code set, or 1 with *code untouched.
static int choose(const char *word, const Choice *choices, size_t n, unsigned char *code) {
  for (size_t i = 0; i < n; ++i) {
    const Choice &c = choices[i];
    if (set_word_matches(word, c.word, c.minlen)) {
      *code = c.code;
      return 0;
    }
  }
  return 1;
}

// The setting's flag from its word, then permanently; bad is the failure.
template <size_t N>
static int set_choice(const SetEntry &e, const Choice (&choices)[N],
                      int (*bad)(const SetEntry &, const char *)) {
  // The word is matched first and the option read next; the flag is written only when both passed.
  // The callback bad prints the message suited to the setting and supplies the return code.
  char word[TOK_BUF_SIZE];
  next_word(word);
  unsigned char v;
  if (choose(word, choices, N, &v) != 0) return bad(e, word);
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  *e.flag = v;
  return set_pref_record(perm, e.name, v);
}

static int bad_syntax(const SetEntry &, const char *) { return err_report(198); }

int set_charset(const SetEntry &) {
  char word[TOK_BUF_SIZE];
  next_word(word);
  if (!word[0]) {
    text_line(charset == 0 ? "latin1\n" : "mac\n");
    return 0;
  }
  unsigned char v;
  if (!strcmp(word, "latin1")) v = 0;
  else if (!strcmp(word, "mac")) v = 1;
  else {
    char msg[OUT_MSGBUF_SIZE];
    snprintf(msg, sizeof msg, "charset %.400s invalid\n", word);
    error_line(msg);
    return 198;
  }
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  charset = v;
  // The store keeps 1 for latin1 and 0 for mac.
  return set_pref_record(perm, "charset", v == 0 ? 1 : 0);
}

int set_searchdefault(const SetEntry &e) {
  static constexpr Choice words[] = {{"local", 0, 1}, {"net", 0, 2}, {"all", 0, 3}};
  return set_choice(e, words, [](const SetEntry &, const char *w) {
    return err_foundwhere(w, true, "{cmd:local}, {cmd:net}, or {cmd:all}", false);
  });
}

int set_dp(const SetEntry &e) {
  static constexpr Choice words[] = {{"period", 3, 0}, {"comma", 3, 1}};
  return set_choice(e, words, bad_syntax);
}

int set_logtype(const SetEntry &e) {
  static constexpr Choice words[] = {{"text", 1, 1}, {"qtag", 1, 2}};
  return set_choice(e, words, [](const SetEntry &, const char *) {
    error_line("syntax error:  the valid valid default logtypes are ");
    out_qtag("{wh:text} and {wh:qtag}\n");
    return 198;
  });
}

int set_tovifavor(const SetEntry &e) {
  static constexpr Choice words[] = {{"space", 0, 0}, {"speed", 0, 1}};
  return set_choice(e, words, bad_syntax);
}

// The words of printcolor and copycolor; each code is its place.
static constexpr Choice color_words[] = {
    {"automatic", 4, 0}, {"asis", 4, 1}, {"gs1", 3, 2}, {"gs2", 3, 3}, {"gs3", 3, 4}};

// Goes from a stored code back to its word by position, so color_words must stay in code order.
// Code 1 gives "asis"; a code past the end, such as 5, gives "gs1".
const char *set_color_word(unsigned char code) {
  return code < std::size(color_words) ? color_words[code].word : "gs1";
}

int set_color(const SetEntry &e) {
  return set_choice(e, color_words, [](const SetEntry &entry, const char *word) {
    if (!word[0]) return err_report(198);
    char msg[160];
    snprintf(msg, sizeof msg, "invalid %s value\n", entry.name);
    error_line(msg);
    snprintf(msg, sizeof msg, "    %s may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-\n",
             entry.name);
    out_text(msg);
    return 198;
  });
}

// Accepts a scheme only if its file is found on the ado path, looking for the name with "scheme-"
// in front and then for the bare name. What is kept and recorded is the bare name, not the path
// found.
int set_scheme(const SetEntry &) {
  char name[TOK_BUF_SIZE];
  next_word(name);
  if (!name[0]) return err_report(198);
  if (int rc = name_check(name, true)) return rc;
  char found[1024];
  char prefixed[64];
  snprintf(prefixed, sizeof prefixed, "scheme-%.32s", name);
  if (!adopath_find(prefixed, "scheme", 1, found, sizeof found) &&
      !adopath_find(name, "scheme", 1, found, sizeof found)) {
    char msg[96];
    snprintf(msg, sizeof msg, "scheme %.32s not found\n", name);
    error_line(msg);
    return 111;
  }
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  txt_lcopy(scheme, name, sizeof scheme);
  return set_pref_record_text(perm, "scheme", scheme);
}

int set_tovilibs(const SetEntry &) {
  const char *tok = tok_next(tok_chars_std);
  // The value must start with a double quote. The opening quote is skipped by the copy and a
  // closing one, if there, is dropped, so a pair of quotes with nothing between them sets an empty
  // list.
  if (tok[0] != '"') return err_report(198);
  char text[TOK_BUF_SIZE];
  strcpy(text, tok + 1);
  size_t n = strlen(text);
  if (n > 0 && text[n - 1] == '"') text[--n] = 0;
  if (int rc = cmd_no_args(true)) return rc;
  char *t = txt_trim(text);
  if (strlen(t) >= 255) return err_report(198);
  // Reached only after the checks have passed, so a refused list leaves the libraries in use
  // untouched.
  tovi_libs_reset();
  strcpy(tovi_libs, t);
  return 0;
}

// ---- the proxy and the Haver library ----------------------------------------------------

// The proxy of the environment's http_proxy: host:port, with an optional
// "http://" in front and "/" at the end.  True when it has that form.
static bool env_proxy(char *host, size_t size, int *port) {
  const char *env = getenv("http_proxy");
  // The limit of 499 characters keeps the copy below within its 512 bytes; a longer value is
  // passed over.
  if (!env || strlen(env) > 499) return false;
  char text[512];
  strcpy(text, env);
  char *p = text;
  if (!strncmp(p, "http://", 7)) p += 7;
  size_t n = strlen(p);
  if (n > 0 && p[n - 1] == '/') p[--n] = 0;
  // Splits at the last colon: "somehost:8080" gives host "somehost" and port 8080. A missing
  // colon, an empty host or an empty port means the value is not used.
  char *colon = strrchr(p, ':');
  if (!colon || colon == p || !colon[1]) return false;
  *colon = 0;
  int32_t v;
  // Checked quietly: a malformed environment value is simply not used.
  if (parse_int(colon + 1, &v) != 0 || v < 1 || v > 65535) return false;
  txt_lcopy(host, p, (int)size);
  *port = v;
  return true;
}

int set_httpproxy(const SetEntry &) {
  unsigned char v;
  if (int rc = parse_onoff(&v, false)) return rc;
  if (v) {
    // init is on by default while no proxy host is set.
    bool init;
    // When init is given it reads the environment again even though a host is set; noinit prevents
    // that on first use. If env_proxy finds nothing usable, the host and port stay as they are and
    // the proxy is still switched on.
    if (int rc = set_options("init", 4, &init, net_proxy.host[0] == 0)) return rc;
    char host[NET_PROXY_TEXT_MAX + 1];
    int port;
    if (init && env_proxy(host, sizeof host, &port)) {
      http_set_proxy_host(host);
      http_set_proxy_port(port);
      text_line("(httpproxyhost and port obtained from operating system)\n");
    }
  }
  net_proxy.use = v != 0;
  set_pref_recorded_msg("httpproxy");
  return 0;
}

// Serves the host, user and password entries, told apart by e.name. A name that is neither of the
// first two is taken as the password, so a new entry using this handler needs a branch of its own.
int set_proxy_text(const SetEntry &e) {
  char text[TOK_FILENAME_MAX + 1];
  if (int rc = set_read_text(text)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  if (!strcmp(e.name, "httpproxyhost")) http_set_proxy_host(text);
  else if (!strcmp(e.name, "httpproxyuser")) http_set_proxy_user(text);
  else http_set_proxy_password(text);
  set_pref_recorded_msg(e.name);
  return 0;
}

int set_httpproxyport(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_number(&v)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  if (int rc = chk_intrange("httpproxyport", v, 1, 32000)) return rc;
  http_set_proxy_port(v);
  return 0;
}

int set_httpproxyauth(const SetEntry &) {
  unsigned char v;
  if (int rc = parse_onoff(&v, true)) return rc;
  net_proxy.auth = v != 0;
  return 0;
}

int set_haverdll(const SetEntry &) {
  char text[TOK_FILENAME_MAX + 1];
  if (int rc = set_read_text(text)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  if (int rc = haver_set_dll(text)) return rc;
  set_pref_recorded_msg("haverdll");
  return 0;
}

// ---- trace -----------------------------------------------------------------------------

int set_trace(const SetEntry &) {
  // parse_onoff may write straight into trace because it changes the flag only when the whole line
  // passed.
  if (int rc = parse_onoff(&trace, true)) return rc;
  // The depth is counted from the nesting at which trace was switched.
  trace_base = src_depth;
  return 0;
}

int set_tracedepth(const SetEntry &) {
  int32_t v;
  // Zero and negative numbers are allowed through here so that they get the message below, which
  // names the limits.
  if (int rc = set_parse_int(&v, nullptr, SETINT_END | SETINT_NEGATIVE | SETINT_ZERO)) return rc;
  if (v < 1 || v > 32000) {
    error_line("-set tracedepth- must be between 1 and 32000\n");
    return 198;
  }
  tracedepth = v;
  return 0;
}

int set_tracehilite(const SetEntry &) {
  char text[TOK_FILENAME_MAX + 1];
  if (int rc = set_read_text(text)) return rc;
  bool word;
  // The options are read before anything is stored, so a wrong option keeps both the old text and
  // the old word setting. Without `word` the flag goes back to false.
  if (int rc = set_options("word", 4, &word)) return rc;
  strcpy(tracehilite, text);
  tracehilite_word = word;
  return 0;
}

// ---- windows and the front end -------------------------------------------------------------

int set_reventries(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_int(&v, nullptr, SETINT_NEGATIVE | SETINT_ZERO)) return rc;
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  if (v < 5 || v > 32000) {
    error_line("-set reventries- must be between 5 and 32000\n");
    return 198;
  }
  reventries = v;
  // The review window keeps a limit of its own, so it is told along with the global. Both change
  // before recording, and a store failure doesn't undo them.
  gui_review_set_max(v);
  return set_pref_record(perm, "reventries", v);
}

int set_scrollbufsize(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_number(&v)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  if (int rc = chk_intrange("scrollbufsize", v, 10000, 500000)) return rc;
  scrollbufsize = v;
  out_class = OUT_TEXT;
  out_qtag("({cmd:set scrollbufsize} will take effect the next time you launch Nuvra)\n");
  return 0;
}

int set_linegap(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_number(&v)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  if (int rc = chk_intrange("linegap", v, 0, 10)) return rc;
  results_set_linegap(v);
  set_pref_recorded_msg("linegap");
  return 0;
}

int set_maxdb(const SetEntry &e) {
  // maxdb is irrelevant where gui_os_family is 2, and smalldlg is irrelevant everywhere else. The
  // test comes before the number is read, so the value is not checked there.
  if (gui_os_family == 2) return set_irrelevant(e);
  int32_t v;
  if (int rc = set_parse_number(&v)) return rc;
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  if (int rc = chk_intrange("maxdb", v, 5, 500)) return rc;
  // The limit can't change while the dialog table holds names; the user must discard them first.
  if (dlgtab_count_names() > 0) {
    error_line("all dialogs must be cleared before using -set maxdb-; type -discard-\n");
    return 110;
  }
  maxdb = v;
  return set_pref_record(perm, "maxdb", v);
}

int set_smalldlg(const SetEntry &e) {
  if (gui_os_family != 2) return set_irrelevant(e);
  return set_onoff_pref("smalldlg", &smalldlg);
}

int set_graphics(const SetEntry &) {
  unsigned char v;
  if (int rc = parse_onoff(&v, true)) return rc;
  // Compares the old setting with the new one, so it must come before the assignment. The graph
  // window is closed only on the change from on to off.
  if (graphics && !v) gph_window_close(nullptr);
  graphics = v;
  return 0;
}

int set_profiling(const SetEntry &) {
  if (int rc = parse_onoff(&profiling, true)) return rc;
  // The "__profile" object is created the first time profiling is switched on and reused after
  // that. Switching off leaves it in place.
  if (profiling && !cls_find_key("__profile")) return cls_new_named(nullptr, "__profile", "null", false);
  return 0;
}

int set_pollrate(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_int(&v, nullptr, SETINT_END)) return rc;
  pollrate = v;
  // The inner rate is ten times the outer one, held at INT32_MAX where the product would overflow.
  // 214748364 still gives 2147483640; 214748365 gives INT32_MAX.
  pollrate_inner = v > INT32_MAX / 10 ? INT32_MAX : 10 * v;
  return 0;
}

int set_update_interval(const SetEntry &) {
  int32_t v;
  if (int rc = set_parse_number(&v)) return rc;
  if (int rc = chk_intrange("update_interval", v, 0, 100)) return rc;
  update_interval = v;
  // The true stands in for the option: this setting is saved each time it is set.
  return set_pref_record(true, "update_interval", v);
}

// The window settings read only "on" or "off"; anything else asks for them.
static int window_onoff(unsigned char *v) {
  const char *tok = tok_next(tok_chars_std);
  if (!strcmp(tok, "on")) *v = 1;
  else if (!strcmp(tok, "off")) *v = 0;
  else return err_required("on or off");
  return 0;
}

int set_window(const SetEntry &e) {
  unsigned char v = 0;
  if (int rc = window_onoff(&v)) return rc;
  // Entries marked SET_SAVED_ALWAYS are recorded without the option; for the others `permanently`
  // decides.
  bool perm = e.saved == SET_SAVED_ALWAYS;
  if (!perm)
    if (int rc = set_opt_permanently(&perm)) return rc;
  *e.flag = v;
  // The front end is told before the store is written, so a failed write still leaves the window
  // setting in effect for the session. Entries without an apply function change the flag alone.
  if (e.apply) e.apply(v != 0);
  if (perm && pref_write_int(SET_SUBKEY, e.name, v)) return set_store_failed();
  // Double buffering reports only what it wrote.
  if (perm || e.flag != &doublebuffer) set_pref_recorded_msg(e.name);
  return 0;
}

int set_xptheme(const SetEntry &) {
  unsigned char v = 0;
  if (int rc = window_onoff(&v)) return rc;
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  // Nothing in the running session changes, so the command would have no effect without
  // `permanently` and the option is required.
  if (!perm) return err_required("permanently option");
  if (pref_write_int(SET_SUBKEY, "xptheme", v)) return set_store_failed();
  out_class = OUT_TEXT;
  out_qtag("({cmd:set xptheme} preference recorded; restart required to take effect)\n");
  return 0;
}

// ---- debugging ------------------------------------------------------------------------------

int set_tol(const SetEntry &) {
  char which[TOK_BUF_SIZE];
  next_word(which);
  char number[TOK_BUF_SIZE];
  next_word(number, tok_chars_min);
  double x;
  // The number and the end of the line are checked before the name of the tolerance, so an unknown
  // name is refused only once the rest is sound. Each of these failures gives 198 and changes no
  // tolerance.
  if (!number[0] || parse_real(number, &x, false)) return err_report(198);
  if (int rc = cmd_no_args(true)) return rc;
  if (!strcmp(which, "0")) tol_0 = x;
  else if (!strcmp(which, "1")) tol_1 = x;
  else if (!strcmp(which, "2")) tol_2 = x;
  else if (!strcmp(which, "r")) (void)dbl_toint(x, &tol_r);  // saturates, never wraps
  else return err_report(198);
  return 0;
}

int set_curscm(const SetEntry &) {
  static constexpr char delims[] = " \"'`:;,={}";
  char word[TOK_BUF_SIZE];
  next_word(word, delims);
  // CURSCM_MAX is the longest text allowed, not counting the closing zero byte. An empty word
  // passes and clears the setting.
  if (strlen(word) > CURSCM_MAX) return err_report(198);
  if (int rc = cmd_no_args(true)) return rc;
  strcpy(curscm, word);
  return 0;
}

int set_prefix(const SetEntry &) {
  char text[TOK_FILENAME_MAX + 1];
  if (int rc = set_read_text(text)) return rc;
  if (int rc = cmd_no_args(true)) return rc;
  // With no text on the line, set_read_text gives the empty text, which removes the prefix.
  strcpy(prefix, text);
  return 0;
}
