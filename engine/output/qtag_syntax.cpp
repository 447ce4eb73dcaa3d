// Qtag directives of syntax help: command names with their abbreviation
// marked, options with their arguments, manual references, placeholders of
// syntax diagrams, and {ccl}, the text of a system value.  All but {cmdab}
// expand into ordinary Qtag text, laid out as if written by hand.
#include <cstring>
#include <string>

#include "engine/output/layout.h"
#include "engine/output/qtag.h"
#include "engine/session/cvalue.h"

static void layout_expansion(qstream *s, const std::string &t) {
  qtag_layout_text(s, t.data(), t.data() + t.size());
}

// Plain text (no directives) in style class cls, underlined when asked.
static void put_part(qstream *s, const char *from, const char *to, int cls, bool underline) {
  if (from >= to) return;
  unsigned char saved = s->style;
  if (cls >= 0) s->style = (unsigned char)((s->style & ~QS_CLASS) | cls);
  if (underline) s->style |= QS_UNDERLINE;
  layout_run(s, from, to);
  s->style = saved;
}

int qtag_dir_cmdab(QtagArgs *cur, int) {
  qstream *s = cur->s;
  bool colon = false;
  if (qtag_arg_colon(cur, &colon) || !colon) return 1;
  const char *p = cur->pos;
  const char *end = cur->end;
  if (p >= end) return 0;
  const char *c1 = static_cast<const char *>(memchr(p, ':', (size_t)(end - p)));
  const char *c2 = c1 ? static_cast<const char *>(memchr(c1 + 1, ':', (size_t)(end - c1 - 1))) : nullptr;
  const char *ab = p, *ab_end = c1 ? c1 : end;
  const char *rest = c1 ? c1 + 1 : end, *rest_end = c2 ? c2 : end;
  const char *more = c2 ? c2 + 1 : end;
  if (!c1 && s->rich) {
    rest = p;
    rest_end = end;
    ab_end = p;
  }
  put_part(s, ab, ab_end, 7, s->rich != 0);
  put_part(s, rest, rest_end, s->rich ? 7 : -1, false);
  put_part(s, more, end, 7, false);
  return 0;
}

// Command punctuation of option arguments; '.', '[', ']', '{', '|', '}'
// stay as they are; every other character belongs to a word.
static bool cmd_punct(char c) { return strchr("%()*,:=", c) != nullptr; }
static bool kept_punct(char c) { return strchr(".[]{|}", c) != nullptr; }

// param 1 for {opth}: the argument is a help link.
int qtag_dir_opt(QtagArgs *cur, int param) {
  qstream *s = cur->s;
  std::string target = qtag_arg_target(cur);
  if (target.empty()) return 1;
  const char *tok = qtag_arg_next(cur, ':');
  std::string text;
  bool colon_form = false;
  if (strcmp(tok, ":") == 0) {
    if (cur->end - cur->pos > 255) return 1;
    text.assign(cur->pos, cur->end);
    colon_form = true;
  } else if (*tok) {
    return 1;
  }
  const std::string &part = colon_form ? text : target;
  std::string name = part, arg;
  bool parens = false;
  size_t open = part.find('(');
  if (open != std::string::npos) {
    if (open + 1 == part.size() || part.back() != ')') return 1;
    name = part.substr(0, open);
    arg = part.substr(open + 1, part.size() - open - 2);
    parens = true;
  }
  if (param == 1 && arg.empty()) return 1;
  std::string out = colon_form ? "{cmdab:" + target + ":" + name : "{cmd:" + name;
  const char *sep = colon_form ? ":" : "";
  if (!arg.empty()) {
    out += sep;
    out += "(}";
    if (param == 1) {
      out += "{it:{help " + arg + "}}";
    } else {
      for (size_t i = 0; i < arg.size();) {
        char c = arg[i];
        if (cmd_punct(c)) {
          out += "{cmd:";
          out += c;
          out += "}";
          ++i;
        } else if (kept_punct(c)) {
          out += c;
          ++i;
        } else {
          size_t j = i;
          while (j < arg.size() && !cmd_punct(arg[j]) && !kept_punct(arg[j])) ++j;
          out += "{it:" + arg.substr(i, j - i) + "}";
          i = j;
        }
      }
    }
    out += "{cmd:)";
  } else if (parens) {
    out += sep;
    out += "()";
  }
  out += "}";
  layout_expansion(s, out);
  return 0;
}

// param 1 for {manhelpi}: the name part in italics.
int qtag_dir_manhelp(QtagArgs *cur, int param) {
  std::string name = qtag_arg_next(cur, ':');
  if (name.empty() || name == ":") return 1;
  std::string section = qtag_arg_next(cur, ':');
  if (section.empty() || section == ":") return 1;
  const char *tok = qtag_arg_next(cur, ':');
  std::string shown = name;
  if (strcmp(tok, ":") == 0)
    shown.assign(cur->pos, cur->end);
  else if (*tok)
    return 1;
  std::string out = "{help " + name + ":{bf:[" + section + "]";
  out += param == 1 ? "} {it:" + shown + "}}" : " " + shown + "}}";
  layout_expansion(cur->s, out);
  return 0;
}

// Placeholder words of syntax diagrams; param indexes WORDS.
static constexpr const char *WORDS[] = {"depvar", "depvarlist", "indepvars", "newvar", "varname",
                                        "varlist"};

int qtag_dir_placeholder(QtagArgs *cur, int param) {
  bool colon = false;
  if (qtag_arg_colon(cur, &colon)) return 1;
  std::string word = WORDS[param];
  std::string out = "{it:{help " + word;
  if (colon) out += ":" + word + std::string(cur->pos, cur->end);
  out += "}}";
  layout_expansion(cur->s, out);
  return 0;
}

// Fixed expansions; param indexes FIXED.
static constexpr const char *FIXED[] = {"[{it:{help datatypes:type}}]",
                                        "[{it:{help if}}] [{it:{help in}}]",
                                        "[{it:{help weight}}]"};

int qtag_dir_fixed(QtagArgs *cur, int param) {
  if (qtag_arg_colon(cur, nullptr)) return 1;
  layout_expansion(cur->s, FIXED[param]);
  return 0;
}

int qtag_dir_ccl(QtagArgs *cur, int) {
  std::string name = qtag_arg_next(cur, ':');
  if (name.empty() || name.size() > 32 || name == ":" || qtag_arg_more(cur)) return 1;
  char value[499];
  cvalue_text(name.c_str(), value, sizeof value);
  layout_expansion(cur->s, value);
  return 0;
}
