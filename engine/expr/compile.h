// The expression compiler: cuts an expression out of the command line,
// compiles it into a program of 16-bit words for the evaluator's stack
// machine, and keeps the per-command literal pools the programs refer to.
#pragma once
#include <array>
#include <cstdint>

constexpr int EXPR_CODE_MAX = 2400;    // program words
constexpr int EXPR_NSUMS = 5;          // sum() slots
constexpr int EXPR_NUMLIT_MAX = 300;   // numeric pool entries
constexpr int EXPR_STRLIT_SIZE = 512;  // bytes of the string pool
constexpr int EXPR_STACK_MAX = 250;    // items on the stacks at once
constexpr int EXPR_STRSTACK_MAX = 10;  // strings among them
constexpr int EXPR_MATSTACK_MAX = 20;  // matrices among them
constexpr int EXPR_GEN_DEPTH_MAX = 2400;  // nesting of the code generator
// Argument lists and subscripts inside one another: as deep as the type
// stack, whose bound holds nested parentheses with operands.
constexpr int EXPR_CALL_DEPTH_MAX = EXPR_STACK_MAX;

// Requested kinds of the entry points.
enum : int {
  EXPR_REQ_NUM = 0,
  EXPR_REQ_STR = 1,
  EXPR_REQ_ANY = 3,     // number or string
  EXPR_REQ_MAT = 4,
  EXPR_REQ_NUMMAT = 5,  // number or matrix
};
// Result kinds held in the record.
enum : uint8_t { EXPR_NUMERIC = 0, EXPR_STRING = 1, EXPR_MATRIX = 4 };

// A compiled expression.  Owned by its caller; the program is valid only
// while code_last >= 0 (a failed compile leaves it empty).
struct CompiledExpr {
  double sums[EXPR_NSUMS] = {};   // running totals of the sum() calls
  int16_t code[EXPR_CODE_MAX] = {};
  int32_t code_last = -1;         // index of the last word, -1 when empty
  int32_t sum_last = -1;          // sum() calls compiled minus 1
  int32_t obs_first = 1, obs_last = 0;  // range being evaluated
  int32_t grp_first = 1, grp_last = 0;  // current by-group
  const char *text_start = nullptr;     // the expression in the command line
  const char *text_end = nullptr;       // where the tokenizer stood after it
  uint8_t result_kind = EXPR_NUMERIC;
  uint8_t has_matrix = 0;  // the program yields a matrix somewhere
};

// The per-command literal pools, shared by every compile of one command.
// numeric_literals[k] is entry k (1-based); string texts are addressed by
// byte offset.
extern double numeric_literals[EXPR_NUMLIT_MAX + 1];
extern int32_t numeric_literal_count;
extern char string_literals[EXPR_STRLIT_SIZE];
extern int32_t string_literal_used;
// Named-object type in which matrix names are looked up (9: user matrices).
extern int32_t expr_matrix_ns;

// The command's two records (its =exp or weight, and its if), registered by
// the command-line parse so that the sums can be reset; either may be null.
void expr_set_cmd_records(CompiledExpr *exp, CompiledExpr *ifexp);
// Variables an expression may name: those that existed when the command
// started.  The command-line parse sets it before compiling; -1 allows all.
extern int32_t expr_visible_nvar;

// Compiles the expression at the tokenizer's position into rec.  bracket_end
// lets an unopened ']' end it (weights); check_only only cuts it out of the
// line.  Prints its message and returns 0 or the code: 9710 no line buffer,
// 132 unbalanced brackets or quotes, 198, 109, 111, 130, 133, 509...  On
// success the tokenizer stands after the expression.
[[nodiscard]] int expr_compile(CompiledExpr *rec, int kind, bool bracket_end, bool check_only);
// The same with argument mode: a top-level comma does not end the
// expression, and the outermost level joins matrix literals with , and \.
[[nodiscard]] int expr_compile_arg(CompiledExpr *rec, int kind, bool bracket_end, bool check_only,
                                   bool arg_mode);
// expr_compile with every coefficient reference compiled as 0.
[[nodiscard]] int expr_compile_coefzero(CompiledExpr *rec, int kind, bool bracket_end,
                                        bool check_only);
// Compiles a text of its own (not the command line): the same as
// expr_compile on a line holding only text, the tokenizer untouched.
[[nodiscard]] int expr_compile_text(CompiledExpr *rec, const char *text, int kind);

// expr_reset_pools, and the sums of the command's two records set to 0.
void expr_reset_sums();
// The sums of the command's two records set to 0 (a new pass over the data).
void expr_clear_sums();
// Empties both pools and sets the matrix namespace to 9.
void expr_reset_pools();

// Operand words that follow each opcode (0, 1 or 2), for 0..332; the
// evaluator and the scans of programs read it.
constexpr std::array<uint8_t, 333> expr_make_operand_table() {
  std::array<uint8_t, 333> t{};
  for (int op : {21, 35, 22, 74, 37, 75, 36, 91, 79, 110, 28, 78, 204, 87, 88, 89, 180, 181, 112,
                 143, 144, 145, 136, 137})
    t[op] = 1;
  t[109] = 2;
  return t;
}
inline constexpr std::array<uint8_t, 333> expr_opcode_operands = expr_make_operand_table();
inline int expr_operand_count(int op) {
  return op >= 0 && op <= 332 ? expr_opcode_operands[op] : 0;
}

// ---- Inside the compiler (parse, calls, special references) ---------------

// The error exit: thrown after the message is printed, caught by the parse
// driver, which returns rc.
struct ExprFailure {
  int rc;
};
[[noreturn]] void expr_fail(int rc);         // throws rc without a message
[[noreturn]] void expr_fail_report(int rc);  // the standard message of rc, then throws

// Kinds on the compile-time type stack.
enum : uint8_t { KIND_NUM = 0, KIND_STR = 1, KIND_MAT = 2, KIND_NONE = 128 };

// State of one compile.
struct ExprCompileState {
  CompiledExpr *rec = nullptr;
  uint8_t kinds[EXPR_STACK_MAX] = {};
  int32_t nkinds = 0, nstr = 0, nmat = 0;
  bool vars_allowed = true;  // plain names are variables first
  bool scalar_ctx = false;   // subscripted names are no variables either
  bool matrix_mode = false;  // requested kind 4 or 5
  bool matlit = false;       // , and \ join matrix literals
  bool ts_ready = false;     // time-series operators set up
  bool in_missing = false;   // inside a missing() argument
  bool coefzero = false;     // coefficients compile as 0
  int32_t depth = 0;         // nesting of expr_gen
  int32_t call_depth = 0;    // argument lists and subscripts being compiled
};
extern ExprCompileState expr_cs;

// Appends one word; 130 beyond the program's length.
void expr_word(int w);
// Appends an opcode (and its operand) and pushes its result kind.
void expr_emit(int op, uint8_t result_kind);
void expr_emit1(int op, int operand, uint8_t result_kind);
void expr_push_kind(uint8_t kind);
uint8_t expr_pop_kind();
// Pops a kind that must be want (109 "type mismatch" otherwise).
void expr_pop_expect(uint8_t want);

// Pool entries: the index or offset of an equal entry, else a new one
// ("too many literals", 130, when full).
int expr_numlit(double value);
int expr_strlit(const char *text);
// Emits a numeric or string constant.
void expr_const_num(double value);
void expr_const_str(const char *text);

// A character of a name or a number: none of them is an operator, a
// bracket, a quote or a blank.
inline bool expr_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Compiles the text [start, end) (blank-free) and leaves one kind.
void expr_gen(const char *start, const char *end);
// The value of a plain name that resolves, as a leaf of the expression does,
// to a numeric scalar (no variable or matrix of that name); false when it
// resolves otherwise.  Fails through the error exit as the leaf would.
bool expr_scalar_leaf(const char *name, double *value);
// A name followed by its parenthesised arguments, [args, end) including the
// parentheses.
void expr_gen_call(const char *name, const char *args, const char *end);
// A leaf that starts with a double quote or a compound quote.
void expr_gen_string_leaf(const char *start, const char *end);
// c(), r()/return()/e()/s(), has_eprop(): args is the text between the
// parentheses, closed tells whether the closing parenthesis was there.
void expr_gen_cvalue(const char *args, const char *args_end, bool closed);
void expr_gen_result(const char *which, const char *args, const char *args_end, bool closed);
// A coefficient reference [s, e): _b[spec], _coef[spec], _se[spec], each
// optionally after [eq], or [eq]spec.  The coefficient compiles as the
// marker 91 with its position and the value; a standard error as its value.
void expr_gen_coefref(const char *s, const char *e);
// A copy of the posted matrix name ("_b", "VCE", ...) as a matrix operand.
void expr_gen_posted(const char *name);
void expr_gen_has_eprop(const char *args, const char *args_end);
// A date or time literal (td(), tc(), tC(), tw() ... and d() ... y()) named
// name, [open, close] its parentheses: a numeric constant, or the form and
// " invalid" with 198.
void expr_gen_date_literal(const char *name, const char *open, const char *close);
// tin() (within false) and twithin(): comparisons of the time variable with
// the bounds read by its display format.
void expr_gen_tin(bool within, const char *open, const char *close);

// name[s..e) with two subscripts (a top-level comma): the element (51) or,
// in matrix mode, the sub-block (138).  False, nothing compiled, without a
// top-level comma.
bool expr_gen_mat_subscript(const char *name, const char *s, const char *e);
// A call argument that must be a matrix: a plain name is taken as a matrix
// name whether or not it exists; r(), e() and return() name their matrices;
// in matrix mode anything else is a matrix expression (a number becomes a
// 1 x 1 matrix).
void expr_gen_matrix_arg(const char *s, const char *e);

// True when a string literal (plain or compound) begins at p.
bool expr_starts_literal(const char *p, const char *end);
// Position of the bracket that closes the ( or [ at p, literals skipped, or
// null when it does not close before end.
const char *expr_match_close(const char *p, const char *end);
// Position just past the literal that begins at p (plain or compound), or
// null when it does not close before end.
const char *expr_skip_literal(const char *p, const char *end);
// Copies the literal that begins at p (at most 245 characters kept) into
// out (246 bytes); returns the position after it.
const char *expr_read_literal(const char *p, const char *end, char *out);
