// References resolved when an expression is compiled: string literals and
// value-label references, system values c(), stored results r(), return(),
// e() and s(), and the estimation-properties test has_eprop().
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/compile.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/output/output.h"
#include "engine/session/cvalue.h"

constexpr int LITERAL_KEEP = 245;  // characters of a string literal kept
constexpr int CVALUE_KEEP = 244;   // characters of a c() text kept
constexpr int RESULT_KEEP = 243;   // characters of a stored string kept

// The text [s, e) into buf, cut to fit its size.
static void copy_range(const char *s, const char *e, char *buf, size_t size) {
  size_t n = (size_t)(e - s);
  if (n > size - 1) n = size - 1;
  memcpy(buf, s, n);
  buf[n] = '\0';
}

const char *expr_read_literal(const char *p, const char *end, char *out) {
  const char *after = expr_skip_literal(p, end);
  if (!after) expr_fail_report(198);
  const char *s, *e;
  if (*p == '"') {
    s = p + 1;
    e = after - 1;
  } else {
    s = p + 2;
    e = after - 2;
  }
  copy_range(s, e, out, LITERAL_KEEP + 1);
  return after;
}

void expr_gen_string_leaf(const char *start, const char *end) {
  char text[LITERAL_KEEP + 1];
  const char *after = expr_read_literal(start, end, text);
  if (after == end) {
    expr_const_str(text);
    return;
  }
  if (*after != ':' || after + 1 == end) expr_fail_report(198);
  char name[300];
  size_t n = (size_t)(end - after - 1);
  if (n >= sizeof name) expr_fail_report(198);
  memcpy(name, after + 1, n);
  name[n] = '\0';
  double value;
  if (vlab_reverse(vlab_find(name), text, &value)) {
    value = sys_missing;
    out_note({"(value label ", text, " not found)"});
  }
  expr_const_num(value);
}

void expr_gen_cvalue(const char *args, const char *args_end, bool closed) {
  if (!closed) expr_fail_report(133);
  char name[300];
  copy_range(args, args_end, name, sizeof name);
  double num;
  const char *text;
  int kind = cvalue(name, &num, &text);
  if (kind == CVAL_NUMBER) {
    expr_const_num(num);
  } else if (kind == CVAL_STRING) {
    char buf[CVALUE_KEEP + 1];
    txt_lcopy(buf, text, sizeof buf);
    expr_const_str(buf);
  } else {
    out_class = OUT_ERROR;
    out_text("c(");
    out_text(name);
    out_text(") undefined");
    out_newline();
    expr_fail(133);
  }
}

static bool estimation_results() {
  return est_kind != 0 || est_posted_b() != nullptr;
}

void expr_gen_result(const char *which, const char *args, const char *args_end, bool closed) {
  if (!closed) expr_fail_report(198);
  char name[300];
  copy_range(args, args_end, name, sizeof name);
  bool is_e = strcmp(which, "e") == 0;
  if (is_e && strcmp(name, "sample") == 0) {
    // The hidden estimation-sample variable "(e)", when there is one.
    int v = estimation_results() ? var_index("(e)") : 0;
    if (v) expr_emit1(74, v, KIND_NUM);
    else expr_const_num(0);
    return;
  }
  if (is_e && (strcmp(name, "b") == 0 || strcmp(name, "V") == 0)) {
    // Posted matrices: matrix mode has no matrix evaluator yet either.
    expr_fail_report(509);
  }
  int store = strcmp(which, "r") == 0 ? RES_R : strcmp(which, "return") == 0 ? RES_RETURN
              : is_e                  ? RES_E
                                      : RES_S;
  int found = res_find(store, name);
  if (found == RES_NUMBER) {
    expr_const_num(res_found_num());
  } else if (found == RES_STRING) {
    const char *t = res_found_str();
    char buf[RESULT_KEEP + 1];
    txt_lcopy(buf, t ? t : "", sizeof buf);
    expr_const_str(buf);
  } else if (found == RES_MATRIX) {
    // Stored matrices are matrix operands, which need matrix mode and its
    // evaluator; an s() matrix is refused outright.
    expr_fail_report(store == RES_S ? 198 : 509);
  } else if (found == RES_ABSENT) {
    if (name_check(name, false)) {
      out_class = OUT_ERROR;
      expr_fail(name_check(name, true));
    }
    expr_const_num(sys_missing);
  } else {
    expr_fail_report(198);
  }
}

void expr_gen_has_eprop(const char *args, const char *args_end) {
  bool literal = args < args_end && expr_starts_literal(args, args_end);
  if (!literal || expr_skip_literal(args, args_end) != args_end) expr_fail_report(198);
  char name[LITERAL_KEEP + 1];
  expr_read_literal(args, args_end, name);
  bool truth = false;
  if (res_find(RES_E, "properties") == RES_STRING) {
    const char *p = res_found_str();
    size_t len = strlen(name);
    while (p && *p) {
      while (*p == ' ') p++;
      const char *w = p;
      while (*p && *p != ' ') p++;
      if ((size_t)(p - w) != len || len == 0 || strncmp(w, name, len) != 0) continue;
      if (strcmp(name, "b") == 0) truth = est_posted_b() != nullptr;
      else if (strcmp(name, "V") == 0) truth = est_posted_V() != nullptr;
      else truth = true;
      break;
    }
  }
  expr_const_num(truth ? 1 : 0);
}
