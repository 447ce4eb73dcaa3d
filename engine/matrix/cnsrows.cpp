// Linear constraint rows: a compiled side of an equation run on a stack of
// linear forms in the coefficients, the finished row appended to the
// target matrix, and the rows written back as "( 1)  x - 2 z = 3" or as
// r(cns1).. texts.
#include "engine/matrix/cnsrows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/estim/eqindex.h"
#include "engine/estim/testrequest.h"
#include "engine/expr/compile.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/matrix/anovanames.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// As the index in a coefficient instruction it stands for no coefficient: the form pushed stays 0
// throughout.
constexpr int32_t COEF_NONE = 2048;

// The work array of the linear forms, one row per stack level.
struct FormStack {
  double *rows = mat_work_alloc();
  int32_t depth = 0;
  // Frees the work array on every way out, which lets constraint_side_eval return from the middle
  // of its loop.
  ~FormStack() {
    if (rows) mat_work_free(rows);
  }
  double *at(int32_t level) const { return rows + (size_t)level * matsize; }
  // A cleared new top row, or null past matsize levels.
  double *push(int32_t k) {
    if (depth >= matsize) return nullptr;
    double *r = at(depth++);
    // Levels are reused after a pop, so elements 0..k are cleared each time. Elements 0..k-1 hold
    // the coefficients and element k the constant.
    for (int32_t j = 0; j <= k; ++j) r[j] = 0.0;
    return r;
  }
};

// True when every coefficient of the form is 0.
bool is_constant(const double *r, int32_t k) {
  // Element k, the constant itself, is left out of the test.
  for (int32_t j = 0; j < k; ++j)
    if (r[j] != 0.0) return false;
  return true;
}

// For these result classes a bare variable name is refused with 198; coefficients can still come
// in by index through opcode 91.
bool names_forbidden(const TestRequest *req) {
  return req->result_class == 2 || req->result_class == 4 || req->result_class == 9;
}

// A number in the row's text: "%9.0g" shown, "%18.0g" returned, without
// its blanks.
std::string number_text(double v, bool returned) {
  char buf[512];
  numfmt_number_to(buf, returned ? "%18.0g" : "%9.0g", v);
  std::string s(buf);
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

int constraint_coef_index(const char *name, const char *op, const StripeElement *names,
                          int32_t count) {
  char text[96];
  // Joins operator and name with the dot, "L" and "x" giving "L.x", so op must come without a dot
  // of its own.
  if (op && op[0]) snprintf(text, sizeof text, "%s.%s", op, name);
  else snprintf(text, sizeof text, "%s", name);
  int32_t index = -1;
  if (stripe_find(names, count, text, 2, true, &index) == 0 && index >= 0) return index;
  out_class = OUT_ERROR;
  out_text("regressor ");
  out_text(text);
  out_text(" not found");
  (void)out_newline();
  return -1;
}

// Runs the compiled code on a stack where each level is a whole linear form. For x - 2*z with k =
// 2 the levels 1 0 0, 0 0 2 and 0 1 0 are pushed, the product gives 0 2 0 and the difference 1 -2
// 0. Operands follow their opcode in the code array and are consumed by advancing pc.
int constraint_side_eval(double *row, const CompiledExpr *rec, const TestRequest *req, int side) {
  const int32_t k = req->k;
  // A form takes k + 1 elements and must fit in one row of matsize.
  if (k >= matsize) return err_report(908);
  FormStack st;
  if (!st.rows) return err_report(909);
  const int16_t *code = rec->code;
  auto push = [&]() -> double * { return st.push(k); };
  // code_last is the index of the last element, hence the inclusive bound.
  for (int32_t pc = 0; pc <= rec->code_last; ++pc) {
    const int op = code[pc];
    switch (op) {
      case 21: {
        double *r = push();
        if (!r) return err_report(908);
        r[k] = numeric_literals[code[++pc]];
        break;
      }
      // Opcode 84 has no operand and means "_cons"; 74 is followed by a variable number; 109 by
      // the offset of its operator text and then the variable number.
      case 74:
      case 84:
      case 109: {
        if (names_forbidden(req)) return err_report(198);
        const char *opt = nullptr;
        if (op == 109) opt = string_literals + code[++pc];
        const char *name = "_cons";
        if (op != 84) {
          const int v = code[++pc];
          // Variable numbers in the code count from 1.
          name = var_table.names[v - 1];
        }
        char optext[40] = {};
        if (opt) {
          // The operator text without its final dot.
          snprintf(optext, sizeof optext, "%s", opt);
          // The dot is removed because constraint_coef_index adds its own; "L." left as it is
          // would become "L..x".
          const size_t n = strlen(optext);
          if (n && optext[n - 1] == '.') optext[n - 1] = 0;
        }
        const int32_t j = constraint_coef_index(name, optext, req->names, req->name_count);
        // The message has already been written by the lookup, so only the code is returned.
        if (j < 0) return 111;
        double *r = push();
        if (!r) return err_report(908);
        // The bound keeps the 1 out of element k, which would turn a coefficient into a constant.
        if (j < k) r[j] = 1.0;
        break;
      }
      case 91: {
        const int32_t j = code[++pc];
        // The coefficient's value follows as a numeric constant: skipped.
        if (pc + 1 <= rec->code_last && code[pc + 1] == 21) pc += 2;
        double *r = push();
        if (!r) return err_report(908);
        if (j != COEF_NONE && j >= 0 && j < k) r[j] = 1.0;
        break;
      }
      case 54: {
        if (st.depth < 1) return err_report(131);
        double *r = st.at(st.depth - 1);
        for (int32_t j = 0; j <= k; ++j) r[j] = -r[j];
        break;
      }
      case 9:
      case 10:
      case 11:
      case 13: {
        if (st.depth < 2) return err_report(131);
        // The result replaces the lower operand, and the top level is popped after the operation.
        double *top = st.at(st.depth - 1), *low = st.at(st.depth - 2);
        if (op == 9 || op == 10) {
          for (int32_t j = 0; j <= k; ++j) low[j] += op == 9 ? top[j] : -top[j];
        } else if (op == 11) {
          // A product stays linear only if one factor is a constant. Two constants also take this
          // branch: 2 * 3 scales the lower 0 .. 0 2 by 3.
          if (is_constant(top, k)) {
            const double c = top[k];
            for (int32_t j = 0; j <= k; ++j) low[j] *= c;
          } else if (is_constant(low, k)) {
            // Read before the loop, which overwrites low[k] in its last step.
            const double c = low[k];
            for (int32_t j = 0; j <= k; ++j) low[j] = top[j] * c;
          } else {
            return err_report(131);
          }
        } else {
          // Dividing by a form with coefficients or by 0 gives 131.
          if (!is_constant(top, k) || top[k] == 0.0) return err_report(131);
          const double c = top[k];
          for (int32_t j = 0; j <= k; ++j) low[j] /= c;
        }
        st.depth--;
        break;
      }
      default:
        return err_report(131);
    }
  }
  if (st.depth < 1) return err_report(131);
  const double *r = st.at(0);
  const double sign = side == 0 ? 1.0 : -1.0;
  // Both sides add into the same row, which the caller must have cleared before the first. x + 1 =
  // 3 gives 1 for x; the constant is first -1 from the left side and then -1 + 3 = 2, so the row
  // reads x = 2.
  for (int32_t j = 0; j < k; ++j) row[j] += sign * r[j];
  row[k] -= sign * r[k];
  return 0;
}

int constraint_row_append(const double *row, const TestRequest *req) {
  const int32_t k = req->k;
  if (k + 1 > matsize) return err_report(908);
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  int32_t n = 0;
  MatrixView t;
  // The type on entry is kept and put back before mat_store, so the target is stored under the
  // type it was opened with.
  const int type = mat_cur_type;
  mat_open(req->target, &t);
  // Without accumulate, or with no target yet, n stays 0 and the new row becomes the whole matrix.
  if (req->accumulate && t.hdr) {
    n = t.rows;
    // Rows kept over other coefficients (a user matrix outlives the
    // results it was made for) do not take another row.
    if (t.cols != k + 1) {
      mat_work_free(work);
      return err_report(503);
    }
    if (n + 1 > matsize || mat_load_work(req->target, work)) {
      mat_work_free(work);
      return err_report(908);
    }
  }
  // Row n is the first free one: with two rows loaded, the new row goes to index 2. The bounds
  // given to mat_store are inclusive, 0..n and 0..k.
  memcpy(work + (size_t)n * matsize, row, sizeof(double) * (size_t)(k + 1));
  mat_cur_type = type;
  void *stored = mat_store(req->target, MAT_DENSE, work, matsize, 0, n, 0, k);
  int rc = stored ? 0 : 950;
  // Displays from the work array, which therefore may be freed only afterwards.
  if (!rc && req->show) rc = constraint_rows_show(work, n + 1, req, nullptr);
  mat_work_free(work);
  return rc;
}

// text only chooses between showing and returning; nothing is written to it here. The row 1 -2 3
// over x and z is shown as "x - 2 z = 3" and returned as "x - 2*z = 3".
int constraint_rows_show(const double *rows, int32_t count, const TestRequest *req, char *text) {
  const int32_t k = req->k;
  const bool returned = text != nullptr;
  // After anova the coefficients are named by their terms and levels.
  const std::vector<std::string> anova_names =
      req->result_class == 2 && req->anova_design ? est_anova_coef_names(req->anova_design, k)
                                                  : std::vector<std::string>();
  // Tries the anova term name, then the stripe name, and falls back on "c1", "c2" and so on.
  auto label = [&](int32_t j) {
    if (j < (int32_t)anova_names.size() && !anova_names[(size_t)j].empty())
      return anova_names[(size_t)j];
    char buf[312];
    // label_count comes first because it can exceed name_count: under class 4 there is one name
    // per column but labels may cover all elements.
    const int32_t shown = req->label_count > 0 ? req->label_count : req->name_count;
    if (req->names && j < shown &&
        stripe_names_text(req->names + j, 1, 2, true, false, sizeof buf, buf) == 0)
      return std::string(buf);
    return std::string("c") + std::to_string(j + 1);
  };
  if (!returned && req->blank_first) (void)out_newline();
  // Cleared before the loop, so that r(cns) texts of an earlier, longer set do not survive.
  if (returned) rret_clear();
  for (int32_t r = 0; r < count; ++r) {
    if (break_pending) return 1;
    const double *row = rows + (size_t)r * matsize;
    std::string s;
    if (!returned) {
      char head[16];
      snprintf(head, sizeof head, " (%2d) ", r + 1);
      out_class = OUT_TEXT;
      out_text(head);
      out_class = OUT_RESULT;
    }
    bool first = true;
    for (int32_t j = 0; j < k; ++j) {
      double v = row[j];
      if (v == 0.0) continue;
      // The sign is written by itself and the size follows, so a leading -2 reads "- 2 z". A plus
      // sign is left out before the first term.
      if (v < 0) {
        s += "-";
        v = -v;
      } else if (!first) {
        s += "+";
      }
      bool after_number = false;
      // A coefficient of 1 is shown by its name alone.
      if (v != 1.0) {
        s += " " + number_text(v, returned);
        if (returned) s += "*";
        after_number = true;
      }
      if (!(returned && after_number)) s += " ";
      s += label(j) + " ";
      first = false;
    }
    s += "= " + number_text(row[k], returned);
    if (!returned) {
      out_text(s.c_str());
      (void)out_newline();
    } else {
      // Skips the blank that a first term starts with, so the returned text begins at its first
      // character.
      const size_t a = s.find_first_not_of(' ');
      char name[16];
      snprintf(name, sizeof name, "cns%d", r + 1);
      if (int rc = rret_setstr(name, a == std::string::npos ? "" : s.c_str() + a)) return rc;
    }
  }
  if (!returned) {
    out_flush();
    return 0;
  }
  return rret_setnum("k", count);
}
