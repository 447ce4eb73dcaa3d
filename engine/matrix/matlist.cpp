// matrix list: finds the matrix in its namespace (e(b) and e(V) through the
// posted results when they are not e() matrices), measures the labels and
// the formatted elements, and prints the header and the panels of columns;
// a symmetric matrix shows its lower triangle unless nohalf.
#include "engine/matrix/matlist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matrixcmd.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// One row or column name taken apart into its three stripe fields. An empty field drops out of the
// text together with its separator.
struct Label {
  std::string eq, op, name;
  // The length text() would have, counted without building the string, so the two must change
  // together: eq "price" and name "x" give 5 + 1 + 1 = 7, the size of "price:x".
  int full() const {
    return (int)(eq.size() + (eq.empty() ? 0 : 1) + op.size() + (op.empty() ? 0 : 1) +
                 name.size());
  }
  std::string text() const {
    std::string t;
    if (!eq.empty()) t += eq + ":";
    if (!op.empty()) t += op + ".";
    return t + name;
  }
};

// Names for n rows or columns. The stripe is used when it has exactly n elements; otherwise the
// names are r1, r2, ... or c1, c2, ..., so the result can be indexed up to n - 1 either way.
std::vector<Label> labels(const char *name, int type, bool columns, int32_t n) {
  std::vector<Label> out((size_t)n);
  int32_t count = 0;
  const StripeElement *s = stripe_of(name, type, columns, &count);
  for (int32_t i = 0; i < n; ++i) {
    if (s && count == n) {
      out[i].eq = stripe_get_eq(s, i);
      out[i].op = stripe_get_op(s, i);
      char buf[48];
      out[i].name = stripe_name(s, i, buf);
    } else {
      out[i].name = (columns ? "c" : "r") + std::to_string(i + 1);
    }
  }
  return out;
}

// Strips the blanks a fixed-width format pads with, so that column widths follow the digits and
// not the width in the format. A result of blanks alone becomes the empty string.
std::string trimmed(const char *fmt, double x) {
  char buf[512];
  numfmt_number_to(buf, fmt, x);
  std::string t = buf;
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = t.find_last_not_of(' ');
  return t.substr(a, b - a + 1);
}

struct ListOptions {
  std::string title;
  char format[64] = "%10.0g";
  bool header = true, names = true, blank = true, half = true, dotz = true;
};

// Pads on the left up to width. A longer text is printed whole, which pushes the rest of the line
// to the right.
void put_right(const std::string &text, int width) {
  if ((int)text.size() < width) out_spaces(width - (int)text.size());
  out_text(text.c_str());
}

// Ends the line and polls for a break. The 1 is the return code of an interrupted command, and the
// callers pass it straight up.
int newline() {
  out_newline();
  return break_pending ? 1 : 0;
}

// Works in two passes: every element is formatted first to find one width w shared by all columns,
// then the panels print from the stored texts. Returns 0, or 1 after a break.
int list_matrix(const char *name, int type, const char *shown, const ListOptions &o) {
  MatrixView v;
  mat_cur_type = type;
  mat_open(name, &v);
  const int32_t R = v.rows, C = v.cols;
  const std::vector<Label> rl = labels(name, type, false, R), cl = labels(name, type, true, C);
  std::vector<std::string> cells((size_t)R * C);
  int w = 0;
  for (int32_t i = 0; i < R; ++i)
    for (int32_t j = 0; j < C; ++j) {
      cells[(size_t)i * C + j] = trimmed(o.format, mat_el(&v, i, j));
      w = std::max(w, (int)cells[(size_t)i * C + j].size());
    }
  // q is the width of the row name area and stays 0 when names are off, which gives that room to
  // the columns.
  int q = 0;
  bool any_eq = false, any_op = false, any_name = false;
  if (o.names) {
    for (const Label &l : cl) {
      // Equations and operators count one character more than their text because the header adds a
      // colon or a dot to them.
      if (!l.eq.empty()) any_eq = true, w = std::max(w, (int)l.eq.size() + 1);
      if (!l.op.empty()) any_op = true, w = std::max(w, (int)l.op.size() + 1);
      if (!l.name.empty()) any_name = true, w = std::max(w, (int)l.name.size());
    }
    for (const Label &l : rl) q = std::max(q, l.full());
  }
  // A column takes w characters and two blanks before it. With a line size of 80, q = 5 and w = 9
  // that is 74 / 11 = 6 columns in a panel.
  int per = (linesize - q - 1) / (w + 2);
  // Long row names can leave no room at all; a step of 0 or less would keep the panel loop below
  // from advancing.
  if (per < 1) per = 1;
  const bool sym = mat_is_symmetric(name, type);
  const bool half = o.half && sym;
  if (o.blank && newline()) return 1;
  if (o.header) {
    out_class = OUT_TEXT;
    if (sym) out_text("symmetric ");
    char dims[40];
    snprintf(dims, sizeof dims, "[%d,%d]", R, C);
    out_text(shown);
    out_text(dims);
    if (!o.title.empty()) {
      out_text(":  ");
      out_text(o.title.c_str());
    }
    if (newline()) return 1;
  }
  for (int32_t s = 0; s < C; s += per) {
    const int32_t end = std::min<int32_t>(C, s + per);
    if (s > 0 && (R > 1 || o.names) && newline()) return 1;
    if (o.names) {
      out_class = OUT_TEXT;
      if (any_eq) {
        // One blank more than the row of names gets, so the colon hangs past the column's right
        // edge and the equation's last letter stands above the last letter of the name.
        out_spaces(q + 1);
        for (int32_t j = s; j < end; ++j) {
          out_spaces(2);
          put_right(cl[j].eq.empty() ? "" : cl[j].eq + ":", w);
        }
        if (newline()) return 1;
      }
      if (any_op) {
        out_spaces(q + 1);
        for (int32_t j = s; j < end; ++j) {
          out_spaces(2);
          put_right(cl[j].op.empty() ? "" : cl[j].op + ".", w);
        }
        if (newline()) return 1;
      }
      if (any_name) {
        out_spaces(q);
        for (int32_t j = s; j < end; ++j) {
          out_spaces(2);
          put_right(cl[j].name, w);
        }
        if (newline()) return 1;
      }
    }
    // In the lower triangle the rows above s have nothing in this panel: with three columns to a
    // panel, the second starts at row index 3.
    for (int32_t i = half ? s : 0; i < R; ++i) {
      if (o.names && q > 0) {
        out_class = OUT_TEXT;
        put_right(rl[i].text(), q);
      }
      out_class = OUT_RESULT;
      // Row i of a lower triangle ends at its diagonal, column i, or at the panel's edge if that
      // comes first.
      const int32_t last = half ? std::min<int32_t>(end, i + 1) : end;
      for (int32_t j = s; j < last; ++j) {
        out_spaces(2);
        const double x = mat_el(&v, i, j);
        // With nodotz an element equal to missing_z prints as w blanks, so the columns after it
        // keep their place.
        if (!o.dotz && x == missing_z) out_spaces(w);
        else put_right(cells[(size_t)i * C + j], w);
      }
      if (newline()) return 1;
    }
  }
  return 0;
}

}  // namespace

int mat_list_cmd() {
  const std::string word = mat_next_word();
  if (word.empty()) return err_report(198);
  char pre[40];
  if (int rc = matns_parse(word.c_str(), pre, false)) return rc;
  ListOptions o;
  const char *r = tok_rest();
  while (*r == ' ' || *r == '\t') ++r;
  if (*r == ',') {
    tok_set(r + 1);
    if (int rc = mat_options()) return rc;
    char buf[600] = "";
    if (opt_string("title", 1, buf, sizeof buf, 512) && strlen(buf) <= 511) o.title = buf;
    char fmt[64] = "";
    if (opt_string("format", 1, fmt, sizeof fmt, 1) && fmt[0]) {
      FormatSpec spec;
      if (dfmt_parse(fmt, 1, &spec)) {
        out_class = OUT_ERROR;
        return err_report(120);
      }
      snprintf(o.format, sizeof o.format, "%s", fmt);
    }
    o.header = opt_switch("header", 1, 1) != 0;
    o.names = opt_switch("names", 1, 1) != 0;
    o.blank = opt_switch("blank", 1, 1) != 0;
    o.half = opt_switch("half", 2, 1) != 0;
    o.dotz = opt_switch("dotz", 4, 1) != 0;
    if (int rc = opt_finish()) return rc;
  } else if (*r) {
    return err_report(198);
  }
  char shown[48];
  matns_display(pre, shown);
  const int type = matns_type(pre);
  mat_cur_type = type;
  // A stored matrix of the namespace comes first; the posted results serve as a fallback, and just
  // for e(b) and e(V).
  if (obj_lookup(pre + 1, type)) return list_matrix(pre + 1, type, shown, o);
  if (pre[0] == 'e' && (!strcmp(pre + 1, "b") || !strcmp(pre + 1, "V"))) {
    double *work = mat_work_alloc();
    if (!work) return err_report(909);
    int rc = est_matrix_fetch(pre[1] == 'b' ? "_b" : "VCE", work);
    mat_work_free(work);
    // The scratch copy is listed under the shown name, so the header reads e(b) and not "<mat1>".
    // It is dropped below whether the fetch worked or not.
    if (rc == 0) rc = list_matrix("<mat1>", MAT_USER_TYPE, shown, o);
    mat_drop_user("<mat1>");
    return rc;
  }
  return mat_msg_notfound(pre);
}
