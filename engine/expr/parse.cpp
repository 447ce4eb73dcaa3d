// The expression parser and code generator: splits the blank-free text at
// the operator of lowest precedence outside parentheses, brackets and
// literals, compiles both sides and emits the operator; what is left is a
// leaf (literal, name, call, subscripted variable).
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/expr/compile.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tsops.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

constexpr int NAME_LEAF_MAX = 273;
static void emit_matrix_op(int op);  // longest name before ( or [

// Binary operators, lowest precedence first, with their numeric and string
// opcodes (0: no string form).
struct BinaryOp {
  const char *text;
  int16_t num_op;
  int16_t str_op;
};
static constexpr BinaryOp binary_ops[] = {
    {"|", 1, 0},   {"&", 2, 0},   {"==", 3, 38}, {">=", 5, 39}, {"<=", 6, 40},
    {"<", 7, 41},  {">", 8, 42},  {"!=", 4, 43}, {"~=", 4, 43}, {"+", 9, 23},
    {"-", 10, 0},  {"*", 11, 0},  {"/", 13, 0},
};
constexpr int NBINARY = sizeof binary_ops / sizeof binary_ops[0];
enum { SPLIT_HASH = NBINARY, SPLIT_POW, SPLIT_BSLASH, SPLIT_COMMA, NSPLIT };

const char *expr_skip_literal(const char *p, const char *end) {
  if (*p == '"') {
    for (p++; p < end; p++)
      if (*p == '"') return p + 1;
    return nullptr;
  }
  // Compound: `" ... "' with nesting.
  int level = 0;
  while (p < end) {
    if (p + 1 < end && p[0] == '`' && p[1] == '"') {
      level++;
      p += 2;
    } else if (p + 1 < end && p[0] == '"' && p[1] == '\'') {
      p += 2;
      if (--level == 0) return p;
    } else {
      p++;
    }
  }
  return nullptr;
}

bool expr_starts_literal(const char *p, const char *end) {
  return *p == '"' || (*p == '`' && p + 1 < end && p[1] == '"');
}

const char *expr_match_close(const char *p, const char *end) {
  int depth = 0;
  while (p < end) {
    if (expr_starts_literal(p, end)) {
      p = expr_skip_literal(p, end);
      if (!p) return nullptr;
      continue;
    }
    char c = *p;
    if (c == '(' || c == '[') depth++;
    else if ((c == ')' || c == ']') && --depth == 0) return p;
    p++;
  }
  return nullptr;
}

static bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A '+' or '-' at p is the sign of a numeric literal's exponent.
static bool exponent_sign(const char *start, const char *p, const char *end) {
  if (p - start < 2) return false;
  char e = p[-1];
  if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
    if (p + 1 < end && !is_digit(p[1])) return false;
    const char *q = p - 1;
    bool digit = false;
    while (q > start && (is_digit(q[-1]) || q[-1] == '.')) {
      q--;
      if (is_digit(*q)) digit = true;
    }
    if (!digit) return false;
    return q == start || !(is_alpha(q[-1]) || q[-1] == '_');
  }
  if (e == 'x' || e == 'X') {
    const char *q = p - 1;
    bool point = false;
    while (q > start && (is_hex(q[-1]) || q[-1] == '.')) {
      q--;
      if (*q == '.') point = true;
    }
    if (!point || q == p - 1) return false;
    if (!(is_digit(*q) || *q == '.')) return false;
    return q == start || !(is_alpha(q[-1]) || q[-1] == '_' || is_digit(q[-1]));
  }
  return false;
}

static bool binary_sign(const char *start, const char *p, const char *end) {
  char b = p[-1];
  if (b == '-' || b == '*' || b == '/' || b == '^' || b == '#') return false;
  return !exponent_sign(start, p, end);
}

// One pass over the top level of [s, e): the rightmost position of every
// operator, after the first character.
static void find_splits(const char *s, const char *e, const char *pos[NSPLIT]) {
  for (int i = 0; i < NSPLIT; i++) pos[i] = nullptr;
  int depth = 0;
  for (const char *p = s; p < e;) {
    // Names and numbers hold no operator.
    if (expr_word_char(*p)) {
      ++p;
      continue;
    }
    if (expr_starts_literal(p, e)) {
      const char *q = expr_skip_literal(p, e);
      p = q ? q : e;
      continue;
    }
    char c = *p;
    if (c == '(' || c == '[') {
      depth++;
    } else if (c == ')' || c == ']') {
      depth--;
    } else if (depth == 0 && p > s) {
      char n = p + 1 < e ? p[1] : '\0';
      switch (c) {
        case '|': pos[0] = p; break;
        case '&': pos[1] = p; break;
        case '=': if (n == '=') pos[2] = p; break;
        case '>': pos[n == '=' ? 3 : 6] = p; break;
        case '<': pos[n == '=' ? 4 : 5] = p; break;
        case '!': if (n == '=') pos[7] = p; break;
        case '~': if (n == '=') pos[8] = p; break;
        case '+': if (binary_sign(s, p, e)) pos[9] = p; break;
        case '-': if (binary_sign(s, p, e)) pos[10] = p; break;
        case '*': pos[11] = p; break;
        case '/': pos[12] = p; break;
        case '#': pos[SPLIT_HASH] = p; break;
        case '^': pos[SPLIT_POW] = p; break;
        case '\\': pos[SPLIT_BSLASH] = p; break;
        case ',': pos[SPLIT_COMMA] = p; break;
        default: break;
      }
    }
    p++;
  }
}

// A matrix operand of an operator that has no matrix form: a type mismatch
// in matrix mode, and refused outside it (509).
static void refuse_matrix(uint8_t left, uint8_t right) {
  if (left == KIND_MAT || right == KIND_MAT) expr_fail_report(expr_cs.matrix_mode ? 109 : 509);
}

// Emits an opcode that builds a matrix: the program then needs the matrix
// evaluator.
static void emit_matrix_op(int op) {
  expr_cs.rec->has_matrix = 1;
  expr_emit(op, KIND_MAT);
}

// With one operand a number and the other a matrix, the number becomes a
// 1 x 1 matrix in its place (117 below the top matrix, 119 on top); two
// numbers (a matrix literal) both become matrices.
static void numbers_to_matrices(uint8_t left, uint8_t right) {
  expr_cs.rec->has_matrix = 1;
  if (right == KIND_NUM) expr_word(119);
  if (left == KIND_NUM) expr_word(117);
}

// +, -, * and / with a matrix operand (the operands already compiled).
static void gen_matrix_binary(int num_op, uint8_t left, uint8_t right) {
  if (!expr_cs.matrix_mode) expr_fail_report(509);
  if (left == KIND_STR || right == KIND_STR) expr_fail_report(109);
  switch (num_op) {
    case 10:  // a - b is a + (-b)
      if (right == KIND_MAT) expr_word(116);
      else expr_word(54);
      [[fallthrough]];
    case 9:
      numbers_to_matrices(left, right);
      return emit_matrix_op(118);
    case 11: return emit_matrix_op(left == KIND_MAT && right == KIND_MAT ? 120 : 122);
    case 13:
      if (right != KIND_NUM) expr_fail_report(109);
      return emit_matrix_op(121);
    default: expr_fail_report(109);
  }
}

static void gen_binary(const BinaryOp &op, const char *s, const char *at, const char *e) {
  expr_gen(s, at);
  expr_gen(at + strlen(op.text), e);
  uint8_t right = expr_pop_kind();
  uint8_t left = expr_pop_kind();
  if ((left == KIND_MAT || right == KIND_MAT) && op.num_op >= 9 && op.num_op <= 13 &&
      op.num_op != 12)
    return gen_matrix_binary(op.num_op, left, right);
  refuse_matrix(left, right);
  if (right == KIND_STR && op.str_op) {
    if (left != KIND_STR) expr_fail_report(109);
    expr_emit(op.str_op, op.str_op == 23 ? KIND_STR : KIND_NUM);
    return;
  }
  if (left != KIND_NUM || right != KIND_NUM) expr_fail_report(109);
  expr_emit(op.num_op, KIND_NUM);
}

// Joins of a matrix literal (124 side by side, 125 one above the other) and
// the Kronecker product (126); numbers become 1 x 1 matrices.
static void gen_matrix_join(int op, const char *s, const char *at, const char *e) {
  if (!expr_cs.matrix_mode) expr_fail_report(509);
  expr_gen(s, at);
  expr_gen(at + 1, e);
  uint8_t right = expr_pop_kind();
  uint8_t left = expr_pop_kind();
  if (left == KIND_STR || right == KIND_STR) expr_fail_report(109);
  numbers_to_matrices(left, right);
  emit_matrix_op(op);
}

// Unary ! ~ -: true when the text was one.
static bool gen_unary(const char *s, const char *e) {
  if (*s == '!' || *s == '~') {
    expr_gen(s + 1, e);
    expr_pop_expect(KIND_NUM);
    expr_emit(18, KIND_NUM);
    return true;
  }
  if (*s == '-') {
    expr_gen(s + 1, e);
    uint8_t k = expr_pop_kind();
    if (k == KIND_MAT && expr_cs.matrix_mode) {
      emit_matrix_op(116);
      return true;
    }
    refuse_matrix(k, k);
    if (k != KIND_NUM) expr_fail_report(109);
    expr_emit(54, KIND_NUM);
    return true;
  }
  return false;
}

// ---- Variables ----------------------------------------------------------------

// A reference to variable v: num_op for a numeric variable, str_op for a
// string one.
static void emit_variable(int v, int num_op, int str_op) {
  const bool str = type_is_str(var_table.types[v - 1]);
  expr_emit1(str ? str_op : num_op, v, str ? KIND_STR : KIND_NUM);
}

// An operated variable OPS.name: the time-series set-up on first use in
// this compile, then opcode 109 with the operators spelled out and the
// variable; a name whose operators cancel out is the plain variable.
static void expr_ts_variable(const char *text) {
  tsop op;
  int v = 0;
  if (int rc = tsvar_parse(&op, &v, text)) expr_fail(rc);
  if (!expr_cs.ts_ready) {
    if (int rc = ts_setup()) expr_fail(rc);
    expr_cs.ts_ready = true;
  }
  if (tsop_empty(&op)) return emit_variable(v, 74, 37);
  if (type_is_str(var_table.types[v - 1])) expr_fail_report(109);
  expr_word(109);
  expr_word(expr_strlit(tsop_text(&op, true)));
  expr_word(v);
  expr_push_kind(KIND_NUM);
}

// The variable of that name (exact, then a unique abbreviation when
// varabbrev is on), 0 when none; an ambiguous abbreviation fails with 111.
// A variable added after the command started is not visible to it.
static int find_variable(const char *name) {
  const int v = var_lookup(name, VAR_EXISTING + VAR_NEW_OK, !varabbrev);
  if (v < 0) expr_fail(-v);
  int visible = var_table.count;
  if (expr_visible_nvar >= 0 && expr_visible_nvar < visible) visible = expr_visible_nvar;
  return v <= visible ? v : 0;
}

// ---- Leaves -------------------------------------------------------------------

static void fail_not_found(const char *name) {
  out_class = OUT_ERROR;
  expr_fail(err_notfound(name));
}

static bool push_scalar(const char *name) {
  int32_t attr;
  const void *p = scalar_find(name, &attr);
  if (!p) return false;
  if (attr == 0) {
    double x;
    memcpy(&x, p, sizeof x);
    expr_const_num(x);
  } else {
    char text[EXPR_STRLIT_SIZE];
    size_t n = strnlen(static_cast<const char *>(p), (size_t)attr);
    if (n > 244) n = 244;
    memcpy(text, p, n);
    text[n] = '\0';
    expr_const_str(text);
  }
  return true;
}

static bool is_matrix_name(const char *name, bool checked = false) {
  return (checked || name_check(name, false) == 0) &&
         obj_lookup(name, expr_matrix_ns) != nullptr;
}

bool expr_scalar_leaf(const char *name, double *value) {
  if (name_check(name, false) || find_variable(name) || is_matrix_name(name, true)) return false;
  int32_t attr;
  const void *p = scalar_find(name, &attr);
  if (!p || attr != 0) return false;
  memcpy(value, p, sizeof *value);
  return true;
}

// One argument list or subscript entered, for the time of its compile: a
// call nested deeper than the bound fails as an expression too long would,
// before its frames can outgrow the stack.
struct CallDepthGuard {
  CallDepthGuard() {
    if (++expr_cs.call_depth > EXPR_CALL_DEPTH_MAX) expr_fail_report(130);
  }
  ~CallDepthGuard() { expr_cs.call_depth--; }
  CallDepthGuard(const CallDepthGuard &) = delete;
  CallDepthGuard &operator=(const CallDepthGuard &) = delete;
};

// Kept out of line: its name buffers stay out of the frames of the
// operators' recursion.
[[gnu::noinline]] static void gen_leaf(const char *s, const char *e) {
  size_t len = (size_t)(e - s);
  if (expr_cs.matrix_mode && s[len - 1] == '\'' && !(len >= 2 && s[len - 2] == '"')) {
    // A transposed operand; a number is its own transpose.
    if (len < 2) expr_fail_report(198);
    expr_gen(s, e - 1);
    const uint8_t k = expr_pop_kind();
    if (k == KIND_STR) expr_fail_report(109);
    if (k == KIND_NUM) expr_push_kind(KIND_NUM);
    else emit_matrix_op(123);
    return;
  }
  if (expr_starts_literal(s, e)) {
    expr_gen_string_leaf(s, e);
    return;
  }
  char text[NAME_LEAF_MAX + 2];
  if (len <= 24) {
    memcpy(text, s, len);
    text[len] = '\0';
    double v;
    if (!parse_real(text, &v, true)) {
      expr_const_num(v);
      return;
    }
  }
  const char *open = s;
  while (open < e && *open != '(' && *open != '[') open++;
  size_t nlen = (size_t)(open - s);
  if (nlen > NAME_LEAF_MAX) expr_fail_report(198);
  memcpy(text, s, nlen);
  text[nlen] = '\0';
  if (open < e && *open == '(') {
    CallDepthGuard nested;
    bool saved = expr_cs.matlit;
    expr_cs.matlit = false;
    expr_gen_call(text, open, e);
    expr_cs.matlit = saved;
    return;
  }
  bool sub = open < e;
  static constexpr struct {
    const char *name;
    int op;
  } systemvars[] = {{"_n", 76}, {"_N", 77}, {"_cons", 84}, {"_rc", 85}, {"_pi", 0}};
  for (const auto &sv : systemvars) {
    if (text[0] != '_') break;  // each of them starts so
    if (strcmp(text, sv.name) != 0) continue;
    if (sub) expr_fail_report(198);
    if (sv.op) expr_emit(sv.op, KIND_NUM);
    else expr_const_num(MATH_PI);
    return;
  }
  if (sub && (nlen == 0 || strcmp(text, "_b") == 0 || strcmp(text, "_coef") == 0 ||
              strcmp(text, "_se") == 0)) {
    expr_gen_coefref(s, e);
    return;
  }
  if (!sub) {
    if (expr_cs.vars_allowed) {
      if (strchr(text, '.')) return expr_ts_variable(text);
      int rc = name_check(text, false);
      if (rc) {
        out_class = OUT_ERROR;
        expr_fail(name_check(text, true));
      }
      if (int v = find_variable(text)) return emit_variable(v, 74, 37);
    }
    // With variables allowed the name has passed its check above.
    if (is_matrix_name(text, expr_cs.vars_allowed)) {
      expr_emit1(112, expr_strlit(text), KIND_MAT);
      return;
    }
    if (push_scalar(text)) return;
    fail_not_found(text);
  }
  // name[subscript]
  const char *close = expr_match_close(open, e);
  if (!close || close + 1 != e || *close != ']') expr_fail_report(198);
  if (expr_cs.vars_allowed || !expr_cs.scalar_ctx) {
    const char *q = open + 1;
    bool comma = false;
    for (; q < close; q++) {
      if (expr_starts_literal(q, close)) {
        const char *r = expr_skip_literal(q, close);
        if (!r) break;
        q = r - 1;
      } else if (*q == '(' || *q == '[') {
        const char *r = expr_match_close(q, close);
        if (!r) break;
        q = r;
      } else if (*q == ',') {
        comma = true;
      }
    }
    if (!comma && name_check(text, false) == 0) {
      if (int v = find_variable(text)) {
        CallDepthGuard nested;
        expr_gen(open + 1, close);
        expr_pop_expect(KIND_NUM);
        return emit_variable(v, 75, 36);
      }
    }
  }
  if (expr_gen_mat_subscript(text, open + 1, close)) return;
  if (is_matrix_name(text)) expr_fail_report(expr_cs.matrix_mode ? 198 : 509);
  fail_not_found(text);
}

// ---- Matrix subscripts -------------------------------------------------------

// Position of the first top-level occurrence of two characters in [s, e),
// literals and brackets skipped; null when none.
static const char *find_top(const char *s, const char *e, char c1, char c2) {
  int depth = 0;
  for (const char *p = s; p < e;) {
    if (expr_starts_literal(p, e)) {
      p = expr_skip_literal(p, e);
      if (!p) return nullptr;
      continue;
    }
    if (*p == '(' || *p == '[') depth++;
    else if (*p == ')' || *p == ']') depth--;
    else if (depth == 0 && *p == c1 && (!c2 || (p + 1 < e && p[1] == c2))) return p;
    p++;
  }
  return nullptr;
}

static bool whole_literal(const char *s, const char *e) {
  return s < e && expr_starts_literal(s, e) && expr_skip_literal(s, e) == e;
}

// One end of a range a..b: empty or "." is missing, a name its index (137
// with side, +2 for the last index of the name), else a number.
static void gen_range_end(const char *s, const char *e, int side, bool upper) {
  if (s == e || (e - s == 1 && *s == '.')) return expr_const_num(sys_missing);
  expr_gen(s, e);
  const uint8_t k = expr_pop_kind();
  if (k == KIND_STR) {
    expr_word(137);
    expr_word(side + (upper ? 2 : 0));
  } else if (k != KIND_NUM) {
    expr_fail_report(109);
  }
  expr_push_kind(KIND_NUM);
}

// One subscript leaves the pair (first, last); true when it is a single
// index or name.
static bool gen_subscript(const char *s, const char *e, int side) {
  if (s >= e) expr_fail_report(198);
  if (e - s == 1 && *s == '.') {
    // "." alone is the whole extent.
    expr_const_num(sys_missing);
    expr_const_num(sys_missing);
    return false;
  }
  const char *dots = find_top(s, e, '.', '.');
  if (dots && !whole_literal(s, e)) {
    gen_range_end(s, dots, side, false);
    gen_range_end(dots + 2, e, side, true);
    return false;
  }
  expr_gen(s, e);
  const uint8_t k = expr_pop_kind();
  if (k == KIND_STR) {
    expr_word(136);
    expr_word(side);
  } else if (k == KIND_NUM) {
    expr_word(135);
  } else {
    expr_fail_report(109);
  }
  expr_push_kind(KIND_NUM);
  expr_push_kind(KIND_NUM);
  return true;
}

bool expr_gen_mat_subscript(const char *name, const char *s, const char *e) {
  const char *comma = find_top(s, e, ',', 0);
  if (!comma) return false;
  if (name_check(name, false)) {
    out_class = OUT_ERROR;
    expr_fail(name_check(name, true));
  }
  expr_emit1(112, expr_strlit(name), KIND_MAT);
  CallDepthGuard nested;
  const bool row_single = gen_subscript(s, comma, 1);
  const bool single = gen_subscript(comma + 1, e, 2) && row_single;
  for (int i = 0; i < 4; i++) expr_pop_expect(KIND_NUM);
  expr_pop_expect(KIND_MAT);
  if (single) {
    expr_emit(51, KIND_NUM);
  } else {
    if (!expr_cs.matrix_mode) expr_fail_report(509);
    emit_matrix_op(138);
  }
  return true;
}

void expr_gen_matrix_arg(const char *s, const char *e) {
  char text[NAME_LEAF_MAX + 2];
  const size_t len = (size_t)(e - s);
  if (len > 0 && len <= NAME_LEAF_MAX) {
    memcpy(text, s, len);
    text[len] = '\0';
    if (name_check(text, false) == 0) return expr_emit1(112, expr_strlit(text), KIND_MAT);
    if (!expr_cs.matrix_mode) {
      static constexpr struct {
        const char *open;
        int op;
      } spaces[] = {{"r(", 144}, {"e(", 143}, {"return(", 145}};
      for (const auto &sp : spaces) {
        const size_t n = strlen(sp.open);
        if (len > n + 1 && !strncmp(text, sp.open, n) && text[len - 1] == ')') {
          text[len - 1] = '\0';
          if (name_check(text + n, false)) break;
          return expr_emit1(sp.op, expr_strlit(text + n), KIND_MAT);
        }
      }
    }
  }
  if (!expr_cs.matrix_mode) expr_fail_report(509);
  bool saved = expr_cs.matlit;
  expr_cs.matlit = false;
  expr_gen(s, e);
  expr_cs.matlit = saved;
  const uint8_t k = expr_pop_kind();
  if (k == KIND_STR) expr_fail_report(109);
  if (k == KIND_NUM) {
    expr_cs.rec->has_matrix = 1;
    expr_word(119);
  }
  expr_push_kind(KIND_MAT);
}

// ---- expr_gen -------------------------------------------------------------------

struct DepthGuard {
  DepthGuard() {
    if (++expr_cs.depth > EXPR_GEN_DEPTH_MAX) expr_fail_report(130);
  }
  ~DepthGuard() { expr_cs.depth--; }
};

// How many bracket pairs enclose [s, e): the first n characters open
// brackets whose partners are its last n characters, counted from the
// outside.  One pass over the text, so that an expression inside thousands
// of brackets costs its length and not its square.
static int enclosing_pairs(const char *s, const char *e) {
  int pairs = 0;
  while (s + pairs < e && (s[pairs] == '(' || s[pairs] == '[')) pairs++;
  int depth = 0;
  for (const char *p = s; p < e && pairs > 0;) {
    if (expr_starts_literal(p, e)) {
      p = expr_skip_literal(p, e);
      if (!p) return 0;  // the outermost bracket has no partner
      continue;
    }
    if (*p == '(' || *p == '[') {
      depth++;
    } else if ((*p == ')' || *p == ']') && --depth < pairs && p != e - 1 - depth) {
      // The first closer back at this depth partners the bracket at s +
      // depth: that pair, and the ones inside it, do not enclose the text.
      pairs = depth;
    }
    p++;
  }
  return depth == 0 ? pairs : 0;  // else the outermost bracket is never closed
}

void expr_gen(const char *s, const char *e) {
  DepthGuard guard;
  // A number or a name, the commonest leaves, has no pairs, operators,
  // literals or sign to look for.
  const char *d = s;
  while (d < e && expr_word_char(*d)) ++d;
  if (d == e && s < e) return gen_leaf(s, e);
  // Strip enclosing pairs.
  bool paren_layer = false;
  for (int n = enclosing_pairs(s, e); n > 0; n--) {
    if (*s == '(') paren_layer = true;
    s++;
    e--;
  }
  if (s >= e) expr_fail_report(198);
  if (expr_cs.matrix_mode && paren_layer && !expr_cs.matlit) {
    expr_cs.matlit = true;
    expr_gen(s, e);
    expr_cs.matlit = false;
    return;
  }
  const char *pos[NSPLIT];
  find_splits(s, e, pos);
  if (expr_cs.matlit && pos[SPLIT_BSLASH]) return gen_matrix_join(125, s, pos[SPLIT_BSLASH], e);
  if (expr_cs.matlit && pos[SPLIT_COMMA]) return gen_matrix_join(124, s, pos[SPLIT_COMMA], e);
  for (int i = 0; i < NBINARY; i++) {
    if (pos[i]) {
      gen_binary(binary_ops[i], s, pos[i], e);
      return;
    }
  }
  if (expr_cs.matrix_mode && pos[SPLIT_HASH]) return gen_matrix_join(126, s, pos[SPLIT_HASH], e);
  bool modern = version >= 500;
  if (modern && gen_unary(s, e)) return;
  if (pos[SPLIT_POW]) {
    static constexpr BinaryOp power{"^", 12, 0};
    gen_binary(power, s, pos[SPLIT_POW], e);
    return;
  }
  if (!modern && gen_unary(s, e)) return;
  gen_leaf(s, e);
}
