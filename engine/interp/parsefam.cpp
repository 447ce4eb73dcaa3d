// The _parse command: comma splits a text at its first top-level comma;
// expand takes apart groups with their own options and the global if, in,
// weights and options; combop puts them back together; canonicalize,
// combine, factor, factordot and expandarg rewrite numbered option lists.
// Every subcommand reads locals of the calling program and writes locals.
#include "engine/interp/parsefam.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/parsecmd.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// Rewrites option text held in the calling program's locals. parse_cmd_family reads the subcommand
// word; the subcommand then takes local names from the same token stream, so names are read before
// read_options hands the rest to cmd_parse, and opt_finish comes after the option lookups. The
// text is copied into a string and scanned left to right, with balanced parentheses, brackets and
// quoted strings stepped over whole, so commas and words inside them do not count. The subcommands
// chain through their text: factor writes p1(), p2(), ... and pstar(), factordot turns pstar()
// into numbered options, and combine merges repeated ones; combop reads the locals that expand
// leaves.
constexpr size_t npos = std::string::npos;

// "{p 0 4}" what, ": " and tail as one paragraph in the error class.
int paragraph_error(const std::string &what, const char *tail, int rc) {
  // The output class is shared state: it is put back before returning, and rc comes back unchanged
  // so that callers can print and return in one statement.
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_qtag("{p 0 4}");
  out_newline();
  out_text(what.c_str());
  out_text(": ");
  out_text(tail);
  out_newline();
  out_qtag("{p_end}");
  out_newline();
  out_class = saved;
  return rc;
}

int too_long() { return parse_error_line("command too long", 198); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_name_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_std_char(char c) { return c == 0 || strchr(tok_chars_std, c) != nullptr; }

void ltrim(std::string &s) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  s.erase(0, i);
}
void rtrim(std::string &s) {
  while (!s.empty() && is_blank(s.back())) s.pop_back();
}
std::string trimmed(std::string s) {
  ltrim(s);
  rtrim(s);
  return s;
}
bool all_blank(const char *t) {
  for (; *t; ++t)
    if (!is_blank(*t)) return false;
  return true;
}

// A backquote opens an item only when a double quote follows it, as in `"text"'; alone it is an
// ordinary character. Position i must lie inside t.
bool item_start(const std::string &t, size_t i) {
  const char c = t[i];
  return c == '"' || c == '(' || c == '[' || (c == '`' && i + 1 < t.size() && t[i + 1] == '"');
}

// Returns the position just past the balanced item that starts at pos: in "f(a,b) c" the item at 1
// ends at 6. An unbalanced item gives npos and sets *rc to 198, printing a message when noisy is
// set. On success *rc is not touched, so callers start it at 0 and can test it later.
size_t item_end(const std::string &t, size_t pos, int *rc, bool noisy) {
  const char *p = t.c_str() + pos;
  int open = 0;
  const char *e;
  if (*p == '(' || *p == '[') e = tok_group_end(p, &open);
  else e = tok_string_span(p, nullptr, nullptr, &open);
  if (!open) return (size_t)(e - t.c_str());
  *rc = 198;
  if (noisy) {
    if (*p == '(') parse_error_line("parentheses do not balance", 198);
    else if (*p == '[') parse_error_line("brackets do not balance", 198);
    else parse_error_line("quotes unbalanced", 198);
  }
  return npos;
}

// Appends piece to out when the result stays within the line length.
bool put(std::string &out, const std::string &piece) {
  // The length is tested before anything is added, so a refused piece leaves out as it was.
  if (out.size() + piece.size() > (size_t)line_capacity) return false;
  out += piece;
  return true;
}
// A blank unless out is empty or already ends in one.
bool put_spaced(std::string &out, const std::string &piece) {
  // The blank may already have been added when piece itself is refused, so after false the text is
  // not a finished result; callers give up with too_long.
  if (!out.empty() && out.back() != ' ' && !put(out, " ")) return false;
  return put(out, piece);
}

// ---- locals and options of the subcommand line ---------------------------------

int read_local(std::string &stored) {
  char buf[LMACNAME_SIZE];
  if (const int rc = lmacname_check(buf, tok_next(tok_chars_std))) return rc;
  stored = buf;
  return 0;
}

// A stub: a local name of at most 28 characters (stored with "_").
int read_stub(std::string &stored) {
  // The suffixes added later, such as "_op" or "_12", take three characters, so a stub of 28 grows
  // to 31.
  if (const int rc = read_local(stored)) return rc;
  return stored.size() > 29 ? err_report(197) : 0;
}

int expect_colon() { return tok_is(tok_next(tok_chars_std), ":") ? 0 : err_report(197); }

// The options after the names: only "," or the end may follow them.
int read_options() {
  const char *t = tok_next(tok_chars_std);
  if (t[0] && !tok_is(t, ",")) return err_report(197);
  // The token was read only to check it; putting it back lets cmd_parse see the comma that opens
  // the options.
  tok_unget();
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  return cmd_parse();
}

// n(#) read in 64 bits; dflt when absent.  A bad argument leaves the
// option unaccepted for the final check.
int64_t read_n(int64_t dflt) {
  char text[64];
  // opt_table.last is the found option's place counted from 1, and 0 means it was not given; hence
  // the index last - 1 below.
  if (!opt_text("n", 1, text, sizeof text) || opt_table.last == 0) return dflt;
  int64_t v = 0;
  const std::string s = trimmed(text);
  const char *b = s.data(), *e = b + s.size();
  const auto r = std::from_chars(b, e, v);
  // The whole trimmed text must be one integer: "12x" stops before the end and a number beyond 64
  // bits sets ec, and both are refused.
  if (b == e || r.ec != std::errc() || r.ptr != e) {
    // Setting the flag back to OPT_MATCHED makes opt_finish reject the option, so the default
    // returned here does not hide the bad argument as long as the caller runs opt_finish.
    opt_table.flags[opt_table.last - 1] = OPT_MATCHED;
    return dflt;
  }
  return v;
}

// The minimum abbreviation of an option name whose capitals begin it (the
// whole length without capitals), the capitals lowered; -1 when a capital
// stands after a lower-case letter.
int capitals_abbrev(std::string &name) {
  // "LEGend" becomes "legend" with 3, "by" stays "by" with 2, and "legEnd" gives -1 with the name
  // left unchanged.
  size_t caps = 0;
  while (caps < name.size() && name[caps] >= 'A' && name[caps] <= 'Z') ++caps;
  for (size_t i = caps; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') return -1;
  for (size_t i = 0; i < caps; ++i) name[i] = (char)(name[i] - 'A' + 'a');
  return caps ? (int)caps : (int)name.size();
}

// option(name): lower-cased into name with its minimum abbreviation.
int read_option_name(std::string &name, int *minabbrev) {
  char word[40];
  // The codes from here on are returned without a message. Callers return 9710 at once, but hold
  // back 197 until opt_finish has checked the remaining options, then report it.
  if (!opt_string("option", 2, word, 34, 1)) return 9710;
  if (!word[0] || strlen(word) > 32) return 197;
  name = word;
  *minabbrev = capitals_abbrev(name);
  return *minabbrev < 0 ? 197 : 0;
}

// ---- option occurrences --------------------------------------------------------------

struct Occurrence {
  // For "p1(a b)" at the start of a text, start is 0, word_end 2 and end 7. The offsets hold only
  // until the text is changed before or inside the occurrence.
  size_t start = 0, word_end = 0, end = 0;  // word, its "(", past its ")"
};

std::string occ_word(const std::string &t, const Occurrence &o) {
  return t.substr(o.start, o.word_end - o.start);
}
std::string occ_arg(const std::string &t, const Occurrence &o) {
  // Drops the two parentheses: with word_end 2 and end 7 this takes 3 characters from offset 3, "a
  // b" in "p1(a b)".
  return t.substr(o.word_end + 1, o.end - o.word_end - 2);
}

// The next option occurrence from pos whose word satisfies want; false at
// the end (or on an unbalanced item, *rc then 198 after its message).
template <typename Want>
bool find_option(const std::string &t, size_t pos, Want want, Occurrence *o, int *rc) {
  const size_t n = t.size();
  size_t i = pos;
  while (i < n) {
    const char c = t[i];
    if (is_blank(c)) {
      ++i;
    } else if (item_start(t, i)) {
      // Stepping over the item whole keeps the search at the top level. An option inside another
      // option's argument is found only when the caller searches that argument by itself, as
      // factor_numbered does.
      if ((i = item_end(t, i, rc, true)) == npos) return false;
    } else if (is_std_char(c)) {
      ++i;
    } else {
      size_t j = i;
      while (j < n && !is_std_char(t[j])) ++j;
      // The parenthesis must touch the word. In "p1 (a)" the word is passed over here and "(a)" is
      // then skipped as a separate item, so no occurrence is reported.
      if (j < n && t[j] == '(') {
        const size_t e = item_end(t, j, rc, true);
        if (e == npos) return false;
        *o = Occurrence{i, j, e};
        // A rejected occurrence has already been written to *o, so callers use *o only after true.
        if (want(t.substr(i, j - i))) return true;
        i = e;
      } else {
        i = j;
      }
    }
  }
  return false;
}

auto named(const std::string &name, int minabbrev) {
  // name is captured by value because callers pass temporaries such as "pstar", which are gone by
  // the time the search calls the test.
  return [name, minabbrev](const std::string &w) {
    return match_abbrev(w.c_str(), name.c_str(), minabbrev);
  };
}

void remove_occurrence(std::string &t, const Occurrence &o) {
  // The blanks after the occurrence go with it: removing b(2) from "x, b(2) c(3)" leaves "x,
  // c(3)". o.start is then where the following text begins, so a search can go on from there.
  std::string rest = t.substr(o.end);
  ltrim(rest);
  t = t.substr(0, o.start) + rest;
}

// ---- ellipses and quoted values -------------------------------------------------------

bool is_ellipsis(const std::string &tok) { return tok == ".." || tok == "..."; }

// The blank-separated tokens of text, quoted strings whole, and a token
// that ends in an ellipsis split into its head and the dots.
int split_tokens(const std::string &text, std::vector<std::string> &out) {
  size_t i = 0;
  int rc = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    // A quoted string is consumed as part of the token it touches, so blanks inside quotes do not
    // end the token.
    while (j < text.size() && !is_blank(text[j])) {
      if (text[j] == '"' || (text[j] == '`' && j + 1 < text.size() && text[j + 1] == '"')) {
        if ((j = item_end(text, j, &rc, true)) == npos) return rc;
      } else {
        ++j;
      }
    }
    std::string tok = text.substr(i, j - i);
    i = j;
    // "a..." becomes "a" and "...", while ".." or "..." standing alone is left whole. Tokens that
    // start with a double quote are not split.
    if (tok.size() >= 3 && tok[0] != '"' && !is_ellipsis(tok) &&
        tok.compare(tok.size() - 2, 2, "..") == 0) {
      const size_t dots = tok.compare(tok.size() - 3, 3, "...") == 0 ? 3 : 2;
      out.push_back(tok.substr(0, tok.size() - dots));
      out.push_back(tok.substr(tok.size() - dots));
    } else {
      out.push_back(tok);
    }
  }
  return 0;
}

// A double-quoted token in compound quotes, or without quotes (rmquotes).
std::string quote_value(const std::string &tok, bool rmquotes) {
  // "a b" in plain double quotes becomes `"a b"', or a b with rmquotes. Unquoted and
  // compound-quoted tokens come back unchanged, and so does a token longer than 501 characters
  // counting its quotes.
  if (tok.size() < 2 || tok[0] != '"' || tok.back() != '"' || tok.size() > 501) return tok;
  const std::string inside = tok.substr(1, tok.size() - 2);
  return rmquotes ? inside : "`\"" + inside + "\"'";
}

// ---- the common frame of the rewrites ------------------------------------------------

// Reads input (absent or blank: output dropped, 0), rewrites it, and stores
// the result in output; a failure drops output.  The input stays.
template <typename Rewrite>
int rewrite_local(const std::string &output, const std::string &input, bool blank_counts,
                  Rewrite rewrite) {
  // With blank_counts false, a local that exists but holds only blanks still goes through rewrite;
  // only an absent one takes the early exit.
  const char *t = macro_find(input.c_str());
  if (!t || (blank_counts && all_blank(t))) {
    macro_drop(output.c_str());
    return 0;
  }
  // The copy is made before output is dropped, so the same local may be both input and output.
  std::string text = t;
  const int rc = rewrite(text);
  macro_drop(output.c_str());
  if (rc) return rc;
  return macro_set(output.c_str(), text.c_str());
}

// lname : lname2 and the options.
int read_rewrite_line(std::string &out, std::string &in) {
  // out is filled as soon as its name has been accepted, which is what lets dropping_output drop
  // it when a later step of the line fails.
  if (int rc = read_local(out)) return rc;
  if (int rc = expect_colon()) return rc;
  if (int rc = read_local(in)) return rc;
  return read_options();
}

// Runs a subcommand that writes the output local out: whatever fails
// after out is named drops it.
int dropping_output(int (*sub)(std::string &out)) {
  std::string out;
  const int rc = sub(out);
  // An empty out means the failure came before the output name was accepted, so there is nothing
  // to drop.
  if (rc && !out.empty()) macro_drop(out.c_str());
  return rc;
}

// ---- comma ------------------------------------------------------------------------

int sub_comma() {
  std::string lhs, rhs, in;
  int rc;
  if ((rc = read_local(lhs)) || (rc = read_local(rhs)) || (rc = expect_colon()) ||
      (rc = read_local(in)))
    return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(197);
  const char *t = macro_find(in.c_str());
  // Both results are dropped up front, so a text without a comma leaves rhs undefined rather than
  // holding an old value.
  macro_drop(lhs.c_str());
  macro_drop(rhs.c_str());
  if (!t || all_blank(t)) return 0;
  const std::string text = t;
  const size_t comma = parsefam_find_comma(text);
  // For "y x , a(1,2)" lhs gets "y x" and rhs gets ", a(1,2)", its comma kept. Without a comma,
  // substr(0, npos) takes the whole text.
  if ((rc = macro_set(lhs.c_str(), trimmed(text.substr(0, comma)).c_str()))) return rc;
  if (comma == npos) return 0;
  std::string right = text.substr(comma);
  rtrim(right);
  return macro_set(rhs.c_str(), right.c_str());
}

// ---- expand ------------------------------------------------------------------------

struct CommonOption {
  // Held lower-cased and without a leading "no"; arg tells whether the list wrote the name with
  // parentheses.
  std::string name;
  int minabbrev;
  bool arg;
};

int parse_common(const std::string &list, std::vector<CommonOption> &out) {
  size_t i = 0;
  while (i < list.size()) {
    if (is_blank(list[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < list.size() && !is_blank(list[j]) && list[j] != '(') ++j;
    std::string name = list.substr(i, j - i);
    bool arg = false;
    if (j < list.size() && list[j] == '(') {
      int open = 0;
      const char *e = tok_group_end(list.c_str() + j, &open);
      if (open) return parse_error_line("parentheses do not balance", 197);
      j = (size_t)(e - list.c_str());
      arg = true;
    }
    i = j;
    // The "no" is removed before the capitals are counted: "noLEGend" is stored as "legend" with
    // minimum 3, and is_common then accepts both "leg" and "noleg". Names written with parentheses
    // keep their "no".
    if (!arg && name.compare(0, 2, "no") == 0) {
      if (name.size() == 2) return err_report(197);
      name.erase(0, 2);
    }
    if (name.empty() || name.size() > 32) return err_report(197);
    const int minabbrev = capitals_abbrev(name);
    if (minabbrev < 0) return err_report(197);
    if (out.size() == 200) return err_report(134);
    out.push_back({name, minabbrev, arg});
  }
  return 0;
}

struct Expansion {
  // The common options and gweight are set before the scan. The scan then appends to op with a
  // leading blank per option, fills ifs, ins and wt at most once, and adds to groups in text
  // order.
  std::vector<CommonOption> common;
  bool gweight = false;
  std::string op, ifs, ins, wt;
  std::vector<std::string> groups;
};

bool is_common(const Expansion &x, const std::string &word, bool arg) {
  for (const CommonOption &c : x.common) {
    // An option matches only a listed name of the same form: "by()" in the list covers by(x) but
    // not a bare by.
    if (c.arg != arg) continue;
    if (match_abbrev(word.c_str(), c.name.c_str(), c.minabbrev)) return true;
    // The "no" adds two characters to the shortest accepted form, so a minimum of 3 for "legend"
    // makes it 5, "noleg".
    if (!arg && match_abbrev(word.c_str(), ("no" + c.name).c_str(), c.minabbrev + 2)) return true;
  }
  return false;
}

// An option word with its argument, from i to a blank, a comma, "||" or
// the end, balanced items whole; npos after an unbalanced item.
size_t option_token_end(const std::string &t, size_t i, int *rc) {
  // From 0 in "by(a, b) c" this stops at 8: the comma and blank inside the parentheses are stepped
  // over with the item.
  while (i < t.size() && !is_blank(t[i]) && t[i] != ',' && t.compare(i, 2, "||") != 0) {
    if (item_start(t, i)) {
      if ((i = item_end(t, i, rc, true)) == npos) return npos;
    } else {
      ++i;
    }
  }
  return i;
}

// Splits one group into its text and its options, moves the common options to x.op and stores the
// rest as one group. With "by()" common, "y x, by(z) lw(2)" adds " by(z)" to x.op and stores "y x,
// lw(2)".
int split_group(Expansion &x, const std::string &inside) {
  std::string text, opts_raw;
  bool in_opts = false;
  int rc = 0;
  for (size_t i = 0; i < inside.size();) {
    std::string &target = in_opts ? opts_raw : text;
    if (item_start(inside, i)) {
      const size_t e = item_end(inside, i, &rc, true);
      if (e == npos) return rc;
      target.append(inside, i, e - i);
      i = e;
    } else if (inside[i] == ',') {
      target += ' ';
      // Each top-level comma switches between text and options, so in "y x, a, z" the z belongs to
      // the text again. The blank added before the switch keeps the pieces apart.
      in_opts = !in_opts;
      ++i;
    } else {
      target += inside[i++];
    }
  }
  std::string own;
  for (size_t i = 0; i < opts_raw.size();) {
    if (is_blank(opts_raw[i])) {
      ++i;
      continue;
    }
    const size_t e = option_token_end(opts_raw, i, &rc);
    if (e == npos) return rc;
    const std::string tok = opts_raw.substr(i, e - i);
    // option_token_end stops without moving when "||" stands at i; stepping one character on is
    // what lets the loop end.
    i = e == i ? e + 1 : e;
    const size_t paren = tok.find('(');
    const bool arg = paren != npos;
    const bool common = is_common(x, arg ? tok.substr(0, paren) : tok, arg);
    (common ? x.op : own) += " " + tok;
  }
  rtrim(text);
  own = trimmed(own);
  // A group left with neither text nor options of its own is not stored and takes no number,
  // though its common options have already gone to x.op.
  if (text.empty() && own.empty()) return 0;
  std::string group = text;
  if (!own.empty()) group += ", " + own;
  if (group.size() > (size_t)line_capacity) return too_long();
  x.groups.push_back(group);
  return 0;
}

// The word of name characters at i, when it starts a word.
std::string word_at(const std::string &t, size_t i) {
  // A position in the middle of a word gives "", so the "if" inside "diff" is not taken for a
  // keyword.
  if (i > 0 && is_name_char(t[i - 1])) return "";
  size_t j = i;
  while (j < t.size() && is_name_char(t[j])) ++j;
  return t.substr(i, j - i);
}

// Tells a weight bracket from a subscript by its first word: "[fw=n]" matches fweight, "[_n]"
// matches nothing.
bool weight_follows(const std::string &t, size_t bracket) {
  size_t i = bracket + 1;
  while (i < t.size() && is_blank(t[i])) ++i;
  size_t j = i;
  while (j < t.size() && is_name_char(t[j])) ++j;
  const std::string w = t.substr(i, j - i);
  static constexpr struct {
    const char *name;
    int min;
  } words[] = {{"aweight", 2}, {"cellsize", 4}, {"fweight", 2},
               {"frequency", 4}, {"iweight", 2}, {"pweight", 2}};
  for (const auto &x : words)
    if (match_abbrev(w.c_str(), x.name, x.min)) return true;
  return false;
}

// Takes the expression after a global if or in, up to a top-level comma, "||", a weight bracket or
// the next if or in. For "if x>1 in 1/10" the slot gets "if x>1" and *pos moves to the "in", which
// expand_text handles next.
int global_ifin(Expansion &x, const std::string &t, size_t *pos, const std::string &word) {
  size_t k = *pos + word.size();
  const size_t from = k;
  int rc = 0;
  while (k < t.size()) {
    if (t[k] == ',' || t.compare(k, 2, "||") == 0) break;
    if (item_start(t, k)) {
      // A subscript such as x[1] is part of the expression and is stepped over; a weight bracket
      // ends it.
      if (t[k] == '[' && weight_follows(t, k)) break;
      if ((k = item_end(t, k, &rc, true)) == npos) return rc;
      continue;
    }
    const std::string w = word_at(t, k);
    if (w == "if" || w == "in") break;
    // Whole words are stepped over at once; any other character moves the scan by one.
    k += w.empty() ? 1 : w.size();
  }
  const std::string expr = trimmed(t.substr(from, k - from));
  if (expr.empty()) return err_report(198);
  std::string &slot = word == "if" ? x.ifs : x.ins;
  if (!slot.empty())
    return parse_error_line(std::string("multiple global ") + word + "'s not allowed", 198);
  slot = word + " " + expr;
  *pos = k;
  return 0;
}

int global_weight(Expansion &x, const std::string &t, size_t *pos) {
  int rc = 0;
  const size_t e = item_end(t, *pos, &rc, true);
  if (e == npos) return rc;
  const std::string group = t.substr(*pos, e - *pos);
  if (trimmed(group.substr(1, group.size() - 2)).empty()) return err_report(198);
  if (!x.wt.empty()) return parse_error_line("multiple global weights's not allowed", 198);
  // The brackets are kept, so combop can put the text back as it stands.
  x.wt = group;
  *pos = e;
  return 0;
}

int global_options(Expansion &x, const std::string &t, size_t *pos) {
  size_t i = *pos;
  int rc = 0;
  for (;;) {
    while (i < t.size() && is_blank(t[i])) ++i;
    if (i >= t.size() || t.compare(i, 2, "||") == 0) break;
    // The options run to "||" or the end of the text, so a second top-level comma has no meaning
    // here and gives 198.
    if (t[i] == ',') return err_report(198);
    const size_t e = option_token_end(t, i, &rc);
    if (e == npos) return rc;
    x.op += " " + t.substr(i, e - i);
    i = e;
  }
  *pos = i;
  return 0;
}

// Works through the text item by item, the first character or word choosing the handler. "(y x, a)
// (z w) if q, b" gives the groups "y x, a" and "z w", the condition "if q" and the option "b".
// Groups found before a failure stay in x, so the caller can drop their locals.
int expand_text(Expansion &x, const std::string &t) {
  size_t i = 0;
  int rc = 0;
  while (i < t.size()) {
    if (is_blank(t[i])) {
      ++i;
      continue;
    }
    if (t.compare(i, 2, "||") == 0) {
      i += 2;
      continue;
    }
    const std::string w = word_at(t, i);
    if (t[i] == '(') {
      const size_t e = item_end(t, i, &rc, true);
      if (e == npos) return rc;
      rc = split_group(x, t.substr(i + 1, e - i - 2));
      i = e;
    } else if (t[i] == ',') {
      ++i;
      // i must already be past the comma, since global_options refuses any comma it meets.
      rc = global_options(x, t, &i);
    } else if (w == "if" || w == "in") {
      rc = global_ifin(x, t, &i, w);
    } else if (t[i] == '[' && x.gweight) {
      rc = global_weight(x, t, &i);
    } else {
      size_t j = i;
      // Text that starts with none of the forms above is a group without parentheses. It runs to
      // "||" and takes commas, if and weights with it: "y x, a || z w" gives "y x, a" and "z w".
      while (j < t.size() && t.compare(j, 2, "||") != 0) {
        if (item_start(t, j)) {
          if ((j = item_end(t, j, &rc, true)) == npos) return rc;
        } else {
          ++j;
        }
      }
      rc = split_group(x, t.substr(i, j - i));
      i = j;
    }
    if (rc) return rc;
    // A nonzero code from poll_step stops the scan and is returned like any other failure.
    if (const int brk = poll_step()) return brk;
  }
  return 0;
}

int sub_expand() {
  std::string lstub, gstub, in;
  int rc;
  if ((rc = read_stub(lstub)) || (rc = read_stub(gstub)) || (rc = expect_colon()) ||
      (rc = read_local(in)) || (rc = read_options()))
    return rc;
  Expansion x;
  {
    LineBuffer list;
    if (!list.p) return 9710;
    if (!opt_text("common", 3, list.p, 2049)) return 9710;
    x.gweight = opt_find("gweight", 2, false) != 0;
    if ((rc = opt_finish())) return rc;
    if ((rc = parse_common(list.p, x.common))) return rc;
  }
  auto name = [](const std::string &stub, const std::string &part) { return stub + "_" + part; };
  const char *t = macro_find(in.c_str());
  for (const char *part : {"op", "if", "in"}) macro_drop(name(gstub, part).c_str());
  if (x.gweight) macro_drop(name(gstub, "wt").c_str());
  // A blank input counts as zero groups: the count is "0" and the global locals remain dropped.
  if (!t || all_blank(t)) return macro_set(name(lstub, "n").c_str(), "0");
  const std::string text = t;
  rc = expand_text(x, text);
  // The count is dropped here and set last, after the groups and the global parts, so finding it
  // means those were all stored.
  macro_drop(name(lstub, "n").c_str());
  if (rc) {
    for (size_t k = 1; k <= x.groups.size(); ++k)
      macro_drop(name(lstub, std::to_string(k)).c_str());
    return rc;
  }
  for (size_t k = 0; k < x.groups.size(); ++k)
    if ((rc = macro_set(name(lstub, std::to_string(k + 1)).c_str(), x.groups[k].c_str())))
      return rc;
  const std::pair<const char *, std::string *> parts[] = {
      {"op", &x.op}, {"if", &x.ifs}, {"in", &x.ins}, {"wt", &x.wt}};
  for (const auto &[part, value] : parts)
    if ((x.gweight || value != &x.wt) && (rc = macro_set(name(gstub, part).c_str(), trimmed(*value).c_str()))) return rc;
  return macro_set(name(lstub, "n").c_str(), std::to_string(x.groups.size()).c_str());
}

// ---- combop ------------------------------------------------------------------------

int sub_combop(std::string &out) {
  std::string lstub, gstub;
  int rc;
  if ((rc = read_local(out)) || (rc = expect_colon()) || (rc = read_stub(lstub)) ||
      (rc = read_stub(gstub)) || (rc = read_options()))
    return rc;
  const bool drop = opt_find("drop", 4, false) != 0;
  const bool gweight = opt_find("gweight", 2, false) != 0;
  if ((rc = opt_finish())) return rc;
  const std::string nname = lstub + "_n";
  const char *ntext = macro_find(nname.c_str());
  if (!ntext) return err_macnotfound(nname.c_str());
  int64_t count = 0;
  {
    const std::string s = trimmed(ntext);
    // The count must be one whole number with nothing after it; a negative one is treated as 0.
    const char *b = s.data(), *e = b + s.size();
    const auto r = std::from_chars(b, e, count);
    if (b == e || r.ec != std::errc() || r.ptr != e) return err_report(197);
    if (count < 0) count = 0;
  }
  auto get = [](const std::string &n) {
    const char *p = macro_find(n.c_str());
    return std::string(p ? p : "");
  };
  const std::string op = get(gstub + "_op"), in = get(gstub + "_in"), ifs = get(gstub + "_if"),
                    wt = gweight ? get(gstub + "_wt") : "";
  const bool globals = !all_blank(op.c_str()) || !all_blank(in.c_str()) ||
                       !all_blank(ifs.c_str()) || !all_blank(wt.c_str());
  std::string result;
  // Parentheses are needed only with several groups or with global parts. A single group without
  // globals is returned bare, so "y x, a" comes back as "y x, a".
  if (count > 1 || globals) {
    bool fits = true;
    auto add = [&](const std::string &piece) {
      // Blank pieces are left out, and once a piece does not fit, fits stays false and nothing
      // more is added.
      if (!all_blank(piece.c_str())) fits = fits && put_spaced(result, piece);
    };
    for (int64_t k = 1; k <= count && fits; ++k) {
      std::string g = get(lstub + "_" + std::to_string(k));
      rtrim(g);
      if (!all_blank(g.c_str())) add("(" + g + ")");
      if ((rc = poll_step())) return rc;
    }
    add(ifs);
    add(in);
    add(wt);
    // The global options go last behind their own comma: the groups "y x, a" and "z w" with "if q"
    // and "b" give "(y x, a) (z w) if q, b".
    if (!all_blank(op.c_str())) fits = fits && put(result, ", " + op);
    if (!fits || result.size() >= (size_t)line_capacity) return too_long();
  } else {
    result = trimmed(get(lstub + "_1"));
  }
  // All inputs have been copied by now and out is set after the drops below, so out may share its
  // name with one of the locals read.
  macro_drop(out.c_str());
  if (drop) {
    for (const char *part : {"_op", "_if", "_in"}) macro_drop((gstub + part).c_str());
    macro_drop(nname.c_str());
    for (int64_t k = 1; k <= count; ++k) {
      macro_drop((lstub + "_" + std::to_string(k)).c_str());
      if ((rc = poll_step())) return rc;
    }
  }
  return macro_set(out.c_str(), result.c_str());
}

// ---- canonicalize and combine -------------------------------------------------------

// Every occurrence of the option from pos on is removed; the non-empty
// arguments (joined by blanks, or the last one with rightmost) go to the
// end of the text as one name(...).
int gather_option(std::string &text, size_t from, const std::string &name, int minabbrev,
                  bool rightmost) {
  // With name title, "y, title(a) l(1) title(b)" becomes "y, l(1) title(a b)", or "y, l(1)
  // title(b)" with rightmost. Abbreviated words are written back under the full name, and an
  // option whose arguments are all blank disappears.
  std::string collected;
  Occurrence o;
  int err = 0;
  while (find_option(text, from, named(name, minabbrev), &o, &err)) {
    const std::string arg = occ_arg(text, o);
    if (!all_blank(arg.c_str())) {
      if (rightmost) collected = arg;
      else if (!put_spaced(collected, arg)) return too_long();
    }
    remove_occurrence(text, o);
    // The text after the removed option has moved up to o.start, so the search resumes there and
    // skips nothing.
    from = o.start;
  }
  // find_option returns false both at the end and on an unbalanced item; err tells the two apart.
  if (err) return err;
  if (!collected.empty() && !put_spaced(text, name + "(" + collected + ")")) return too_long();
  return 0;
}

int sub_canonicalize(std::string &out) {
  std::string in;
  if (int rc = read_rewrite_line(out, in)) return rc;
  std::string name;
  int minabbrev = 0;
  int rc = read_option_name(name, &minabbrev);
  if (rc == 9710) return rc;
  const bool opsin = opt_find("opsin", 3, false) != 0;
  const bool rightmost = opt_find("rightmost", 1, false) != 0;
  if (int frc = opt_finish()) return frc;
  if (rc) return err_report(rc);
  return rewrite_local(out, in, !opsin, [&](std::string &text) {
    size_t from = 0;
    // With opsin the whole text is an option list; otherwise only the part after the first
    // top-level comma is, and a text without one is stored unchanged.
    if (!opsin) {
      const size_t comma = parsefam_find_comma(text);
      if (comma == npos) return 0;
      from = comma + 1;
    }
    return gather_option(text, from, name, minabbrev, rightmost);
  });
}

int sub_combine(std::string &out) {
  std::string in;
  int rc;
  if ((rc = read_local(out)) || (rc = expect_colon()) || (rc = read_local(in))) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(197);
  return rewrite_local(out, in, true, [](std::string &text) {
    // Since gather_option puts its result at the end, the numbers come out in order: "x, p2(b)
    // p1(a) p2(c)" becomes "x, p1(a) p2(b c)". The full name length as minimum rules out
    // abbreviations.
    for (int k = 1; k <= 20; ++k) {
      const size_t comma = parsefam_find_comma(text);
      if (comma == npos) return 0;
      const std::string name = "p" + std::to_string(k);
      if (int rc = gather_option(text, comma + 1, name, (int)name.size(), false)) return rc;
    }
    return 0;
  });
}

// ---- factordot ------------------------------------------------------------------------

int sub_factordot(std::string &out) {
  std::string in;
  if (int rc = read_rewrite_line(out, in)) return rc;
  const int64_t n = read_n(1);
  if (int rc = opt_finish()) return rc;
  return rewrite_local(out, in, true, [n](std::string &text) {
    // Each round removes one pstar() and appends only numbered options, so the loop ends when none
    // is left at the top level. With n 4, "x, pstar(3 lw(2))" becomes "x, p3(lw(2)) p4(lw(2))".
    for (;;) {
      const size_t comma = parsefam_find_comma(text);
      if (comma == npos) return 0;
      Occurrence o;
      int err = 0;
      if (!find_option(text, comma + 1, named("pstar", 5), &o, &err)) {
        if (err) return err;
        rtrim(text);
        return 0;
      }
      const std::string arg = trimmed(occ_arg(text, o));
      remove_occurrence(text, o);
      if (arg.empty()) continue;
      const size_t blank = arg.find_first_of(" \t");
      const std::string first = arg.substr(0, blank);
      std::string rest = blank == npos ? "" : arg.substr(blank);
      ltrim(rest);
      int64_t k = 0;
      const char *b = first.data(), *e = b + first.size();
      const auto r = std::from_chars(b, e, k);
      if (r.ec != std::errc() || r.ptr != e) return err_report(198);
      // A start number above n appends nothing, so that pstar() simply goes away.
      for (int64_t i = k; i <= n; ++i)
        if (!put_spaced(text, "p" + std::to_string(i) + "(" + rest + ")")) return too_long();
    }
  });
}

// ---- factor ---------------------------------------------------------------------------

struct ToTemplate {
  // The text around the X marks: "lw(X)" renders 2 as "lw(2)", and "a(X) b(X)" renders 1 as "a(1)
  // b(1)". A third X stays as a letter in suffix.
  std::string prefix, middle, suffix;
  bool twice = false;
  std::string render(const std::string &v) const {
    return twice ? prefix + v + middle + v + suffix : prefix + v + suffix;
  }
};

bool parse_to(const std::string &to, ToTemplate *t) {
  const size_t x1 = to.find('X');
  if (x1 == npos) return false;
  t->prefix = to.substr(0, x1);
  const size_t x2 = to.find('X', x1 + 1);
  if (x2 == npos) {
    t->suffix = to.substr(x1 + 1);
  } else {
    t->twice = true;
    t->middle = to.substr(x1 + 1, x2 - x1 - 1);
    t->suffix = to.substr(x2 + 1);
  }
  return true;
}

// Whether word is p followed by digits; k gets the number (64 bits).
bool numbered_word(const std::string &word, int64_t *k) {
  if (word.size() < 2 || word[0] != 'p') return false;
  const char *b = word.data() + 1, *e = word.data() + word.size();
  const auto r = std::from_chars(b, e, *k);
  // Every character after the p must be used up, so pstar is not a numbered word.
  if (r.ptr != e) return false;
  // A number too large for 64 bits becomes the largest value, so it compares as too high instead
  // of being taken for another word.
  if (r.ec != std::errc()) *k = INT64_MAX;
  return true;
}

struct FactorRun {
  // n is the highest number allowed in a p<k>() that already stands in the text; the other fields
  // come from option(), to() and rmquotes.
  std::string name;
  int minabbrev = 0;
  ToTemplate to;
  bool rmquotes = false;
  int64_t n = 20;
};

// Inside the argument of every p<k>() the factored option is rendered.
int factor_numbered(const FactorRun &f, std::string &text, size_t from) {
  Occurrence o;
  int err = 0;
  auto any = [](const std::string &) { return true; };
  while (find_option(text, from, any, &o, &err)) {
    int64_t k;
    if (!numbered_word(occ_word(text, o), &k)) {
      from = o.end;
      continue;
    }
    if (k > f.n)
      return paragraph_error(text.substr(o.start, o.end - o.start), "too many arguments", 103);
    std::string arg = occ_arg(text, o);
    size_t at = 0;
    Occurrence inner;
    while (find_option(arg, at, named(f.name, f.minabbrev), &inner, &err)) {
      // The argument is rendered as one value, without splitting it into tokens: with to(w(X)),
      // p2(lwidth(3) c(r)) becomes p2(w(3) c(r)).
      const std::string r = f.to.render(occ_arg(arg, inner));
      arg = arg.substr(0, inner.start) + r + arg.substr(inner.end);
      // Continuing past the rendered text keeps it from being rendered again; a template that
      // contains the option's own name would otherwise repeat until the line was full.
      at = inner.start + r.size();
      if (arg.size() > (size_t)line_capacity) return too_long();
    }
    if (err) return err;
    std::string rebuilt = text.substr(0, o.word_end + 1) + arg + ")";
    // Measured before the tail is added, so the next search starts right after the rebuilt option.
    from = rebuilt.size();
    rebuilt += text.substr(o.end);
    if (rebuilt.size() > (size_t)line_capacity) return too_long();
    text = rebuilt;
  }
  return err;
}

int factor_text(const FactorRun &f, std::string &text) {
  const size_t comma = parsefam_find_comma(text);
  if (comma == npos) return 0;
  size_t from = comma + 1;
  while (from < text.size() && is_blank(text[from])) ++from;
  if (from >= text.size()) return 0;
  // This runs before the new p<k>() options are appended, so their rendered contents are not
  // rewritten a second time.
  if (int rc = factor_numbered(f, text, from)) return rc;
  Occurrence o;
  int err = 0;
  if (!find_option(text, from, named(f.name, f.minabbrev), &o, &err)) return err;
  const std::string arg = occ_arg(text, o);
  const std::string typed = occ_word(text, o);
  remove_occurrence(text, o);
  std::vector<std::string> toks;
  if (int rc = split_tokens(arg, toks)) return rc;
  std::string prev;
  // The number is the token's position, whatever its kind. With to(lw(X)), lwidth(1 = . 2 ...)
  // appends p1(lw(1)) p2(lw(1)) p4(lw(2)) pstar(5 lw(2)): "=" repeats the value before it and "."
  // leaves its number out.
  for (size_t k = 0; k < toks.size(); ++k) {
    const std::string &tok = toks[k];
    const std::string number = std::to_string(k + 1);
    std::string value;
    if (tok == ".") {
      // Clearing prev means that "=" or an ellipsis right after "." has nothing to repeat and
      // writes nothing.
      prev.clear();
      continue;
    }
    if (tok == "=") {
      value = prev;
    } else if (is_ellipsis(tok)) {
      if (!prev.empty() &&
          !put_spaced(text, "pstar(" + number + " " + f.to.render(prev) + ")"))
        return too_long();
      // An ellipsis stands for all later positions, so a token after it is an error.
      if (k + 1 < toks.size()) return paragraph_error(f.name + "(" + arg + ")", "invalid syntax", 198);
      return 0;
    } else {
      value = prev = quote_value(tok, f.rmquotes);
    }
    if (!value.empty() && !put_spaced(text, "p" + number + "(" + f.to.render(value) + ")"))
      return too_long();
  }
  return 0;
}

int sub_factor(std::string &out) {
  std::string in;
  if (int rc = read_rewrite_line(out, in)) return rc;
  FactorRun f;
  LineBuffer to;
  if (!to.p) return 9710;
  int rc = read_option_name(f.name, &f.minabbrev);
  if (rc == 9710) return rc;
  if (!opt_text("to", 2, to.p, 247)) return 9710;
  // Read before the next lookup, because opt_table.last describes the latest one. It also tells an
  // absent to() from an empty one, which has no X and gives 197.
  const bool to_given = opt_table.last != 0;
  f.rmquotes = opt_find("rmquotes", 3, false) != 0;
  f.n = read_n(20);
  if (int frc = opt_finish()) return frc;
  // Without to() the template is "X", which renders each value as it is.
  if (!rc && !parse_to(to_given ? to.p : "X", &f.to)) rc = 197;
  if (rc) return err_report(rc);
  return rewrite_local(out, in, true, [&f](std::string &text) { return factor_text(f, text); });
}

// ---- expandarg ----------------------------------------------------------------------------

int sub_expandarg(std::string &out) {
  std::string in;
  if (int rc = read_rewrite_line(out, in)) return rc;
  std::string name;
  int minabbrev = 0;
  int rc = read_option_name(name, &minabbrev);
  if (rc == 9710) return rc;
  const int64_t n = read_n(21);
  if (int frc = opt_finish()) return frc;
  if (rc) return err_report(rc);
  // An absent n() reads as 21 and so fails the check, which makes the option required. Values
  // outside 1 to 20 are replaced by 21 before the cast, since a 64-bit number might not fit an
  // int.
  if ((rc = chk_intrange("n", n < 1 || n > 20 ? 21 : (int)n, 1, 20))) return rc;
  return rewrite_local(out, in, false, [&](std::string &text) {
    std::vector<std::string> toks;
    if (int err = split_tokens(text, toks)) return err;
    std::string result, prev = ".";
    // With n 4, "a b ..." becomes "a b b b": the ellipsis is token 3 and fills positions 3 and 4.
    // A leading "=" repeats the initial ".", and here "." is an ordinary value that can be
    // repeated.
    for (size_t k = 0; k < toks.size(); ++k) {
      const std::string &tok = toks[k];
      if (is_ellipsis(tok)) {
        for (int64_t i = (int64_t)k + 1; i <= n && !prev.empty(); ++i)
          if (!put(result, " " + prev)) return too_long();
        if (k + 1 < toks.size()) return paragraph_error(name + "(" + text + ")", "invalid syntax", 198);
        break;
      }
      if (tok != "=") prev = quote_value(tok, false);
      if (!put(result, " " + prev)) return too_long();
    }
    // Every piece was added with a blank before it, so the first character is cut off.
    text = result.empty() ? result : result.substr(1);
    return 0;
  });
}

}  // namespace

// Lets other code use the same item rules; an unbalanced item prints its message and sets *rc.
size_t parsefam_item_end(const std::string &text, size_t pos, int *rc) {
  return item_end(text, pos, rc, true);
}

// Returns the position of the first comma outside balanced items: 6 in "f(a,b), c". An unbalanced
// item before any such comma also gives npos, without a message, so callers treat that text as
// having no options.
size_t parsefam_find_comma(const std::string &text) {
  int rc = 0;
  for (size_t i = 0; i < text.size();) {
    if (item_start(text, i)) {
      if ((i = item_end(text, i, &rc, false)) == npos) return npos;
    } else if (text[i] == ',') {
      return i;
    } else {
      ++i;
    }
  }
  return npos;
}

int parse_cmd_family() {
  const std::string word = tok_next(tok_chars_std);
  // expand and comma are not run through dropping_output because they write several locals and do
  // their own dropping. canonicalize may be shortened to "canon"; the other words must be given in
  // full.
  if (word == "expand") return sub_expand();
  if (word == "factor") return dropping_output(sub_factor);
  if (word == "factordot") return dropping_output(sub_factordot);
  if (word == "combine") return dropping_output(sub_combine);
  if (word == "combop") return dropping_output(sub_combop);
  if (match_abbrev(word.c_str(), "canonicalize", 5)) return dropping_output(sub_canonicalize);
  if (word == "expandarg") return dropping_output(sub_expandarg);
  if (word == "comma") return sub_comma();
  return err_report(197);
}
