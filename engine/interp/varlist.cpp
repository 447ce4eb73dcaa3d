// The variable-list parser: names with abbreviations, the wildcards * ? ~,
// ranges a-b, _all, parenthesised groups, operated elements (L(1/2).(x y)),
// new-variable lists with types, label names, ranges and _skip, and the
// expander of variable lists written inside options.
#include "engine/interp/varlist.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fvlist.h"
#include "engine/interp/numlist.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Turns the words of a variable list, drawn one at a time from the shared tokenizer, into variable
// numbers. varlist_parse chooses the loop for existing or for new variables, and each loop passes
// a word to an element function that may read further words and then hands back the first one it
// does not use. Each number goes through sink_add, into the parsed list or into an option's array.
// Operated elements are appended as their base variable first and get their record afterwards. New
// variables enter the dataset as they are read, and ts_setup runs once at the end when a record
// was attached.
ParsedVarlist parsed_varlist;

// Word delimiters: set A for existing variables (~ ? * and . stay inside
// words), set B for new variables and set G inside an operator group.
static const char varlist_chars_old[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}";
// With ~ ? * among the delimiters, a pattern character ends the word instead of becoming part of a
// new name.
static const char varlist_chars_new[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}~?*";
// Here ~ is no delimiter, so a group member such as a~b reaches varname_find whole.
static const char varlist_chars_group[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}?*";

constexpr int OPS_NUMLIST_MAX = 100;  // numbers of one operator numlist

// The table can hold an entry named "(e)". Loops that append by number, for _all and for ranges,
// must skip it themselves; patterns need no such test because wildcard_match refuses it.
static bool is_estsample(int v) { return strcmp(var_table.names[v - 1], "(e)") == 0; }

static int print_error(const char *a, const char *b, int rc) {
  out_error(a);
  out_text(b);
  out_newline();
  return rc;
}

// ---- where elements go ------------------------------------------------------------

namespace {
// The parsed list of the command, or a caller's array (an option's list).
struct VarSink {
  // When out is set, capacity and count must be set too; count is the caller's own counter and
  // moves with each number added.
  int32_t *out = nullptr;  // null: the parsed list
  int capacity = 0;
  int *count = nullptr;
};
}  // namespace

// 0, or 103 "too many variables specified" when the list is full.
static int sink_add(VarSink &s, int32_t v) {
  if (s.out) {
    if (*s.count >= s.capacity) return err_report(103);
    s.out[(*s.count)++] = v;
    return 0;
  }
  ParsedVarlist &pv = parsed_varlist;
  // The test counts the element about to be added, so the list stays shorter than maxvar: with
  // maxvar 100, the 99th is taken and the 100th refused. A maxvar below 2 is read as 2, which
  // leaves room for one element.
  if (pv.count + 1 >= (maxvar > 2 ? maxvar : 2)) return err_report(103);
  const size_t n = (size_t)pv.count + 1;
  // Only vars is tested, so the three vectors must grow together. They gain spare entries (the
  // first add makes 16) and are not cut back here, so count, not size(), gives the length of the
  // list.
  if (pv.vars.size() < n) {
    pv.vars.resize(n + 15);
    pv.opidx.resize(n + 15, -1);
    pv.basevars.resize(n + 15, 0);
  }
  pv.vars[n - 1] = v;
  // Slots are used again by later lists. Without this reset an element could keep the operator
  // record of an earlier one.
  pv.opidx[n - 1] = -1;
  pv.basevars[n - 1] = v;
  pv.count = (int32_t)n;
  return 0;
}

// Gives 0 for an empty list. name_element uses it to find where a range starts.
static int sink_last(const VarSink &s) {
  if (s.out) return *s.count ? s.out[*s.count - 1] : 0;
  return parsed_varlist.count ? parsed_varlist.vars[(size_t)parsed_varlist.count - 1] : 0;
}

static int append_all(VarSink &s) {
  for (int v = 1; v <= var_table.count; ++v)
    if (!is_estsample(v))
      if (int rc = sink_add(s, v)) return rc;
  return 0;
}

// ---- names --------------------------------------------------------------------------

// Calls each(v) for every variable that word matches, ~ read as *, in
// dataset order until it returns nonzero; that code, else 0.
template <class F>
static int each_match(const char *word, F each) {
  // The work is done on a copy, so callers can still print the word as typed.
  std::string pat = word;
  for (char &c : pat)
    if (c == '~') c = '*';
  for (int v = 1; v <= var_table.count; ++v) {
    const char *name = var_table.names[v - 1];
    if (!wildcard_match(pat.c_str(), (int)pat.size(), name, (int)strlen(name))) continue;
    if (int rc = each(v)) return rc;
  }
  return 0;
}

// Every variable matching the pattern; with ~ exactly one may.  0 after
// appending, or 111 (198 for ~ mixed with * or ?) after the message.
static int wildcard_element(VarSink &s, const char *word) {
  const bool tilde = strchr(word, '~') != nullptr;
  // This has to be tested on the original word, because each_match turns ~ into * and the two can
  // no longer be told apart.
  if (tilde && strpbrk(word, "*?"))
    return print_error(word, ":  may not combine ~ and *-or-? notation", 198);
  int found = 0;
  const int rc = each_match(word, [&](int v) {
    // The first match is already in the list when a second one shows the word to be ambiguous, so
    // after a nonzero return the list holds a partial result.
    if (tilde && found) return print_error(word, " ambiguous abbreviation", 111);
    ++found;
    return sink_add(s, v);
  });
  if (rc) return rc;
  return found ? 0 : err_varnotfound(word);
}

// Results share one number: positive for a variable, negative for a return code. var_lookup
// already answers that way, while the codes of the ~ branch are negated here.
int varname_find(const char *text) {
  if (!strchr(text, '~')) return var_lookup(text, VAR_EXISTING, !varabbrev);
  if (strlen(text) > (size_t)NAME_MAX_LEN) return -err_varnotfound(text);
  int found = 0;
  const int rc = each_match(text, [&](int v) {
    if (found) return print_error(text, " ambiguous abbreviation", 111);
    found = v;
    return 0;
  });
  if (rc) return -rc;
  return found ? found : -err_varnotfound(text);
}

// One existing-variable element that carries no operator: _all, a pattern
// or a name, and a range to a second name after "-".
static int name_element(VarSink &s, const char *word_in) {
  // Returns before the look for "-", so _all cannot start a range.
  if (tok_is(word_in, "_all")) return append_all(s);
  char word[NAME_MAX_LEN + 1];
  snprintf(word, sizeof word, "%s", word_in);
  if (strpbrk(word, "*?~")) {
    if (int rc = wildcard_element(s, word)) return rc;
  } else {
    const int v = var_lookup(word, VAR_EXISTING, !varabbrev);
    if (v < 0) return -v;
    if (int rc = sink_add(s, v)) return rc;
  }
  // A word other than "-" belongs to the next element and is handed back for the caller's loop.
  if (!tok_is(tok_next(varlist_chars_old), "-")) {
    tok_unget();
    return 0;
  }
  char second[NAME_MAX_LEN + 1];
  snprintf(second, sizeof second, "%s", tok_next(varlist_chars_old));
  // The range starts at the last number added, so after a pattern it runs from the last match. If
  // a is variable 3 and d is 6, a-d has 3 in the list already and adds 4, 5 and 6. Equal ends add
  // nothing.
  const int first = sink_last(s);
  const int last = var_lookup(second, VAR_EXISTING, !varabbrev);
  if (last < 0) return -last;
  if (last < first) return print_error("Variables out of order", "", 111);
  for (int v = first + 1; v <= last; ++v)
    if (!is_estsample(v))
      if (int rc = sink_add(s, v)) return rc;
  return 0;
}

// ---- operated elements ------------------------------------------------------------

namespace {
// An operator text with at most one numlist: prefix (numbers) suffix.
struct TsopPattern {
  // For "L(1/3)D." the prefix is "L", the numbers are 1, 2, 3 and the suffix is "D.".
  int count = 0;  // 0: no parenthesis
  int32_t numbers[OPS_NUMLIST_MAX] = {};
  std::string prefix, suffix;
};
}  // namespace

static int invalid_varlist() { return print_error("invalid varlist", "", 198); }

static int tsop_pattern_parse(TsopPattern *pat, const std::string &text) {
  if (text.size() >= (size_t)TSOP_TEXT_MAX) return err_optoolong(text.c_str());
  const size_t open = text.find('(');
  if (open == std::string::npos) {
    pat->count = 0;
    pat->prefix = text;
    return 0;
  }
  // Finds the ")" that pairs with the first "(", counting nested ones. Without a partner the scan
  // stops at text.size(), which the next test reports.
  size_t close = open;
  for (int depth = 0; close < text.size(); ++close) {
    if (text[close] == '(') ++depth;
    else if (text[close] == ')' && --depth == 0) break;
  }
  if (close >= text.size()) return invalid_varlist();
  // The ")" is put back because the numlist parser is given it as the closing mark.
  const std::string inner = text.substr(open + 1, close - open - 1) + ")";
  const int n = numlist_parse_int(inner.c_str(), pat->numbers, 1, OPS_NUMLIST_MAX, 0, 0, 0, ")");
  // Covers an empty numlist as well as a failed one, since both give fewer than one number.
  if (n < 1) {
    out_error(text.c_str());
    out_newline();
    return print_error("numlist in operator invalid", "", 198);
  }
  pat->count = n;
  pat->prefix = text.substr(0, open);
  // Only the first parenthesis is expanded; a second one stays in the suffix and reaches
  // tsop_parse as plain characters.
  pat->suffix = text.substr(close + 1);
  return 0;
}

// For "L(1/3)D.", k = 1 gives "L2D.". Without a numlist k is ignored and the text comes back as it
// was.
static std::string tsop_pattern_expand(const TsopPattern &pat, int k) {
  if (pat.count == 0) return pat.prefix;
  return pat.prefix + std::to_string(pat.numbers[k]) + pat.suffix;
}

namespace {
struct GroupVar {
  // Held without its dot: in "L.(D.x y)", x has "D" and y has an empty text.
  std::string ops;  // inner operator text, before the name
  int var;
};
}  // namespace

// The variables of an operator's variable part, each with its own inner
// operator text.  Names go through varname_find (so ~ works).
static int tsop_group_vars(const std::string &part, std::vector<GroupVar> *out) {
  // The part is read as a text of its own with the same tokenizer. Failures inside the loop leave
  // by break, not return, so that the outer position is restored on every path.
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(part.c_str());
  int rc = 0;
  for (;;) {
    const std::string word = tok_next(varlist_chars_group);
    if (word.empty()) break;
    GroupVar g;
    std::string name = word;
    if (const size_t dot = word.find('.'); dot != std::string::npos) {
      g.ops = word.substr(0, dot);
      name = word.substr(dot + 1);
      if (g.ops.size() >= (size_t)TSOP_TEXT_MAX) {
        rc = err_optoolong(g.ops.c_str());
        break;
      }
    }
    g.var = varname_find(name.c_str());
    if (g.var < 0) {
      rc = -g.var;
      break;
    }
    if (type_is_str(var_table.types[g.var - 1])) {
      rc = print_error(var_table.names[g.var - 1],
                       ":  may not use time-series operators on string variables", 109);
      break;
    }
    out->push_back(g);
  }
  tok_restore_all(&saved);
  return rc;
}

// Works on the raw text from the last word onward, because the delimiters would cut an element
// like L(1/2).(x y) into pieces. The text is split into operators and variable part, then each
// variable is combined with each number.
static int varlist_ts_element(VarSink &s) {
  if (cmd_state.tsop_mode == 3) return print_error("time-series operators not allowed", "", 101);
  const char *start = tok_last();
  if (!start) return invalid_varlist();
  const char *end = start;
  int depth = 0;
  bool saw_open = false;
  for (; *end; ++end) {
    // A blank, comma or "[" ends the element only outside parentheses, so "L(1 2).(x y) z" stops
    // before z.
    if (depth == 0 && (*end == ' ' || *end == ',' || *end == '[')) break;
    if (*end == '(') {
      ++depth;
      saw_open = true;
    } else if (*end == ')') {
      // A ")" with nothing open belongs to the group around the element, as in "(L.x L.y)", and is
      // left for existing_list.
      if (depth == 0) break;
      --depth;
    }
  }
  if (depth > 0) return invalid_varlist();
  const std::string element(start, (size_t)(end - start));
  size_t var_at;
  std::string part;
  // A closing ")" means a variable group, so the last "(" starts it: "L(1/2).(x y)" gives
  // "L(1/2)." and "x y". Otherwise the last dot divides the text, which leaves "L(1/2).x" with the
  // same operators and "x".
  if (!element.empty() && element.back() == ')' && saw_open) {
    var_at = element.rfind('(');
    part = element.substr(var_at + 1, element.size() - var_at - 2);
  } else {
    const size_t dot = element.rfind('.');
    if (dot == std::string::npos) return invalid_varlist();
    var_at = dot + 1;
    part = element.substr(var_at);
  }
  TsopPattern pat;
  if (int rc = tsop_pattern_parse(&pat, element.substr(0, var_at))) return rc;
  std::vector<GroupVar> vars;
  if (int rc = tsop_group_vars(part, &vars)) return rc;
  if (vars.empty()) return invalid_varlist();
  const int expansions = pat.count ? pat.count : 1;
  // Variables form the outer loop, so L(1/2).(x y) gives L1.x, L2.x, L1.y, L2.y in that order.
  for (const GroupVar &g : vars)
    for (int k = 0; k < expansions; ++k) {
      // The element must be added before its record, because sink_add clears the record index. The
      // record then goes to the last element of the parsed list, so this function needs a sink
      // without an array; varlist_expand_option keeps to that by refusing dotted words.
      if (int rc = sink_add(s, g.var)) return rc;
      tsop op;
      // The outer text still ends in its dot, so "L1." and an inner "D" join to "L1.D", parsed as
      // one operator.
      const std::string ops = tsop_pattern_expand(pat, k) + g.ops;
      if (int rc = tsop_parse(&op, ops.c_str())) return rc;
      if (int rc = varlist_set_tsop(&op, parsed_varlist.count - 1)) return rc;
    }
  // Moves the tokenizer past the whole element, which was scanned here without it.
  tok_set(end);
  return 0;
}

// ---- existing-variable lists ---------------------------------------------------------

static int varlist_element(VarSink &s, const char *word) {
  // Either sign marks an operated element: a "(" right after the word, as in L(1/2).x, or a dot
  // after its first character. Testing word[0] first keeps word + 1 inside an empty string.
  if (tok_peek() == '(' || (word[0] && strchr(word + 1, '.'))) return varlist_ts_element(s);
  return name_element(s, word);
}

static int existing_list(const char *tok) {
  ParsedVarlist &pv = parsed_varlist;
  VarSink s;
  bool open = false;
  for (; !is_clause_start(tok); tok = tok_next(varlist_chars_old)) {
    if (type_parse(tok) || tok_is(tok, "_skip")) return err_notallowed(tok);
    if (tok_is(tok, "(")) {
      if (open) return err_notallowed(tok);
      open = true;
      // Elements before the first group push its start along. For "y (a b) (c)" the bounds become
      // 1, 3, 4: the first group is elements 1 and 2, the second is element 3, counted from 0.
      if (pv.bounds[pv.ngroups] == 0) pv.bounds[pv.ngroups] = pv.count;
    } else if (tok_is(tok, ")")) {
      if (!open) return err_notallowed(tok);
      // Must come before the increment below, which would otherwise write past the last entry of
      // bounds.
      if (pv.ngroups >= VARLIST_MAX_GROUPS) return err_report(198);
      open = false;
      pv.bounds[++pv.ngroups] = pv.count;
    } else {
      // The element function reads more words, so this one is copied out of the tokenizer's reach
      // first.
      char word[TOK_BUF_SIZE];
      strcpy(word, tok);
      if (int rc = varlist_element(s, word)) return rc;
    }
  }
  return open ? err_report(198) : 0;
}

// ---- new-variable lists --------------------------------------------------------------

static void set_label_name(int v, const char *name) {
  snprintf(var_table.label_names[v - 1], VAR_NAME_SIZE, "%s", name);
}

// Trailing digits of name: the stem length; false when there are none.
static bool newvar_stem(const std::string &name, size_t *stem) {
  // For "x10" the stem is 1. A name made only of digits has stem 0 and still counts as having
  // digits.
  size_t k = name.size();
  while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9') --k;
  *stem = k;
  return k < name.size();
}

static bool newvar_stem_check(const std::string &second, const std::string &first, size_t stem) {
  // The second name must be longer than the stem, so that something is left to read as its number.
  return second.size() > stem && second.compare(0, stem, first, 0, stem) == 0;
}

static bool digits_value(const std::string &text, int64_t *out) {
  const char *b = text.data(), *e = b + text.size();
  const auto r = std::from_chars(b, e, *out);
  // The whole text must be used up, so "3a" fails, as do an empty text and a number above
  // INT32_MAX.
  return r.ec == std::errc() && r.ptr == e && *out <= INT32_MAX;
}

static int newvarlist_element(VarSink &s, const char *word_in, int type) {
  const std::string word = word_in;
  if (word == "_skip") {
    if (!cmd_state.skip_allowed) return err_notallowed("_skip");
    int64_t n = 1;
    if (tok_is(tok_next(varlist_chars_new), "(")) {
      const std::string count = tok_next(varlist_chars_new);
      if (!digits_value(count, &n) || n < 1 || !tok_is(tok_next(varlist_chars_new), ")"))
        return err_report(198);
    } else {
      tok_unget();
    }
    // _skip(3) adds three placeholders and a bare _skip adds one; no variable is created.
    for (int64_t k = 0; k < n; ++k)
      if (int rc = sink_add(s, -1)) return rc;
    return 0;
  }
  if (word[0] == '-') return err_report(198);
  if (int rc = var_add(word.c_str(), type)) return rc;
  // The variable just added is the last in the table, so the count is its number. The range code
  // below relies on this too.
  const int first_var = var_table.count;
  if (int rc = sink_add(s, first_var)) return rc;
  const char *tok = tok_next(varlist_chars_new);
  if (tok_is(tok, ":")) {
    char label[NAME_MAX_LEN + 1];
    snprintf(label, sizeof label, "%s", tok_next(varlist_chars_new));
    if (type_is_str(type)) return err_report(181);
    set_label_name(first_var, label);
    tok = tok_next(varlist_chars_new);
  }
  if (!tok_is(tok, "-")) {
    tok_unget();
    return 0;
  }
  const std::string second = tok_next(varlist_chars_new);
  if (is_clause_start(second.c_str())) return err_report(198);
  size_t stem;
  int64_t a, b;
  // The order matters: newvar_stem sets stem before the later tests use it. For x1-x4 the stem is
  // 1, a is 1 and b is 4; x1 exists by now, so the loop adds x2, x3 and x4.
  if (!newvar_stem(word, &stem) || !newvar_stem_check(second, word, stem) ||
      !digits_value(word.substr(stem), &a) || !digits_value(second.substr(stem), &b) || b <= a)
    return err_report(198);
  for (int64_t k = a + 1; k <= b; ++k) {
    const std::string name = word.substr(0, stem) + std::to_string(k);
    if (int rc = var_add(name.c_str(), type)) return rc;
    if (int rc = sink_add(s, var_table.count)) return rc;
  }
  if (tok_is(tok_next(varlist_chars_new), ":")) {
    char label[NAME_MAX_LEN + 1];
    snprintf(label, sizeof label, "%s", tok_next(varlist_chars_new));
    // The range was added in one run, so first_var to the end of the table is exactly this
    // element. A label given after the range also replaces one given to its first name.
    for (int v = first_var; v <= var_table.count; ++v) set_label_name(v, label);
  } else {
    tok_unget();
  }
  return 0;
}

static int new_list(const char *tok) {
  VarSink s;
  // Words without a type of their own get this one. In "double x y" only x is double; in "double(x
  // y) z" both x and y are, and z falls back to the default.
  const int dflt = type;
  int current = dflt;
  bool open = false;
  for (; !is_clause_start(tok); tok = tok_next(varlist_chars_new)) {
    if (tok_is(tok, "_all")) return err_notallowed(tok);
    if (tok_is(tok, ")")) {
      if (!open) return err_notallowed(tok);
      open = false;
      current = dflt;
    } else if (const int t = type_parse(tok)) {
      if (open) return err_notallowed(tok);
      current = t;
      if (tok_is(tok_next(varlist_chars_new), "(")) open = true;
      else tok_unget();
    } else {
      char word[TOK_BUF_SIZE];
      strcpy(word, tok);
      if (int rc = newvarlist_element(s, word, current)) return rc;
      // Outside parentheses a type serves one element; inside, it lasts until the ")".
      if (!open) current = dflt;
    }
  }
  return open ? err_report(198) : 0;
}

// ---- elements of factor-variable lists -------------------------------------------------

int varlist_fv_element(const char *start) {
  // Going back to start makes the element's first word the last one read, which is where
  // varlist_ts_element begins its scan.
  tok_set(start);
  char word[TOK_BUF_SIZE];
  snprintf(word, sizeof word, "%s", tok_next(varlist_chars_old));
  VarSink s;
  return varlist_element(s, word);
}

int varlist_append_var(int v) {
  VarSink s;
  return sink_add(s, v);
}

// ---- the parse ------------------------------------------------------------------------

int varlist_parse() {
  ParsedVarlist &pv = parsed_varlist;
  cmd_fv_terms = nullptr;
  // A factor-variable list is handed over whole, before any of the resets below.
  if (cmd_fv_mode == 1) return fvlist_parse();
  const bool existing = cmd_state.existing_vars != 0;
  const char *chars = existing ? varlist_chars_old : varlist_chars_new;
  // Drops the records and groups of the previous command; a leftover record count would make the
  // end of this function call ts_setup for a list without operators.
  pv.ntsops = 0;
  pv.ngroups = 0;
  for (int32_t &b : pv.bounds) b = 0;
  const char *tok = tok_next(chars);
  if (is_clause_start(tok)) {
    pv.count = 0;
    VarSink s;
    int rc = 0;
    // An empty list of existing variables stands for all of them, unless the command takes no
    // list.
    if (existing && cmd_state.varlist_mode != 3) rc = append_all(s);
    tok_unget();
    if (cmd_state.varlist_mode == 1) return err_required("varlist");
    pv.bounds[0] = pv.count;
    return rc;
  }
  pv.count = 0;
  if (cmd_state.varlist_mode == 3) return err_notallowed("varlist");
  pv.given = 1;
  char first[TOK_BUF_SIZE];
  strcpy(first, tok);
  if (int rc = existing ? existing_list(first) : new_list(first)) return rc;
  // The entry after the last group holds the total, so the end of a group can be read from the
  // next bound. With no groups, bounds[0] is the count.
  pv.bounds[pv.ngroups] = pv.count;
  tok_unget();
  // The time settings are read only when an element carries an operator, so other lists work in
  // data without a time variable.
  return pv.ntsops ? ts_setup() : 0;
}

bool varlist_to_result() {
  const ParsedVarlist &pv = parsed_varlist;
  if (pv.count > var_table.capacity + 1) return true;
  int n = 0;
  for (int32_t j = 0; j < pv.count; ++j) {
    int32_t v = pv.vars[(size_t)j];
    if (v < 0) continue;  // a _skip placeholder names no variable
    // After ts_make_vars an operated element's number is that of a scratch variable, so the base
    // variable is taken instead. The size test covers a list whose basevars is shorter than vars.
    if (j < (int32_t)pv.basevars.size() && pv.basevars[(size_t)j] > 0) v = pv.basevars[(size_t)j];
    var_table.vl_numbers[n] = v;
    var_table.vl_pairs[n][0] = 0;
    var_table.vl_pairs[n][1] = v;
    ++n;
  }
  // Placeholders were dropped, so this can be less than pv.count, and positions in the result need
  // not match those in the list.
  var_table.vl_count = n;
  return false;
}

int varlist_expand_option(int32_t *out, int *count, int capacity, char end) {
  *count = 0;
  VarSink s{out, capacity, count};
  for (;;) {
    const char *tok = tok_next(varlist_chars_old);
    // The closing character is tested before is_clause_start, so the end of the option is not
    // reported as a bad name. It is handed back for the caller to read.
    if (tok[0] == 0 || tok[0] == end) {
      tok_unget();
      return 0;
    }
    if (is_clause_start(tok)) return print_error(tok, " is invalid variable name", 198);
    if (type_parse(tok) || tok_is(tok, "_skip")) return err_notallowed(tok);
    if (tok[0] && strchr(tok + 1, '.'))
      return print_error("time-series operators not allowed", "", 101);
    char word[TOK_BUF_SIZE];
    strcpy(word, tok);
    if (int rc = name_element(s, word)) return rc;
  }
}

// Greedy matching that returns to the last * on a mismatch: linear in the
// pattern for each position of the name, never exponential.
bool wildcard_match(const char *pattern, int plen, const char *name, int nlen) {
  if (nlen == 3 && memcmp(name, "(e)", 3) == 0) return false;
  // star is the place of the last * and mark the name position where its run now ends. For "a*c"
  // on "abcc", the * first takes "b" and c matches the third letter; one letter is left over, so
  // the run grows to "bc" and the last c matches.
  int p = 0, n = 0, star = -1, mark = 0;
  while (n < nlen) {
    if (p < plen && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < plen && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star >= 0) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < plen && pattern[p] == '*') ++p;
  // The name is used up here, so a pattern part still left, other than stars, means no match.
  return p == plen;
}

int varlist_numeric(const int32_t *vars, int32_t n) {
  for (int32_t j = 0; j < n; ++j)
    if (vars[j] > 0 && type_is_str(var_table.types[vars[j] - 1])) return err_report(109);
  return 0;
}
