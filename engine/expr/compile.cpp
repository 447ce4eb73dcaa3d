// The compiler's entry points: the lexer that cuts an expression out of the
// command line, the parse driver with its error exit, the emitter and the
// type stack, and the two literal pools of the running command.
#include "engine/expr/compile.h"

#include <array>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

double numeric_literals[EXPR_NUMLIT_MAX + 1];
int32_t numeric_literal_count = 0;
char string_literals[EXPR_STRLIT_SIZE];
int32_t string_literal_used = 0;
int32_t expr_matrix_ns = 9;
int32_t expr_visible_nvar = -1;
ExprCompileState expr_cs;

static CompiledExpr *cmd_exp_rec = nullptr;
static CompiledExpr *cmd_if_rec = nullptr;

// ---- Pools and records ---------------------------------------------------

void expr_set_cmd_records(CompiledExpr *exp, CompiledExpr *ifexp) {
  cmd_exp_rec = exp;
  cmd_if_rec = ifexp;
}

void expr_reset_pools() {
  numeric_literal_count = 0;
  string_literal_used = 0;
  expr_matrix_ns = 9;
}

void expr_clear_sums() {
  for (CompiledExpr *r : {cmd_exp_rec, cmd_if_rec})
    if (r)
      for (double &s : r->sums) s = 0;
}

void expr_reset_sums() {
  expr_reset_pools();
  expr_clear_sums();
}

static void fail_literals() {
  out_class = OUT_ERROR;
  err_gentext(13);
  out_text("literals");
  out_newline();
  expr_fail(130);
}

int expr_numlit(double value) {
  // Exact equality, bit for bit, so that 0 and -0 and the missing codes
  // stay apart.
  for (int i = 1; i <= numeric_literal_count; i++)
    if (memcmp(&numeric_literals[i], &value, sizeof value) == 0) return i;
  if (numeric_literal_count >= EXPR_NUMLIT_MAX) fail_literals();
  numeric_literals[++numeric_literal_count] = value;
  return numeric_literal_count;
}

int expr_strlit(const char *text) {
  size_t len = strlen(text);
  for (int off = 0; off < string_literal_used;) {
    size_t n = strlen(string_literals + off);
    if (n == len && memcmp(string_literals + off, text, len) == 0) return off;
    off += (int)n + 1;
  }
  if ((size_t)string_literal_used + len + 1 > (size_t)EXPR_STRLIT_SIZE) fail_literals();
  int off = string_literal_used;
  memcpy(string_literals + off, text, len + 1);
  string_literal_used += (int)len + 1;
  return off;
}

// ---- Error exit, emitter and type stack -----------------------------------

void expr_fail(int rc) { throw ExprFailure{rc}; }

void expr_fail_report(int rc) {
  int passed = err_report_error_class(rc);
  expr_fail(passed ? passed : rc);
}

void expr_word(int w) {
  CompiledExpr *r = expr_cs.rec;
  if (r->code_last + 1 >= EXPR_CODE_MAX) expr_fail_report(130);
  r->code[++r->code_last] = (int16_t)w;
}

void expr_push_kind(uint8_t kind) {
  if (kind == KIND_NONE) return;
  if (expr_cs.nkinds >= EXPR_STACK_MAX) expr_fail_report(130);
  if (kind == KIND_STR && expr_cs.nstr >= EXPR_STRSTACK_MAX) expr_fail_report(130);
  if (kind == KIND_MAT && expr_cs.nmat >= EXPR_MATSTACK_MAX) expr_fail_report(130);
  expr_cs.kinds[expr_cs.nkinds++] = kind;
  if (kind == KIND_STR) expr_cs.nstr++;
  if (kind == KIND_MAT) expr_cs.nmat++;
}

uint8_t expr_pop_kind() {
  if (expr_cs.nkinds == 0) expr_fail_report(198);
  uint8_t k = expr_cs.kinds[--expr_cs.nkinds];
  if (k == KIND_STR) expr_cs.nstr--;
  if (k == KIND_MAT) expr_cs.nmat--;
  return k;
}

void expr_pop_expect(uint8_t want) {
  if (expr_pop_kind() != want) expr_fail_report(109);
}

void expr_emit(int op, uint8_t result_kind) {
  expr_word(op);
  expr_push_kind(result_kind);
}

void expr_emit1(int op, int operand, uint8_t result_kind) {
  expr_word(op);
  expr_word(operand);
  expr_push_kind(result_kind);
}

void expr_const_num(double value) { expr_emit1(21, expr_numlit(value), KIND_NUM); }
void expr_const_str(const char *text) { expr_emit1(35, expr_strlit(text), KIND_STR); }

// ---- The lexer --------------------------------------------------------------

// The operator characters, and in argument mode also "\\" and ",", as
// bits over the byte values: the lexer asks twice per character.
static constexpr auto op_chars = [] {
  std::array<uint8_t, 256> t{};
  for (const char *p = "|&=><+-*/^:!~#"; *p; ++p) t[(unsigned char)*p] = 3;
  t[(unsigned char)'\\'] = t[(unsigned char)','] = 2;
  return t;
}();

static bool is_op_char(char c, bool arg_mode) {
  return (op_chars[(unsigned char)c] & (arg_mode ? 2 : 1)) != 0;
}

static int lex_fail_brackets(int which) {
  out_class = OUT_ERROR;
  err_gentext(which);  // "too few " or "too many "
  out_text("')' or ']'");
  out_newline();
  return 132;
}

static int lex_fail_quotes() {
  out_class = OUT_ERROR;
  err_gentext(12);
  out_text("quotes");
  out_newline();
  return 132;
}

// Copies the expression at p into buf (cap bytes) without the blanks outside
// literals, and sets *end where it stops.  0 or the lexer's code.
static int expr_lex(const char *p, char *buf, size_t cap, bool bracket_end, bool arg_mode,
                    const char **end) {
  int paren = 0, brack = 0;
  char last = '+';
  size_t n = 0;
  auto put = [&](char c) {
    if (n + 1 < cap) buf[n++] = c;
  };
  for (;;) {
    bool skipped = false;
    while (*p == ' ') {
      p++;
      skipped = true;
    }
    char c = *p;
    if (paren == 0 && brack == 0 && c != '\'') {
      bool stop = (c == ',' && !arg_mode) || (c == '\0' && arg_mode) || c == '{' || c == '}' ||
                  (c == '=' && p[1] != '=' && !is_op_char(last, arg_mode)) ||
                  ((skipped || c == '\0') && !is_op_char(last, arg_mode) && !is_op_char(c, arg_mode));
      if (stop) {
        buf[n] = '\0';
        *end = p;
        return 0;
      }
    }
    if (c == '\0') {
      if (paren || brack) return lex_fail_brackets(12);
      return err_report_error_class(198);
    }
    put(c);
    last = c;
    p++;
    if (c == '"') {
      while (*p != '"') {
        if (*p == '\0') return lex_fail_quotes();
        put(*p++);
      }
      put(*p++);
      last = '"';
    } else if (c == '`' && *p == '"') {
      put(*p++);
      int level = 1;
      while (level > 0) {
        if (*p == '\0') return lex_fail_quotes();
        if (p[0] == '`' && p[1] == '"') {
          put(*p++);
          put(*p++);
          level++;
        } else if (p[0] == '"' && p[1] == '\'') {
          put(*p++);
          put(*p++);
          level--;
        } else {
          put(*p++);
        }
      }
      last = '\'';
    } else if (c == '(') {
      paren++;
    } else if (c == '[') {
      brack++;
    } else if (c == ')') {
      if (--paren < 0) return lex_fail_brackets(13);
    } else if (c == ']') {
      if (--brack < 0) {
        if (bracket_end && paren == 0) {
          n--;
          buf[n] = '\0';
          *end = p - 1;
          return 0;
        }
        return lex_fail_brackets(13);
      }
    } else if (expr_word_char(c)) {
      // The rest of a name or number goes across as it is: none of its
      // characters can end the expression or open a group.
      while (expr_word_char(*p)) {
        put(*p);
        last = *p++;
      }
    }
  }
}

// ---- Programs of numbers, scalars and operators --------------------------------

// A loop compiles the same expression at every pass with other numbers in
// it (`i' < 100, t + `i'): the macros put the counter's digits in the text.
// An expression made of whole numbers, plain names and the operator
// characters alone has a program that follows from its shape (the text
// with every run of digits as one 0) and the version, whatever the digits,
// as long as each name is still a numeric scalar: the numbers and the
// scalars' values only pick the literals.  The last few such shapes keep
// their programs.  A compile of the same shape resolves each name again as
// the compile does, and when every one is still a numeric scalar copies
// the program and enters the literals into the pool in the order and with
// the reuse of a compile; otherwise the pool is put back and the text is
// compiled.  Only compiles that succeeded are kept; the shape is compared
// in full at every compile.
namespace {

constexpr int SHAPE_MAX = 48, SLOTS_MAX = 12, WORDS_MAX = 48, SHAPES_KEPT = 8, LEAF_NAME_MAX = 32;

struct ShapeProgram {
  char shape[SHAPE_MAX + 1];
  int32_t version;
  int kind;
  int nslots;
  int16_t slot_at[SLOTS_MAX];  // index of each literal's pool word in code
  int nwords;
  int16_t code[WORDS_MAX];
  uint8_t result_kind;
};

ShapeProgram shape_programs[SHAPES_KEPT];
int shapes_used = 0, shape_next = 0;

// The characters such a text may hold besides digits and names: operators
// whose programs take no operand.
constexpr auto shape_ops = [] {
  std::array<bool, 256> t{};
  for (const char *p = "+-*/^<>=!~&|"; *p; ++p) t[(unsigned char)*p] = true;
  return t;
}();

// The leaves of a text in order: a number with its value, or a name.
struct TextShape {
  char shape[SHAPE_MAX + 1];
  int nslots;
  double values[SLOTS_MAX];
  char names[SLOTS_MAX][LEAF_NAME_MAX + 1];  // empty for a number
};

bool is_digit_char(char c) { return (unsigned)(c - '0') < 10; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The shape and the leaves of text; false when the text is not of the kind
// (a point, a literal, a bracket, a name starting with an underscore, a
// number running into a name, too long or too many leaves).
bool text_shape(const char *text, TextShape *ts) {
  int n = 0, slots = 0;
  for (const char *p = text; *p;) {
    if (is_digit_char(*p) || is_name_start(*p)) {
      const bool number = is_digit_char(*p);
      const char *q = p;
      if (number)
        while (is_digit_char(*q)) ++q;
      else
        while (expr_word_char(*q) && *q != '.') ++q;
      const size_t len = (size_t)(q - p);
      // A point or a letter after the run makes another leaf.
      if (expr_word_char(*q) || (number && len > 19) || len > LEAF_NAME_MAX ||
          slots == SLOTS_MAX || n + (number ? 1 : (int)len) > SHAPE_MAX)
        return false;
      char *name = ts->names[slots];
      if (number) {
        // The value the reading of a number gives the digits.
        if (parse_real_n(p, len, &ts->values[slots], false)) return false;
        name[0] = '\0';
        ts->shape[n++] = '0';
      } else {
        memcpy(name, p, len);
        name[len] = '\0';
        memcpy(ts->shape + n, p, len);
        n += (int)len;
      }
      ++slots;
      p = q;
    } else {
      if (!shape_ops[(unsigned char)*p] || n == SHAPE_MAX) return false;
      ts->shape[n++] = *p++;
    }
  }
  ts->shape[n] = '\0';
  ts->nslots = slots;
  return slots > 0;
}

const ShapeProgram *find_shape(const TextShape &ts, int kind) {
  for (int i = 0; i < shapes_used; i++) {
    const ShapeProgram &sp = shape_programs[i];
    if (sp.kind == kind && sp.version == version && sp.nslots == ts.nslots &&
        strcmp(sp.shape, ts.shape) == 0)
      return &sp;
  }
  return nullptr;
}

// Keeps the program just compiled from text of shape ts when its words are
// the literal pushes and operand-free operators that such a text gives, one
// push per leaf in the order of the text, each name's being its scalar.
void keep_shape(const TextShape &ts, int kind, const CompiledExpr *rec) {
  const int nwords = rec->code_last + 1;
  if (nwords > WORDS_MAX || rec->sum_last != -1 || rec->has_matrix) return;
  ShapeProgram sp{};
  int slot = 0;
  for (int i = 0; i < nwords; i++) {
    const int op = rec->code[i];
    if (op == 21) {
      if (i + 1 >= nwords || slot >= ts.nslots) return;
      const int idx = rec->code[i + 1];
      if (idx < 1 || idx > numeric_literal_count) return;
      double want = ts.values[slot];
      if (ts.names[slot][0]) {
        int32_t attr;
        const void *p = scalar_find(ts.names[slot], &attr);
        if (!p || attr != 0) return;
        memcpy(&want, p, sizeof want);
      }
      if (memcmp(&numeric_literals[idx], &want, sizeof want) != 0) return;
      sp.slot_at[slot++] = (int16_t)(i + 1);
      ++i;
    } else if (!((op >= 1 && op <= 13) || op == 18 || op == 54)) {
      return;
    }
  }
  if (slot != ts.nslots) return;
  memcpy(sp.shape, ts.shape, sizeof sp.shape);
  sp.version = version;
  sp.kind = kind;
  sp.nslots = ts.nslots;
  sp.nwords = nwords;
  memcpy(sp.code, rec->code, (size_t)nwords * sizeof(int16_t));
  sp.result_kind = rec->result_kind;
  shape_programs[shape_next] = sp;
  shape_next = (shape_next + 1) % SHAPES_KEPT;
  if (shapes_used < SHAPES_KEPT) shapes_used++;
}

// The kept program with the literals of ts entered into the pool, leaf by
// leaf as the compile enters them (a failure is the compile's own); false,
// with the pool as it was, when a name no longer resolves to a numeric
// scalar.
bool use_shape(const ShapeProgram &sp, TextShape &ts, CompiledExpr *rec) {
  const int32_t pool = numeric_literal_count;
  int16_t idx[SLOTS_MAX];
  for (int k = 0; k < sp.nslots; k++) {
    if (ts.names[k][0] && !expr_scalar_leaf(ts.names[k], &ts.values[k])) {
      numeric_literal_count = pool;
      return false;
    }
    idx[k] = (int16_t)expr_numlit(ts.values[k]);
  }
  memcpy(rec->code, sp.code, (size_t)sp.nwords * sizeof(int16_t));
  for (int k = 0; k < sp.nslots; k++) rec->code[sp.slot_at[k]] = idx[k];
  rec->code_last = sp.nwords - 1;
  rec->result_kind = sp.result_kind;
  return true;
}

}  // namespace

// ---- The parse driver ---------------------------------------------------------

static int expr_parse(const char *text, CompiledExpr *rec, int kind, bool arg_mode,
                      bool coefzero) {
  rec->code_last = -1;
  rec->sum_last = -1;
  rec->has_matrix = 0;
  // Every field but the type stack, of which only the entries below
  // nkinds are ever read.
  expr_cs.nkinds = expr_cs.nstr = expr_cs.nmat = 0;
  expr_cs.scalar_ctx = expr_cs.ts_ready = expr_cs.in_missing = false;
  expr_cs.depth = expr_cs.call_depth = 0;
  expr_cs.rec = rec;
  expr_cs.coefzero = coefzero;
  expr_cs.matrix_mode = kind == EXPR_REQ_MAT || kind == EXPR_REQ_NUMMAT;
  expr_cs.vars_allowed = !expr_cs.matrix_mode;
  expr_cs.matlit = arg_mode;
  TextShape ts;
  const bool shaped =
      (kind == EXPR_REQ_NUM || kind == EXPR_REQ_ANY) && !arg_mode && !coefzero && text_shape(text, &ts);
  try {
    if (shaped) {
      const ShapeProgram *sp = find_shape(ts, kind);
      if (sp && use_shape(*sp, ts, rec)) {
        expr_cs.rec = nullptr;
        return 0;
      }
    }
    expr_gen(text, text + strlen(text));
    uint8_t bottom = expr_cs.nkinds ? expr_cs.kinds[0] : (uint8_t)KIND_NONE;
    uint8_t result;
    if (bottom == KIND_NUM) result = EXPR_NUMERIC;
    else if (bottom == KIND_STR) result = EXPR_STRING;
    else if (bottom == KIND_MAT) result = EXPR_MATRIX;
    else expr_fail_report(109);
    bool ok = kind == EXPR_REQ_ANY ? result != EXPR_MATRIX
              : kind == EXPR_REQ_NUMMAT ? result != EXPR_STRING
                                        : result == kind;
    if (!ok) expr_fail_report(109);
    rec->result_kind = result;
    if (shaped) keep_shape(ts, kind, rec);
  } catch (const ExprFailure &f) {
    rec->code_last = -1;
    expr_cs.rec = nullptr;
    return f.rc;
  }
  expr_cs.rec = nullptr;
  return 0;
}

static int compile_at_tokenizer(CompiledExpr *rec, int kind, bool bracket_end, bool check_only,
                                bool arg_mode, bool coefzero) {
  if (achar_avail() < (size_t)line_bufsize) return 9710;
  char *buf = achar_alloc((size_t)line_bufsize);
  if (!buf) return 9710;
  const char *start = tok_rest();
  rec->text_start = start;
  const char *end = start;
  int rc = expr_lex(start, buf, (size_t)line_bufsize, bracket_end, arg_mode, &end);
  if (rc) {
    achar_release(buf);
    return rc;
  }
  tok_state st{end, nullptr};
  tok_restore(&st);
  rec->text_end = end;
  if (!check_only) rc = expr_parse(buf, rec, kind, arg_mode, coefzero);
  achar_release(buf);
  return rc;
}

int expr_compile(CompiledExpr *rec, int kind, bool bracket_end, bool check_only) {
  return compile_at_tokenizer(rec, kind, bracket_end, check_only, false, false);
}

int expr_compile_arg(CompiledExpr *rec, int kind, bool bracket_end, bool check_only,
                     bool arg_mode) {
  return compile_at_tokenizer(rec, kind, bracket_end, check_only, arg_mode, false);
}

int expr_compile_coefzero(CompiledExpr *rec, int kind, bool bracket_end, bool check_only) {
  return compile_at_tokenizer(rec, kind, bracket_end, check_only, false, true);
}

int expr_compile_text(CompiledExpr *rec, const char *text, int kind) {
  tok_state saved;
  tok_save(&saved);
  tok_set(text);
  int rc = expr_compile(rec, kind, false, false);
  if (rc == 0 && tok_rest()[0] != '\0') {
    // Text after the expression: a text of its own must be one expression.
    rec->code_last = -1;
    rc = err_report_error_class(198);
  }
  tok_restore(&saved);
  return rc;
}
