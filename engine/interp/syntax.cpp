// The syntax command's template grammar: a main element (variable list or
// free text), the clauses in any order and the options part, converted to
// the template locals of the parse engine, which then runs on local 0.
#include "engine/interp/syntax.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/parsecmd.h"
#include "engine/interp/tokenizer.h"
#include "w/console.h"

namespace {

// The texts of the template locals while the template is read.
struct TemplateTexts {
  // An empty text means the template did not declare that clause. The converters fill these
  // strings, and syntax_convert passes them on only once the whole template has been read.
  std::string varlist, in, ifs, exp, weight, usings, options;
  bool have_exp = false, have_weight = false;
};

// Thrown by the element converters for any template error; caught in
// syntax_convert, which reports it as 197.
struct TemplateError {};

// Unwinds from any depth of the converters, so none of them has to pass an error code back.
[[noreturn]] void fail() { throw TemplateError{}; }

// The result points into the shared token buffer, which the following read overwrites. Words
// needed beyond that are therefore copied into a std::string.
const char *next() { return tok_next(tok_chars_std); }

void expect(const char *text) {
  if (!tok_is(next(), text)) fail();
}

// The next word, looking past an optional "[", without moving.
std::string peek_word() {
  // tok_save keeps only the cursor and the last token start, not a pushed-back token. That is
  // enough after take(), whose tok_unget moves the cursor back when the token was freshly scanned.
  tok_state st;
  tok_save(&st);
  std::string w = next();
  if (w == "[") w = next();
  tok_restore(&st);
  return w;
}

// A local macro name, checked without a message: letters, digits and
// underscores, at most 31 of them.
bool local_name_ok(const std::string &v) {
  // A digit may come first: "2x" passes, while an empty name, "a.b" or one of 32 characters does
  // not.
  if (v.empty() || v.size() > 31) return false;
  for (char c : v)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

// Consumes the next token only when it matches; otherwise the cursor returns to where that token
// starts, so alternatives can be tried in turn.
bool take(const char *text) {
  if (tok_is(next(), text)) return true;
  tok_unget();
  return false;
}

// Reads "= n" with n from lo to hi. The value is parsed in 64 bits so that the range test comes
// before the narrowing: 3000000000 is refused, not wrapped. Trailing characters, as in "1.5", fail
// because the parse must reach the end of the token.
int32_t read_count(int64_t lo, int64_t hi) {
  expect("=");
  const std::string t = tok_next(tok_chars_name);
  int64_t v = 0;
  const char *b = t.data(), *e = b + t.size();
  const auto r = std::from_chars(b, e, v);
  if (b == e || r.ec != std::errc() || r.ptr != e || v < lo || v > hi) fail();
  return (int32_t)v;
}

// Each code starts with a blank, so it can be appended to the weight text as it is and searched
// for there. A null code asks only whether the word is a weight; without a match, *code stays
// unset.
bool is_weight_word(const char *w, const char **code) {
  static constexpr struct {
    const char *name, *code;
  } words[] = {{"aweight", " aw"}, {"fweight", " fw"}, {"pweight", " pw"}, {"iweight", " iw"}};
  for (const auto &x : words)
    if (match_abbrev(w, x.name, 2)) {
      if (code) *code = x.code;
      return true;
    }
  return false;
}

// Turns the variable list element into engine words: "[varlist(numeric min=2)]" becomes "opt ex
// numeric min(2)". The single-variable forms are the list forms with max(1) added.
void convert_varlist(std::string &text) {
  const bool optional = take("[");
  text = optional ? "opt" : "required";
  const std::string word = next();
  if (word == "varlist") text += " ex";
  else if (word == "varname") text += " ex max(1)";
  else if (word == "newvarlist") text += " new";
  else if (word == "newvarname") text += " new max(1)";
  else fail();
  if (take("(")) {
    for (;;) {
      const std::string m = next();
      // At the end of the text the tokenizer keeps returning an empty token, so without this test
      // an unclosed "(" would loop forever.
      if (m.empty()) fail();
      if (m == ")") break;
      if (match_abbrev(m.c_str(), "default", 3)) {
        expect("=");
        const std::string v = next();
        // "all" is accepted but adds nothing to the text.
        if (v == "none" || v == "empty") text += " none";
        else if (v != "all") fail();
      } else if (m == "min" || m == "max") {
        text += " " + m + "(" + std::to_string(read_count(0, INT32_MAX)) + ")";
      } else if (match_abbrev(m.c_str(), "numeric", 3) || match_abbrev(m.c_str(), "string", 3) ||
                 match_abbrev(m.c_str(), "generate", 3)) {
        text += " " + m;
      } else if (m == "ts") {
        text += " ts";
      } else {
        fail();
      }
    }
  }
  if (optional) expect("]");
}

void set_text(char *dst, const std::string &src) {
  // The size must leave room for the terminating zero; a longer text is an error, not cut.
  if (src.size() >= SYNTAX_ID_SIZE) fail();
  memcpy(dst, src.c_str(), src.size() + 1);
}

// Fills the global syntax_element directly instead of a template text. Kind 1 is free text and
// kind 2 a list of names; "namelist(min=2 max=3)" gives kind 2 with counts 2 and 3, stored under
// the local namelist.
void convert_anything() {
  SyntaxElement &el = syntax_element;
  el = SyntaxElement{};
  el.kind = 1;
  el.max_count = maxvar;
  set_text(el.display, "something");
  set_text(el.local, "anything");
  el.required = take("[") ? 0 : 1;
  const std::string word = next();
  if (word == "name" || word == "namelist") {
    el.kind = 2;
    set_text(el.display, word);
    set_text(el.local, "namelist");
    if (word == "name") el.max_count = 1;
  }
  if (take("(")) {
    for (;;) {
      const std::string m = next();
      if (m.empty()) fail();
      if (m == ")") break;
      if (m == "id") {
        expect("=");
        const char *raw = tok_skip_spaces();
        std::string v = next();
        if (v.empty()) fail();
        // The token of a quoted string, plain or compound, keeps one leading quote and loses the
        // closing one, so a single character is removed.
        if (raw[0] == '"' || (raw[0] == '`' && raw[1] == '"')) v.erase(0, 1);
        set_text(el.display, v);
      } else if (m == "name") {
        expect("=");
        const std::string v = next();
        if (!local_name_ok(v)) fail();
        set_text(el.local, v);
      } else if (el.kind == 1 && m == "equalok") {
        // The kind decides which suboptions are valid: equalok and everything need free text,
        // while min, max and local need names. The wrong pairing ends in fail().
        el.equal_ok = 1;
      } else if (el.kind == 1 && m == "everything") {
        el.everything = 1;
      } else if (el.kind == 2 && (m == "min" || m == "max")) {
        const int32_t n = read_count(1, maxvar);
        (m == "min" ? el.min_count : el.max_count) = n;
      } else if (el.kind == 2 && m == "local") {
        el.local_names = 1;
      } else {
        fail();
      }
    }
  }
  // Checked after the loop because min and max come in either order. It also refuses
  // "name(min=2)", whose maximum is already 1.
  if (el.max_count < el.min_count) fail();
  if (!el.required) expect("]");
}

// in, if and using.
void convert_clause(std::string &text, const char *word) {
  // A converted clause is never empty, as it starts with "opt" or "required", so text here means
  // the clause was given twice. "[if/]" becomes "opt noprefix".
  if (!text.empty()) fail();
  const bool optional = take("[");
  text = optional ? "opt" : "required";
  expect(word);
  if (take("/")) text += " noprefix";
  if (optional) expect("]");
}

void convert_exp(TemplateTexts &t) {
  if (t.have_exp) fail();
  t.have_exp = true;
  const bool optional = take("[");
  expect("=");
  t.exp = optional ? "opt" : "required";
  if (take("/")) t.exp += " noprefix";
  expect("exp");
  if (optional) expect("]");
}

void convert_weights(TemplateTexts &t) {
  // Weights must precede "= exp"; a second weight clause is refused too.
  if (t.have_weight || t.have_exp) fail();
  t.have_weight = true;
  // Here the brackets are part of the clause and do not mark it optional. peek_word also lets a
  // bare weight word through, which fails at this point. "[aweight fweight/]" yields " aw fw
  // noprefix".
  expect("[");
  for (;;) {
    const std::string w = next();
    const char *code;
    if (w == "]") break;
    if (w == "/") {
      t.weight += " noprefix";
    } else if (is_weight_word(w.c_str(), &code)) {
      if (t.weight.find(code) != std::string::npos) fail();
      t.weight += code;
    } else {
      fail();
    }
  }
  if (t.weight.find(" aw") == std::string::npos && t.weight.find(" fw") == std::string::npos &&
      t.weight.find(" pw") == std::string::npos && t.weight.find(" iw") == std::string::npos)
    fail();
}

// Writes the options with "+" on the required ones, those outside brackets: ", Level(int 5)
// [noLOG]" becomes "Level(+int 5) noLOG ". The bracket may also open before the comma, as in "[,
// detail]".
void convert_options(std::string &text) {
  std::string w = next();
  if (w.empty()) return;
  bool group = false;
  if (w == "[") {
    group = true;
    w = next();
  }
  // The clause loop stops at the first word it does not know, so a misspelt or misplaced clause is
  // caught here.
  if (w != ",") fail();
  for (;;) {
    w = next();
    if (w.empty()) break;
    if (w == "[") {
      if (group) fail();
      group = true;
    } else if (w == "]") {
      if (!group) fail();
      group = false;
    } else {
      text += w;
      if (take("(")) {
        // The argument as written, up to the first ")".
        const char *p = tok_rest();
        const char *q = strchr(p, ')');
        if (!q) fail();
        text += "(";
        if (!group) text += "+";
        text.append(p, (size_t)(q - p));
        text += ") ";
        // The argument was copied from the raw text, so the cursor has to be moved past its ")" by
        // hand.
        tok_set(q + 1);
      } else {
        if (!group) text += "+";
        text += " ";
      }
    }
  }
  // A bracket still open at the end is an error, as is a text longer than PARSE_TEMPLATE_MAX.
  if (group || text.size() > (size_t)PARSE_TEMPLATE_MAX) fail();
}

void convert(TemplateTexts &t) {
  const std::string first = peek_word();
  if (first == "varlist" || first == "varname" || first == "newvarlist" ||
      first == "newvarname")
    convert_varlist(t.varlist);
  else if (first == "anything" || first == "name" || first == "namelist")
    convert_anything();
  // Peeking leaves the "[" in place, so each converter can decide for itself whether its clause is
  // optional.
  for (;;) {
    const std::string w = peek_word();
    if (w == "in") convert_clause(t.in, "in");
    else if (w == "if") convert_clause(t.ifs, "if");
    else if (w == "using") convert_clause(t.usings, "using");
    else if (w == "=") convert_exp(t);
    else if (is_weight_word(w.c_str(), nullptr)) convert_weights(t);
    else break;
  }
  convert_options(t.options);
}

}  // namespace

int syntax_convert() {
  // Clears the element of an earlier syntax command, since a template without a free element never
  // writes it.
  syntax_element = SyntaxElement{};
  TemplateTexts t;
  try {
    convert(t);
  } catch (const TemplateError &) {
    // convert_anything may have filled the element before a later clause failed.
    syntax_element = SyntaxElement{};
    return err_report(197);
  }
  const std::pair<const char *, const std::string *> locals[] = {
      {"_varlist", &t.varlist}, {"_in", &t.in},         {"_if", &t.ifs},
      {"_exp", &t.exp},         {"_weight", &t.weight}, {"_using", &t.usings},
      {"_options", &t.options}};
  // All seven locals are set, empty ones included. The first failed store ends the loop, and the
  // locals set before it remain.
  for (const auto &[name, text] : locals)
    if (const int rc = macro_set(name, text->c_str())) return rc;
  return break_pending ? 1 : 0;
}

int syntax_cmd() {
  int rc = syntax_convert();
  if (rc) return rc;
  // The flag is up only while the engine runs, and comes down before rc is returned, whether or
  // not parsing failed.
  syntax_flag = 1;
  rc = parse_cmd();
  syntax_flag = 0;
  return rc;
}
