// The function table and its companion tables, kept as data (searched in
// order by exact, case-sensitive name; the first match wins), and the
// compilation of function calls: table rows, then the special forms.
#include "engine/core/checks.h"
#include "engine/expr/functable.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"

// name, opcode, argument count, argument kind, result kind.
static constexpr FuncEntry functions[] = {
    {"uniform", 98, 0,128,0},
    {"uniform0", 20, 0,128,0},
    {"_by", 184, 0,128,0},
    {"_bylastcall", 185, 0,128,0},
    {"_byindex", 186, 0,128,0},
    {"_byn1", 300, 0,128,0},
    {"_byn2", 301, 0,128,0},
    {"replay", 140, 0,0,0},
    {"abs", 19, 1,0,0},
    {"log", 55, 1,0,0},
    {"exp", 56, 1,0,0},
    {"sqrt", 57, 1,0,0},
    {"trunc", 72, 1,0,0},
    {"int", 72, 1,0,0},
    {"float", 53, 1,0,0},
    {"group", 73, 1,0,0},
    {"normal", 58, 1,0,0},
    {"normprob", 58, 1,0,0},
    {"lnnormal", 253, 1,0,0},
    {"lnormal", 253, 1,0,0},
    {"invnormal", 59, 1,0,0},
    {"atan", 60, 1,0,0},
    {"sin", 61, 1,0,0},
    {"cos", 62, 1,0,0},
    {"sign", 63, 1,0,0},
    {"_result", 92, 1,0,0},
    {"lngamma", 64, 1,0,0},
    {"_hyp2f1", 241, 1,0,0},
    {"ln", 55, 1,0,0},
    {"log10", 65, 1,0,0},
    {"dow", 94, 1,0,0},
    {"day", 95, 1,0,0},
    {"month", 96, 1,0,0},
    {"year", 97, 1,0,0},
    {"yofd", 97, 1,0,0},
    {"lnfactorial", 106, 1,0,0},
    {"tan", 66, 1,0,0},
    {"asin", 67, 1,0,0},
    {"acos", 68, 1,0,0},
    {"digamma", 70, 1,0,0},
    {"trigamma", 71, 1,0,0},
    {"dofy", 146, 1,0,0},
    {"dofh", 147, 1,0,0},
    {"dofq", 148, 1,0,0},
    {"dofm", 149, 1,0,0},
    {"dofw", 150, 1,0,0},
    {"dofd", 151, 1,0,0},
    {"hofd", 152, 1,0,0},
    {"qofd", 153, 1,0,0},
    {"mofd", 154, 1,0,0},
    {"wofd", 155, 1,0,0},
    {"halfyear", 156, 1,0,0},
    {"quarter", 157, 1,0,0},
    {"week", 158, 1,0,0},
    {"doy", 159, 1,0,0},
    {"floor", 196, 1,0,0},
    {"ceil", 197, 1,0,0},
    {"logit", 235, 1,0,0},
    {"invlogit", 236, 1,0,0},
    {"cloglog", 237, 1,0,0},
    {"invcloglog", 238, 1,0,0},
    {"tanh", 239, 1,0,0},
    {"atanh", 240, 1,0,0},
    {"Cofc", 302, 1,0,0},
    {"cofC", 303, 1,0,0},
    {"hours", 310, 1,0,0},
    {"minutes", 311, 1,0,0},
    {"seconds", 312, 1,0,0},
    {"hh", 313, 1,0,0},
    {"mm", 314, 1,0,0},
    {"ss", 315, 1,0,0},
    {"hhC", 316, 1,0,0},
    {"mmC", 317, 1,0,0},
    {"ssC", 318, 1,0,0},
    {"dofc", 319, 1,0,0},
    {"dofC", 320, 1,0,0},
    {"cofd", 321, 1,0,0},
    {"Cofd", 322, 1,0,0},
    {"msofhours", 328, 1,0,0},
    {"msofminutes", 329, 1,0,0},
    {"msofseconds", 330, 1,0,0},
    {"mod", 90, 2,0,0},
    {"tprob", 16, 2,0,0},
    {"chi2", 292, 2,0,0},
    {"_chi2_old", 187, 2,0,0},
    {"chi2tail", 293, 2,0,0},
    {"_chi2tail_old", 14, 2,0,0},
    {"invchi2", 294, 2,0,0},
    {"_invchi2_old", 188, 2,0,0},
    {"invchi2tail", 295, 2,0,0},
    {"_invchi2tail_old", 193, 2,0,0},
    {"chiprob", 14, 2,0,0},
    {"comb", 105, 2,0,0},
    {"_gammap_old", 15, 2,0,0},
    {"gammap", 296, 2,0,0},
    {"gammaptail", 297, 2,0,0},
    {"dgammapda", 230, 2,0,0},
    {"dgammapdx", 231, 2,0,0},
    {"dgammapdada", 232, 2,0,0},
    {"dgammapdadx", 233, 2,0,0},
    {"dgammapdxdx", 234, 2,0,0},
    {"_invgammap_old", 102, 2,0,0},
    {"invgammap", 298, 2,0,0},
    {"invgammaptail", 299, 2,0,0},
    {"atan2", 248, 2,0,0},
    {"_lnbk", 215, 2,0,0},
    {"_dibk", 216, 2,0,0},
    {"_tribk", 217, 2,0,0},
    {"reldif", 108, 2,0,0},
    {"yw", 170, 2,0,0},
    {"ym", 171, 2,0,0},
    {"yq", 172, 2,0,0},
    {"yh", 173, 2,0,0},
    {"ttail", 261, 2,0,0},
    {"_ttail_old", 189, 2,0,0},
    {"invttail", 266, 2,0,0},
    {"_invttail_old", 190, 2,0,0},
    {"serset", 194, 2,0,0},
    {"chop", 199, 2,0,0},
    {"tden", 243, 2,0,0},
    {"fprob", 258, 3,0,0},
    {"invfprob", 263, 3,0,0},
    {"Ftail", 258, 3,0,0},
    {"F", 259, 3,0,0},
    {"_Ftail_old", 80, 3,0,0},
    {"_F_old", 191, 3,0,0},
    {"invFtail", 263, 3,0,0},
    {"invF", 264, 3,0,0},
    {"_invFtail_old", 101, 3,0,0},
    {"_invF_old", 192, 3,0,0},
    {"nchi", 99, 3,0,0},
    {"nchi2", 99, 3,0,0},
    {"invnchi", 280, 3,0,0},
    {"invnchi2", 280, 3,0,0},
    {"_invnchi2_old", 100, 3,0,0},
    {"npnchi", 103, 3,0,0},
    {"npnchi2", 281, 3,0,0},
    {"_npnchi2_old", 103, 3,0,0},
    {"Binomial", 260, 3,0,0},
    {"binomialtail", 260, 3,0,0},
    {"binomial", 269, 3,0,0},
    {"_Binomial_old", 82, 3,0,0},
    {"invbinomial", 270, 3,0,0},
    {"invbinomialtail", 265, 3,0,0},
    {"_invbinomial_old", 83, 3,0,0},
    {"binorm", 107, 3,0,0},
    {"binormal", 107, 3,0,0},
    {"ibeta", 257, 3,0,0},
    {"_ibeta_old", 81, 3,0,0},
    {"ibetatail", 267, 3,0,0},
    {"mdy", 93, 3,0,0},
    {"_Eabsk", 174, 3,0,0},
    {"clip", 198, 3,0,0},
    {"betaden", 220, 3,0,0},
    {"invibeta", 262, 3,0,0},
    {"_invibeta_old", 221, 3,0,0},
    {"invibetatail", 268, 3,0,0},
    {"Fden", 222, 3,0,0},
    {"E1overkBin", 249, 3,0,0},
    {"E1overkHyp", 250, 3,0,0},
    {"hms", 331, 3,0,0},
    {"Chms", 332, 3,0,0},
    {"autocode", 86, 4,0,0},
    {"gammaden", 219, 4,0,0},
    {"nbetaden", 223, 4,0,0},
    {"nibeta", 224, 4,0,0},
    {"invnibeta", 271, 4,0,0},
    {"_invnibeta_old", 225, 4,0,0},
    {"nFden", 226, 4,0,0},
    {"nFtail", 227, 4,0,0},
    {"invnFtail", 272, 4,0,0},
    {"_invnFtail_old", 228, 4,0,0},
    {"dhms", 324, 4,0,0},
    {"Cdhms", 325, 4,0,0},
    {"mdyhms", 326, 6,0,0},
    {"Cmdyhms", 327, 6,0,0},
    {"regexs", 247, 1,0,1},
    {"char", 205, 1,0,1},
    {"strserset", 195, 2,0,1},
    {"length", 24, 1,1,0},
    {"strlen", 24, 1,1,0},
    {"real", 25, 1,1,0},
    {"cls", 200, 1,1,0},
    {"wordcount", 214, 1,1,0},
    {"fmtwidth", 323, 1,1,0},
    {"strpos", 27, 2,1,0},
    {"match", 182, 2,1,0},
    {"strmatch", 182, 2,1,0},
    {"regex", 245, 2,1,0},
    {"regexm", 245, 2,1,0},
    {"indexnot", 244, 2,1,0},
    {"lower", 30, 1,1,1},
    {"upper", 31, 1,1,1},
    {"proper", 242, 1,1,1},
    {"strlower", 30, 1,1,1},
    {"strupper", 31, 1,1,1},
    {"strproper", 242, 1,1,1},
    {"itrim", 252, 1,1,1},
    {"ltrim", 32, 1,1,1},
    {"rtrim", 33, 1,1,1},
    {"trim", 34, 1,1,1},
    {"stritrim", 252, 1,1,1},
    {"strltrim", 32, 1,1,1},
    {"strrtrim", 33, 1,1,1},
    {"strtrim", 34, 1,1,1},
    {"reverse", 175, 1,1,1},
    {"strreverse", 175, 1,1,1},
    {"scls", 201, 1,1,1},
    {"strsubdp", 251, 1,1,1},
    {"regexr", 246, 3,1,1},
    {nullptr, 0, 0, 0, 0},
};

static constexpr OldFuncEntry old_functions[] = {
    {"invchi", 104, 2, 0, 0, 600},
    {"invt", 17, 2, 0, 0, 600},
    {nullptr, 0, 0, 0, 0, 0},
};

static constexpr VarargFuncEntry vararg_functions[] = {
    {"recode", 78, 3, 255, 0, 0},
    {"irecode", 204, 2, 255, 0, 0},
    {"max", 87, 2, 255, 0, 0},
    {"min", 88, 2, 255, 0, 0},
    {"round", 89, 1, 2, 0, 0},
    {nullptr, 0, 0, 0, 0, 0},
};

static constexpr MatNameFuncEntry matname_functions[] = {
    {"trace", 44}, {"det", 45}, {"rowsof", 47}, {"colsof", 48}, {"diag0cnt", 52},
    {"matmissing", 208}, {"issym", 229}, {"issymmetric", 229}, {nullptr, 0},
};

static constexpr MatFuncEntry matrix_functions[] = {
    {"I", 113, 1, 0},        {"J", 114, 3, 0},      {"matuniform", 115, 2, 0},
    {"syminv", 127, 1, 2},   {"invsym", 127, 1, 2}, {"corr", 128, 1, 2},
    {"diag", 129, 1, 2},     {"vecdiag", 130, 1, 2}, {"cholesky", 131, 1, 2},
    {"inv", 132, 1, 2},      {"vec", 207, 1, 2},    {"hadamard", 206, 2, 2},
    {nullptr, 0, 0, 0},
};

template <class T, size_t N>
static std::span<const T> rows_of(const T (&table)[N]) {
  return std::span<const T>(table, N - 1);
}

std::span<const FuncEntry> func_table() { return rows_of(functions); }
std::span<const OldFuncEntry> func_table_old() { return rows_of(old_functions); }
std::span<const VarargFuncEntry> func_table_vararg() { return rows_of(vararg_functions); }
std::span<const MatNameFuncEntry> func_table_matname() { return rows_of(matname_functions); }
std::span<const MatFuncEntry> func_table_matrix() { return rows_of(matrix_functions); }

const FuncEntry *func_find(const char *name) {
  for (const FuncEntry &f : func_table())
    if (strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

// ---- Function calls ------------------------------------------------------------

// The arguments of one call: pieces of the text between the outer
// parentheses, split at top-level commas.
struct CallArgs {
  static constexpr int MAX = 256;
  const char *start[MAX];
  const char *end[MAX];
  int n = 0;
};

static void split_args(const char *open, const char *close, CallArgs *a) {
  const char *s = open + 1;
  if (s == close) return;  // f(): no argument
  int depth = 0;
  const char *piece = s;
  auto add = [&](const char *pe) {
    if (a->n >= CallArgs::MAX) expr_fail_report(198);
    a->start[a->n] = piece;
    a->end[a->n] = pe;
    a->n++;
  };
  for (const char *p = s; p < close;) {
    if (expr_starts_literal(p, close)) {
      const char *q = expr_skip_literal(p, close);
      p = q ? q : close;
      continue;
    }
    if (*p == '(' || *p == '[') depth++;
    else if (*p == ')' || *p == ']') depth--;
    else if (*p == ',' && depth == 0) {
      if (p == piece && p == s) {
        piece = p + 1;  // a leading comma drops the empty piece before it
      } else {
        if (p == piece) expr_fail_report(198);
        add(p);
        piece = p + 1;
      }
    }
    p++;
  }
  if (piece == close) {
    if (a->n > 0 || piece != s) expr_fail_report(198);
    return;
  }
  add(close);
}

static void gen_args(const CallArgs &a) {
  for (int i = a.n - 1; i >= 0; i--) expr_gen(a.start[i], a.end[i]);
}

[[noreturn]] static void unknown_function(const char *name) {
  out_class = OUT_ERROR;
  char buf[300];
  snprintf(buf, sizeof buf, "Unknown function %s()", name);
  out_text(buf);
  out_newline();
  expr_fail(133);
}

// Emits a function's opcode when the evaluator can run it; a function it
// cannot run yet is unknown rather than a silent missing value.
static void emit_fn(const char *name, int op, uint8_t result_kind) {
  if (!eval_can_run(op)) unknown_function(name);
  expr_emit(op, result_kind);
}
static void emit_fn1(const char *name, int op, int operand, uint8_t result_kind) {
  if (!eval_can_run(op)) unknown_function(name);
  expr_emit1(op, operand, result_kind);
}

static bool is(const char *a, const char *b) { return strcmp(a, b) == 0; }

static void need_count(const CallArgs &a, int lo, int hi) {
  if (a.n < lo || a.n > hi) expr_fail_report(198);
}

// Compiles the whole text between the parentheses as one expression, with
// the name-resolution flags given.
static void gen_whole(const char *open, const char *close, bool vars, bool scalar_ctx) {
  bool sv = expr_cs.vars_allowed, ss = expr_cs.scalar_ctx;
  expr_cs.vars_allowed = vars;
  expr_cs.scalar_ctx = scalar_ctx;
  expr_gen(open, close + 1);
  expr_cs.vars_allowed = sv;
  expr_cs.scalar_ctx = ss;
}

// Pops n argument kinds (the first argument on top), each of which must be
// want.
static void pop_all(int n, uint8_t want) {
  for (int i = 0; i < n; i++) expr_pop_expect(want);
}

// Kept out of line, as every form with an argument list: the list must not
// sit in the frames of nested wrappers, nor in those of one-argument calls.
[[gnu::noinline]] static void gen_table_args(const FuncEntry &f, const char *open,
                                             const char *close) {
  CallArgs a;
  split_args(open, close, &a);
  if (a.n != f.nargs) expr_fail_report(198);
  gen_args(a);
}

[[gnu::noinline]] static void gen_table_row(const char *name, const FuncEntry &f, const char *open,
                          const char *close) {
  if (f.nargs == 1) gen_whole(open, close, expr_cs.vars_allowed, expr_cs.scalar_ctx);
  else gen_table_args(f, open, close);
  if (f.nargs) pop_all(f.nargs, f.arg_kind);
  int id = f.id;
  if (id == 98 && version < 320) id = 20;
  emit_fn(name, id, f.result_kind);
}

// cond(x, a, b [, c]): the kind of a decides the form.
static void gen_cond(const char *name, const CallArgs &a) {
  need_count(a, 3, 4);
  gen_args(a);
  expr_pop_expect(KIND_NUM);
  uint8_t k = expr_pop_kind();
  if (k != KIND_NUM && k != KIND_STR) expr_fail_report(109);
  pop_all(a.n - 2, k);
  emit_fn1(name, k == KIND_STR ? 110 : 79, a.n, k);
}

static void gen_missing(const char *name, const CallArgs &a) {
  if (expr_cs.in_missing) {
    out_class = OUT_ERROR;
    out_text("missing() may not be nested within missing()");
    out_newline();
    expr_fail(198);
  }
  expr_cs.in_missing = true;
  gen_args(a);
  expr_cs.in_missing = false;
  emit_fn(name, 209, KIND_NONE);
  for (int i = 0; i < a.n; i++) {
    uint8_t k = expr_pop_kind();
    if (k == KIND_MAT) expr_fail_report(109);
    expr_word(k == KIND_STR ? 211 : 210);
  }
  expr_emit(212, KIND_NUM);
}

static void gen_sum(const char *name, const char *open, const char *close) {
  CompiledExpr *r = expr_cs.rec;
  if (r->sum_last + 1 >= EXPR_NSUMS) {
    out_class = OUT_ERROR;
    out_text("Too many SUMs");
    out_newline();
    expr_fail(130);
  }
  gen_whole(open, close, expr_cs.vars_allowed, expr_cs.scalar_ctx);
  expr_pop_expect(KIND_NUM);
  r->sum_last++;
  emit_fn1(name, 22, r->sum_last + 1, KIND_NUM);
}

// Fixed arguments of fixed kinds, first to last, then the opcode.
static void gen_fixed(const char *name, const CallArgs &a, std::initializer_list<uint8_t> kinds,
                      int op, uint8_t result_kind) {
  if (a.n != (int)kinds.size()) expr_fail_report(198);
  gen_args(a);
  for (uint8_t k : kinds) expr_pop_expect(k);
  emit_fn(name, op, result_kind);
}

// Forms that take the whole text between the parentheses or a name: they
// keep no argument list on the frame, since wrappers such as scalar() nest.
static bool gen_special_whole(const char *name, const char *open, const char *close) {
  if (is(name, "sum")) {
    gen_sum(name, open, close);
  } else if (is(name, "scalar") || is(name, "matrix")) {
    gen_whole(open, close, false, true);
  } else if (is(name, "variable")) {
    gen_whole(open, close, true, expr_cs.scalar_ctx);
  } else if (is(name, "r") || is(name, "return") || is(name, "e") || is(name, "s")) {
    expr_gen_result(name, open + 1, close, *close == ')');
  } else if (is(name, "has_eprop")) {
    expr_gen_has_eprop(open + 1, close);
  } else if (is(name, "c")) {
    expr_gen_cvalue(open + 1, close, *close == ')');
  } else {
    return false;
  }
  return true;
}

[[gnu::noinline]] static bool gen_special(const char *name, const char *open, const char *close) {
  CallArgs a;
  auto args = [&]() -> const CallArgs & {
    split_args(open, close, &a);
    return a;
  };
  bool matrix_mode = expr_cs.matrix_mode;
  if (is(name, "nullmat")) {
    if (!matrix_mode) return false;
    unknown_function(name);
  }
  if (is(name, "sweep")) {
    if (!matrix_mode) return false;
    args();
    need_count(a, 2, 2);
    expr_gen_matrix_arg(a.start[0], a.end[0]);
    expr_gen(a.start[1], a.end[1]);
    expr_pop_expect(KIND_NUM);
    expr_pop_expect(KIND_MAT);
    expr_cs.rec->has_matrix = 1;
    expr_emit(133, KIND_MAT);
  } else if (is(name, "get")) {
    if (!matrix_mode) return false;
    char text[40];
    const size_t n = (size_t)(close - open - 1);
    if (n == 0 || n >= sizeof text) expr_fail_report(198);
    memcpy(text, open + 1, n);
    text[n] = '\0';
    if (name_check(text, false)) expr_fail_report(198);
    expr_gen_posted(text);
  } else if (is(name, "cond")) {
    gen_cond(name, args());
  } else if (is(name, "string") || is(name, "strofreal")) {
    args();
    need_count(a, 1, 2);
    gen_args(a);
    expr_pop_expect(KIND_NUM);
    if (a.n == 2) expr_pop_expect(KIND_STR);
    emit_fn1(name, 28, a.n, KIND_STR);
  } else if (is(name, "substr")) {
    gen_fixed(name, args(), {KIND_STR, KIND_NUM, KIND_NUM}, 29, KIND_STR);
  } else if (is(name, "word")) {
    gen_fixed(name, args(), {KIND_STR, KIND_NUM}, 213, KIND_STR);
  } else if (is(name, "abbrev")) {
    gen_fixed(name, args(), {KIND_STR, KIND_NUM}, 183, KIND_STR);
  } else if (is(name, "rownumb") || is(name, "colnumb")) {
    args();
    need_count(a, 2, 2);
    expr_gen_matrix_arg(a.start[0], a.end[0]);
    expr_gen(a.start[1], a.end[1]);
    expr_pop_expect(KIND_STR);
    expr_pop_expect(KIND_MAT);
    expr_emit(is(name, "rownumb") ? 49 : 50, KIND_NUM);
  } else if (is(name, "el")) {
    args();
    need_count(a, 3, 3);
    expr_gen_matrix_arg(a.start[0], a.end[0]);
    expr_gen(a.start[1], a.end[1]);
    expr_gen(a.start[2], a.end[2]);
    expr_pop_expect(KIND_NUM);
    expr_pop_expect(KIND_NUM);
    expr_pop_expect(KIND_MAT);
    expr_emit(139, KIND_NUM);
  } else if (is(name, "_caller")) {
    args();
    need_count(a, 0, 0);
    expr_const_num(version / 100.0);
  } else if (is(name, "missing") || is(name, "mi")) {
    gen_missing(name, args());
  } else if (is(name, "normalden") ||
             (version < 1000 && (is(name, "normd") || is(name, "normden")))) {
    args();
    need_count(a, 1, 3);
    gen_args(a);
    pop_all(a.n, KIND_NUM);
    emit_fn(name, a.n == 1 ? 69 : a.n == 2 ? 141 : 218, KIND_NUM);
  } else if (is(name, "lnnormalden") || is(name, "lnormalden") || is(name, "lnnormald") ||
             is(name, "lnormald")) {
    args();
    need_count(a, 1, 3);
    gen_args(a);
    pop_all(a.n, KIND_NUM);
    emit_fn(name, 253 + a.n, KIND_NUM);
  } else if (is(name, "date") || is(name, "daily") || is(name, "clock") || is(name, "Clock") ||
             is(name, "yearly") || is(name, "halfyearly") || is(name, "quarterly") ||
             is(name, "monthly") || is(name, "weekly")) {
    args();
    need_count(a, 2, 3);
    gen_args(a);
    expr_pop_expect(KIND_STR);
    expr_pop_expect(KIND_STR);
    if (a.n == 3) expr_pop_expect(KIND_NUM);
    bool three = a.n == 3;
    int op;
    if (is(name, "date") || is(name, "daily"))
      op = version < 1000 ? (three ? 142 : 26) : (three ? 309 : 308);
    else if (is(name, "clock")) op = three ? 305 : 304;
    else if (is(name, "Clock")) op = three ? 307 : 306;
    else if (is(name, "yearly")) op = three ? 161 : 160;
    else if (is(name, "halfyearly")) op = three ? 163 : 162;
    else if (is(name, "quarterly")) op = three ? 165 : 164;
    else if (is(name, "monthly")) op = three ? 167 : 166;
    else op = three ? 169 : 168;
    emit_fn(name, op, KIND_NUM);
  } else if ((version < 1100 && (is(name, "d") || is(name, "y") || is(name, "h") ||
                                 is(name, "q") || is(name, "m") || is(name, "w"))) ||
             is(name, "tC") || is(name, "tc") || is(name, "td") || is(name, "th") ||
             is(name, "tm") || is(name, "tq") || is(name, "tw")) {
    expr_gen_date_literal(name, open, close);
  } else if (is(name, "tin") || is(name, "twithin")) {
    expr_gen_tin(is(name, "twithin"), open, close);
  } else if (is(name, "subinstr") || is(name, "subinword")) {
    gen_fixed(name, args(), {KIND_STR, KIND_STR, KIND_STR, KIND_NUM},
              is(name, "subinstr") ? 176 : 177, KIND_STR);
  } else if (is(name, "inrange") || is(name, "inlist")) {
    bool inlist = is(name, "inlist");
    args();
    if (inlist) need_count(a, 2, 255);
    else need_count(a, 3, 3);
    gen_args(a);
    uint8_t first = expr_pop_kind();
    uint8_t k = expr_pop_kind();
    if ((k != KIND_NUM && k != KIND_STR) || first != k) expr_fail_report(109);
    pop_all(a.n - 2, k);
    if (inlist) emit_fn1(name, k == KIND_STR ? 181 : 180, a.n, KIND_NUM);
    else emit_fn(name, k == KIND_STR ? 179 : 178, KIND_NUM);
  } else if (is(name, "plural")) {
    args();
    need_count(a, 2, 3);
    gen_args(a);
    expr_pop_expect(KIND_NUM);
    pop_all(a.n - 1, KIND_STR);
    emit_fn(name, a.n == 2 ? 202 : 203, KIND_STR);
  } else if (is(name, "byteorder")) {
    args();
    need_count(a, 0, 0);
    expr_const_num(2);
  } else if (is(name, "maxdouble") || is(name, "mindouble") || is(name, "epsdouble") ||
             is(name, "maxfloat") || is(name, "minfloat") || is(name, "epsfloat") ||
             is(name, "maxlong") || is(name, "minlong") || is(name, "maxint") ||
             is(name, "minint") || is(name, "maxbyte") || is(name, "minbyte")) {
    args();
    need_count(a, 0, 0);
    const EngFpLimits &fp = eng_fplimits;
    const struct {
      const char *name;
      double value;
    } limits[] = {
        {"maxdouble", fp.double_max},
        {"mindouble", fp.double_min},
        {"epsdouble", fp.double_epsilon},
        {"maxfloat", fp.float_max},
        {"minfloat", fp.float_min},
        {"epsfloat", fp.float_epsilon},
        {"maxlong", CELL_LONG_MAX},
        {"minlong", -2147483647},
        {"maxint", CELL_INT_MAX},
        {"minint", -32767},
        {"maxbyte", CELL_BYTE_MAX},
        {"minbyte", -127},
    };
    for (const auto &l : limits)
      if (is(name, l.name)) expr_const_num(l.value);
  } else if (is(name, "mreldif")) {
    args();
    need_count(a, 2, 2);
    expr_gen_matrix_arg(a.start[0], a.end[0]);
    expr_gen_matrix_arg(a.start[1], a.end[1]);
    expr_pop_expect(KIND_MAT);
    expr_pop_expect(KIND_MAT);
    expr_emit(46, KIND_NUM);
  } else if (is(name, "invnorm")) {
    gen_fixed(name, args(), {KIND_NUM}, 59, KIND_NUM);
  } else if (version < 1000 && is(name, "norm")) {
    gen_fixed(name, args(), {KIND_NUM}, 58, KIND_NUM);
  } else if (version < 1000 && is(name, "lnfact")) {
    gen_fixed(name, args(), {KIND_NUM}, 106, KIND_NUM);
  } else if (version < 1000 && is(name, "index")) {
    gen_fixed(name, args(), {KIND_STR, KIND_STR}, 27, KIND_NUM);
  } else {
    return false;
  }
  return true;
}

// The old-version names and the variable-argument functions.
[[gnu::noinline]] static bool gen_aux_table(const char *name, const char *open,
                                            const char *close) {
  if (version < 700) {
    for (const OldFuncEntry &f : func_table_old()) {
      if (!is(f.name, name) || version > f.max_version) continue;
      CallArgs a;
      split_args(open, close, &a);
      if (a.n != f.nargs) expr_fail_report(198);
      gen_args(a);
      pop_all(a.n, f.arg_kind);
      emit_fn(name, f.id, f.result_kind);
      return true;
    }
  }
  for (const VarargFuncEntry &f : func_table_vararg()) {
    if (!is(f.name, name)) continue;
    CallArgs a;
    split_args(open, close, &a);
    need_count(a, f.min_args, f.max_args);
    gen_args(a);
    pop_all(a.n, f.arg_kind);
    emit_fn1(name, f.id, a.n, f.result_kind);
    return true;
  }
  return false;
}

// A function of matrices or one building a matrix: its arguments in order
// (numbers, or matrices when arg_kind is 2), then the opcode; scalar says
// the function gives a number.
[[gnu::noinline]] static void gen_matrix_call(int op, int nargs, int arg_kind, bool scalar,
                                              const char *open, const char *close) {
  CallArgs a;
  split_args(open, close, &a);
  need_count(a, nargs, nargs);
  for (int i = 0; i < a.n; i++) {
    if (arg_kind == 2) {
      expr_gen_matrix_arg(a.start[i], a.end[i]);
    } else {
      expr_gen(a.start[i], a.end[i]);
    }
  }
  pop_all(a.n, arg_kind == 2 ? KIND_MAT : KIND_NUM);
  if (scalar) return expr_emit(op, KIND_NUM);
  expr_cs.rec->has_matrix = 1;
  expr_emit(op, KIND_MAT);
}

void expr_gen_call(const char *name, const char *open, const char *end) {
  // The call must be the name and one parenthesised list.
  const char *close = end - 1;
  if (expr_match_close(open, end) != close || *close != ')') expr_fail_report(198);
  if (const FuncEntry *f = func_find(name)) {
    gen_table_row(name, *f, open, close);
    return;
  }
  if (gen_aux_table(name, open, close)) return;
  for (const MatNameFuncEntry &f : func_table_matname())
    if (is(f.name, name)) return gen_matrix_call(f.id, 1, 2, true, open, close);
  if (expr_cs.matrix_mode)
    for (const MatFuncEntry &f : func_table_matrix())
      if (is(f.name, name)) return gen_matrix_call(f.id, f.nargs, f.arg_kind, false, open, close);
  if (gen_special_whole(name, open, close) || gen_special(name, open, close)) return;
  unknown_function(name);
}
