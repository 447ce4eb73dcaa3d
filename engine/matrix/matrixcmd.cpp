// The matrix command: the dispatcher, which hands definitions (name = exp,
// name[i,j] = exp) to define and every other word to its subcommand, and
// the subcommands define, element assignment, input, cat, the four names
// subcommands, rename, drop and dir.  Any failure drops the scratch
// matrices "<mat1>" to "<mat3>".
#include "engine/matrix/matrixcmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/expr/compile.h"
#include "engine/expr/evalmatrix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/cnsmatrix.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/mataccum.h"
#include "engine/matrix/matdecomp.h"
#include "engine/matrix/matlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/matsubcmd.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Tests the characters without regard to place, so a leading digit passes here; name_check decides
// later whether the whole is a valid name.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The next run of name characters at the tokenizer (blanks skipped); the
// tokenizer stands after it.
std::string next_name() {
  const char *p = skip_blanks(tok_rest());
  const char *q = p;
  while (is_name_char(*q)) ++q;
  tok_set(q);
  return std::string(p, q);
}

}  // namespace

// Reads up to a blank, a tab or a comma and leaves the tokenizer there. In "r(A), noheader" the
// word is "r(A)" and the comma remains to announce the options. Empty at the end of the line or in
// front of a comma.
std::string mat_next_word() {
  const char *p = skip_blanks(tok_rest());
  const char *q = p;
  while (*q && *q != ' ' && *q != '\t' && *q != ',') ++q;
  tok_set(q);
  return std::string(p, q);
}

// The second argument makes name_check give its own message, so a bad name just returns the code,
// while an empty one is reported here.
int mat_name_arg(const std::string &name) {
  if (name.empty()) return err_report(198);
  return name_check(name.c_str(), true) ? 198 : 0;
}

// Expects the tokenizer just after the comma. The options of an earlier command are cleared first,
// or they would still be found by the opt_ calls.
int mat_options() {
  opt_clear();
  return cmd_parse_options();
}

namespace {

std::string next_word() { return mat_next_word(); }

// A new matrix name: a valid name that is no reserved word.
int check_new_name(const std::string &name) {
  if (name.empty()) return err_report(198);
  if (name_check(name.c_str(), true)) return 198;
  if (name_reserved_check(name.c_str())) return 198;
  return 0;
}

// Called by matrix_cmd after a failure. "<matsub>" is not in the list because define_element drops
// it itself.
void drop_scratch() {
  for (const char *n : {"<mat1>", "<mat2>", "<mat3>"}) mat_drop_user(n);
}

bool rest_empty() { return *skip_blanks(tok_rest()) == '\0'; }

// ---- define ------------------------------------------------------------------------

// Compiles the rest of the line as a matrix expression and evaluates it into
// the user matrix target ("<matsub>" for element assignment).
int eval_into(const char *target, bool *is_scalar, double *scalar) {
  auto rec = std::make_unique<CompiledExpr>();
  if (int rc = expr_compile_arg(rec.get(), EXPR_REQ_NUMMAT, false, false, true)) return rc;
  // Text left over after a complete expression is a syntax error, caught before anything is
  // evaluated or stored.
  if (!rest_empty()) return err_report(198);
  // A matrix result goes into target; for a scalar result *is_scalar is set, the value is in
  // *scalar, and the caller has to store it.
  return eval_expr_matrix(rec.get(), target, 'm', scalar, is_scalar);
}

// A subscript of element assignment: rounded, 1 to 800, else 503.
int subscript_value(const std::string &text, int32_t *out) {
  auto rec = std::make_unique<CompiledExpr>();
  if (int rc = expr_compile_text(rec.get(), text.c_str(), EXPR_REQ_NUM)) return rc;
  const double x = eval_expr_double(rec.get(), 1);
  // Missing values sort from sys_missing upwards, so this one test turns them all away; written as
  // a negation, it rejects a NaN too.
  if (!(x < sys_missing)) return err_report(503);
  const double r = std::round(x);
  // Checked after rounding: 2.4 means 2 and 0.5 means 1, while 0.4 rounds to 0 and 800.6 to 801,
  // and both fail.
  if (r < 1 || r > 800) return err_report(503);
  *out = (int32_t)r;
  return 0;
}

// Assigns into a matrix that must already exist. Both subscripts are evaluated first, then the
// right side goes into "<matsub>" or a scalar, and last the target is opened and written. A matrix
// on the right fills a block whose top left corner is [i,j].
int define_element(const std::string &name) {
  // [i,j] = exp
  const char *p = skip_blanks(tok_rest());
  if (*p != '[') return err_report(198);
  int depth = 0;
  const char *q = p, *comma = nullptr;
  // Finds the closing bracket and the comma between the subscripts. Depth keeps nested ones apart:
  // in [B[1,2],3] the comma inside B[1,2] is at depth 2 and is passed over, and the one before 3
  // splits the text.
  for (; *q; ++q) {
    if (*q == '[' || *q == '(') ++depth;
    else if (*q == ']' || *q == ')') {
      if (--depth == 0) break;
    } else if (*q == ',' && depth == 1 && !comma) {
      comma = q;
    }
  }
  if (!*q || !comma) return err_report(198);
  int32_t i, j;
  if (int rc = subscript_value(std::string(p + 1, comma), &i)) return rc;
  if (int rc = subscript_value(std::string(comma + 1, q), &j)) return rc;
  const char *r = skip_blanks(q + 1);
  if (*r != '=') return err_report(198);
  tok_set(r + 1);
  bool is_scalar = false;
  double x = 0;
  int rc = eval_into("<matsub>", &is_scalar, &x);
  if (rc == 0) {
    MatrixView t;
    rc = mat_open_required(name.c_str(), MAT_USER_TYPE, &t);
    // A scalar on the diagonal cannot break the symmetry, so the matrix keeps its symmetric
    // storage. Every other assignment needs the dense form.
    if (rc == 0 && t.kind == MAT_SYMMETRIC && i == j && is_scalar) {
      if (i > t.rows) rc = err_report(503);
      else mat_set_el(&t, i - 1, i - 1, x);
    } else if (rc == 0) {
      if (t.kind != MAT_DENSE) {
        if (t.rows > matsize || t.cols > matsize) rc = err_report(908);
        // The elements are copied out in full before the store under the same name replaces the
        // matrix they are read from.
        std::vector<double> d((size_t)t.rows * t.cols);
        mat_copy_view(&t, d.data());
        if (rc == 0 && !mat_store(name.c_str(), MAT_DENSE, d.data(), t.cols, 0, t.rows - 1, 0,
                                  t.cols - 1))
          rc = 950;
        // The view has to be opened again, since the store put a new matrix behind the name and t
        // still described the former one.
        mat_open(name.c_str(), &t);
      }
      if (rc == 0 && is_scalar) {
        if (i > t.rows || j > t.cols) rc = err_report(503);
        else mat_set_el(&t, i - 1, j - 1, x);
      } else if (rc == 0) {
        MatrixView v;
        mat_open("<matsub>", &v);
        // The block must fit whole before any element is written. Three rows placed at i = 2 in a
        // matrix of three rows need 1 + 3 = 4 rows and give 503.
        if (i - 1 + v.rows > t.rows || j - 1 + v.cols > t.cols) {
          rc = err_report(503);
        } else {
          for (int32_t a = 0; a < v.rows; ++a)
            for (int32_t b = 0; b < v.cols; ++b) mat_set_el(&t, i - 1 + a, j - 1 + b, mat_el(&v, a, b));
        }
      }
    }
  }
  mat_drop_user("<matsub>");
  return rc;
}

// ---- the forms of version 5 ------------------------------------------------------------

// One end of an old subscript: a number (1 to below matsize), "." for the
// whole extent, or a quoted row or column name (an equation gives its
// range).  first and last are 1-based; upper says the end of a range.
int old_subscript_end(const std::string &t, const StripeElement *s, int32_t n, int32_t extent,
                      bool upper, int32_t *first, int32_t *last) {
  if (t == ".") {
    *first = 1;
    *last = extent;
    return 0;
  }
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
    // A quoted name can be looked up only in a stripe, so a matrix without one refuses it.
    if (!s) return err_report(503);
    const std::string text = t.substr(1, t.size() - 2);
    int32_t f, l;
    if (int rc = stripe_find_range(s, n, text.c_str(), false, &f, &l)) return rc;
    // A negative l marks a single element, and one at or above 0 the end of an equation's range.
    // Such a range can stand alone or begin a subscript but not end one. An equation at f = 3, l =
    // 5 becomes 4 to 6.
    if (l >= 0 && upper) return err_report(198);
    *first = f + 1;
    *last = (l < 0 ? f : l) + 1;
    return 0;
  }
  double x;
  // A number is cut to an integer, not rounded as in element assignment: 2.7 means 2 here.
  if (parse_real(t.c_str(), &x, false)) return err_report(198);
  if (x < 1) return err_report(198);
  if (x >= matsize) return err_report(908);
  *first = *last = (int32_t)x;
  return 0;
}

// Turns one subscript into the 1-based range lo to hi, both included. "2..4" gives 2 and 4, "3"
// gives 3 and 3, "." gives 1 and extent. A number past the extent passes here, and old_block
// compares it with the matrix.
int old_subscript(const std::string &t, const StripeElement *s, int32_t n, int32_t extent,
                  int32_t *lo, int32_t *hi) {
  const size_t dots = t.find("..");
  int32_t f1, l1;
  if (dots == std::string::npos) {
    if (int rc = old_subscript_end(t, s, n, extent, false, &f1, &l1)) return rc;
    *lo = f1;
    *hi = l1;
    return 0;
  }
  int32_t f2, l2;
  if (int rc = old_subscript_end(t.substr(0, dots), s, n, extent, false, &f1, &l1)) return rc;
  // Each side of ".." can itself cover several elements; the range runs from the first one of the
  // left side to the last one of the right.
  if (int rc = old_subscript_end(t.substr(dots + 2), s, n, extent, true, &f2, &l2)) return rc;
  *lo = f1;
  *hi = l2;
  if (*hi < *lo) return err_report(198);
  return 0;
}

// The text between a and b, b excluded, without blanks or tabs at its ends.
std::string trimmed(const char *a, const char *b) {
  while (a < b && (*a == ' ' || *a == '\t')) ++a;
  while (b > a && (b[-1] == ' ' || b[-1] == '\t')) --b;
  return std::string(a, b);
}

// name = B[r1..r2, c1..c2]: true when the rest of the line has that form
// (*rc then holds the result).
bool old_block(const std::string &name, const char *p, int *rc) {
  p = skip_blanks(p);
  const char *q = p;
  while (is_name_char(*q)) ++q;
  // Returning false leaves the tokenizer and *rc untouched, so define_cmd can go on and read the
  // line as an ordinary expression.
  if (q == p || *q != '[') return false;
  const char *close = strchr(q, ']');
  // The first closing bracket must end the line. Something like B[1,2]+1 is therefore no block and
  // goes to the expression compiler.
  if (!close || *skip_blanks(close + 1)) return false;
  const char *comma = strchr(q, ',');
  if (!comma || comma > close) return false;
  const std::string src(p, q);
  MatrixView b;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(src.c_str(), &b);
  if (!b.hdr) {
    *rc = err_matnotfound(src.c_str());
    return true;
  }
  int32_t rn = 0, cn = 0;
  const StripeElement *rs = stripe_of(src.c_str(), MAT_USER_TYPE, false, &rn);
  const StripeElement *cs = stripe_of(src.c_str(), MAT_USER_TYPE, true, &cn);
  int32_t r1, r2, c1, c2;
  if ((*rc = old_subscript(trimmed(q + 1, comma), rs, rn, b.rows, &r1, &r2)) ||
      (*rc = old_subscript(trimmed(comma + 1, close), cs, cn, b.cols, &c1, &c2)))
    return true;
  if (r2 > b.rows || c2 > b.cols) {
    *rc = err_report(503);
    return true;
  }
  const int32_t nr = r2 - r1 + 1, nc = c2 - c1 + 1;
  if (nr > matsize || nc > matsize) {
    *rc = err_report(908);
    return true;
  }
  // Elements and names are copied out before the target is dropped or stored, since the target may
  // be the source itself, as in A = A[1..2,1..2].
  std::vector<double> d((size_t)nr * nc);
  for (int32_t i = 0; i < nr; ++i)
    for (int32_t j = 0; j < nc; ++j) d[(size_t)i * nc + j] = mat_el(&b, r1 - 1 + i, c1 - 1 + j);
  std::vector<StripeElement> rows, cols;
  // Half-open pointer range: r1 = 2 and r2 = 4 take the elements at 1, 2 and 3. A stripe whose
  // count does not match the matrix is not used.
  if (rs && rn == b.rows) rows.assign(rs + r1 - 1, rs + r2);
  if (cs && cn == b.cols) cols.assign(cs + c1 - 1, cs + c2);
  // When target and source are the same, the matrix stays until mat_store replaces it.
  if (name != src) mat_drop_user(name.c_str());
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store(name.c_str(), MAT_DENSE, d.data(), nc, 0, nr - 1, 0, nc - 1)) {
    *rc = 950;
    return true;
  }
  *rc = 0;
  // Side 0 is the rows and side 1 the columns. A side without copied names gets default ones, with
  // r or c in front.
  for (int side = 0; side < 2 && *rc == 0; ++side) {
    const auto &st = side ? cols : rows;
    if (st.empty()) {
      *rc = stripe_set_default1(name.c_str(), MAT_USER_TYPE, side == 1, side ? "c" : "r");
      continue;
    }
    StripeElement *o = stripe_reuse(name.c_str(), MAT_USER_TYPE, side == 1, (int32_t)st.size());
    if (!o) *rc = 950;
    else memcpy(o, st.data(), sizeof(StripeElement) * st.size());
  }
  return true;
}

// B, C or B \ C with B absent or empty: the definition is C alone.  The
// position after the separator, or p.
const char *old_join(const char *p) {
  const char *a = skip_blanks(p);
  const char *q = a;
  while (is_name_char(*q)) ++q;
  if (q == a) return p;
  const char *sep = skip_blanks(q);
  if (*sep != ',' && *sep != '\\') return p;
  const std::string b(a, q);
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  if (name_check(b.c_str(), false) == 0) mat_open(b.c_str(), &v);
  // B exists and has elements, so the join is a real one and the whole text goes to the compiler
  // from p.
  if (v.hdr && v.rows > 0 && v.cols > 0) return p;
  return sep + 1;
}

// Serves the bare form name = exp as well as the words define and substitute. The name is read and
// checked first; the next character then tells element assignment from a whole definition.
int define_cmd() {
  const std::string name = next_name();
  if (int rc = check_new_name(name)) return rc;
  const char *p = skip_blanks(tok_rest());
  if (*p == '[') return define_element(name);
  if (*p != '=') return err_report(198);
  // The old forms are tried at version 500 and below. If old_block recognises the line it has also
  // carried it out, and its code is final; otherwise old_join may skip an absent first operand.
  if (version <= 500) {
    int rc;
    if (old_block(name, p + 1, &rc)) return rc;
    tok_set(old_join(p + 1));
  } else {
    tok_set(p + 1);
  }
  bool is_scalar = false;
  double x = 0;
  if (int rc = eval_into(name.c_str(), &is_scalar, &x)) return rc;
  // A matrix result already stands under its name. A scalar still has to be stored below, under
  // the prefixed name that mat_store_scalar1 takes.
  if (!is_scalar) return 0;
  // Below version 800 a missing scalar cannot become a matrix and gives 504; from 800 on it is
  // stored.
  if (version < 800 && !(x < sys_missing)) return err_report(504);
  const std::string pre = "m" + name;
  return mat_store_scalar1(pre.c_str(), x, true, false);
}

// ---- input ------------------------------------------------------------------------

int input_cmd() {
  const std::string name = next_name();
  if (int rc = check_new_name(name)) return rc;
  const char *p = skip_blanks(tok_rest());
  if (*p != '=') return err_report(198);
  p = skip_blanks(p + 1);
  if (*p != '(') return err_report(198);
  ++p;
  // Starts with one open row, and each backslash opens the next. "(1,2\3,4)" ends as two rows of
  // two.
  std::vector<std::vector<double>> rows(1);
  for (;;) {
    p = skip_blanks(p);
    // Commas separate no more than blanks do, so "1,,2" reads as the two elements 1 and 2.
    if (*p == ',') {
      ++p;
      continue;
    }
    if (*p == ')') break;
    if (*p == '\\') {
      if ((int32_t)rows.size() >= matsize) return err_report(908);
      rows.emplace_back();
      ++p;
      continue;
    }
    // The line ended before the closing parenthesis.
    if (!*p) return err_report(198);
    const char *q = p;
    while (*q && *q != ' ' && *q != '\t' && *q != ',' && *q != '\\' && *q != ')') ++q;
    const std::string text(p, q);
    double x;
    if (parse_real(text.c_str(), &x, true)) return err_report(198);
    if ((int32_t)rows.back().size() >= matsize) return err_report(908);
    rows.back().push_back(x);
    if (poll_step()) return 1;
    p = q;
  }
  if (*skip_blanks(p + 1)) return err_report(198);
  size_t ncol = 0;
  // All rows must be as long as the longest one. "(1,2\3)" has lengths 2 and 1 and gives 503, and
  // so does a trailing backslash, which leaves an empty last row.
  for (const auto &r : rows) ncol = std::max(ncol, r.size());
  for (const auto &r : rows)
    if (r.size() != ncol) return err_report(503);
  // "()" passes the comparison above with one row of length 0 and is stopped here.
  if (ncol == 0) return err_report(198);
  // A former matrix of this name is dropped only once the input has passed every check, so a
  // syntax error leaves it in place.
  mat_drop_user(name.c_str());
  MatrixView v;
  if (int rc = mat_create_user(&v, name.c_str(), MAT_DENSE, (int32_t)rows.size(), (int32_t)ncol))
    return rc;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < ncol; ++j) v.el[i * ncol + j] = rows[i][j];
  return 0;
}

// ---- cat ------------------------------------------------------------------------------

int cat_cmd() {
  const std::string name = next_name();
  if (int rc = check_new_name(name)) return rc;
  const char *p = skip_blanks(tok_rest());
  if (*p != '=') return err_report(198);
  ++p;
  std::vector<double> out;  // built with stride matsize
  std::vector<StripeElement> rn, cn;
  int32_t nr = 0, nc = 0, row0 = 0, open_w = 0, open_h = 0;
  bool first = true, block_open = false;
  const int32_t ms = matsize;
  // Room for the largest result allowed. With a fixed stride of ms, the elements already placed
  // stay where they are when nc grows.
  out.assign((size_t)ms * ms, 0.0);
  for (;;) {
    p = skip_blanks(p);
    if (!*p) break;
    // Pieces with just a blank between them join side by side, as with a comma.
    char sep = ',';
    if (*p == ',' || *p == '\\') {
      sep = *p;
      p = skip_blanks(p + 1);
    }
    const char *q = p;
    while (is_name_char(*q)) ++q;
    const std::string piece(p, q);
    p = q;
    bool transpose = false;
    if (*p == '\'') {
      transpose = true;
      ++p;
    }
    if (piece.empty()) return err_report(198);
    MatrixView v;
    mat_cur_type = MAT_USER_TYPE;
    mat_open(piece.c_str(), &v);
    int32_t srn = 0, scn = 0;
    const StripeElement *sr = stripe_of(piece.c_str(), MAT_USER_TYPE, false, &srn);
    const StripeElement *sc = stripe_of(piece.c_str(), MAT_USER_TYPE, true, &scn);
    if (!v.hdr || v.rows == 0 || v.cols == 0 || !sr || !sc) return err_matnotfound(piece.c_str());
    const int32_t pr = transpose ? v.cols : v.rows, pc = transpose ? v.rows : v.cols;
    auto el = [&](int32_t i, int32_t j) { return transpose ? mat_el(&v, j, i) : mat_el(&v, i, j); };
    // Transposing swaps the names too: the piece's row names are then the source's column names.
    const StripeElement *prn = transpose ? sc : sr, *pcn = transpose ? sr : sc;
    int32_t at_r, at_c;
    // Four cases place a piece: the first sets the size, an open block row is filled to the right,
    // a backslash starts a new block row below, and a comma widens the whole result.
    if (first) {
      if (pr > ms || pc > ms) return err_report(908);
      nr = pr;
      nc = pc;
      at_r = 0;
      at_c = 0;
      rn.assign(prn, prn + pr);
      cn.assign(pcn, pcn + pc);
      first = false;
    } else if (block_open) {
      // While a block row is open, a piece must have its height and fit in the columns left, and
      // no further row may start.
      if (sep == '\\' || pr != open_h || open_w + pc > nc) return err_report(503);
      at_r = row0;
      at_c = open_w;
      open_w += pc;
      if (open_w >= nc) block_open = false;
    } else if (sep == '\\') {
      if (pc > nc) return err_report(503);
      if ((int64_t)nr + pr > ms) return err_report(908);
      at_r = nr;
      at_c = 0;
      row0 = nr;
      open_h = pr;
      open_w = pc;
      // With nc = 5, a piece of 2 columns after a backslash leaves the row open at open_w = 2; a
      // piece of 3 columns and the same height brings it to 5 and closes it.
      block_open = open_w < nc;
      nr += pr;
      // A block row takes its row names from its first piece. Column names come from the pieces
      // along the top, so the pieces below add none.
      rn.insert(rn.end(), prn, prn + pr);
    } else {
      // A piece on the right must be as high as everything placed so far, block rows included.
      if (pr != nr) return err_report(503);
      if ((int64_t)nc + pc > ms) return err_report(908);
      at_r = 0;
      at_c = nc;
      nc += pc;
      cn.insert(cn.end(), pcn, pcn + pc);
    }
    for (int32_t i = 0; i < pr; ++i)
      for (int32_t j = 0; j < pc; ++j) out[(size_t)(at_r + i) * ms + at_c + j] = el(i, j);
    if (poll_step()) return 1;
  }
  if (first) return err_report(198);
  // All pieces have been copied into out by now, so the target may be one of them, as in A = A, B.
  mat_drop_user(name.c_str());
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store(name.c_str(), MAT_DENSE, out.data(), ms, 0, nr - 1, 0, nc - 1)) return 950;
  for (int side = 0; side < 2; ++side) {
    const auto &s = side ? cn : rn;
    StripeElement *d = stripe_reuse(name.c_str(), MAT_USER_TYPE, side == 1, (int32_t)s.size());
    if (!d) {
      // Without room for its names the new matrix is removed again, so no result is left with half
      // of its names.
      mat_drop_user(name.c_str());
      return 950;
    }
    memcpy(d, s.data(), sizeof(StripeElement) * s.size());
  }
  return 0;
}

// ---- names ---------------------------------------------------------------------------

// Blank-separated tokens; double and compound quotes keep blanks inside.
std::vector<std::string> split_tokens(const char *p) {
  // The quotes stay in the tokens: a "b c" gives two, the second with its quotes. Blanks outside
  // quotes end a token.
  std::vector<std::string> out;
  for (;;) {
    p = skip_blanks(p);
    if (!*p) break;
    const char *q = p;
    while (*q && *q != ' ' && *q != '\t') {
      if (*q == '`' && q[1] == '"') {
        // Compound quotes nest, so the level must return to 0 before a blank can end the token. A
        // quote left open runs to the end of the line.
        int level = 0;
        while (*q) {
          if (q[0] == '`' && q[1] == '"') ++level, q += 2;
          else if (q[0] == '"' && q[1] == '\'') {
            q += 2;
            if (--level == 0) break;
          } else ++q;
        }
      } else if (*q == '"') {
        ++q;
        while (*q && *q != '"') ++q;
        if (*q) ++q;
      } else {
        ++q;
      }
    }
    out.emplace_back(p, q);
    p = q;
  }
  return out;
}

// Shared by rownames, colnames, roweq and coleq. The names are built in a copy and written back at
// the end, so a bad name leaves the old stripe as it was.
int names_cmd(bool columns, bool eq_only) {
  const std::string name = next_name();
  if (int rc = mat_name_arg(name)) return rc;
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name.c_str(), &v);
  if (!v.hdr) return err_matnotfound(name.c_str());
  const char *p = skip_blanks(tok_rest());
  if (*p != '=') return err_report(198);
  const std::vector<std::string> toks = split_tokens(p + 1);
  const int32_t n = columns ? v.cols : v.rows;
  if ((int32_t)toks.size() > n) return err_report(503);
  std::vector<StripeElement> s((size_t)n);
  int32_t count = 0;
  const StripeElement *old = stripe_of(name.c_str(), MAT_USER_TYPE, columns, &count);
  for (int32_t i = 0; i < n; ++i) {
    // Starting from the present names lets the merge build on them, for instance when just
    // equations are given. Without a fitting stripe the start is r1, r2, ... or c1, c2, ...
    if (old && count == n) s[i] = old[i];
    else {
      memset(&s[i], 0, sizeof s[i]);
      snprintf(s[i].name, sizeof s[i].name, "%c%d", columns ? 'c' : 'r', i + 1);
    }
  }
  // Declared outside the loop because the last name parsed is used again for the remaining
  // elements: "a b" on four columns merges a, b, b, b.
  StripeElement parsed{};
  for (int32_t i = 0; i < n; ++i) {
    if (i < (int32_t)toks.size())
      if (int rc = stripe_parse_name(toks[i].c_str(), &parsed, false, eq_only)) return rc;
    if (toks.empty()) break;
    if (int rc = stripe_elem_merge(&s[i], &parsed)) return rc;
  }
  StripeElement *d = stripe_reuse(name.c_str(), MAT_USER_TYPE, columns, n);
  if (!d) return 950;
  memcpy(d, s.data(), sizeof(StripeElement) * (size_t)n);
  return 0;
}

// ---- rename, drop, dir ----------------------------------------------------------------

int rename_cmd() {
  char oldp[EVALMAT_SLOT + 2], newp[EVALMAT_SLOT + 2];
  std::string word = next_word();
  if (word.empty()) return err_report(198);
  if (int rc = matns_parse(word.c_str(), oldp, false)) return rc;
  word = next_word();
  if (word.empty()) return err_report(198);
  // The new name is parsed as a destination, which brings in the class checks of matns_parse; the
  // old name may come from any namespace.
  if (int rc = matns_parse(word.c_str(), newp, true)) return rc;
  if (name_reserved_check(newp + 1)) return 198;
  bool replace = false;
  const char *p = skip_blanks(tok_rest());
  if (*p == ',') {
    tok_set(p + 1);
    if (int rc = mat_options()) return rc;
    replace = opt_switch("replace", 7, 0) == 1;
    if (int rc = opt_finish()) return rc;
  } else if (*p) {
    return err_report(198);
  }
  // The source is looked up before the names are compared, so renaming a missing matrix to itself
  // is still an error.
  if (!obj_lookup(oldp + 1, matns_type(oldp))) return mat_msg_notfound(oldp);
  if (!strcmp(oldp, newp)) return 0;
  // Without replace an existing target stops the command with 110 and both matrices stay.
  if (!replace && obj_lookup(newp + 1, matns_type(newp))) {
    char shown[48];
    out_class = OUT_ERROR;
    out_text("matrix ");
    out_text(matns_display(newp, shown));
    out_text(" already defined");
    out_newline();
    return 110;
  }
  return mat_move_prefixed(newp, oldp, true);
}

int drop_cmd() {
  const std::vector<std::string> names = split_tokens(tok_rest());
  if (names.empty()) {
    out_class = OUT_ERROR;
    out_text("name or _all required");
    out_newline();
    return 100;
  }
  if (names.size() == 1 && names[0] == "_all") {
    // The matrices and their row and column objects are stored under separate types, so all three
    // have to be cleared.
    for (int type : {MAT_USER_TYPE, MAT_USER_ROWTYPE, MAT_USER_COLTYPE}) obj_delete_type(type);
    return 0;
  }
  // Every name is checked before the first matrix is dropped; one unknown name leaves them all in
  // place.
  for (const std::string &n : names) {
    if (name_check(n.c_str(), true)) return 198;
    if (!obj_lookup(n.c_str(), MAT_USER_TYPE)) return err_matnotfound(n.c_str());
  }
  for (const std::string &n : names) mat_drop_user(n.c_str());
  return 0;
}

int dir_cmd() {
  if (!rest_empty()) return err_report(198);
  char name[40];
  int32_t attr = 0;
  out_class = OUT_RESULT;
  // Iteration starts from a null pointer and ends when one comes back; each call also fills in the
  // name.
  for (void *p = obj_iterate(nullptr, name, MAT_USER_TYPE, &attr); p;
       p = obj_iterate(p, name, MAT_USER_TYPE, &attr)) {
    int32_t r, c;
    if (!mat_dims(p, &r, &c)) continue;
    char line[80];
    snprintf(line, sizeof line, "    %9s[%d,%d]", name, r, c);
    out_text(line);
    out_newline();
    if (break_pending) return 1;
  }
  return 0;
}

// Runs the first table entry whose name the word abbreviates with at least minlen letters: "def"
// reaches define, "de" gives 501. "cat" is compared apart and must be written in full.
int subcommand(const char *word) {
  struct Sub {
    const char *name;
    int minlen;
    int (*run)();
  };
  static const Sub subs[] = {
      {"input", 2, input_cmd},
      {"define", 3, define_cmd},
      {"accum", 2, mat_accum_cmd},
      {"coleq", 4, [] { return names_cmd(true, true); }},
      {"colnames", 4, [] { return names_cmd(true, false); }},
      {"dir", 1, dir_cmd},
      {"dispCns", 7, mat_dispcns_cmd},
      {"dissimilarity", 3, matrix_dissimilarity_cmd},
      {"drop", 4, drop_cmd},
      {"eigenvalues", 8, matrix_eigenvalues_cmd},
      {"list", 1, mat_list_cmd},
      {"glsaccum", 4, mat_glsaccum_cmd},
      {"opaccum", 7, mat_opaccum_cmd},
      {"makeCns", 6, mat_makecns_cmd},
      {"mlout", 4, mat_mlout_cmd},
      {"post", 4, est_post_cmd},
      {"roweq", 4, [] { return names_cmd(false, true); }},
      {"rownames", 4, [] { return names_cmd(false, false); }},
      {"score", 3, mat_score_cmd},
      {"substitute", 3, define_cmd},
      {"svd", 3, mat_svd_cmd},
      {"symeigen", 4, mat_symeigen_cmd},
      {"vecaccum", 4, mat_vecaccum_cmd},
      {"repost", 6, est_repost_cmd},
      {"rename", 3, rename_cmd},
  };
  if (!strcmp(word, "cat")) return cat_cmd();
  for (const Sub &s : subs)
    if (match_abbrev(word, s.name, s.minlen)) return s.run();
  return err_report(501);
}

}  // namespace

// ---- names with a namespace ---------------------------------------------------------

int matns_parse(const char *word, char *prefixed, bool destination) {
  static constexpr struct {
    const char *open;
    char letter;
  } spaces[] = {{"r(", 'r'}, {"e(", 'e'}, {"return(", 'R'}};
  std::string name = word;
  char letter = 'm';
  for (const auto &s : spaces) {
    const size_t n = strlen(s.open);
    if (name.compare(0, n, s.open) == 0) {
      // Demands at least one character between the parentheses: "r()" has 3 characters where 4 are
      // needed. For "return(A)" n is 7, and the name cut out below is "A".
      if (name.size() < n + 2 || name.back() != ')') return err_report(198);
      name = name.substr(n, name.size() - n - 1);
      letter = s.letter;
      break;
    }
  }
  if (int rc = mat_name_arg(name)) return rc;
  if (destination) {
    // r() is refused as a destination. e() can be written only while prog_results_class is
    // RCLASS_E, and return() only while it is RCLASS_R.
    if (letter == 'r') return err_report(198);
    if (letter == 'e' && prog_results_class != RCLASS_E) return err_report(152);
    if (letter == 'R' && prog_results_class != RCLASS_R) return err_report(151);
  }
  // The letter stands first and the name from the second character on; callers rely on this when
  // they pass prefixed + 1 as the object's name.
  snprintf(prefixed, EVALMAT_SLOT, "%c%.32s", letter, name.c_str());
  return 0;
}

// Turns the prefixed form back into what a user writes, "eb" into "e(b)". out needs 48 bytes; a
// name of 32 characters in return() takes 41 with the terminator.
const char *matns_display(const char *prefixed, char *out) {
  switch (prefixed[0]) {
    case 'm': snprintf(out, 48, "%s", prefixed + 1); break;
    case 'r': snprintf(out, 48, "r(%s)", prefixed + 1); break;
    case 'e': snprintf(out, 48, "e(%s)", prefixed + 1); break;
    default: snprintf(out, 48, "return(%s)", prefixed + 1); break;
  }
  return out;
}

int mat_msg_notfound(const char *prefixed) {
  char shown[48];
  return err_matnotfound(matns_display(prefixed, shown));
}

int matrix_cmd() {
  // The literal pools belong to one command: without this, the literals of
  // every earlier matrix line stayed counted until the pools filled up.
  expr_reset_pools();
  mat_cur_type = MAT_USER_TYPE;
  // Expressions in a matrix command see the whole dataset, whatever range an earlier command left
  // behind.
  obs_range.first = 1;
  obs_range.last = dataset.N;
  const char *start = tok_rest();
  const char *p = skip_blanks(start);
  const char *q = p;
  while (is_name_char(*q)) ++q;
  const char *after = skip_blanks(q);
  int rc;
  // Looks ahead without moving the tokenizer, so define_cmd can read the name again. A subcommand
  // word followed by "=" or "[" is taken as a matrix name, while "==" does not count as a
  // definition.
  if (q > p && (*after == '[' || (*after == '=' && after[1] != '='))) {
    rc = define_cmd();
  } else {
    char word[TOK_BUF_SIZE];
    snprintf(word, sizeof word, "%s", tok_next(tok_chars_std));
    rc = word[0] ? subcommand(word) : err_report(198);
  }
  if (rc) drop_scratch();
  // Subcommands leave other types in this global, as mat_list_cmd does for r() and e(), so it is
  // set back after success and failure alike.
  mat_cur_type = MAT_USER_TYPE;
  return rc;
}
