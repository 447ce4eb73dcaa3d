// The expression compiler.  Gathering stores the tokens up to the
// terminator with their payloads and checks the brackets; compiling a range
// finds its operator of lowest precedence outside brackets, compiles the
// operands and emits the operator, else one of the unary and primary forms.
// The range splitter recurses on sub-ranges; the 499-token limit bounds it.
#include "tovi/compiler/compiler/exprs.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/compiler/structdef.h"
#include "tovi/compiler/compiler/symbols.h"
#include "tovi/compiler/compiler/typerules.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/vm/builtins.h"

namespace {

// One gathered token. Ranges everywhere below are half-open index pairs into the token array, so
// match is an index there as well, and it is set on both brackets of a pair. The string pointer is
// borrowed from the compiler's temporaries, so a token must not be used after those are deleted.
struct etoken {
  int kind;
  double value;
  std::string text;     // names and operators
  const char *string;   // a quoted string's contents (a compiler temporary)
  int32_t length;
  int32_t match;        // the partner of a bracket, else -1
};

std::vector<etoken> toks;
// Describes the construct compiled last. Nested ranges overwrite it, so each construct sets it
// after its operands are compiled; that way the outermost one has the last word.
bool side_effect = false;
// True while a comma is the join operator, false while it separates arguments or subscripts.
// Parentheses turn it on again, so f((a, b), c) has two arguments, the first of them a join.
bool comma_joins = true;
// Increments written after a plain variable. They wait here until the whole expression's code is
// out; tovi_expr then emits them in the order in which they were met.
std::vector<std::pair<int32_t, int32_t>> postponed;  // symbol, opcode 8 or 9

enum : int32_t {
  OP_JUMP = 1, OP_STORE = 5, OP_PUSH_LOCAL = 7, OP_INC = 8, OP_DEC = 9, OP_NOT = 20,
  OP_INDEX_RANGE = 22, OP_POW = 23, OP_STORE_INDEX_RANGE = 24, OP_CALL_LOCAL = 25, OP_JUMP_ZERO = 28,
  OP_PUSH_REAL = 31, OP_PUSH_STRING = 40, OP_PUSH_EMPTY = 42, OP_CALL_BUILTIN = 55,
  OP_PUSH_FNREF = 57, OP_NEG = 71, OP_TRANSPOSE = 72, OP_COLON_POW = 77, OP_PUSH_ZERO = 79,
  OP_PUSH_ONE = 80, OP_PUSH_MISSING = 81, OP_PUSH_IMAGINARY = 84, OP_INDEX2 = 91,
  OP_STORE_INDEX2 = 92, OP_INDEX1 = 93, OP_STORE_INDEX1 = 94, OP_DEREF = 112, OP_ADDRESS = 113,
  OP_PUSH_NULL = 114, OP_ASSIGN_INDEX1 = 115, OP_ASSIGN_INDEX2 = 116, OP_ASSIGN_INDEX_RANGE = 117,
  OP_ASSIGN = 118, OP_CALL_TOP = 119, OP_PUSH_FUNCTION = 138, OP_MEMBER = 140, OP_INC_TOP = 150,
  OP_DEC_TOP = 151, OP_POSTINC_TOP = 152, OP_POSTDEC_TOP = 153, OP_TO_POINTER = 154,
};

// One binary operator: its token kind, the opcode emitted after both operands, the rule that gives
// the result type, and the spelling handed to that rule. For "=" and "?" the opcode and rule are
// not read, because compile_range treats both rows before it gets there.
struct op_row {
  int kind;
  int32_t opcode;  // 0: assignment and conditional
  tovi_rule rule;
  const char *text;
};

// Lowest precedence first; every row is its own level.
constexpr op_row op_rows[] = {
    {61, 0, RULE_JOIN, "="},          {63, 0, RULE_JOIN, "?"},           {92, 74, RULE_JOIN, "\\"},
    {157, 88, RULE_RANGE, "::"},      {44, 58, RULE_JOIN, ","},          {156, 87, RULE_RANGE, ".."},
    {152, 59, RULE_LOGICAL, ":|"},    {124, 43, RULE_LOGICAL, "|"},      {153, 60, RULE_LOGICAL, ":&"},
    {38, 13, RULE_LOGICAL, "&"},      {141, 64, RULE_EQUALITY, ":=="},   {133, 14, RULE_EQUALITY, "=="},
    {143, 65, RULE_ORDERING, ":>="},  {136, 15, RULE_ORDERING, ">="},    {145, 66, RULE_ORDERING, ":<="},
    {135, 16, RULE_ORDERING, "<="},   {144, 67, RULE_ORDERING, ":<"},    {60, 18, RULE_ORDERING, "<"},
    {142, 68, RULE_ORDERING, ":>"},   {62, 17, RULE_ORDERING, ">"},      {147, 69, RULE_EQUALITY, ":!="},
    {134, 19, RULE_EQUALITY, "!="},   {150, 70, RULE_ADDITION, ":+"},    {43, 32, RULE_ADDITION, "+"},
    {151, 61, RULE_SUBTRACTION, ":-"}, {45, 36, RULE_SUBTRACTION, "-"},  {149, 62, RULE_MULTIPLICATION, ":*"},
    {42, 21, RULE_MULTIPLICATION, "*"}, {35, 86, RULE_DIVISION, "#"},    {148, 63, RULE_DIVISION, ":/"},
    {47, 73, RULE_DIVISION, "/"},
};

bool is_opener(int k) { return k == '(' || k == '[' || k == 158; }
bool is_closer(int k) { return k == ')' || k == ']' || k == 159; }
const char *bracket_text(int k) {
  switch (k) {
    case '(': return "(";
    case ')': return ")";
    case '[': return "[";
    case ']': return "]";
    case 158: return "[|";
    default: return "|]";
  }
}
int closer_of(int k) { return k == '(' ? ')' : k == '[' ? ']' : 159; }

// Tokens after which an expression goes on on the next line.
bool ends_in_operator(int k) {
  // Tested by gather even when no bracket is open, so a line that ends in "a +" takes its right
  // operand from the next line.
  return k == 38 || (k >= 42 && k <= 45) || k == 47 || k == 58 || (k >= 60 && k <= 64) || k == 92 ||
         k == 94 || k == 124 || (k >= 133 && k <= 136) || (k >= 141 && k <= 145) || (k >= 147 && k <= 153);
}

// Tokens after which "&", "*" and "-" are unary ("#" among them, so that
// A # -B is a product with a negation).
bool makes_unary(int k) {
  // Looks at the token before the sign. In a * -b the "-" row is tried before the "*" row and
  // would cut the range into "a *" and "b"; since "*" is in this set, that "-" is passed over.
  // Signs after "(", "=" or a comma need no entry: they come first in their own sub-range, where
  // no binary operator is sought.
  return k == '!' || k == '&' || k == '*' || k == '+' || k == '-' || k == '/' || k == '@' || k == '^' ||
         k == '#' || k == 148 || k == 149 || k == 150 || k == 151 || k == 153 || k == 154;
}

bool is_missing(double x) { return x >= sys_missing; }

// Copies the lexer's current token, since the lexer moves on before the expression is compiled.
// The contents of a quoted string are not copied, just pointed to.
etoken token_now() {
  etoken t{tovi_tok.kind, tovi_tok.value, tovi_tok.text, nullptr, 0, -1};
  if (t.kind == TK_STRING) {
    t.string = tovi_tok.pending;
    t.length = tovi_tok.pending_len;
  }
  return t;
}

// The limit counts the tokens that gather inserts itself, an implied "*" or a missing subscript,
// as well as those read from the source.
void store(etoken t) {
  if ((int)toks.size() >= TOVI_EXPR_TOKENS_MAX) tovi_compile_fail("too many tokens");
  toks.push_back(std::move(t));
}

etoken missing_token() { return etoken{TK_NUMBER, sys_missing, ".", nullptr, 0, -1}; }

// ---- gathering ------------------------------------------------------------------

void gather(int terminator) {
  // Starts from an empty array and ends with the lexer after the terminator. An end of line is the
  // exception: it is left as the current token, while a ";" that ended the expression is consumed.
  toks.clear();
  std::vector<int32_t> open;
  for (;;) {
    // Inside brackets, or when the terminator is ";" or ")", a line end does not finish the
    // expression and reading goes on with the next line.
    if (tovi_tok.kind == TK_EOL && (terminator != TK_EOL || !open.empty())) tovi_lex_continue();
    if (open.empty()) {
      // The terminator counts only outside brackets. With ")" as terminator, the ")" that closes
      // f(x) in "f(x) > 0)" is stored and the last one ends the loop.
      if (terminator == TK_EOL ? (tovi_tok.kind == TK_EOL || tovi_tok.kind == ';') : tovi_tok.kind == terminator)
        break;
    }
    const int k = tovi_tok.kind;
    // Of the kinds from 200 up, four are let through because the code below gives them a meaning:
    // 240 pushes a null pointer, 242 an empty value, 239 inside parentheses converts to a pointer,
    // and 213 inside parentheses is the void prefix that tovi_expr strips.
    if (k == TK_OTHER || (k >= 200 && k != 240 && k != 242 && k != 213 && k != 239)) {
      char found[TOVI_TOKEN_MAX + 3];
      snprintf(found, sizeof found, "'%s'", tovi_tok.text);
      tovi_compile_fail("%s found where almost anything else expected", found);
    }
    if (!toks.empty()) {
      const int last = toks.back().kind;
      // A transpose followed directly by a name or "(" is an implied product: A'B is stored as A'
      // * B. The "*" has to be stored before the current token.
      if (last == '\'' && (k == '(' || k == TK_NAME)) store(etoken{'*', 0, "*", nullptr, 0, -1});
      else if ((last == '[' && k == ',') || (last == ',' && k == ']')) store(missing_token());
    }
    store(token_now());
    const auto at = (int32_t)toks.size() - 1;
    if (is_opener(k)) {
      if (open.size() >= TOVI_EXPR_TOKENS_MAX) tovi_compile_fail("expression too long");
      open.push_back(at);
    } else if (is_closer(k)) {
      if (open.empty()) tovi_compile_fail("too many '%s'", bracket_text(k));
      const int32_t o = open.back();
      // Brackets must nest by type: in "(a]" the innermost open bracket is "(", so the "]" is
      // refused. Once this passes, both partners are linked, and the range helpers rely on those
      // links to jump over a whole group.
      if (closer_of(toks[(size_t)o].kind) != k)
        tovi_compile_fail("%s found where %s expected", bracket_text(k), bracket_text(closer_of(toks[(size_t)o].kind)));
      open.pop_back();
      toks[(size_t)o].match = at;
      toks[(size_t)at].match = o;
    }
    (void)tovi_lex_next();
    if (ends_in_operator(k) && tovi_tok.kind == TK_EOL) tovi_lex_continue();
  }
  if (!open.empty()) tovi_compile_fail("too many '(', '[', or '['");
  if (terminator != TK_EOL || tovi_tok.kind == ';') (void)tovi_lex_next();
}

// ---- helpers over ranges ----------------------------------------------------------

int kind(int32_t i) { return toks[(size_t)i].kind; }

// The rightmost token in [a + 1, b - 2] outside brackets that satisfies
// pred, or -1.
template <typename Pred>
int32_t rightmost(int32_t a, int32_t b, Pred pred, int32_t low = -1) {
  // The scan begins at b - 1 so that a closing bracket there is jumped over as a group, but
  // neither the first nor the last token can itself match: a binary operator needs something on
  // both sides. A caller gives low to search from a later point, as conditional does for the ":"
  // after its "?".
  if (low < 0) low = a + 1;
  for (int32_t i = b - 1; i >= low; --i) {
    if (is_closer(kind(i))) {
      i = toks[(size_t)i].match;
      continue;
    }
    if (i <= b - 2 && pred(i)) return i;
  }
  return -1;
}

// The match test matters: (a) + (b) begins with "(" and ends with ")", yet the first bracket
// closes early, so the range is not one group.
bool enclosed(int32_t a, int32_t b) { return b - a >= 2 && kind(a) == '(' && toks[(size_t)a].match == b - 1; }

// The depth-0 commas of (a, b) split it into pieces.
std::vector<std::pair<int32_t, int32_t>> split_commas(int32_t a, int32_t b) {
  // There is always at least one piece, even for an empty range. Empty pieces are kept, so f(1,,2)
  // yields an empty middle range, which compile_range then rejects.
  std::vector<std::pair<int32_t, int32_t>> parts;
  int32_t start = a;
  for (int32_t i = a; i < b; ++i) {
    if (is_opener(kind(i))) {
      i = toks[(size_t)i].match;
      continue;
    }
    if (kind(i) == ',') {
      parts.push_back({start, i});
      start = i + 1;
    }
  }
  parts.push_back({start, b});
  return parts;
}

// The instruction carries the function's name in the code itself, after three zero words, instead
// of a symbol index.
void emit_name(int32_t op, const std::string &name) {
  tovi_emit(op);
  for (int k = 0; k < 3; ++k) tovi_emit(0);
  tovi_emit_text(name.c_str());
}

int32_t real_scalar() { return tovi_type(ET_REAL, OG_SCALAR, 0); }
// The type given where the compiler cannot tell more: results of user functions and powers, and a
// conditional whose branches differ in type.
int32_t tm_matrix() { return tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0); }

void compile_range(int32_t a, int32_t b);

// Compiles [a, b) with the comma flag given, restoring it after.
void sub_range(int32_t a, int32_t b, bool commas) {
  // An abandoned compilation skips the restore; tovi_expr therefore sets the flag afresh for each
  // expression.
  const bool saved = comma_joins;
  comma_joins = commas;
  compile_range(a, b);
  comma_joins = saved;
}

// The arguments between the "(" at open and its ")"; their number.
int32_t arglist(int32_t open) {
  // Emits the arguments from left to right and leaves one type per argument on the type stack,
  // which the caller must pop. An empty "()" is handled before the split, because the split would
  // return one empty piece.
  const int32_t close = toks[(size_t)open].match;
  if (kind(open) != '(' || close < 0) tovi_compile_fail("illegal arglist");
  if (close == open + 1) return 0;
  int32_t n = 0;
  for (auto [p, q] : split_commas(open + 1, close)) {
    // An argument that starts with "@" must be exactly four tokens, as in @f(), and must not name
    // a built-in. It is compiled to a function symbol reference, not as an expression.
    if (p < q && kind(p) == '@') {
      if (q - p != 4 || kind(p + 1) != TK_NAME || kind(p + 2) != '(' || kind(p + 3) != ')' ||
          tovi_builtin_lookup(toks[(size_t)p + 1].text.c_str()) >= 0)
        tovi_compile_fail("invalid &fcn()");
      tovi_emit(OP_PUSH_FNREF);
      tovi_emit(tovi_sym_ref(toks[(size_t)p + 1].text.c_str(), SK_FUNCTION, SU_USE));
      tovi_tpush(tm_matrix());
    } else {
      sub_range(p, q, false);
    }
    ++n;
  }
  return n;
}

// The subscripts between the bracket at open and its partner, real; their
// number.
int32_t subscripts(int32_t open, const char *what) {
  const int32_t close = toks[(size_t)open].match;
  int32_t n = 0;
  if (kind(open) == 158) {
    sub_range(open + 1, close, true);
    tovi_check_real(tovi_ttop(), what);
    return 1;
  }
  for (auto [p, q] : split_commas(open + 1, close)) {
    sub_range(p, q, false);
    tovi_check_real(tovi_ttop(), what);
    ++n;
  }
  return n;
}

// Touches the compile-time type stack alone; no code is emitted.
void pop_n(int32_t n) {
  for (int32_t i = 0; i < n; ++i) (void)tovi_tpop();
}

void function_call(int32_t a, int32_t b) {
  // The reference into the token array stays valid while the arguments are compiled, since tokens
  // are added only during gathering.
  const std::string &name = toks[(size_t)a].text;
  const int32_t n = arglist(a + 1);
  (void)b;
  const int row = tovi_builtin_lookup(name.c_str());
  // A built-in takes precedence over a user function of the same name, and its argument count is
  // checked here. For a user function the count is emitted with the call, and the result type is
  // left open.
  if (row >= 0) {
    const tovi_builtin_row &r = tovi_builtins[row];
    if (n < r.min_args || n > r.max_args) tovi_compile_fail("wrong number of arguments for %s()", name.c_str());
    pop_n(n);
    tovi_tpush(tovi_type(r.eltype, r.org, 0));
    tovi_emit(OP_CALL_BUILTIN);
    tovi_emit(r.opcode);
    tovi_emit(n);
    return;
  }
  const int32_t sym = tovi_sym_ref(name.c_str(), SK_FUNCTION, SU_USE);
  pop_n(n);
  tovi_tpush(tm_matrix());
  tovi_emit(OP_CALL_LOCAL);
  tovi_emit(sym);
  tovi_emit(n);
}

// A name with at most one [ ] or [| |] subscript, covering [a, b).
bool name_link(int32_t a, int32_t b) {
  if (b - a == 1) return kind(a) == TK_NAME;
  return kind(a) == TK_NAME && (kind(a + 1) == '[' || kind(a + 1) == 158) && toks[(size_t)a + 1].match == b - 1;
}

// True for a chain of at least two links joined by "." or "->", after outer parentheses and
// leading "*" are stripped: s.x, p->x[2] and (*p).a pass. A lone x or *p gives false, so callers
// handle those forms themselves.
bool lvalue_shape(int32_t a, int32_t b) {
  while (b > a) {
    if (enclosed(a, b)) {
      ++a;
      --b;
    } else if (kind(a) == '*') {
      ++a;
    } else {
      break;
    }
  }
  if (b <= a) return false;
  std::vector<std::pair<int32_t, int32_t>> links;
  int32_t start = a;
  for (int32_t i = a; i < b; ++i) {
    if (is_opener(kind(i))) {
      i = toks[(size_t)i].match;
      continue;
    }
    if (kind(i) == TK_MEMBER_DOT || kind(i) == 161) {
      links.push_back({start, i});
      start = i + 1;
    }
  }
  links.push_back({start, b});
  if (links.size() < 2) return false;
  // The first link may be any parenthesized expression, but each later one must be a member name
  // with at most one subscript, so s.(x) is refused.
  auto [p, q] = links[0];
  if (!name_link(p, q) && !enclosed(p, q)) return false;
  for (size_t k = 1; k < links.size(); ++k)
    if (!name_link(links[k].first, links[k].second)) return false;
  return true;
}

// Returns false, with nothing emitted, when neither end of the range is ++ or --. Otherwise it
// either compiles the whole range or fails.
bool increments(int32_t a, int32_t b) {
  const bool post = kind(b - 1) == 137 || kind(b - 1) == 138;
  const bool pre = kind(a) == 137 || kind(a) == 138;
  if (!post && !pre) return false;
  const bool up = post ? kind(b - 1) == 137 : kind(a) == 137;
  const int32_t p = post ? a : a + 1, q = post ? b - 1 : b;
  if (q - p == 1 && kind(p) == TK_NAME) {
    const int32_t sym = tovi_sym_ref(toks[(size_t)p].text.c_str(), SK_READ_FIRST, SU_USE);
    tovi_syms.symbols[sym].set = true;
    tovi_check_real(tovi_syms.symbols[sym].type, up ? "++ (increment)" : "-- (decrement)");
    // The value is pushed now and the change is queued. For x++ + x the code is push x, push x,
    // add, then the increment, so with x at 3 the sum is 6 and x ends at 4. The prefix form emits
    // the change before the push.
    if (post) {
      if ((int)postponed.size() >= TOVI_POSTPONED_MAX) tovi_compile_fail("too many postponed ++ or --");
      postponed.push_back({sym, up ? OP_INC : OP_DEC});
    } else {
      tovi_emit(up ? OP_INC : OP_DEC);
      tovi_emit(sym);
    }
    tovi_emit(OP_PUSH_LOCAL);
    tovi_emit(sym);
    tovi_tpush(real_scalar());
    return true;
  }
  // Beyond plain variables, a member such as s.x can be incremented, but a range ending in a
  // subscript, x[1] or s.x[2], cannot.
  if (q - p < 2 || !lvalue_shape(p, q) || kind(q - 1) == ']' || kind(q - 1) == 159)
    tovi_compile_fail("invalid use of ++ or --");
  compile_range(p, q);
  tovi_check_real(tovi_ttop(), up ? "++ (increment)" : "-- (decrement)");
  tovi_emit(post ? (up ? OP_POSTINC_TOP : OP_POSTDEC_TOP) : (up ? OP_INC_TOP : OP_DEC_TOP));
  return true;
}

// A member name after "." or "->": the structure on the stack becomes the
// member's type.
void member_name(int32_t a) {
  // Reached through the "." and "->" branches of compile_range, which leave the structure's type
  // on top of the type stack. One type is popped and one pushed, so the depth does not change.
  const int32_t s = tovi_tpop();
  if (tovi_types.entries[s].eltype != ET_STRUCT) {
    tovi_compile_fail("type mismatch:  %s.<exp> invalid", tovi_type_word(tovi_types.entries[s].eltype));
  }
  int32_t type = 0;
  const int32_t index = tovi_struct_member(tovi_type_name(s), toks[(size_t)a].text.c_str(), &type);
  tovi_tpush(type);
  tovi_emit(OP_MEMBER);
  tovi_emit(index);
}

void assign_target(int32_t a, int32_t b);

void conditional(int32_t a, int32_t q, int32_t b) {
  // The layout is condition, jump-if-zero to the else part, first value, jump to the end, second
  // value. Both jump operands are emitted as 0 and patched once their targets are known. Each
  // tovi_fixup must come directly before the operand word it marks is emitted, here and for
  // literals.
  const int32_t c = rightmost(a, b, [](int32_t i) { return kind(i) == ':'; }, q + 1);
  if (c < 0) tovi_compile_fail("? :  matching ':' not found");
  sub_range(a, q, comma_joins);
  tovi_check_truth(tovi_tpop());
  tovi_emit(OP_JUMP_ZERO);
  tovi_fixup(FIX_ADDRESS);
  const int32_t to_else = tovi_code.length;
  tovi_emit(0);
  sub_range(q + 1, c, comma_joins);
  // Just one branch runs, so the type of the first is taken off before the second is compiled; a
  // single type goes back on at the end.
  const int32_t bt = tovi_tpop();
  tovi_emit(OP_JUMP);
  tovi_fixup(FIX_ADDRESS);
  const int32_t to_end = tovi_code.length;
  tovi_emit(0);
  tovi_patch(to_else, tovi_code.length);
  sub_range(c + 1, b, comma_joins);
  const int32_t ct = tovi_tpop();
  tovi_patch(to_end, tovi_code.length);
  tovi_tpush(tovi_types_equal(bt, ct, true) ? bt : tm_matrix());
}

// Emits code for the range and leaves its type on the type stack. Binary operators are tried
// first, then the unary and primary forms; the order of those branches is their precedence. Since
// the prefix operators come before the subscript test, *p[2] dereferences p[2], while (*p)[2]
// subscripts the target.
void compile_range(int32_t a, int32_t b) {
  if (b <= a) tovi_compile_fail("nothing found where subexp expected");
  if (enclosed(a, b)) {
    sub_range(a + 1, b - 1, true);
    return;
  }
  bool effect = false;
  // The first row that matches splits the range, at its rightmost occurrence, which makes
  // operators group to the left: a - b - c is (a - b) - c. Because rows are separate levels, a * b
  // / c splits at "*" and compiles as a * (b / c).
  for (const op_row &row : op_rows) {
    const int32_t i = rightmost(a, b, [&row](int32_t j) {
      const int k = kind(j);
      if (k != row.kind) return false;
      if (k == ',' && !comma_joins) return false;
      if ((k == '&' || k == '*' || k == '-') && makes_unary(kind(j - 1))) return false;
      return true;
    });
    if (i < 0) continue;
    if (row.kind == '=') {
      // The value is compiled before the target, so its type lies on the type stack when
      // assign_target starts.
      sub_range(i + 1, b, comma_joins);
      assign_target(a, i);
      side_effect = true;
      return;
    }
    if (row.kind == '?') {
      conditional(a, i, b);
      side_effect = false;
      return;
    }
    sub_range(a, i, comma_joins);
    sub_range(i + 1, b, comma_joins);
    // The right operand was compiled last, so it is popped first.
    const int32_t r = tovi_tpop(), l = tovi_tpop();
    tovi_tpush(tovi_rule_result(row.rule, l, r, row.text));
    tovi_emit(row.opcode);
    side_effect = false;
    return;
  }
  const int first = kind(a), last = kind(b - 1);
  const int32_t n = b - a;
  int32_t i = rightmost(a, b, [](int32_t j) { return kind(j) == 154; });
  if (i < 0) i = rightmost(a, b, [](int32_t j) { return kind(j) == '^'; });
  if (i >= 0) {
    const bool colon = kind(i) == 154;
    // Leading minus signs apply to the power, not to its base: -2^2 pushes 2 and 2, raises, then
    // negates, giving -4. An even number of signs cancels out and emits no negation.
    int32_t p = a, minus = 0;
    while (p < i && kind(p) == '-') ++p, ++minus;
    sub_range(p, i, comma_joins);
    sub_range(i + 1, b, comma_joins);
    pop_n(2);
    tovi_tpush(tm_matrix());
    tovi_emit(colon ? OP_COLON_POW : OP_POW);
    if (minus % 2) tovi_emit(OP_NEG);
  } else if (last == '\'') {
    sub_range(a, b - 1, comma_joins);
    tovi_emit(OP_TRANSPOSE);
  } else if (first == TK_STRING) {
    if (n != 1) tovi_compile_fail("invalid expression");
    tovi_tpush(tovi_type(ET_STRING, OG_SCALAR, 0));
    tovi_emit(OP_PUSH_STRING);
    tovi_fixup(FIX_STRING);
    tovi_emit(tovi_literal_string_of(toks[(size_t)a].string, toks[(size_t)a].length));
  } else if (first == TK_NUMBER || first == TK_IMAGINARY) {
    if (n != 1) tovi_compile_fail("invalid expression");
    const double x = toks[(size_t)a].value;
    if (first == TK_IMAGINARY) {
      tovi_tpush(tovi_type(ET_COMPLEX, OG_SCALAR, 0));
      tovi_emit(OP_PUSH_IMAGINARY);
      tovi_fixup(FIX_DOUBLE);
      tovi_emit(tovi_literal_double(x));
    } else {
      tovi_tpush(real_scalar());
      // Negative zero also compares equal to 0, so the sign bit is checked to keep it out of the
      // short form. Missing values other than sys_missing go through the literal table.
      if (x == 0 && !std::signbit(x)) tovi_emit(OP_PUSH_ZERO);
      else if (x == 1) tovi_emit(OP_PUSH_ONE);
      else if (x == sys_missing) tovi_emit(OP_PUSH_MISSING);
      else {
        tovi_emit(OP_PUSH_REAL);
        tovi_fixup(FIX_DOUBLE);
        tovi_emit(tovi_literal_double(x));
      }
    }
  } else if (first == '-' && n == 2 && (kind(a + 1) == TK_NUMBER || kind(a + 1) == TK_IMAGINARY)) {
    const double x = toks[(size_t)a + 1].value;
    // A negated literal is folded into one push, so -5 needs no negation at run time. A missing
    // value has no negative and becomes sys_missing.
    const double v = is_missing(x) ? sys_missing : -x;
    const bool imaginary = kind(a + 1) == TK_IMAGINARY;
    tovi_tpush(imaginary ? tovi_type(ET_COMPLEX, OG_SCALAR, 0) : real_scalar());
    tovi_emit(imaginary ? OP_PUSH_IMAGINARY : OP_PUSH_REAL);
    tovi_fixup(FIX_DOUBLE);
    tovi_emit(tovi_literal_double(v));
  } else if (first == '(' && toks[(size_t)a].match + 1 < b && kind(toks[(size_t)a].match + 1) == '(' &&
             toks[(size_t)toks[(size_t)a].match + 1].match == b - 1) {
    // A call through a value, as in (*f)(1, 2): the arguments are emitted first and the function
    // value last, so it is on top of the stack at the call. That is why one more type than the
    // argument count is popped.
    const int32_t m = toks[(size_t)a].match;
    const int32_t args = arglist(m + 1);
    sub_range(a, m + 1, comma_joins);
    pop_n(args + 1);
    tovi_tpush(tm_matrix());
    tovi_emit(OP_CALL_TOP);
    tovi_emit(args);
  } else if (first == '*') {
    sub_range(a + 1, b, comma_joins);
    tovi_tpush(tovi_check_deref(tovi_tpop()));
    tovi_emit(OP_DEREF);
  } else if (first == '&' && n == 4 && kind(a + 1) == TK_NAME && kind(a + 2) == '(' && kind(a + 3) == ')') {
    const std::string &name = toks[(size_t)a + 1].text;
    if (tovi_builtin_lookup(name.c_str()) >= 0) tovi_compile_fail("%s() built-in, may not evaluate address", name.c_str());
    emit_name(OP_PUSH_FUNCTION, name);
    tovi_tpush(tovi_pointer_plain(OG_SCALAR, 0));
  } else if (first == '&') {
    sub_range(a + 1, b, comma_joins);
    tovi_tpush(tovi_pointer_to(OG_SCALAR, 0, tovi_tpop()));
    tovi_emit(OP_ADDRESS);
  } else if (first == '-') {
    sub_range(a + 1, b, comma_joins);
    const int32_t t = tovi_tpop();
    tovi_check_numeric(t, "- (negation)");
    tovi_tpush(tovi_type(ET_REAL, tovi_types.entries[t].org, 0));
    tovi_emit(OP_NEG);
  } else if (first == '!') {
    sub_range(a + 1, b, comma_joins);
    const int32_t t = tovi_tpop();
    tovi_check_real(t, "! (not)");
    tovi_tpush(tovi_type(ET_REAL, tovi_types.entries[t].org, 0));
    tovi_emit(OP_NOT);
  } else if (last == ']' || last == 159) {
    const int32_t m = toks[(size_t)b - 1].match;
    // A bracket that opens the range has nothing before it to subscript, so [1,2] by itself is an
    // error.
    if (m == a) tovi_compile_fail(last == ']' ? "invalid []" : "invalid [||]");
    sub_range(a, m, comma_joins);
    const int32_t count = subscripts(m, last == ']' ? "[] (subscripts)" : "[| |] (subscripts)");
    if (last == 159) tovi_emit(OP_INDEX_RANGE);
    else if (count == 1) tovi_emit(OP_INDEX1);
    else if (count == 2) tovi_emit(OP_INDEX2);
    else tovi_compile_fail("invalid [ ] list subscript");
    // Only the subscripts' types are removed; the type of the subscripted value stays as the
    // result's type.
    pop_n(count);
  } else if (first == TK_NAME && n >= 3 && kind(a + 1) == '(' && toks[(size_t)a + 1].match == b - 1) {
    function_call(a, b);
  } else if (increments(a, b)) {
    effect = true;
  } else if ((i = rightmost(a, b, [](int32_t j) { return kind(j) == 161; })) >= 0) {
    sub_range(a, i, comma_joins);
    const int32_t p = tovi_tpop();
    tovi_check_pointer(p, "-> (pointing to)");
    const int32_t target = tovi_check_deref(p);
    tovi_emit(OP_DEREF);
    tovi_check_struct(target, "exp->exp");
    // The target's type goes back on the type stack for member_name, which is reached when the
    // right side is compiled.
    tovi_tpush(target);
    if (kind(i + 1) != TK_NAME) tovi_compile_fail("invalid structure reference");
    sub_range(i + 1, b, comma_joins);
  } else if ((i = rightmost(a, b, [](int32_t j) { return kind(j) == TK_MEMBER_DOT; })) >= 0) {
    sub_range(a, i, comma_joins);
    tovi_check_struct(tovi_ttop(), "exp.exp");
    if (kind(i + 1) != TK_NAME) tovi_compile_fail("invalid structure reference");
    sub_range(i + 1, b, comma_joins);
  } else if (first == TK_NAME) {
    if (n != 1) tovi_compile_fail("invalid expression");
    // A member name is told from a variable by the token before it, which lies outside the current
    // range. This works because ranges are indices into the one shared array; a copied sub-range
    // would lose it.
    if (a > 0 && (kind(a - 1) == TK_MEMBER_DOT || kind(a - 1) == 161)) {
      member_name(a);
    } else {
      const int32_t sym = tovi_sym_ref(toks[(size_t)a].text.c_str(), SK_READ_FIRST, SU_USE);
      tovi_tpush(tovi_syms.symbols[sym].type);
      tovi_emit(OP_PUSH_LOCAL);
      tovi_emit(sym);
    }
  } else if (first == 242 && n == 1) {
    tovi_tpush(tovi_type(ET_REAL, OG_VOID, 0));
    tovi_emit(OP_PUSH_EMPTY);
  } else if (first == 240 && n == 1) {
    tovi_tpush(tovi_pointer_plain(OG_MATRIX, 0));
    tovi_emit(OP_PUSH_NULL);
  } else if (first == '(' && n > 3 && kind(a + 1) == 239 && kind(a + 2) == ')') {
    sub_range(a + 3, b, comma_joins);
    const int32_t t = tovi_tpop();
    tovi_check_to_pointer(t);
    tovi_tpush(tovi_pointer_to(tovi_types.entries[t].org, 0, t));
    tovi_emit(OP_TO_POINTER);
  } else {
    tovi_compile_fail("expression invalid");
  }
  side_effect = effect;
}

// Stores the value on the stack into the target [a, b).
void assign_target(int32_t a, int32_t b) {
  // Expects the value's type on top of the type stack and replaces it with the target's, so an
  // assignment can itself serve as a value.
  if (b <= a) tovi_compile_fail("invalid lval");
  if (enclosed(a, b)) {
    assign_target(a + 1, b - 1);
    return;
  }
  // In a = b = 3 the value is 3 and the target is "a = b": b is stored first, and its type is then
  // the one checked against a.
  const int32_t eq = rightmost(a, b, [](int32_t j) { return kind(j) == '='; });
  if (eq >= 0) {
    assign_target(eq + 1, b);
    assign_target(a, eq);
    return;
  }
  const int32_t n = b - a;
  const int last = kind(b - 1);
  if (n == 1 && kind(a) == TK_NAME) {
    const int32_t sym = tovi_sym_ref(toks[(size_t)a].text.c_str(), SK_VARIABLE, SU_SET);
    const int32_t type = tovi_syms.symbols[sym].type;
    tovi_check_assign(type, tovi_tpop());
    tovi_tpush(type);
    tovi_emit(OP_STORE);
    tovi_emit(sym);
    tovi_sym_assigned(sym);
    return;
  }
  if (kind(a) == TK_NAME && (kind(a + 1) == '[' || kind(a + 1) == 158) && toks[(size_t)a + 1].match == b - 1) {
    const int32_t sym = tovi_sym_ref(toks[(size_t)a].text.c_str(), SK_VARIABLE, SU_USE);
    const int32_t count = subscripts(a + 1, kind(a + 1) == '[' ? "[] (subscripts)" : "[| |] (subscripts)");
    // The subscripts were compiled after the value, so their types must be popped before the
    // value's type can be checked.
    pop_n(count);
    const int32_t type = tovi_syms.symbols[sym].type;
    tovi_check_assign(type, tovi_tpop());
    tovi_tpush(type);
    if (kind(a + 1) == 158) tovi_emit(OP_STORE_INDEX_RANGE);
    else if (count == 1) tovi_emit(OP_STORE_INDEX1);
    else if (count == 2) tovi_emit(OP_STORE_INDEX2);
    else tovi_compile_fail("invalid [ ] list subscript");
    tovi_emit(sym);
    return;
  }
  const bool subscripted = last == ']' || last == 159;
  const int32_t open = subscripted ? toks[(size_t)b - 1].match : b;
  // Targets reached through a pointer, a parenthesized expression or a subscripted member chain.
  // They are compiled like values, on top of the value to store, so the target's type is popped
  // before the value's.
  if (kind(a) == '*' || kind(a) == '(' || (subscripted && open > a && lvalue_shape(a, open))) {
    const bool base_ok = subscripted ? (enclosed(a, open) || (kind(a) == '*' && open - a >= 2 && enclosed(a + 1, open)) ||
                                        lvalue_shape(a, open))
                                     : true;
    if (!base_ok) tovi_compile_fail(kind(a) == '*' || kind(a) == '(' ? "invalid lval" : "invalid subscripted lval");
    if (!subscripted) {
      if (kind(a) == '(' && !enclosed(a, b) && !lvalue_shape(a, b)) tovi_compile_fail("invalid lval");
      compile_range(a, b);
      const int32_t type = tovi_tpop();
      tovi_check_assign(type, tovi_tpop());
      tovi_tpush(type);
      tovi_emit(OP_ASSIGN);
      return;
    }
    // For (*p)[2] = 7 the code is push 7, push p, dereference, push 2, then the one-subscript
    // assignment.
    compile_range(a, open);
    const int32_t base = tovi_tpop();
    const int32_t count = subscripts(open, last == ']' ? "[] (subscripts)" : "[| |] (subscripts)");
    pop_n(count);
    tovi_check_assign(base, tovi_tpop());
    tovi_tpush(base);
    if (last == 159) tovi_emit(OP_ASSIGN_INDEX_RANGE);
    else if (count == 1) tovi_emit(OP_ASSIGN_INDEX1);
    else if (count == 2) tovi_emit(OP_ASSIGN_INDEX2);
    else tovi_compile_fail("invalid [ ] list subscript");
    return;
  }
  // Catches a second subscript on a plain name, such as x[1][2] = 5, since x[1] is no member
  // chain.
  if (subscripted) tovi_compile_fail("invalid subscripted lval");
  if (!lvalue_shape(a, b)) tovi_compile_fail("invalid lval");
  compile_range(a, b);
  const int32_t type = tovi_tpop();
  tovi_check_assign(type, tovi_tpop());
  tovi_tpush(type);
  tovi_emit(OP_ASSIGN);
}

}  // namespace

bool tovi_expr(int terminator) {
  gather(terminator);
  postponed.clear();
  tovi_tstack_reset();
  comma_joins = true;
  side_effect = false;
  int32_t a = 0;
  const auto b = (int32_t)toks.size();
  bool voided = false;
  // Strips each leading "(void)", repeated ones included, and remembers that the value is not to
  // be shown.
  while (b - a >= 3 && kind(a) == '(' && kind(a + 1) == 213 && kind(a + 2) == ')') {
    a += 3;
    voided = true;
  }
  compile_range(a, b);
  // Every complete expression must leave exactly one type; another depth means that some branch
  // pushed and popped unevenly.
  if (tovi_tdepth() != 1) tovi_compile_fail("expr. stack misaligned, n=%d", tovi_tdepth());
  for (auto [sym, op] : postponed) {
    tovi_emit(op);
    tovi_emit(sym);
  }
  postponed.clear();
  const bool effect = side_effect || voided;
  tovi_expr_release();
  return effect;
}

// Drops the pointers to string contents before the temporaries behind them are deleted. tovi_expr
// calls it on success; an abandoned compilation skips that call, and the tokens stay until this
// runs or the next gather clears them.
void tovi_expr_release() {
  toks.clear();
  postponed.clear();
}
