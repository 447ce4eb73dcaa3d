// The if statement of dialog PROGRAMs and its condition language: blocks
// and else blocks, | & ! and parentheses over atoms that test a control's
// value, state or default, or compare its value with a literal or with
// another control.
#include <cstring>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/program/dlgprogrun.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/text.h"
#include "engine/interp/numlist.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"

namespace {

// Nesting of if blocks and of parenthesised conditions.
constexpr int COND_DEPTH_MAX = 200;

// Keeps quiet while quiet_refs is set, as it is when dlg_program_if reads a condition that will
// not be used. Syntax errors in compare go through dlg_error_msg instead and are printed either
// way.
void msg(const dlg_progdata *pd, const std::string &text) {
  if (!pd->quiet_refs) dlg_prog_msg(text);
}

// Folds A to Z alone, so accented letters in different case stay different.
char fold(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Compares n bytes without a length test, so the caller must know that both texts have that many.
bool folded_equal(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// The position of the ")" that closes the "(" at p, or null.
const char *matching_paren(const char *p, const char *end) {
  // Counts from the "(" at p: in ((a)|b) the inner pair raises the depth to 2 and back to 1, and
  // the last parenthesis brings it to 0. Unbalanced text gives null.
  int depth = 0;
  for (; p < end; ++p) {
    if (*p == '(') ++depth;
    if (*p == ')' && --depth == 0) return p;
  }
  return nullptr;
}

// The first c outside parentheses, or null.
const char *find_outside(const char *b, const char *e, char c) {
  // Lets eval split at an operator of its own level: in (a|b)|c the first bar has depth 1 and is
  // passed over, the second is found.
  int depth = 0;
  for (const char *p = b; p < e; ++p) {
    if (*p == '(') ++depth;
    else if (*p == ')') --depth;
    else if (*p == c && depth == 0) return p;
  }
  return nullptr;
}

enum class Test { EQ, NEQ, EQIC, STARTS, ENDS, CONTAINS, LT, LE, GT, GE };

struct FunctionName {
  const char *name;
  Test test;
};
// The names end in "(" because member_atom cuts the function name with its parenthesis. They are
// matched exactly, so a new spelling needs its own row.
const FunctionName functions[] = {
    {"iseq(", Test::EQ},           {"isEqual(", Test::EQ},
    {"equals(", Test::EQ},         {"isneq(", Test::NEQ},
    {"isNotEqual(", Test::NEQ},    {"iseqignorecase(", Test::EQIC},
    {"isEqualIgnoreCase(", Test::EQIC}, {"startswith(", Test::STARTS},
    {"startsWith(", Test::STARTS}, {"endswith(", Test::ENDS},
    {"endsWith(", Test::ENDS},     {"contains(", Test::CONTAINS},
    {"islt(", Test::LT},           {"isLessThan(", Test::LT},
    {"isle(", Test::LE},           {"isLessThanEqual(", Test::LE},
    {"isgt(", Test::GT},           {"isGreaterThan(", Test::GT},
    {"isge(", Test::GE},           {"isGreaterThanEqual(", Test::GE},
};

// Equality and order compare bytes exactly, while the starts, ends and contains tests ignore the
// case of A to Z: the value Price starts with pr but does not equal price. An empty argument makes
// all three of those true.
bool text_test(Test t, const std::string &v, const std::string &a) {
  const int c = v.compare(a);
  switch (t) {
    case Test::EQ: return c == 0;
    case Test::NEQ: return c != 0;
    case Test::EQIC: return v.size() == a.size() && folded_equal(v.data(), a.data(), v.size());
    case Test::STARTS: return v.size() >= a.size() && folded_equal(v.data(), a.data(), a.size());
    case Test::ENDS:
      return v.size() >= a.size() && folded_equal(v.data() + v.size() - a.size(), a.data(), a.size());
    case Test::CONTAINS:
      if (v.size() < a.size()) return false;
      // The bound keeps the last comparison inside v: 5 characters against 3 try the positions 0,
      // 1 and 2.
      for (size_t i = 0; i + a.size() <= v.size(); ++i)
        if (folded_equal(v.data() + i, a.data(), a.size())) return true;
      return false;
    case Test::LT: return c < 0;
    case Test::LE: return c <= 0;
    case Test::GT: return c > 0;
    case Test::GE: return c >= 0;
  }
  return false;
}

bool num_test(Test t, double v, double a, bool *applies) {
  *applies = true;
  switch (t) {
    case Test::EQ: return v == a;
    case Test::NEQ: return v != a;
    case Test::LT: return v < a;
    case Test::LE: return v <= a;
    case Test::GT: return v > a;
    case Test::GE: return v >= a;
    // The text tests have no meaning for numbers. They clear applies and give false, and compare
    // does not turn that into an error.
    default: *applies = false; return false;
  }
}

// The item that another control's name reaches from the top level: the
// dialog's resource name, a dot and the name.
int other_control(const dlg_progdata *pd, const std::string &inner, cls_key *out) {
  const char *rsrc = cls_member_string(pd->dlg, "_dlg_rsrcname");
  if (!rsrc || !*rsrc) {
    msg(pd, "resource name not found");
    return 111;
  }
  // With the resource name dlg, main.x becomes dlg.main.x, a path that can be found whatever the
  // current object is.
  const std::string path = std::string(rsrc) + "." + inner;
  if (path.size() >= (size_t)DLG_PNAME_SIZE) {
    msg(pd, "Name too long");
    return 198;
  }
  cls_key k = cls_find_key(path.c_str());
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  if (!k) {
    msg(pd, inner + " -- object not found");
    return 111;
  }
  *out = cls_member_key(k, "value");
  // The key can be null although the result is 0, when the object has no value item; compare tests
  // for that in both of its branches.
  return 0;
}

int compare(dlg_progdata *pd, const dlg_objref *ref, Test t, const std::string &arg, bool *truth) {
  *truth = false;
  // The argument arrives with its closing parenthesis still on it, as member_atom cuts right after
  // the opening one.
  if (arg.empty() || arg.back() != ')') {
    dlg_error_msg("Parenthesis do not balance");
    return 198;
  }
  const std::string inner = arg.substr(0, arg.size() - 1);
  const size_t q = inner.find('"');
  if (ref->kind == DLG_T_STR) {
    std::string a;
    if (q != std::string::npos) {
      // For the inner text "abc" the part after the first quote is abc with one quote at its end,
      // which must be there and is then removed.
      a = inner.substr(q + 1);
      if (a.empty() || a.back() != '"') {
        dlg_error_msg("Quotes do not match");
        return 198;
      }
      a.pop_back();
    } else {
      // Without quotes the argument names another control, whose text is compared. A control with
      // no text gives 4027.
      cls_key v = CLS_NULL;
      if (int r = other_control(pd, inner, &v)) return r;
      const char *s = v ? cls_get_string(v, nullptr) : nullptr;
      if (!s) {
        msg(pd, "Incompatible types");
        return 4027;
      }
      a = s;
    }
    *truth = text_test(t, dlg_objref_value(ref), a);
    return 0;
  }
  if (ref->kind == DLG_T_NUM) {
    if (q != std::string::npos) {
      dlg_error_msg("Numeric literal illegally quoted");
      return 198;
    }
    double a = 0;
    // What does not parse as a number is taken for a control name: 12 is a literal, main.x is
    // looked up and must hold a double.
    if (parse_real(inner.c_str(), &a, false)) {
      cls_key v = CLS_NULL;
      if (int r = other_control(pd, inner, &v)) return r;
      if (!v || cls_typeof(v) != CLS_DOUBLE) {
        msg(pd, "Incompatible types");
        return 4027;
      }
      a = cls_get_double(v);
    }
    bool applies = false;
    *truth = num_test(t, dlg_objref_number(ref), a, &applies);
  }
  return 0;
}

// A control atom alone: filled or set.
bool truth_of(const dlg_objref *ref) {
  if (ref->kind == DLG_T_STR) return !dlg_objref_value(ref).empty();
  if (ref->kind == DLG_T_NUM) {
    const double v = dlg_objref_number(ref);
    // Zero and missing both count as not set.
    return v != 0 && !is_missing(v);
  }
  return false;
}

int call_form(dlg_progdata *pd, const std::string &fn, const std::string &arg, bool *truth) {
  char name[DLG_PNAME_SIZE];
  // The name is checked before the function, so a bad name is reported first even when the
  // function is unknown too.
  if (int r = dlg_name_normalize(arg.c_str(), name, pd->quiet_refs)) return r;
  const bool any_kind = fn == "D" || fn == "H" || fn == "Hcc";
  if (!any_kind && fn != "default") {
    msg(pd, fn + "() unrecognized");
    return 9008;
  }
  dlg_objref ref;
  if (int r = dlg_objref_resolve(pd, &ref, name, any_kind, false)) return r;
  if (fn == "D") *truth = ref.disabled;
  else if (fn == "H") *truth = ref.hidden;
  else if (fn == "Hcc") *truth = !ref.disabled && ref.kind == DLG_T_STR && dlg_objref_value(&ref) == "custom";
  else *truth = !ref.hidden && dlg_objref_isdefault(&ref);
  return 0;
}

int member_atom(dlg_progdata *pd, const std::string &text, bool *truth) {
  if (text.size() > 169) {
    msg(pd, "name " + text + "too long");
    return 9008;
  }
  // These two words are answered before any lookup, so a control with one of these names cannot be
  // reached as an atom.
  if (text == "_rc") {
    *truth = pd->lastrc != 0;
    return 0;
  }
  if (text == "_nvbusy") {
    *truth = cmd_busy != 0;
    return 0;
  }
  dlg_objref ref;
  char name[DLG_PNAME_SIZE];
  // The whole text is tried as a control first, without messages. If that fails and the text does
  // not have the form object.function(, the code from this try is what the caller gets.
  int r = dlg_name_normalize(text.c_str(), name, true);
  if (!r) r = dlg_objref_resolve(pd, &ref, name, true, true);
  if (!r) {
    *truth = truth_of(&ref);
    return 0;
  }
  const size_t paren = text.rfind('(');
  // Searches backwards from the parenthesis, so a dot in the argument is not taken:
  // main.x.isgt(1.5) splits into main.x, isgt( and 1.5).
  const size_t dot = text.rfind('.', paren == std::string::npos ? std::string::npos : paren);
  if (paren == std::string::npos || dot == std::string::npos) return r;
  const std::string object = text.substr(0, dot);
  const std::string function = text.substr(dot + 1, paren - dot);
  const std::string argument = text.substr(paren + 1);
  if ((r = dlg_name_normalize(object.c_str(), name, pd->quiet_refs))) return r;
  if ((r = dlg_objref_resolve(pd, &ref, name, false, false))) return r;
  for (const FunctionName &f : functions)
    if (function == f.name) return compare(pd, &ref, f.test, argument, truth);
  if (function == "isvisible(") {
    // Without a hidden item there is nothing to read, so the answer is 111 and not a guess of
    // visible.
    if (!cls_member_key(ref.key, "hidden")) {
      msg(pd, "Unable to evaluate isvisible()");
      return 111;
    }
    *truth = dlg_get_num(ref.key, "hidden") != 1;
    return 0;
  }
  if (function == "isenabled(") {
    *truth = !ref.disabled;
    return 0;
  }
  if (function == "isdefault(") {
    *truth = dlg_objref_isdefault(&ref);
    return 0;
  }
  if (function == "isnumlist(") {
    const cls_key v = cls_member_key(ref.key, "value");
    const char *s = v ? cls_get_string(v, nullptr) : nullptr;
    if (!v || !s) {
      msg(pd, "Unable to evaluate isnumlist()");
      return v ? 198 : 111;
    }
    // Has room for the 1600 numbers that the call below allows. A text that gives no numbers makes
    // the test false without an error.
    std::vector<double> out(1600);
    *truth = numlist_parse(s, out.data(), 1, 1600, 0, 0, 0, "") > 0;
    return 0;
  }
  msg(pd, function + " Invalid dialog member program");
  return 198;
}

int eval(dlg_progdata *pd, const char *b, const char *e, bool *truth, int depth) {
  if (depth > COND_DEPTH_MAX) return 9008;
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  // Also catches an operator with nothing on one side, as in "a |", whose right part is empty
  // after trimming.
  if (b == e) return 9008;
  // Strips the outer pair just when the first parenthesis closes at the very end. In (a) | (b) it
  // closes earlier, so the text is split at the bar instead.
  if (*b == '(' && matching_paren(b, e) == e - 1) return eval(pd, b + 1, e - 1, truth, depth + 1);
  // The bar is looked for first and so binds loosest: a & b | c is split into a & b and c.
  for (char op : {'|', '&'})
    if (const char *p = find_outside(b, e, op)) {
      bool l = false, r = false;
      // Operands of a chain do not nest: only groups and negations count.
      if (int rc = eval(pd, b, p, &l, depth)) return rc;
      // Both sides are evaluated even when the left one settles the result, so an error on the
      // right makes the whole condition fail.
      if (int rc = eval(pd, p + 1, e, &r, depth)) return rc;
      *truth = op == '|' ? l || r : l && r;
      return 0;
    }
  // Reached when no operator is left at this level, so the sign applies to one operand: !a & b
  // means (!a) & b.
  if (*b == '!' || *b == '~') {
    bool t = false;
    if (int rc = eval(pd, b + 1, e, &t, depth + 1)) return rc;
    *truth = !t;
    return 0;
  }
  const std::string text(b, e);
  const size_t paren = text.find('(');
  // Letters running straight up to the parenthesis make a call: D(main.x) has 9 characters and its
  // parenthesis at 1, which leaves 6 for main.x. A dot before the parenthesis sends the text to
  // member_atom.
  if (paren != std::string::npos && paren > 0 &&
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") == paren)
    return call_form(pd, text.substr(0, paren), text.substr(paren + 1, text.size() - paren - 2),
                     truth);
  return member_atom(pd, text, truth);
}

// The first word of line i of the program ("" for an empty line).
std::string first_word(const dlg_progdata *pd, int32_t i) {
  const char *text = cls_get_string(cls_array_get(pd->prog, i), nullptr);
  if (!text) return "";
  text = txt_skip_spaces(text);
  size_t n = 0;
  while (text[n] && !std::strchr(tok_chars_prog, text[n])) ++n;
  // A line that starts with a delimiter gives that one character as its word, so a closing brace
  // is recognised whatever follows it.
  return n ? std::string(text, n) : std::string(text, text[0] ? 1 : 0);
}

// The "{" that must stand alone after an if condition or an else.
int brace_check(const char *at) {
  // The condition was scanned through pointers, so the tokenizer is moved to the brace before it
  // reads on.
  tok_set(at);
  const std::string w = tok_next(tok_chars_prog);
  if (w.empty() || w[0] != '{') {
    dlg_prog_msg("expression error");
    return 9008;
  }
  return dlg_prog_end_check();
}

}  // namespace

int dlg_cond_eval(dlg_progdata *pd, const char *text, const char *end, bool *truth) {
  *truth = false;
  return eval(pd, text, end, truth, 0);
}

int dlg_program_if(dlg_progdata *pd, bool execute) {
  if (pd->if_depth >= COND_DEPTH_MAX) {
    dlg_prog_msg("expression error");
    return 9008;
  }
  // The condition: a parenthesised one, or everything up to the brace
  // that ends the line.
  const char *b = txt_skip_spaces(tok_rest());
  const char *e = b + std::strlen(b);
  while (e > b && e[-1] == ' ') --e;
  const char *brace;
  // A condition that starts with a parenthesis ends where that one closes. (a) | (b) { is
  // therefore an expression error, and ((a) | (b)) { is accepted.
  if (*b == '(') {
    const char *close = matching_paren(b, e);
    if (!close || close + 1 >= e) {
      dlg_prog_msg("expression error");
      return 9008;
    }
    brace = close + 1;
  } else {
    // Takes the last character of the line for the brace, which brace_check then confirms. The
    // blank before it stays with the condition and is trimmed in eval.
    brace = e > b ? e - 1 : e;
  }
  bool truth = false;
  const bool saved_quiet = pd->quiet_refs;
  // In a skipped block the condition is still evaluated, so that bad syntax is found, but messages
  // about references are held back.
  pd->quiet_refs = !execute;
  const int rc = dlg_cond_eval(pd, b, brace, &truth);
  pd->quiet_refs = saved_quiet;
  // In a skipped block 9016 is let through; every other code is an error there too.
  if (rc && (execute || rc != 9016)) {
    dlg_prog_msg("expression error");
    return 9008;
  }
  if (int r = brace_check(brace)) return r;
  if (!execute) truth = false;
  // Comes after the checks that can return, so none of them has to lower it again. The loop below
  // leaves through break alone and always reaches the decrement.
  ++pd->if_depth;
  bool in_else = false;
  int result = 0;
  for (;;) {
    if (++pd->line >= pd->nlines) {
      dlg_prog_msg("unexpected end-of-lines");
      result = 9009;
      break;
    }
    const std::string w = first_word(pd, pd->line);
    if (!w.empty() && w[0] == '}') {
      // An else counts just on the line directly after the closing brace. Otherwise the statement
      // ends here, with pd->line still on the brace.
      if (in_else || pd->line + 1 >= pd->nlines || first_word(pd, pd->line + 1) != "else") break;
      ++pd->line;
      const char *text = cls_get_string(cls_array_get(pd->prog, pd->line), nullptr);
      // The line is copied to linebuf because brace_check points the tokenizer into it. The search
      // for else succeeds, as first_word has just matched it on this line.
      txt_lcopy(pd->linebuf.data(), text ? text : "", (int)pd->linebuf.size());
      const char *after = std::strstr(pd->linebuf.data(), "else") + 4;
      if ((result = brace_check(after))) break;
      in_else = true;
      // Both parts are needed: inside a skipped block truth is false for the if part, and !truth
      // alone would run the else part.
      truth = execute && !truth;
      continue;
    }
    // Lines of a branch not taken go through the same function with false, so that function must
    // do the skipping.
    const int r = dlg_program_line(pd, truth);
    // A closed dialog ends the block as an error does, though r may be 0, so callers have to look
    // at pd->closed as well.
    if (r != 0 || pd->closed) {
      result = r;
      break;
    }
  }
  --pd->if_depth;
  return result;
}
